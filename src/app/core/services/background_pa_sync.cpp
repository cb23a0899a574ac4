#include "core/services/background_pa_sync.h"

#include <QDebug>
#include <QRegularExpression>
#include <exception>
#include <optional>

#include "core/utils/iso_date.h"
#include "data/database/app_database.h"
#include "platform/async/clock.h"

namespace vornex {

namespace {

// A value of the push as text; nothing when the key is missing or null.
std::optional<QString> text(const QVariantMap& data, const QString& key) {
    const auto found = data.constFind(key);
    if (found == data.cend() || found->isNull()) return std::nullopt;
    return found->toString();
}

QString text(const QVariantMap& data, const QString& key, const QString& fallback) {
    return text(data, key).value_or(fallback);
}

// From this value on, a number is milliseconds rather than seconds.
constexpr qint64 firstMilliseconds = 100'000'000'000;
// The widest instant the cache stores and reads back: a message outside it
// would make the whole deal's cached chat unreadable.
constexpr qint64 maxStoredMs = 8'640'000'000'000'000;

std::optional<QDateTime> storable(qint64 ms) {
    if (ms > maxStoredMs || ms < -maxStoredMs) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::optional<QDateTime> readTimestamp(const QString& value) {
    // Digits alone are a count since the epoch, checked before the date
    // grammar: that grammar would read ten digits of seconds as a year-month-day.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (number.match(value).hasMatch()) {
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        if (n >= firstMilliseconds) return storable(n);
        if (n < -maxStoredMs / 1000) return std::nullopt;
        return storable(n * 1000);
    }
    const std::optional<QDateTime> instant = isodate::parse(value);
    if (!instant) return std::nullopt;
    return storable(instant->toMSecsSinceEpoch());
}

}  // namespace

QDateTime BackgroundPaSync::_parseTimestamp(const QVariant& value, const Clock& clock) {
    if (!value.isNull()) {
        if (auto instant = readTimestamp(value.toString())) return *instant;
    }
    return clock.now().toLocalTime();
}

QCoro::Task<> BackgroundPaSync::handle(QVariantMap data) {
    return handle(std::move(data), &AppDatabase::background, Clock::system());
}

QCoro::Task<> BackgroundPaSync::handle(QVariantMap data, DatabaseOpener open, Clock& clock) {
    const QString type = text(data, QStringLiteral("type"), {});
    if (type != QLatin1String("new_message") && type != QLatin1String("new_mention")) co_return;
    const QString paID = text(data, QStringLiteral("paID"), {});
    const QString messageId = text(data, QStringLiteral("messageId"), {});
    if (paID.isEmpty() || messageId.isEmpty()) co_return;

    std::unique_ptr<AppDatabase> db;
    std::optional<QString> failure;
    try {
        db = open();
        const QDateTime time = _parseTimestamp(data.value(QStringLiteral("timestamp")), clock);
        const QString content = text(data, QStringLiteral("content"), {});
        const QString senderType =
            text(data, QStringLiteral("senderType"), QStringLiteral("admin"));

        auto row = db::PactoraMessagesCompanion::insert(
            messageId, paID, text(data, QStringLiteral("senderId"), {}),
            text(data, QStringLiteral("senderCallSign"), {}), senderType, content);
        row.timestamp = time;
        row.type = text(data, QStringLiteral("messageType"), QStringLiteral("text"));
        auto write = db->cachePactoraMessage(std::move(row));
        co_await std::move(write);

        auto preview = db->updatePactoraLastMessage(
            paID, time, text(data, QStringLiteral("lastMessageContent"), content), senderType);
        co_await std::move(preview);
        qDebug().noquote() << QStringLiteral("BackgroundPaSync: cached msg ") + messageId +
                                  QStringLiteral(" for PA ") + paID;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (failure) qDebug().noquote() << QStringLiteral("BackgroundPaSync failed: ") + *failure;

    if (db) {
        try {
            auto closing = db->close();
            co_await std::move(closing);
        } catch (...) {
            // Closing is best effort: the connection goes with the object either way.
        }
    }
}

}  // namespace vornex

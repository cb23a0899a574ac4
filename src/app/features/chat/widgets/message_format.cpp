/*
 * Turns the raw values of a message into what a chat shows: sizes, durations, times, picture
 * addresses and one-line previews. The functions do not call each other and keep no state.
 */
#include "features/chat/widgets/message_format.h"

#include <QLocale>

#include "core/utils/last_message_preview.h"

namespace vornex::message_format {

QString formatFileSize(qint64 bytes) {
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1048576;
    if (bytes < kilo) return QString::number(bytes) + QStringLiteral(" B");
    // The division is done as a double, so one decimal survives: 1536 gives "1.5 KB". Just under a
    // megabyte still counts as KB, so 1048575 rounds to "1024.0 KB".
    if (bytes >= mega)
        return QString::number(static_cast<double>(bytes) / mega, 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(bytes) / kilo, 'f', 1) + QStringLiteral(" KB");
}

QString formatDuration(qint64 seconds) {
    // A negative duration counts as zero and gives "0:00". Minutes do not roll over into hours:
    // 3600 gives "60:00".
    const qint64 whole = std::max<qint64>(0, seconds);
    return QString::number(whole / 60) + u':' +
           QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString messageTime(const QDateTime& timestamp) {
    const QLocale locale;
    return locale.toString(timestamp.toLocalTime().time(), hourMinuteFormat(locale));
}

QStringList imageAddresses(const MessageModel& message) {
    const QString content = message.content.value_or(QString());
    const QStringList fallback = content.isEmpty() ? QStringList{} : QStringList{content};
    if (!message.metadata) return fallback;
    const Json& extra = message.metadata->extra;
    if (!extra.is_object() || !extra.contains("imageUrls") || extra["imageUrls"].is_null())
        return fallback;
    const Json& urls = extra["imageUrls"];
    if (!urls.is_array()) return fallback;
    QStringList list;
    for (const Json& url : urls) {
        // One entry that is not text discards the addresses collected so far and falls back to the
        // content. An empty array, however, gives an empty list, not the content.
        if (!url.is_string()) return fallback;
        list << QString::fromStdString(url.get<std::string>());
    }
    return list;
}

QString typePreview(const MessageModel& m) {
    switch (m.type) {
        case MessageType::text:
            return m.content.value_or(QString());
        case MessageType::image:
            return QStringLiteral("📷 Photo");
        case MessageType::video:
            return QStringLiteral("🎥 Video");
        case MessageType::audio:
            return QStringLiteral("🎵 Audio");
        case MessageType::file:
            return QStringLiteral("📎 File");
        case MessageType::contact:
            return QStringLiteral("👤 Contact");
        case MessageType::system:
            return m.content.value_or(QStringLiteral("System message"));
        case MessageType::call:
            return QStringLiteral("📞 Call");
    }
    // Reached only by a type that matches none of the cases above.
    return m.content.value_or(QString());
}

}  // namespace vornex::message_format

#include "core/utils/iso_date.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace vornex::isodate {
namespace {

// ISO 8601 counts a year 0 (1 BC), which Qt's calendar goes without: its
// year -1 is ISO's 0, its -2 ISO's -1.
int isoYear(int qtYear) {
    return qtYear < 0 ? qtYear + 1 : qtYear;
}

int qtYear(int isoYear) {
    return isoYear <= 0 ? isoYear - 1 : isoYear;
}

}  // namespace

QString write(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    const int year = isoYear(d.year());
    QString y;
    if (year >= 0 && year <= 9999)
        y = QStringLiteral("%1").arg(year, 4, 10, QChar('0'));
    else
        y = (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
            QStringLiteral("%1").arg(std::abs(year), 6, 10, QChar('0'));
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(y)
                       .arg(d.month(), 2, 10, QChar('0'))
                       .arg(d.day(), 2, 10, QChar('0'))
                       .arg(t.hour(), 2, 10, QChar('0'))
                       .arg(t.minute(), 2, 10, QChar('0'))
                       .arg(t.second(), 2, 10, QChar('0'))
                       .arg(t.msec(), 3, 10, QChar('0'));
    if (value.timeSpec() == Qt::UTC) text += 'Z';
    return text;
}

std::optional<QDateTime> parse(const QString& text) {
    static const QRegularExpression grammar(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = grammar.match(text);
    if (!m.hasMatch()) return std::nullopt;

    const int year = qtYear(m.captured(1).toInt());
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const qint64 hours = m.captured(4).toLongLong();
    const qint64 minutes = m.captured(5).toLongLong();
    const qint64 seconds = m.captured(6).toLongLong();
    const qint64 millis = (m.captured(7) + QStringLiteral("000")).left(3).toLongLong();

    // Month and day roll over: month 13 is January of the next year.
    QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!date.isValid()) return std::nullopt;
    const qint64 offsetMs = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;

    const bool utc = m.capturedLength(8) > 0;
    if (!utc) return QDateTime(date, QTime(0, 0), Qt::LocalTime).addMSecs(offsetMs);

    QDateTime result = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(offsetMs);
    if (m.capturedLength(9) > 0) {
        const qint64 zoneMinutes = m.captured(10).toLongLong() * 60 + m.captured(11).toLongLong();
        const qint64 sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        result = result.addSecs(-sign * zoneMinutes * 60);
    }
    return result;
}

}  // namespace vornex::isodate

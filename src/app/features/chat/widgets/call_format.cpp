/*
 * Turns call models, statuses and times into the words, icons and colours that the call pages and
 * the history show. The results depend on the arguments, so the current time comes in as a
 * parameter. Month names and AM/PM stay English whatever the system language, while dates and
 * hours are in local time.
 */
#include "features/chat/widgets/call_format.h"

#include <QLocale>

#include "features/chat/chat_style.h"

namespace vornex::call_format {

namespace st = chat_style;

namespace {

// Pads to at least two digits and cuts nothing off: 5 gives 05 and 123 gives 123.
QString twoDigits(qint64 n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString kindText(CallType type) {
    return type == CallType::video ? QStringLiteral("Video Call") : QStringLiteral("Voice Call");
}

ZuvaIcon kindIcon(CallType type) {
    return type == CallType::video ? st::callVideoIcon : st::phoneIcon;
}

quint32 kindColour(CallType type) {
    return type == CallType::video ? st::callBlue : st::callGreen;
}

QString statusText(CallStatus status) {
    // There is no default, so a compiler that checks enum switches can point out a status added
    // later; a value outside the list ends in an empty text.
    switch (status) {
        case CallStatus::initiating:
            return QStringLiteral("Starting call...");
        case CallStatus::ringing:
            return QStringLiteral("Ringing...");
        case CallStatus::connecting:
            return QStringLiteral("Connecting...");
        case CallStatus::connected:
            return QStringLiteral("Connected");
        case CallStatus::ended:
            return QStringLiteral("Call ended");
        case CallStatus::missed:
            return QStringLiteral("Call missed");
        case CallStatus::declined:
            return QStringLiteral("Call declined");
        case CallStatus::failed:
            return QStringLiteral("Call failed");
    }
    return {};
}

quint32 statusColour(CallStatus status) {
    switch (status) {
        case CallStatus::initiating:
            return st::callOrange;
        case CallStatus::ringing:
            return st::callBlue;
        case CallStatus::connecting:
            return st::callYellow;
        case CallStatus::connected:
            return st::callGreen;
        // Ended, missed, declined and failed share red.
        default:
            return st::callRed;
    }
}

// Minutes do not roll over into hours: 75 gives 01:15 and 3725 gives 62:05.
QString elapsed(qint64 seconds) {
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString outcome(CallStatus status) {
    // A call still connected counts as completed; initiating, ringing and connecting come out as
    // Unknown.
    switch (status) {
        case CallStatus::connected:
        case CallStatus::ended:
            return QStringLiteral("Completed");
        case CallStatus::missed:
            return QStringLiteral("Missed");
        case CallStatus::declined:
            return QStringLiteral("Declined");
        case CallStatus::failed:
            return QStringLiteral("Failed");
        default:
            return QStringLiteral("Unknown");
    }
}

QString typeText(const CallModel& call) {
    return (call.type == CallType::video ? QStringLiteral("Video call")
                                         : QStringLiteral("Voice call")) +
           QStringLiteral(" • ") + outcome(call.status);
}

QString callTime(const QDateTime& start, const QDateTime& now) {
    // Negative for a start later than now, which then reads as Just now. The divisions round down,
    // so 3599 seconds is 59m ago, 86399 is 23h ago, and 86400 already shows the date.
    const qint64 seconds = start.secsTo(now);
    if (seconds < 24 * 3600) {
        if (seconds < 60) return QStringLiteral("Just now");
        if (seconds < 3600) return QStringLiteral("%1m ago").arg(seconds / 60);
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    }
    return QLocale(QLocale::English)
        .toString(start.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString duration(qint64 seconds) {
    // For 3725 seconds h is 1, the remaining 125 give 2 minutes and 5 seconds, and the text is
    // 01:02:05; 125 seconds alone give 02:05.
    const qint64 h = seconds / 3600;
    const QString ms = twoDigits(seconds % 3600 / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
    return h > 0 ? twoDigits(h) + QLatin1Char(':') + ms : ms;
}

QString dateTime(const QDateTime& at) {
    return QLocale(QLocale::English)
        .toString(at.toLocalTime(), QStringLiteral("MMM d, yyyy • h:mm AP"));
}

StatusIcon statusIcon(const CallModel& call) {
    quint32 colour = st::callGrey;
    switch (call.status) {
        case CallStatus::connected:
        case CallStatus::ended:
            colour = st::callGreen;
            break;
        case CallStatus::missed:
        case CallStatus::declined:
        case CallStatus::failed:
            colour = st::callRed;
            break;
        default:
            break;
    }
    // The colour follows the status alone, but direction comes first for the icon: an outgoing
    // declined call keeps callMadeIcon in red, an incoming declined one gets endCallIcon, and an
    // incoming missed one gets callReceivedIcon in red.
    if (call.direction == CallDirection::outgoing) return {st::callMadeIcon, colour};
    if (call.status == CallStatus::declined) return {st::endCallIcon, colour};
    if (call.status == CallStatus::failed) return {st::callErrorIcon, colour};
    return {st::callReceivedIcon, colour};
}

}  // namespace vornex::call_format

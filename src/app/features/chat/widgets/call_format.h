#pragma once

#include <QDateTime>
#include <QString>

#include "core/widgets/zuva/zuva_icons.h"
#include "data/models/call_model.h"

// The texts, icons and colours of the call screens and the call history.
namespace vornex::call_format {

// "Voice Call" / "Video Call", the call-kind chip's text, and its icon and colour.
QString kindText(CallType type);
ZuvaIcon kindIcon(CallType type);
quint32 kindColour(CallType type);

// The outgoing screen's status line and its colour.
QString statusText(CallStatus status);
quint32 statusColour(CallStatus status);

// The time since the outgoing screen opened: "mm:ss".
QString elapsed(qint64 seconds);

// The outcome of a call: "Completed", "Missed", "Declined", "Failed" or "Unknown".
QString outcome(CallStatus status);
// "Voice call" or "Video call", " • ", and the outcome.
QString typeText(const CallModel& call);
// "Just now", "5m ago", "3h ago" under a day, else "Mar 6, 2025".
QString callTime(const QDateTime& start, const QDateTime& now);
// MM:SS under an hour, HH:MM:SS from an hour on.
QString duration(qint64 seconds);
// "Mar 6, 2025 • 3:05 PM".
QString dateTime(const QDateTime& at);

// The history row's status icon and its colour.
struct StatusIcon {
    ZuvaIcon icon;
    quint32 colour;
};
StatusIcon statusIcon(const CallModel& call);

}  // namespace vornex::call_format

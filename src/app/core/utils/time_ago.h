#pragma once

#include <QDateTime>
#include <QString>

namespace vornex {

class Clock;

// How long ago `time` was, by the clock, in whole units cut toward zero:
// "just now" under a minute (and for a time still to come), then "5m ago",
// "3h ago", "6d ago", weeks ("1w ago") under 30 days, months of 30 days
// ("12mo ago") under 365 days, and years of 365 days from there.
QString timeAgo(const QDateTime& time, const Clock& clock);

}  // namespace vornex

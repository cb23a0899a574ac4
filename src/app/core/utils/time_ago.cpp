/*
 * Turns the distance between a time and the clock's now into one label, trying larger units until
 * one fits.
 */
#include "core/utils/time_ago.h"

#include "platform/async/clock.h"

namespace vornex {

QString timeAgo(const QDateTime& time, const Clock& clock) {
    const qint64 seconds = time.secsTo(clock.now());
    // A future time gives negative seconds, so it ends here too.
    if (seconds < 60) return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days < 7) return QString::number(days) + QStringLiteral("d ago");
    if (days < 30) return QString::number(days / 7) + QStringLiteral("w ago");
    // Months divide the days, not the weeks: 364 / 30 gives "12mo ago".
    if (days < 365) return QString::number(days / 30) + QStringLiteral("mo ago");
    return QString::number(days / 365) + QStringLiteral("y ago");
}

}  // namespace vornex

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vornex::isodate {

// "2024-03-05T14:07:09.123Z" for UTC values, no offset for local ones; years
// outside 0..9999 are written with a sign and six digits. Years are ISO 8601's,
// proleptic Gregorian with a year 0 (1 BC), as are those parse reads.
QString write(const QDateTime& value);

// Reads the one date grammar of the system: an optional sign, four to six year
// digits, month and day (hyphens optional), optionally a time after "T" or a
// space (hours, then optional minutes and seconds, colons optional, an optional
// fraction after "." or ","), ending in "Z" or a numeric offset (then UTC) or
// nothing (then local time). Out-of-range months, days and hours roll over.
// Precision is milliseconds; finer digits are dropped.
std::optional<QDateTime> parse(const QString& text);

}  // namespace vornex::isodate

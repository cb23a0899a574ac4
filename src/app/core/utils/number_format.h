#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The one place where numbers and money become text.
namespace vornex::numbers {

// A real's text form: the shortest decimal that reads back as the same number,
// keeping ".0" for whole values ("1500.0", "0.1"); exponent form ("1e+21",
// "1e-7") from 1e21 up and below 1e-6; "NaN", "Infinity", "-Infinity".
QString realText(double value);

// A text read as a real the way the service's clients read numbers: an
// optional sign, digits with a point and an exponent, or the words of the
// non-finite numbers ("inf", "nan"). Nothing for any other text, and for a
// value beyond the range of a double.
std::optional<double> parseReal(const QString& text);

// Halves away from zero: 2.5 → 3, -2.5 → -3. For values that fit in 64 bits.
qint64 roundHalfAway(double value);

// Rupees to paise, rounded to whole paise with halves away from zero. Nothing
// for an amount that is not finite or whose paise do not fit in 64 bits: such
// an amount is no amount, never shown and never sent.
std::optional<qint64> rupeesToPaise(double rupees);

// Rupees cut to whole ones (-2.7 → -2); nothing for no amount (see
// rupeesToPaise).
std::optional<qint64> wholeRupeesCut(double rupees);

// The most any amount may be, in rupees, as the service takes them: a price,
// a bid, an increment, a shipping charge.
inline constexpr double maxAmount = 1'000'000'000;

// Whether a number is an amount the service could have given: finite, from 0
// up to maxAmount. Anything else (a negative, a wrapped or made-up figure) is
// never shown as money.
bool isAmount(double rupees);

// An amount (isAmount) cut to whole rupees (1050.6 → 1050); nothing for
// anything else.
std::optional<qint64> wholeAmount(double rupees);

// Where a figure is expected and the number is no amount (see isAmount and
// rupeesToPaise), this shows instead: never a wrapped or made-up number.
QString invalidAmount();

// "₹" and `figure` of the amount, or invalidAmount for anything that is not
// an amount (isAmount), whose figure is then never worked out.
QString signedAmount(double rupees, QString (*figure)(double));

// Indian digit grouping: 12345678 → "1,23,45,678", -1234 → "-1,234".
QString groupIndian(qint64 value);
// The same for a run of digits of any length, with or without a leading '-'.
QString groupIndianDigits(const QString& digits);

// A real rounded to a whole number, halves away from zero, written with all
// its digits and no exponent however large (1e300 gives 301 digits), never
// through a 64-bit integer; "-0" is "0". A value that is not finite gives its
// realText ("NaN", "Infinity").
QString wholeDigits(double value);
// Shown amounts of cards and bid rows: "₹" and the whole digits without
// grouping (1499.6 → "₹1500"); invalidAmount for anything that is not an
// amount (isAmount).
QString wholeRupees(double amount);

// Rupees with two decimals, the whole part grouped the Indian way:
// 123456.5 → "1,23,456.50". Texts of money are empty for no amount (see
// rupeesToPaise).
QString groupIndianWithPaise(double rupees);

// Shown money: "₹" with the grouped whole rupees, or with two decimals.
QString rupees(double amount);
QString rupeesWithPaise(double amount);

// The deal room's money, without digit grouping, after `sign` ("₹" unless the
// caller wants another lead, such as "₹ "): whole rupees with halves away from
// zero (4999.5 → "₹5000"), whole rupees with the fraction cut (4999.99 →
// "₹4999", -2.7 → "₹-2"), and exactly two decimals of the amount rounded to
// whole paise (0.125 → "₹0.13"). Empty for no amount (see rupeesToPaise).
QString plainRupees(double amount, QStringView sign = u"₹");
QString plainRupeesCut(double amount, QStringView sign = u"₹");
QString plainRupeesWithPaise(double amount, QStringView sign = u"₹");
// plainRupees of an amount (isAmount), or invalidAmount for anything else.
QString plainRupeesOrInvalid(double amount, QStringView sign = u"₹");

// The deals tab's totals: "₹" with the grouped whole rupees, and ".xx" only
// when the paise (rounded, halves away from zero) are not zero. "₹0" for an
// amount that is zero, negative or not a number; any finite amount above
// that shows all its digits, however large.
QString fmtMoney(double amount);

}  // namespace vornex::numbers

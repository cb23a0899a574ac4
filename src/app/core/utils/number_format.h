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

// The most any amount may be, in rupees, as the service takes them: a price,
// a bid, an increment, a shipping charge.
inline constexpr double maxAmount = 1'000'000'000;

// The message of an amount field whose figure is past maxAmount, with the
// field named as its form names it ("Price cannot exceed ₹1,00,00,00,000");
// none for a figure within it, and for no figure. A figure below the least
// (0, a negative) is each form's own check.
std::optional<QString> amountBoundMessage(const QString& field, std::optional<double> rupees);

// Whether a number is an amount the service could have given: finite, from 0
// up to maxAmount. Anything else (a negative, a wrapped or made-up figure) is
// never shown as money.
bool isAmount(double rupees);

// The most a figure worked out from amounts (a deal's total, a payout) may
// come to, in rupees. A legal deal's total passes maxAmount: its price and its
// shipping at maxAmount with the 2 % fee on the price come to ₹2,02,00,00,000,
// and the card's 3 % charge on that to ₹2,08,06,00,000, here rounded up. Only
// a raw amount the service gives is held to maxAmount.
inline constexpr double maxWorkedOut = 2'100'000'000;

// Whether a number is a figure worked out from amounts (a total, a payout)
// could come to: finite, from 0 up to maxWorkedOut.
bool isWorkedOut(double rupees);

// An amount (isAmount) cut to whole rupees (1050.6 → 1050); nothing for
// anything else.
std::optional<qint64> wholeAmount(double rupees);

// Where a figure is expected and the number is no amount (see isAmount and
// rupeesToPaise), this shows instead: never a wrapped or made-up number.
QString invalidAmount();

// The blocks the shown forms below are built of. A place that shows an
// amount asks for its form instead (scripts/check-money looks for grouping
// and a sign glued on outside this module).
//
// Indian digit grouping: 12345678 → "1,23,45,678", -1234 → "-1,234".
QString groupIndian(qint64 value);
// The same for a run of digits of any length, with or without a leading '-'.
QString groupIndianDigits(const QString& digits);

// A real rounded to a whole number, halves away from zero, written with all
// its digits and no exponent however large (1e300 gives 301 digits), never
// through a 64-bit integer; "-0" is "0". A value that is not finite gives its
// realText ("NaN", "Infinity").
QString wholeDigits(double value);

// Rupees with two decimals, the whole part grouped the Indian way:
// 123456.5 → "1,23,456.50". Empty for no amount (see rupeesToPaise).
QString groupIndianWithPaise(double rupees);

// An amount (isAmount) rounded to whole rupees, halves away from zero; nothing
// for anything else, or for no figure at all.
std::optional<qint64> roundedAmount(std::optional<double> rupees);
// The same for a figure worked out from amounts (isWorkedOut).
std::optional<qint64> roundedWorkedOut(std::optional<double> rupees);

// Shown amounts, each named by what it shows. Every one of them shows
// invalidAmount for anything that is not an amount (isAmount) and for no
// figure (a figure worked out from an amount that was none), unless it says
// otherwise. A sentence with an amount in it takes one of these in its place.
//
// How a form comes to whole rupees: halves away from zero (1499.5 → 1500), or
// the fraction cut (1499.99 → 1499).
enum class Whole { rounded, cut };
// A price in whole rupees, no grouping: "₹1500".
QString price(std::optional<double> rupees, Whole whole = Whole::rounded);
// Exactly two decimals of the amount rounded to whole paise: "₹1250.00".
QString priceWithPaise(std::optional<double> rupees);
// Whole rupees grouped the Indian way: "₹1,23,456".
QString groupedPrice(std::optional<double> rupees, Whole whole = Whole::rounded);
// Grouped, with two decimals exactly when the amount has a fraction, halves
// away from zero: "₹1,25,000", "₹1,50,000.50", 999.999 → "₹1,000.00".
QString groupedPriceKeepingPaise(std::optional<double> rupees);
// The grouped whole rupees without the sign, beside a sign drawn on its own:
// "1,23,456".
QString groupedFigure(std::optional<double> rupees, Whole whole = Whole::rounded);
// A whole figure as an amount field shows it while it is typed, grouped, of
// whatever size the field lets through (it bounds its digits, and the figure
// is checked as an amount where it is used): 1234567 → "12,34,567".
QString typedFigure(qint64 rupees);
// The bare figures an amount is copied as: whole rupees, halves away from zero
// ("1051"), and two decimals ("1270.00"); empty for no amount, as nothing is
// to be copied then.
QString wholeFigure(std::optional<double> rupees);
QString figureWithPaise(std::optional<double> rupees);

// Totals and payouts worked out from amounts: held to maxWorkedOut
// (isWorkedOut) instead of maxAmount, otherwise as the forms above.
//
// A total as price shows it: "₹2020000000".
QString total(std::optional<double> rupees, Whole whole = Whole::rounded);
// A total as groupedPrice shows it: "₹2,02,00,00,000".
QString groupedTotal(std::optional<double> rupees, Whole whole = Whole::rounded);
// A total as priceWithPaise and figureWithPaise show it: "₹1270.00", "1270.00".
QString totalWithPaise(std::optional<double> rupees);
QString totalFigureWithPaise(std::optional<double> rupees);
// The open deal room's total: "₹ " and the whole rupees ("₹ 1500").
QString roomTotal(std::optional<double> rupees);
// A deal row's total: the rupees grouped as groupedPrice groups them, for a
// total above 0; empty (not shown) for none, 0, a negative or not a number.
QString dealRowTotal(std::optional<double> rupees);
// A signed change (a refund, a payout, a profit or loss), whole rupees with
// halves away from zero and its minus sign ("₹-150"); invalidAmount only for
// a figure that is not finite or has no 64-bit paise.
QString signedChange(std::optional<double> rupees);

// The deals tab's totals: "₹" with the grouped whole rupees, and ".xx" only
// when the paise (rounded, halves away from zero) are not zero. "₹0" for an
// amount that is zero, negative or not a number; any finite amount above
// that (a sum of many deals may pass any one amount's bound) shows all its
// digits, however large.
QString fmtMoney(double amount);

}  // namespace vornex::numbers

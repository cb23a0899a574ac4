/*
 * Checks how amounts become text: plain reals, rounding to paise, Indian digit grouping and the
 * various money forms with their bounds. Grouping leaves the last three digits together and splits
 * the rest into pairs. Two limits on figures recur: one for an amount the service gives and a
 * higher one for figures worked out from such amounts. Most tests run a table of values through
 * one or more functions, and the expected texts are the exact wording shown to users.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/utils/number_format.h"

using namespace vornex::numbers;

TEST(Numbers, RealTextKeepsPointZeroAndShortestForm) {
    // A whole number keeps ".0" to show that it is a real. The exponent starts at 1e21, so 1e20 is
    // still written out, and on the small side 0.000001 stays plain while 1.5e-7 does not.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1500, "1500.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {4999.5, "4999.5"},
        {0, "0.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123.456, "123.456"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(realText(c.value).toStdString(), c.text) << c.value;
    EXPECT_EQ(realText(std::nan("")), QStringLiteral("NaN"));
}

TEST(Numbers, RoundingIsHalfAwayFromZero) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    // Ties go away from zero on both sides, so -2.5 gives -3 and not -2.
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.49), 2);
    // 0.125 rupees are 12.5 paise, an exact tie in binary, which rounds up to 13.
    EXPECT_EQ(rupeesToPaise(0.125), 13);
    EXPECT_EQ(rupeesToPaise(4999.5), 499950);
}

TEST(Numbers, IndianGrouping) {
    // 12345678 splits into 678, then 45, 23 and 1. The smallest qint64 is included because its
    // positive counterpart does not fit in 64 bits, so grouping cannot simply negate the value
    // first.
    const struct {
        qint64 value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {99999, "99,999"},
        {100000, "1,00,000"},
        {12345678, "1,23,45,678"},
        {-1234, "-1,234"},
        {std::numeric_limits<qint64>::min(), "-92,23,37,20,36,85,47,75,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupIndian(c.value).toStdString(), c.text);

    EXPECT_EQ(groupIndianWithPaise(123456.5), QStringLiteral("1,23,456.50"));
    // The paise are rounded before the text is built: 12.5 paise become 13, giving 0.13.
    EXPECT_EQ(groupIndianWithPaise(0.125), QStringLiteral("0.13"));
    EXPECT_EQ(groupIndianWithPaise(-1234.5), QStringLiteral("-1,234.50"));
}

// The bid sheet's, the auction form's and buy-now checkout's whole rupees.
TEST(Numbers, WholeRupeesGroupTheIndianWay) {
    const std::pair<qint64, const char*> cases[] = {{999, "999"},
                                                    {1000, "1,000"},
                                                    {123456, "1,23,456"},
                                                    {1234567, "12,34,567"},
                                                    {100000000, "10,00,00,000"}};
    // The amount is printed on failure because the texts alone do not tell which entry was tried.
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(groupIndian(amount).toStdString(), text) << amount;
}

TEST(Numbers, AmountsBeyondSixtyFourBitPaiseAreNoAmount) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last value is 2^63 paise, just one more than a qint64 can hold. Converting such a real
    // to an integer would be undefined behaviour in C++, so the range has to be checked before the
    // conversion.
    for (double amount : {std::nan(""), inf, -inf, 1e20, -1e20, 1e308, 92233720368547758.08}) {
        EXPECT_EQ(rupeesToPaise(amount), std::nullopt) << amount;
        // The text form answers with an empty string where the number form answers with nullopt.
        EXPECT_EQ(groupIndianWithPaise(amount), QString()) << amount;
    }
    // The largest whole amounts that still fit.
    EXPECT_EQ(rupeesToPaise(9.2e16), 9200000000000000000);
    EXPECT_EQ(groupIndianWithPaise(-9.2e16), QStringLiteral("-92,00,00,00,00,00,00,000.00"));
    EXPECT_EQ(signedChange(9.2e16), QStringLiteral("₹92000000000000000"));
}

TEST(Numbers, TotalsMoneyShowsPaiseOnlyWhenThereAreAny) {
    const double inf = std::numeric_limits<double>::infinity();
    // The amount is rounded to paise first, and only then is it decided whether to show them:
    // 999.999 becomes 1000.00 and so shows no paise, 0.004 becomes zero, and 0.005 becomes one
    // paisa. Negative and non-finite amounts show as zero. Unlike rupeesToPaise, this form still
    // writes 1e20, so it is not limited to 64-bit paise.
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "₹0"},
        {-5, "₹0"},
        {1000, "₹1,000"},
        {12345.678, "₹12,345.68"},
        {250.1, "₹250.10"},
        {1234567.5, "₹12,34,567.50"},
        {100000, "₹1,00,000"},
        {999.999, "₹1,000"},
        {0.004, "₹0"},
        {0.005, "₹0.01"},
        {std::nan(""), "₹0"},
        {inf, "₹0"},
        {-inf, "₹0"},
        {1e20, "₹10,00,00,00,00,00,00,00,00,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtMoney(c.amount).toStdString(), c.text) << c.amount;
}

TEST(Numbers, EachShownFormWritesAnAmountItsWay) {
    // For 4999.99 the rounded forms give 5000, the cut form 4999, and the forms with paise keep
    // 4999.99. For 0.125 the whole forms give 0 while the paise forms give 0.13. The form that
    // keeps paise leaves them out when there are none, so 5200 stays "₹5,200".
    const struct {
        double amount;
        const char *price, *cut, *withPaise, *grouped, *keepingPaise, *room, *copied;
    } cases[] = {
        {5200, "₹5200", "₹5200", "₹5200.00", "₹5,200", "₹5,200", "₹ 5200", "5200.00"},
        {123456.5, "₹123457", "₹123456", "₹123456.50", "₹1,23,457", "₹1,23,456.50", "₹ 123457",
         "123456.50"},
        {4999.99, "₹5000", "₹4999", "₹4999.99", "₹5,000", "₹4,999.99", "₹ 5000", "4999.99"},
        {2.5, "₹3", "₹2", "₹2.50", "₹3", "₹2.50", "₹ 3", "2.50"},
        {0.125, "₹0", "₹0", "₹0.13", "₹0", "₹0.13", "₹ 0", "0.13"},
        {0, "₹0", "₹0", "₹0.00", "₹0", "₹0", "₹ 0", "0.00"},
        {1e9, "₹1000000000", "₹1000000000", "₹1000000000.00", "₹1,00,00,00,000", "₹1,00,00,00,000",
         "₹ 1000000000", "1000000000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(price(c.amount).toStdString(), c.price);
        EXPECT_EQ(price(c.amount, Whole::cut).toStdString(), c.cut);
        EXPECT_EQ(priceWithPaise(c.amount).toStdString(), c.withPaise);
        EXPECT_EQ(groupedPrice(c.amount).toStdString(), c.grouped);
        EXPECT_EQ(groupedPriceKeepingPaise(c.amount).toStdString(), c.keepingPaise);
        EXPECT_EQ(roomTotal(c.amount).toStdString(), c.room);
        EXPECT_EQ(figureWithPaise(c.amount).toStdString(), c.copied);
    }
    // The figure forms carry no rupee sign; otherwise they round or cut like their price
    // counterparts.
    EXPECT_EQ(groupedFigure(123456.5), QStringLiteral("1,23,457"));
    EXPECT_EQ(groupedFigure(123456.5, Whole::cut), QStringLiteral("1,23,456"));
    EXPECT_EQ(wholeFigure(1050.5), QStringLiteral("1051"));
    // This value is far above maxAmount and is still grouped, so typedFigure does not apply that
    // bound.
    EXPECT_EQ(typedFigure(999999999999999), QStringLiteral("99,99,99,99,99,99,999"));
    EXPECT_EQ(roundedAmount(2.5), 3);
    // No amount stays no amount and does not turn into zero.
    EXPECT_EQ(roundedAmount(std::nullopt), std::nullopt);
}

// A signed change keeps its minus sign and is only refused when it has no
// 64-bit paise.
TEST(Numbers, SignedChangesShowTheirSign) {
    // The sign stands after the rupee sign. A change that rounds to zero loses it, so -0.4 reads
    // "₹0". The value 9.2e16 still fits as 64-bit paise, whereas -1e19 rupees would be -1e21 paise
    // and is refused.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<std::optional<double>, const char*> cases[] = {
        {-150, "₹-150"},
        {-2.5, "₹-3"},
        {-0.4, "₹0"},
        {4800, "₹4800"},
        {9.2e16, "₹92000000000000000"},
        {std::nullopt, "Invalid amount"},
        {std::nan(""), "Invalid amount"},
        {inf, "Invalid amount"},
        {-1e19, "Invalid amount"},
        {1e300, "Invalid amount"},
    };
    for (const auto& [change, text] : cases)
        EXPECT_EQ(signedChange(change).toStdString(), text) << change.value_or(-99);
}

TEST(Numbers, WholeDigitsComeFromTheRealNotFromA64BitInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    // 9.3e18 and -1e19 lie outside the qint64 range, so a detour through an integer would spoil
    // them. Rounding takes ties away from zero, and -0.4 gives "0" without a minus sign.
    const struct {
        double value;
        const char* digits;
    } cases[] = {
        {1500.4, "1500"},
        {1499.6, "1500"},
        {2.5, "3"},
        {-2.5, "-3"},
        {-0.4, "0"},
        {0, "0"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {9.3e18, "9300000000000000000"},
        {-1e19, "-10000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeDigits(c.value).toStdString(), c.digits) << c.value;

    // Far past 64 bits: every digit of the real, no exponent.
    const QString huge = wholeDigits(1e300);
    EXPECT_EQ(huge, QString::number(1e300, 'f', 0));
    // 1e300 is a one followed by 300 digits, 301 in all.
    EXPECT_EQ(huge.size(), 301);
    // The double nearest to 1e300 is not a round number, so its exact digits differ from zeros
    // after the first sixteen or so places.
    EXPECT_TRUE(huge.startsWith(QStringLiteral("1000000000000000052504760255204420248704")));
}

// Every shown form of money takes the same amounts: from 0 up to the
// service's bound, finite. Anything else reads "Invalid amount".
TEST(Numbers, OnlyAmountsTheServiceTakesAreShownAsMoney) {
    const double inf = std::numeric_limits<double>::infinity();
    // Every form is held to the same rules, with its own text for zero and for the largest amount.
    // Adding a form of money means adding a row here.
    const struct {
        const char* name;
        std::function<QString(double)> shown;
        const char* zero;
        const char* bound;
    } forms[] = {
        {"price", [](double x) { return price(x); }, "₹0", "₹1000000000"},
        {"price cut", [](double x) { return price(x, Whole::cut); }, "₹0", "₹1000000000"},
        {"priceWithPaise", [](double x) { return priceWithPaise(x); }, "₹0.00", "₹1000000000.00"},
        {"groupedPrice", [](double x) { return groupedPrice(x); }, "₹0", "₹1,00,00,00,000"},
        {"groupedPriceKeepingPaise", [](double x) { return groupedPriceKeepingPaise(x); }, "₹0",
         "₹1,00,00,00,000"},
        {"groupedFigure", [](double x) { return groupedFigure(x); }, "0", "1,00,00,00,000"},
        {"wholeAmount",
         [](double x) {
             // Turns a missing number into the same text the other forms give, so the shared loops
             // can check it as well.
             const std::optional<qint64> whole = wholeAmount(x);
             return whole ? QString::number(*whole) : invalidAmount();
         },
         "0", "1000000000"},
    };
    for (const auto& form : forms) {
        EXPECT_EQ(form.shown(0).toStdString(), form.zero) << form.name;
        EXPECT_EQ(form.shown(maxAmount).toStdString(), form.bound) << form.name;
        // The nextafter value is the smallest double above maxAmount. Together with the check at
        // maxAmount itself it pins the bound as inclusive.
        for (double notAnAmount :
             {-1.0, -0.01, std::nextafter(maxAmount, inf), 1e19, 1e300, std::nan(""), inf, -inf})
            EXPECT_EQ(form.shown(notAnAmount), invalidAmount()) << form.name << ' ' << notAnAmount;
    }
    EXPECT_EQ(maxAmount, 1e9);
    // Cuts and does not round, unlike wholeFigure, which makes 1051 of 1050.5.
    EXPECT_EQ(wholeAmount(1050.6), 1050);
    // No figure at all (one worked out from no amount) is no amount either.
    EXPECT_EQ(price(std::nullopt), invalidAmount());
    EXPECT_EQ(groupedPrice(std::nullopt), invalidAmount());
    EXPECT_EQ(priceWithPaise(std::nullopt), invalidAmount());
    // The copied figures and the deal row's total are empty instead.
    for (double notAnAmount : {-1.0, 1e19, 1e300, std::nan("")}) {
        // An empty string, not the words for an invalid amount, so that no such words end up in a
        // copied figure.
        EXPECT_EQ(wholeFigure(notAnAmount), QString()) << notAnAmount;
        EXPECT_EQ(figureWithPaise(notAnAmount), QString()) << notAnAmount;
    }
}

// A figure worked out from amounts (a deal's total with its fees, a payout)
// may pass the bound of one amount: it is shown up to its own bound. Past
// that, and for a figure that is negative, not finite or none, it is not.
TEST(Numbers, FiguresWorkedOutFromAmountsHaveTheirOwnBound) {
    const double inf = std::numeric_limits<double>::infinity();
    const QString invalid = invalidAmount();
    // The deal row stands apart: zero, a negative or no figure leaves it empty, and only a figure
    // past the bound reads as invalid. The figure without a rupee sign is empty in both cases.
    const struct {
        const char* name;
        std::function<QString(std::optional<double>)> shown;
        const char *zero, *cardTotalAtTheBounds, *bound;
        // What a negative, not-a-number or no figure shows, and what one past
        // the bound shows.
        QString none, past;
    } forms[] = {
        {"total", [](auto x) { return total(x); }, "₹0", "₹2080600000", "₹2100000000", invalid,
         invalid},
        {"total cut", [](auto x) { return total(x, Whole::cut); }, "₹0", "₹2080600000",
         "₹2100000000", invalid, invalid},
        {"totalWithPaise", [](auto x) { return totalWithPaise(x); }, "₹0.00", "₹2080600000.00",
         "₹2100000000.00", invalid, invalid},
        {"totalFigureWithPaise",
         [](auto x) { return totalFigureWithPaise(x); },
         "0.00",
         "2080600000.00",
         "2100000000.00",
         {},
         {}},
        {"roomTotal", [](auto x) { return roomTotal(x); }, "₹ 0", "₹ 2080600000", "₹ 2100000000",
         invalid, invalid},
        {"dealRowTotal",
         [](auto x) { return dealRowTotal(x); },
         "",
         "₹2,08,06,00,000",
         "₹2,10,00,00,000",
         {},
         invalid},
        {"roundedWorkedOut",
         [](auto x) {
             const std::optional<qint64> whole = roundedWorkedOut(x);
             return whole ? QString::number(*whole) : invalidAmount();
         },
         "0", "2080600000", "2100000000", invalid, invalid},
    };
    // Price and shipping at their bound, the fee, and the card's charge on it all.
    const double cardTotal = (maxAmount + maxAmount + 0.02 * maxAmount) * 1.03;
    // With both amounts at 1e9 the sum is (1e9 + 1e9 + 0.02e9) * 1.03 = 2,080,600,000, below the
    // bound of 2,100,000,000. If a fee or the amount bound is raised, this fails before the totals
    // start to read as invalid.
    ASSERT_LE(cardTotal, maxWorkedOut);
    for (const auto& form : forms) {
        EXPECT_EQ(form.shown(0).toStdString(), form.zero) << form.name;
        EXPECT_EQ(form.shown(cardTotal).toStdString(), form.cardTotalAtTheBounds) << form.name;
        EXPECT_EQ(form.shown(maxWorkedOut).toStdString(), form.bound) << form.name;
        // Negative infinity belongs with the negative figures here, while positive infinity is
        // tested as past the bound. The deal row answers the two differently.
        for (std::optional<double> none :
             {std::optional<double>(), std::optional(-1.0), std::optional(-0.01),
              std::optional(std::nan("")), std::optional(-inf)})
            EXPECT_EQ(form.shown(none), form.none) << form.name << ' ' << none.value_or(-99);
        for (double past : {std::nextafter(maxWorkedOut, inf), 1e19, 1e300, inf})
            EXPECT_EQ(form.shown(past), form.past) << form.name << ' ' << past;
    }
    // The same figure passes one check and fails the other, so a total must go through the
    // worked-out forms: price would call it invalid.
    EXPECT_TRUE(isWorkedOut(cardTotal));
    EXPECT_FALSE(isAmount(cardTotal));
    // An amount the service gives keeps its own bound.
    EXPECT_EQ(price(cardTotal), invalid);
    EXPECT_EQ(roundedAmount(cardTotal), std::nullopt);
}

TEST(Numbers, IndianGroupingOfAnyRunOfDigits) {
    // Works on the text, so length is no limit: the last run is 1e19, more than a qint64 can hold.
    // A leading minus is not counted as a digit, which keeps -1234 from being grouped as if it had
    // five, and an empty run stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"999", "999"},
        {"1000", "1,000"},
        {"12345678", "1,23,45,678"},
        {"-1234", "-1,234"},
        {"10000000000000000000", "1,00,00,00,00,00,00,00,00,000"},
    };
    for (const auto& [digits, grouped] : cases)
        EXPECT_EQ(groupIndianDigits(QString::fromLatin1(digits)).toStdString(), grouped) << digits;
}

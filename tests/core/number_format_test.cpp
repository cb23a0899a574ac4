#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/utils/number_format.h"

using namespace vornex::numbers;

TEST(Numbers, RealTextKeepsPointZeroAndShortestForm) {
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
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.49), 2);
    EXPECT_EQ(rupeesToPaise(0.125), 13);
    EXPECT_EQ(rupeesToPaise(4999.5), 499950);
}

TEST(Numbers, IndianGrouping) {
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
    EXPECT_EQ(groupIndianWithPaise(0.125), QStringLiteral("0.13"));
    EXPECT_EQ(rupees(4999.5), QStringLiteral("₹5,000"));
    EXPECT_EQ(rupeesWithPaise(1020), QStringLiteral("₹1,020.00"));
}

// The bid sheet's, the auction form's and buy-now checkout's whole rupees.
TEST(Numbers, WholeRupeesGroupTheIndianWay) {
    const std::pair<qint64, const char*> cases[] = {{999, "999"},
                                                    {1000, "1,000"},
                                                    {123456, "1,23,456"},
                                                    {1234567, "12,34,567"},
                                                    {100000000, "10,00,00,000"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(groupIndian(amount).toStdString(), text) << amount;
}

TEST(Numbers, AmountsBeyondSixtyFourBitPaiseAreNoAmount) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double amount : {std::nan(""), inf, -inf, 1e20, -1e20, 1e308, 92233720368547758.08}) {
        EXPECT_EQ(rupeesToPaise(amount), std::nullopt) << amount;
        EXPECT_EQ(rupees(amount), QString()) << amount;
        EXPECT_EQ(rupeesWithPaise(amount), QString()) << amount;
        EXPECT_EQ(groupIndianWithPaise(amount), QString()) << amount;
    }
    // The largest whole amounts that still fit.
    EXPECT_EQ(rupeesToPaise(9.2e16), 9200000000000000000);
    EXPECT_EQ(rupees(9.2e16), QStringLiteral("₹92,00,00,00,00,00,00,000"));
    EXPECT_EQ(rupeesWithPaise(-9.2e16), QStringLiteral("₹-92,00,00,00,00,00,00,000.00"));
}

TEST(Numbers, TotalsMoneyShowsPaiseOnlyWhenThereAreAny) {
    const double inf = std::numeric_limits<double>::infinity();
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

TEST(Numbers, TheDealRoomsMoneyIsUngrouped) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double amount;
        const char* rounded;
        const char* cut;
        const char* withPaise;
    } cases[] = {
        {5200, "₹5200", "₹5200", "₹5200.00"},
        {123456.5, "₹123457", "₹123456", "₹123456.50"},
        {4999.99, "₹5000", "₹4999", "₹4999.99"},
        {2.5, "₹3", "₹2", "₹2.50"},
        {0.125, "₹0", "₹0", "₹0.13"},
        {0.004, "₹0", "₹0", "₹0.00"},
        {-2.5, "₹-3", "₹-2", "₹-2.50"},
        {-0.5, "₹-1", "₹0", "₹-0.50"},
        {-0.4, "₹0", "₹0", "₹-0.40"},
        {-1234.567, "₹-1235", "₹-1234", "₹-1234.57"},
        {9.2e16, "₹92000000000000000", "₹92000000000000000", "₹92000000000000000.00"},
        {std::nan(""), "", "", ""},
        {inf, "", "", ""},
        {-inf, "", "", ""},
        {1e300, "", "", ""},
        {92233720368547758.08, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plainRupees(c.amount).toStdString(), c.rounded) << c.amount;
        EXPECT_EQ(plainRupeesCut(c.amount).toStdString(), c.cut) << c.amount;
        EXPECT_EQ(plainRupeesWithPaise(c.amount).toStdString(), c.withPaise) << c.amount;
    }
    // Another lead, as the deal header writes it.
    EXPECT_EQ(plainRupees(5200, u"₹ "), QStringLiteral("₹ 5200"));
    EXPECT_EQ(plainRupees(std::nan(""), u"₹ "), QString());
}

TEST(Numbers, WholeDigitsComeFromTheRealNotFromA64BitInteger) {
    const double inf = std::numeric_limits<double>::infinity();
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
    EXPECT_EQ(huge.size(), 301);
    EXPECT_TRUE(huge.startsWith(QStringLiteral("1000000000000000052504760255204420248704")));

    EXPECT_EQ(wholeRupees(1499.6), QStringLiteral("₹1500"));
}

// Every shown form of money takes the same amounts: from 0 up to the
// service's bound, finite. Anything else reads "Invalid amount".
TEST(Numbers, OnlyAmountsTheServiceTakesAreShownAsMoney) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::function<QString(double)> shown;
        const char* zero;
        const char* bound;
    } forms[] = {
        {"wholeRupees", wholeRupees, "₹0", "₹1000000000"},
        {"plainRupeesOrInvalid", [](double x) { return plainRupeesOrInvalid(x); }, "₹0",
         "₹1000000000"},
        {"signedAmount",
         [](double x) {
             return signedAmount(x, [](double v) { return groupIndianDigits(wholeDigits(v)); });
         },
         "₹0", "₹1,00,00,00,000"},
        {"wholeAmount",
         [](double x) {
             const std::optional<qint64> whole = wholeAmount(x);
             return whole ? QString::number(*whole) : invalidAmount();
         },
         "0", "1000000000"},
    };
    for (const auto& form : forms) {
        EXPECT_EQ(form.shown(0).toStdString(), form.zero) << form.name;
        EXPECT_EQ(form.shown(maxAmount).toStdString(), form.bound) << form.name;
        for (double notAnAmount :
             {-1.0, -0.01, std::nextafter(maxAmount, inf), 1e19, 1e300, std::nan(""), inf, -inf})
            EXPECT_EQ(form.shown(notAnAmount), invalidAmount()) << form.name << ' ' << notAnAmount;
    }
    EXPECT_EQ(maxAmount, 1e9);
    EXPECT_EQ(wholeAmount(1050.6), 1050);
}

TEST(Numbers, IndianGroupingOfAnyRunOfDigits) {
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

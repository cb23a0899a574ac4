/*
 * Pins the one-line preview of a deal's last message: its time label, the prefix naming the
 * sender, and what remains when parts are missing. The fixture fixes the process time zone and
 * default locale before each test and puts both back afterwards, since the labels depend on them.
 * A manual clock supplies "now", so the distance in days between message and viewer is exact.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <ctime>

#include "core/utils/last_message_preview.h"
#include "platform/async/manual_clock.h"
#include "printing.h"

using namespace vornex;

namespace {

// A zone with daylight saving, and the en_US locale, for every case.
class LastMessagePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null result means the variable was unset, which differs from set but empty; TearDown
        // relies on that to restore the right state.
        _zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        // The C library keeps its own copy of the zone, so it has to be told after each change of
        // the variable.
        tzset();
        // A default-constructed QLocale is a copy of the current default, so it must be taken
        // before the next line replaces that default.
        _locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        QLocale::setDefault(_locale);
        if (_zone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", _zone);
        }
        tzset();
    }

    static QDateTime local(int y, int m, int d, int h, int min, int sec = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, sec), Qt::LocalTime);
    }

private:
    QByteArray _zone;
    QLocale _locale;
};

TEST_F(LastMessagePreviewTest, TimeLabelsCountCalendarDaysBeforeToday) {
    ManualClock clock(local(2025, 6, 4, 15, 0));  // a Wednesday
    // The label depends on the calendar distance. Today gives the time, even for an hour still to
    // come, and one day back gives "Yesterday". May 29 is six days back and gives a weekday, while
    // May 28 is seven days back and gives a date. Later days get weekdays too, even July 1, which
    // is 27 days ahead. A date from another year shows no year.
    const std::pair<QDateTime, const char*> cases[] = {
        {local(2025, 6, 4, 9, 5), "9:05 AM"},
        {local(2025, 6, 4, 0, 0), "12:00 AM"},
        {local(2025, 6, 4, 23, 59), "11:59 PM"},
        {local(2025, 6, 3, 23, 59), "Yesterday"},
        {local(2025, 6, 3, 0, 0), "Yesterday"},
        {QDateTime(QDate(2025, 6, 4), QTime(3, 30), Qt::UTC), "Yesterday"},  // 23:30 here
        {local(2025, 6, 2, 12, 0), "Mon"},
        {local(2025, 5, 29, 12, 0), "Thu"},
        {local(2025, 5, 28, 23, 59), "May 28"},
        {local(2024, 6, 4, 12, 0), "Jun 4"},
        {local(2025, 6, 5, 8, 0), "Thu"},
        {local(2025, 7, 1, 8, 0), "Tue"},
    };
    for (const auto& [time, label] : cases)
        EXPECT_EQ(formatLastMessageTime(time, clock), label) << time.toString().toStdString();
}

TEST_F(LastMessagePreviewTest, DaysOfTwentyThreeOrTwentyFiveHoursAreStillOneDay) {
    struct Case {
        QDateTime now, time;
        const char* label;
    };
    // Counting hours would go wrong here. From March 9, 0:10 to March 10, 0:30 only 23 h 20 min
    // pass, which is no full day. Up to March 16, 0:30 it is 6 days 23 h 20 min, which would still
    // give a weekday. The last case falls five minutes short of seven full days, yet its dates are
    // seven apart.
    const Case cases[] = {
        {local(2025, 3, 10, 0, 30), local(2025, 3, 9, 0, 10), "Yesterday"},  // spring forward
        {local(2025, 3, 16, 0, 30), local(2025, 3, 9, 0, 10), "Mar 9"},
        {local(2025, 11, 3, 0, 30), local(2025, 11, 2, 0, 10), "Yesterday"},  // fall back
        {local(2025, 11, 9, 23, 50), local(2025, 11, 2, 23, 55), "Nov 2"},
    };
    for (const auto& c : cases) {
        ManualClock clock(c.now);
        EXPECT_EQ(formatLastMessageTime(c.time, clock), c.label) << c.time.toString().toStdString();
    }
}

// Today's label is the hour and minute, never seconds: also under the C
// locale, whose short time format keeps them and which systems without a
// language fall back to.
TEST_F(LastMessagePreviewTest, LabelsFollowTheDefaultLocale) {
    ManualClock clock(local(2025, 6, 4, 18, 0));
    struct Case {
        QLocale locale;
        const char* today;
        const char* weekday;
        const char* monthDay;
    };
    const Case cases[] = {
        {QLocale::c(), "5:07 PM", "Mon", "28 May"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "5:07 PM", "Mon", "May 28"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "17:07", "Mon", "28 May"},
        {QLocale(QLocale::Hindi, QLocale::India), "5:07 PM", "सोम", "28 मई"},
        {QLocale(QLocale::German, QLocale::Germany), "17:07", "Mo.", "28. Mai"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "17:07", "月", "5月28日"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "오후 5:07", "월", "5월 28일"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The label must follow the default in force at the time of the call. TearDown puts the
        // earlier default back, so the loop needs no cleanup of its own.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(formatLastMessageTime(local(2025, 6, 4, 17, 7, 14), clock),
                  QString::fromUtf8(c.today));
        // This word stays English under each of the locales, unlike the weekday and the date.
        EXPECT_EQ(formatLastMessageTime(local(2025, 6, 3, 17, 7, 14), clock),
                  QStringLiteral("Yesterday"));
        EXPECT_EQ(formatLastMessageTime(local(2025, 6, 2, 9, 0), clock),
                  QString::fromUtf8(c.weekday));
        EXPECT_EQ(formatLastMessageTime(local(2025, 5, 28, 9, 0), clock),
                  QString::fromUtf8(c.monthDay));
    }
}

TEST_F(LastMessagePreviewTest, PrefixesNameTheSenderFromTheViewersSide) {
    struct Case {
        const char* viewer;
        const char* senderType;
        const char* buyerCallSign;
        const char* sellerCallSign;
        const char* prefix;
    };
    // The buyer is "b1", the seller "s1".
    const Case cases[] = {
        {"b1", "buyer", "Goose", "Maverick", "You: "},
        {"s1", "seller", "Goose", "Maverick", "You: "},
        {"b1", "seller", "Goose", "", "Seller: "},
        {"b1", "seller", "Goose", "Maverick", "Maverick: "},
        {"s1", "buyer", "", "Maverick", "Buyer: "},
        {"admin9", "buyer", "Goose", "Maverick", "Goose: "},
        {"admin9", "seller", "Goose", "Maverick", "Maverick: "},
        {"b1", "ai_lawyer", "Goose", "Maverick", "AI Lawyer: "},
        {"s1", "admin", "Goose", "Maverick", "Admin: "},
        {"b1", "system", "Goose", "Maverick", ""},
        {"b1", "", "Goose", "Maverick", ""},
        {"b1", "Buyer", "Goose", "Maverick", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewer << " reads " << c.senderType);
        const auto preview = formatLastMessagePreview({.buyerCallSign = c.buyerCallSign,
                                                       .buyerId = QStringLiteral("b1"),
                                                       .content = QStringLiteral("Shipped today"),
                                                       .currentUserId = c.viewer,
                                                       .sellerCallSign = c.sellerCallSign,
                                                       .sellerId = QStringLiteral("s1"),
                                                       .senderType = c.senderType});
        EXPECT_EQ(preview.senderPrefix, c.prefix);
        EXPECT_EQ(preview.content, QStringLiteral("Shipped today"));
        EXPECT_EQ(preview.text(), QString::fromUtf8(c.prefix) + QStringLiteral("Shipped today"));
        // No time was passed in, so the label stays empty; the content alone is enough for
        // hasAnything.
        EXPECT_EQ(preview.timeLabel, QString());
        EXPECT_TRUE(preview.hasAnything());
    }
}

TEST_F(LastMessagePreviewTest, AViewerWithoutAnIdIsNeitherParty) {
    // A deal whose buyer id is missing must not make everyone its buyer.
    const auto preview = formatLastMessagePreview({.buyerCallSign = QStringLiteral("Goose"),
                                                   .content = QStringLiteral("Hi"),
                                                   .senderType = QStringLiteral("buyer")});
    // Both the viewer's id and the buyer's id are left out here. If two absent ids counted as
    // equal, this would read "You: Hi".
    EXPECT_EQ(preview.text(), QStringLiteral("Goose: Hi"));
}

TEST_F(LastMessagePreviewTest, WithoutContentOnlyTheTimeRemains) {
    ManualClock clock(local(2025, 6, 4, 15, 0));
    const LastMessagePreviewInput base{.buyerId = QStringLiteral("b1"),
                                       .currentUserId = QStringLiteral("b1"),
                                       .senderType = QStringLiteral("buyer"),
                                       .time = local(2025, 6, 4, 17, 7)};
    const auto timeOnly = formatLastMessagePreview(base, clock);
    // The viewer is the buyer, so "You: " would apply, but without content the prefix is dropped
    // too. Comparing whole objects shows that no other field is filled.
    EXPECT_EQ(timeOnly, (LastMessagePreview{.timeLabel = QStringLiteral("5:07 PM")}));
    EXPECT_TRUE(timeOnly.hasAnything());

    auto nothing = base;
    nothing.time.reset();
    EXPECT_FALSE(formatLastMessagePreview(nothing, clock).hasAnything());
    // An invalid date is treated like an absent one and yields an entirely empty preview.
    nothing.time = QDateTime();
    EXPECT_EQ(formatLastMessagePreview(nothing, clock), LastMessagePreview());
}

}  // namespace

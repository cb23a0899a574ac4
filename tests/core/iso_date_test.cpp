/*
 * Checks reading and writing of ISO 8601 dates: the accepted spellings, the rollover of values out
 * of range, the rejected texts and the years before 1. Parsing gives an optional QDateTime, empty
 * for text outside the grammar. A zone or offset leads to a UTC time, and no zone means local
 * time.
 */
#include <gtest/gtest.h>

#include "core/utils/iso_date.h"

using namespace vornex;

TEST(IsoDate, WritesMillisecondsAndZOnlyForUtc) {
    const QDateTime utc(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::UTC);
    EXPECT_EQ(isodate::write(utc), QStringLiteral("2024-03-05T14:07:09.123Z"));
    // Local time gets no zone mark, and the milliseconds are written as three digits even when
    // they are zero.
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
    EXPECT_EQ(isodate::write(local), QStringLiteral("2024-03-05T14:07:09.000"));
}

TEST(IsoDate, ReadsTheGrammar) {
    const QDateTime expected(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::UTC);
    // All spell the same instant: 16:07 at +02:00 and 13:37 at -0030 are both 14:07 UTC.
    // Separators may be missing, a comma may stand for the point, z may be small, and digits past
    // the milliseconds are cut off, so .123123 reads as .123.
    const char* utcForms[] = {
        "2024-03-05T14:07:09.123Z",        "20240305T140709.123Z",
        "2024-03-05 14:07:09,123z",        "2024-03-05T16:07:09.123+02:00",
        "2024-03-05T13:37:09.123123-0030",
    };
    for (const char* text : utcForms) {
        auto parsed = isodate::parse(QString::fromLatin1(text));
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, expected) << text;
        // QDateTime compares instants, so equality above would also hold for a value that kept its
        // offset. The spec is checked separately for that reason.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << text;
    }

    auto local = isodate::parse(QStringLiteral("2024-03-05T14"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    // Minutes may be left out and then count as zero.
    EXPECT_EQ(local->time(), QTime(14, 0));

    auto dateOnly = isodate::parse(QStringLiteral("2024-03-05"));
    ASSERT_TRUE(dateOnly);
    EXPECT_EQ(dateOnly->date(), QDate(2024, 3, 5));
}

TEST(IsoDate, RollsOverAndRejectsOtherText) {
    // Values out of range carry over: month 13 is the next January, February 30 of a leap year is
    // March 1, and 24:00 is the next midnight.
    EXPECT_EQ(isodate::parse(QStringLiteral("2024-13-01T00:00:00Z"))->date(), QDate(2025, 1, 1));
    EXPECT_EQ(isodate::parse(QStringLiteral("2024-02-30T00:00:00Z"))->date(), QDate(2024, 3, 1));
    EXPECT_EQ(isodate::parse(QStringLiteral("2024-01-01T24:00:00Z"))->date(), QDate(2024, 1, 2));
    // Digit counts are strict, so a one-digit month, hour or offset is refused, and a zone needs a
    // time before it.
    for (const char* bad :
         {"", "yesterday", "2024-3-5", "2024-03-05T1", "2024-03-05Z", "2024-03-05T10:00:00+2"})
        EXPECT_FALSE(isodate::parse(QString::fromLatin1(bad))) << bad;
}

// Years before 1 as ISO 8601 and JavaScript count them: year 0 is 1 BC.
TEST(IsoDate, ReadsAndWritesYearsBeforeOneAsIso8601CountsThem) {
    // Years outside 0 to 9999 are written with a sign and six digits. QDate has no year 0 and
    // calls 1 BC year -1, so both directions must shift by one. The two outermost cases lie
    // 100,000,000 days either side of 1970, the limits of a JavaScript date.
    const struct {
        const char* text;
        qint64 msecsSinceEpoch;  // JavaScript's Date.parse of the text
    } cases[] = {
        {"0000-01-01T00:00:00.000Z", -62167219200000},
        {"-000001-06-15T12:00:00.000Z", -62184456000000},
        {"-271821-04-20T00:00:00.000Z", -8640000000000000},
        {"0001-01-01T00:00:00.000Z", -62135596800000},
        {"+275760-09-13T00:00:00.000Z", 8640000000000000},
    };
    for (const auto& c : cases) {
        const auto parsed = isodate::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.msecsSinceEpoch) << c.text;
        // Built from the expected number and not from the parsed value, so that matching errors in
        // parse and write cannot cancel each other out.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(c.msecsSinceEpoch, Qt::UTC);
        EXPECT_EQ(isodate::write(at), QString::fromLatin1(c.text)) << c.text;
    }
    // Year 0 is a leap year; -1 is not, so its February 29 rolls over.
    const std::pair<const char*, const char*> rolled[] = {
        {"0000-02-29T00:00:00Z", "0000-02-29T00:00:00.000Z"},
        {"-0001-02-29T00:00:00Z", "-000001-03-01T00:00:00.000Z"},
        {"-00010301T00:00:00Z", "-000001-03-01T00:00:00.000Z"},
    };
    // Reading also takes a signed year of four digits, with or without separators, but writing
    // always returns to six: -0001 comes back as -000001.
    for (const auto& [text, written] : rolled)
        EXPECT_EQ(isodate::write(*isodate::parse(QString::fromLatin1(text))),
                  QString::fromLatin1(written))
            << text;
}

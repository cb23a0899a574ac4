/*
 * Checks how a deal is read from a Firestore document and from a search result, and how its total,
 * return state and closing copy are worked out. Documents go through readDeal and search JSON
 * through readSearchItem, each with a clock set to test::readingTime for missing dates. The two
 * forms follow different rules for the same field, so a change to one must not be carried over to
 * the other unchecked. Within a document, some keys convert or fall back on odd values, while
 * strict keys throw ModelReadError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/models/pactora_group.h"
#include "reading_time.h"

using namespace vornex;
using firestore::List;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

// The third member says that the document exists. id is copied and not moved, because the path
// next to it is built from the same string and braced members are evaluated from left to right.
firestore::DocumentSnapshot dealDocument(Map data, QString id = QStringLiteral("1042")) {
    return {id, QStringLiteral("pactora_groups/") + id, true, std::move(data)};
}

// Takes the map by value, so a test can pass a braced list and the data moves on into the
// snapshot.
PactoraGroup readDeal(Map data) {
    const ManualClock clock(test::readingTime);
    return PactoraGroup::fromFirestore(dealDocument(std::move(data)), clock);
}

// The result of parseJson is dereferenced without a check, so the text has to be valid JSON; wrong
// content such as a bare list is fine and is left to fromApiDoc.
PactoraGroup readSearchItem(const char* json) {
    const ManualClock clock(test::readingTime);
    return PactoraGroup::fromApiDoc(*parseJson(json), clock);
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(PactoraGroupDocument, OnlyAnIdGivesEveryFallback) {
    const PactoraGroup g = readDeal({});
    EXPECT_EQ(g.id, QStringLiteral("1042"));
    // The deal number is not derived from the document id: it stays 0 although the id is 1042.
    EXPECT_EQ(g.paID, 0);
    EXPECT_TRUE(g.buyerMongoId.isEmpty() && g.sellerMongoId.isEmpty() &&
                g.productMongoId.isEmpty());
    EXPECT_TRUE(g.buyerCallSign.isEmpty() && g.sellerCallSign.isEmpty());
    EXPECT_EQ(g.productTitle, QStringLiteral("Unknown Product"));
    EXPECT_EQ(g.productPrice, 0.0);
    EXPECT_TRUE(g.productImageUrl.isEmpty());
    EXPECT_EQ(g.step, 0);
    EXPECT_EQ(g.status, QStringLiteral("active"));
    EXPECT_EQ(g.createdAt, test::readingTime);
    EXPECT_EQ(g.lastMessageAt, test::readingTime);
    EXPECT_EQ(g.updatedAt, test::readingTime);
    EXPECT_TRUE(g.members.isEmpty() && g.deletionBy.isEmpty() && g.mutedBy.isEmpty() &&
                g.pinnedMessageIds.isEmpty() && g.unreadCounts.empty());
    EXPECT_FALSE(g.closed || g.complete || g.isExchange);
    // These fields stay without a value, so a missing agreed price can be told from one of 0, and
    // the total depends on that difference.
    EXPECT_FALSE(g.lastMessageContent || g.lastMessageSenderType || g.agreedPrice ||
                 g.agreedShipping || g.deletionAt || g.returnStatus || g.returnStep ||
                 g.returnReason || g.returnTracking || g.returnInitiatedBy ||
                 g.returnRejectReason || g.lastActivityAt);
}

// Decimal integers and their texts count, with outer spaces and a minus sign allowed. Here 0x39
// gives 0 and is not read as hex 57. 57.0 is a double and gives 0 too, and so does the 20-digit
// text, which is larger than a qint64 can hold.
TEST(PactoraGroupDocument, DealNumberAndStepReadIntegersAndIntegerTexts) {
    const struct {
        Value value;
        qint64 expected;
    } cases[] = {
        {57, 57},  {"57", 57}, {" -57 ", -57}, {"57x", 0},
        {57.0, 0}, {true, 0},  {"0x39", 0},    {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readDeal({{"paID", c.value}}).paID, c.expected) << c.expected;
        EXPECT_EQ(readDeal({{"step", c.value}}).step, c.expected) << c.expected;
    }
}

TEST(PactoraGroupDocument, TextsTakeTheTextFormOfOtherValues) {
    const struct {
        Value value;
        const char* expected;
    } cases[] = {
        {"skyhawk", "skyhawk"},   {1234, "1234"},      {2.0, "2.0"},
        {true, "true"},           {Map{{"a", 1}}, ""}, {Value(), ""},
        {List{"a", 1}, "[a, 1]"},
    };
    // Numbers, booleans and lists take a text form, and 2.0 keeps its decimal. A map or a null has
    // none and leaves the field's fallback, which is empty for a call sign and Unknown Product for
    // a title.
    for (const auto& c : cases)
        EXPECT_EQ(readDeal({{"buyerCallSign", c.value}}).buyerCallSign.toStdString(), c.expected);
    EXPECT_EQ(readDeal({{"status", 3}}).status, QStringLiteral("3"));
    EXPECT_EQ(readDeal({{"productTitle", Map{}}}).productTitle, QStringLiteral("Unknown Product"));
}

// Currency signs, thousands commas and trailing words are dropped, and a k multiplies by 1000, so
// Rs 12k gives 12000. In a range the first number counts. A text without a number gives 0.
TEST(PactoraGroupDocument, PriceTextsAreCleanedBeforeParsing) {
    const struct {
        Value value;
        double expected;
    } cases[] = {
        {"₹12,500", 12500.0},
        {"Rs 12k", 12000.0},
        {"9000 onwards", 9000.0},
        {"7,500 fixed", 7500.0},
        {"15000 - 18000", 15000.0},
        {"abc", 0.0},
        {"₹ 1,499.50", 1499.5},
        {true, 0.0},
        {1500, 1500.0},
        {899.5, 899.5},
        {Value(), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDeal({{"productPrice", c.value}}).productPrice, c.expected) << c.expected;
}

TEST(PactoraGroupDocument, ImageAddressFromTextOrPictureMap) {
    const QString base = publicImageBaseUrl();
    // Relative addresses are joined to the base without a separator, so a base that lacks the
    // final slash would make every expected value below meaningless; ASSERT stops the test there.
    ASSERT_TRUE(base.endsWith('/'));
    const auto picture = [](Value uri) { return Map{{"picture", Map{{"uri", std::move(uri)}}}}; };
    // A plain text is kept as it is, even a relative one. Inside a picture map, a relative address
    // gets the base in front, and one that starts with http or https is left alone. An empty
    // address stays empty and does not become the bare base.
    const struct {
        Value value;
        QString expected;
    } cases[] = {
        {"img/a.jpg", "img/a.jpg"},
        {picture("img/a.jpg"), base + "img/a.jpg"},
        {picture("https://cdn.example/a.jpg"), "https://cdn.example/a.jpg"},
        {picture("http://cdn.example/a.jpg"), "http://cdn.example/a.jpg"},
        {picture(""), ""},
        {picture(7), ""},
        {Map{{"picture", "img/a.jpg"}}, ""},
        {42, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDeal({{"productImageUrl", c.value}}).productImageUrl, c.expected)
            << c.expected.toStdString();
}

TEST(PactoraGroupDocument, AgreedAmountsFallBackToTheAgreedMapOnlyWhenAbsent) {
    // agreedPrice is present, so its unusable text counts as 0 and the 800 in the map is not
    // tried. Shipping is absent at the top level and does come from the map.
    const PactoraGroup unusable =
        readDeal({{"agreedPrice", "n/a"}, {"agreed", Map{{"price", 800}, {"shipping", 100}}}});
    EXPECT_EQ(unusable.agreedPrice, 0.0);
    EXPECT_EQ(unusable.agreedShipping, 100.0);

    const PactoraGroup nested = readDeal({{"agreed", Map{{"price", 800}, {"shipping", "120"}}}});
    EXPECT_EQ(nested.agreedPrice, 800.0);
    EXPECT_EQ(nested.agreedShipping, 120.0);

    // Neither an agreed value that is no map nor a null price inside it counts as an agreed price
    // of 0; the field stays unset.
    EXPECT_FALSE(readDeal({{"agreed", "800"}}).agreedPrice);
    EXPECT_FALSE(readDeal({{"agreed", Map{{"price", Value()}}}}).agreedPrice);
}

// Fractions are cut, so 1.9 gives 1. A count given as text is left out rather than converted, and
// a user without an entry has 0 unread.
TEST(PactoraGroupDocument, UnreadCountsKeepNumbersWithoutTheirFraction) {
    const PactoraGroup g = readDeal({{"unreadCounts", Map{{"u1", 2}, {"u2", 1.9}, {"u3", "4"}}}});
    EXPECT_EQ(g.unreadCounts, (std::map<QString, qint64>{{"u1", 2}, {"u2", 1}}));
    EXPECT_EQ(g.getUnreadCountFor("u2"), 1);
    EXPECT_EQ(g.getUnreadCountFor("u9"), 0);
    EXPECT_TRUE(readDeal({{"unreadCounts", List{1}}}).unreadCounts.empty());
}

TEST(PactoraGroupDocument, Times) {
    const auto at = [](int hour) { return QDateTime(QDate(2025, 6, 1), QTime(hour, 0), Qt::UTC); };
    const auto ts = [&](int hour) { return Timestamp::fromDateTime(at(hour)); };

    // With all four times present, updatedAt comes from date and not from the updatedAt key, hence
    // hour 3 and not 4.
    const PactoraGroup all = readDeal(
        {{"createdAt", ts(1)}, {"lastMessageAt", ts(2)}, {"date", ts(3)}, {"updatedAt", ts(4)}});
    EXPECT_EQ(all.createdAt, at(1));
    EXPECT_EQ(all.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(all.lastMessageAt, at(2));
    EXPECT_EQ(all.updatedAt, at(3));

    // A date that is no Timestamp is passed over, and then the updatedAt key is used. A missing
    // lastMessageAt takes the time of createdAt.
    const PactoraGroup fallbacks =
        readDeal({{"createdAt", ts(1)}, {"date", "yesterday"}, {"updatedAt", ts(4)}});
    EXPECT_EQ(fallbacks.lastMessageAt, at(1));
    EXPECT_EQ(fallbacks.updatedAt, at(4));
    // createdAt accepts a Timestamp but not ISO text, so this falls back to the clock.
    EXPECT_EQ(readDeal({{"createdAt", "2025-06-01T01:00:00Z"}}).createdAt, test::readingTime);

    // lastActivityAt is a number of milliseconds, and a fraction of one is cut. ISO text is
    // ignored here, though the search form accepts it.
    const qint64 ms = at(5).toMSecsSinceEpoch();
    const auto activity = readDeal({{"lastActivityAt", ms}}).lastActivityAt;
    ASSERT_TRUE(activity);
    EXPECT_EQ(*activity, at(5));
    EXPECT_EQ(activity->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(readDeal({{"lastActivityAt", double(ms) + 0.7}}).lastActivityAt, at(5));
    EXPECT_FALSE(readDeal({{"lastActivityAt", "2025-06-01T05:00:00Z"}}).lastActivityAt);

    // deletionAt takes both a Timestamp and ISO text. Anything unreadable leaves it unset; a
    // fallback to the clock would make up a deletion date.
    EXPECT_EQ(readDeal({{"deletionAt", ts(6)}}).deletionAt, at(6));
    EXPECT_EQ(readDeal({{"deletionAt", "2025-06-01T06:00:00Z"}}).deletionAt, at(6));
    for (const Value& unusable : {Value("soon"), Value(""), Value(17)})
        EXPECT_FALSE(readDeal({{"deletionAt", unusable}}).deletionAt);
}

// Neither the text true nor the number 1 turns a flag on, so a deal is not shown as complete or as
// an exchange because of a loosely typed value.
TEST(PactoraGroupDocument, FlagsAreTrueOnlyForTrue) {
    const PactoraGroup g = readDeal({{"closed", true}, {"complete", "true"}, {"isExchange", 1}});
    EXPECT_TRUE(g.closed);
    EXPECT_FALSE(g.complete);
    EXPECT_FALSE(g.isExchange);
}

TEST(PactoraGroupDocument, StrictKeysHoldingOtherKindsFailTheRead) {
    // One wrong element spoils a whole list, as with members and mutedBy. returnStep refuses the
    // text 2, though step would accept it. NaN and infinity have no whole part to keep, and the
    // last time lies one millisecond past 8640000000000000.
    const struct {
        const char* key;
        Value value;
    } cases[] = {
        {"lastMessageContent", 5},
        {"lastMessageSenderType", true},
        {"members", "u1"},
        {"members", List{"u1", 2}},
        {"deletionBy", Map{}},
        {"mutedBy", List{Value()}},
        {"pinnedMessageIds", 3},
        {"returnStatus", 1},
        {"returnStep", "2"},
        {"returnStep", notANumber},
        {"returnTracking", List{}},
        {"unreadCounts", Map{{"u1", notANumber}}},
        {"lastActivityAt", std::numeric_limits<double>::infinity()},
        {"lastActivityAt", qint64(8'640'000'000'000'001)},
    };
    for (const auto& c : cases) EXPECT_THROW(readDeal({{c.key, c.value}}), ModelReadError) << c.key;

    // An empty map alone is readable, as the fallback test shows. This snapshot is marked as not
    // existing and has to fail instead of yielding a deal made of fallbacks.
    const ManualClock clock(test::readingTime);
    EXPECT_THROW(PactoraGroup::fromFirestore({QStringLiteral("7"), {}, false, {}}, clock),
                 ModelReadError);
}

TEST(PactoraGroupDocument, StrictKeysOfTheirOwnKindAreKept) {
    const PactoraGroup g = readDeal({{"members", List{"b1", "s1"}},
                                     {"mutedBy", List{"s1"}},
                                     {"returnStatus", "pending_approval"},
                                     {"returnStep", 2.9},
                                     {"lastMessageContent", "hi"}});
    EXPECT_EQ(g.members, (QStringList{"b1", "s1"}));
    EXPECT_TRUE(g.isMutedFor("s1"));
    EXPECT_FALSE(g.isMutedFor("b1"));
    EXPECT_EQ(g.returnStep, 2);
    EXPECT_EQ(g.lastMessageContent, QStringLiteral("hi"));
}

// The rows fit a fee of 2 percent, at least 20. For 1234.5 the fee is 24.69, and 1259.19 rounds to
// 1259; a fee rounded to 25 beforehand would give 1260. For 1000 with 0.5 shipping, 1020.5 goes up
// to 1021. An agreed price of 0 still counts as agreed, so the last row gives 20 and not 700.
// Without an agreed price, the list price is returned unrounded and shipping is ignored.
TEST(PactoraGroup, TotalAddsTheFeeAndRoundsHalvesAwayFromZero) {
    const struct {
        std::optional<double> price;
        std::optional<double> shipping;
        double productPrice;
        double total;
    } cases[] = {
        {500, 100, 0, 620.0},     {10000, {}, 0, 10200.0}, {1234.5, {}, 0, 1259.0},
        {1000, 0.5, 0, 1021.0},   {{}, {}, 899.5, 899.5},  {{}, 50, 899.5, 899.5},
        {1250, 99.75, 0, 1375.0}, {2512.5, 0, 0, 2563.0},  {0, {}, 700, 20.0},
    };
    for (const auto& c : cases) {
        PactoraGroup g;
        g.agreedPrice = c.price;
        g.agreedShipping = c.shipping;
        g.productPrice = c.productPrice;
        EXPECT_EQ(g.totalAgreedPrice(), c.total) << c.total;
    }
    EXPECT_EQ(vornFee(500), 20.0);
    EXPECT_EQ(vornFee(10000), 200.0);
}

// No fee and no total are worked out from a price or shipping that is no
// amount: -1 does not give a fee of 20 and a total of 19.
TEST(PactoraGroup, NoFeeOrTotalFromAFigureThatIsNoAmount) {
    // 1e19 is above the largest qint64, about 9.22e18, so it could not be rounded into one. The
    // same figure is tried as price, as shipping, as agreed price and as list price.
    for (const double figure : {-1.0, 1e19, 1e300, std::nan("")}) {
        // Names the figure in each failure message, since the checks in the loop do not print
        // which one was used.
        SCOPED_TRACE(figure);
        EXPECT_EQ(vornFee(figure), std::nullopt);
        EXPECT_EQ(agreedDealTotal(figure, 0), std::nullopt);
        EXPECT_EQ(agreedDealTotal(1000, figure), std::nullopt);
        PactoraGroup agreed;
        agreed.agreedPrice = figure;
        EXPECT_EQ(agreed.totalAgreedPrice(), std::nullopt);
        PactoraGroup listed;
        listed.productPrice = figure;
        // A list price carries no fee but is checked all the same, so a caller has to handle a
        // missing total here too.
        EXPECT_EQ(listed.totalAgreedPrice(), std::nullopt);
    }
    // 1e9 plus 2 percent, which is 2e7, gives 1.02e9.
    EXPECT_EQ(agreedDealTotal(1e9, 0), 1.02e9) << "the largest price has its total";
}

TEST(PactoraGroup, ReturnAndClosingCopy) {
    // An absent status, an empty one and the text none all mean that there is no return.
    const struct {
        std::optional<QString> status;
        bool hasReturn;
    } cases[] = {{{}, false}, {"", false}, {"none", false}, {"pending_approval", true}};
    for (const auto& c : cases) {
        PactoraGroup g;
        g.returnStatus = c.status;
        EXPECT_EQ(g.hasAnyReturn(), c.hasReturn) << c.status.value_or("(absent)").toStdString();
    }

    const PactoraGroup open = readDeal({{"paID", 7}, {"members", List{"b1"}}});
    // closed turns true although no argument says so, because the copy stands for a deal being
    // closed.
    const PactoraGroup closed = open.copyWith(false, QStringLiteral("cancelled"));
    EXPECT_TRUE(closed.closed);
    EXPECT_FALSE(closed.complete);
    EXPECT_EQ(closed.status, QStringLiteral("cancelled"));
    // Comparing with a full copy shows that nothing beyond closed and status changed, members and
    // paID included. The source deal stays open.
    PactoraGroup expected = open;
    expected.closed = true;
    expected.status = QStringLiteral("cancelled");
    EXPECT_EQ(closed, expected);
    EXPECT_FALSE(open.closed);
}

TEST(PactoraGroupSearchItem, ReadsTheSearchForm) {
    // Holds traps on purpose-built keys: an unusable agreedPrice beside a good one in agreed, and
    // an empty buyerID beside a filled buyerMongoId.
    const PactoraGroup g = readSearchItem(R"({
        "paID": "12", "agreedPrice": "n/a", "agreed": {"price": "1500.5", "shipping": 80},
        "created": 1717200000000, "lastActivityAt": "2024-06-01T01:00:00Z",
        "buyerID": "", "buyerMongoId": "b1", "sellerMongoId": "s1",
        "buyerCallSign": "", "listingName": "Frame kit", "listingImgURL": "img/a.jpg",
        "step": 4.8, "status": 3, "unreadCounts": {"b1": 2.9, "s1": "x"},
        "closed": true, "isExchange": "yes", "mutedBy": ["s1"]})");
    EXPECT_EQ(g.id, QStringLiteral("12"));
    EXPECT_EQ(g.paID, 12);
    // Unlike the document form, an unusable agreedPrice moves on to the agreed map. With no other
    // price in the item, productPrice takes the same amount.
    EXPECT_EQ(g.agreedPrice, 1500.5);
    EXPECT_EQ(g.productPrice, 1500.5);
    EXPECT_EQ(g.agreedShipping, 80.0);
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1717200000000, Qt::LocalTime);
    EXPECT_EQ(g.createdAt, created);
    // No update time is given, so createdAt stands in for it. lastMessageAt in turn follows
    // lastActivityAt.
    EXPECT_EQ(g.updatedAt, created);
    EXPECT_EQ(g.lastActivityAt, QDateTime(QDate(2024, 6, 1), QTime(1, 0), Qt::UTC));
    EXPECT_EQ(g.lastMessageAt, g.lastActivityAt);
    // The empty buyerID is present and wins over buyerMongoId. Empty ids are not listed as
    // members, which leaves just s1.
    EXPECT_TRUE(g.buyerMongoId.isEmpty());
    EXPECT_EQ(g.members, QStringList{"s1"});
    EXPECT_EQ(g.buyerCallSign, QStringLiteral("Unknown"));
    EXPECT_EQ(g.sellerCallSign, QStringLiteral("Unknown"));
    EXPECT_EQ(g.productTitle, QStringLiteral("Frame kit"));
    EXPECT_EQ(g.productImageUrl, publicImageBaseUrl() + "img/a.jpg");
    // A double is cut to 4 here, where the document form would give 0. The numeric status is not
    // turned into text either and falls back to active.
    EXPECT_EQ(g.step, 4);
    EXPECT_EQ(g.status, QStringLiteral("active"));
    EXPECT_EQ(g.unreadCounts, (std::map<QString, qint64>{{"b1", 2}}));
    EXPECT_TRUE(g.closed);
    EXPECT_FALSE(g.isExchange);
    EXPECT_TRUE(g.isMutedFor("s1"));
    EXPECT_FALSE(g.complete || g.lastMessageContent || g.deletionAt || g.returnStatus);
}

TEST(PactoraGroupSearchItem, FallbacksAndFailures) {
    const PactoraGroup empty = readSearchItem("{}");
    // The id is the text of paID, which falls back to 0.
    EXPECT_EQ(empty.id, QStringLiteral("0"));
    EXPECT_FALSE(empty.agreedPrice);
    EXPECT_EQ(empty.productPrice, 0.0);
    // With no agreed price there is no fee, so the minimum of 20 is not added and the total stays
    // 0.
    EXPECT_EQ(empty.totalAgreedPrice(), 0.0);
    EXPECT_EQ(empty.createdAt, test::readingTime);
    EXPECT_EQ(empty.productTitle, QStringLiteral("Unknown Product"));
    EXPECT_TRUE(empty.members.isEmpty());

    // date supplies the creation time, since created is unreadable, and the other two times follow
    // it because no activity time is given. The title is read from listingName; a number there
    // gives the fallback, and productTitle is not consulted.
    const PactoraGroup dated =
        readSearchItem(R"({"date": "2024-06-01T02:00:00Z", "created": "never",
        "listingImgURL": "https://cdn.example/a.jpg", "productTitle": "ignored", "listingName": 5})");
    const QDateTime date(QDate(2024, 6, 1), QTime(2, 0), Qt::UTC);
    EXPECT_EQ(dated.createdAt, date);
    EXPECT_EQ(dated.updatedAt, date);
    EXPECT_EQ(dated.lastMessageAt, date);
    EXPECT_FALSE(dated.lastActivityAt);
    EXPECT_EQ(dated.productImageUrl, QStringLiteral("https://cdn.example/a.jpg"));
    EXPECT_EQ(dated.productTitle, QStringLiteral("Unknown Product"));

    // Lists of users stay strict in this form too. 9000000000000000 lies beyond 8640000000000000
    // milliseconds and throws, whereas unreadable date text only leads to a fallback.
    for (const char* bad : {R"({"deletionBy": "u1"})", R"({"mutedBy": [1]})",
                            R"({"created": 9000000000000000})", R"({"date": -1e300})", "[]"})
        EXPECT_THROW(readSearchItem(bad), ModelReadError) << bad;
}

/*
 * Checks how marketplace listings, feed items, reviews and wallet details are read from JSON, and
 * for listings and wallets also how they are written. JSON text goes through the json helper and
 * then, where dates need a fallback, into a reader with a clock set to test::readingTime. The
 * readers differ in strictness: listings and reviews throw ModelReadError on many wrong kinds,
 * feed items give an empty optional for a failed read, and review statistics drop what they cannot
 * use. Where two key names exist for one value, the tests fix which one wins.
 */
#include <gtest/gtest.h>

#include "data/models/combined_feed_item.h"
#include "data/models/market_listing.h"
#include "data/models/review.h"
#include "data/models/wallet_details.h"
#include "reading_time.h"

using namespace vornex;

namespace {

// A mistake in a test's own JSON throws std::invalid_argument. EXPECT_THROW waits for
// ModelReadError and reports any other type as a failure, so a typo cannot pass for a rejected
// value.
Json json(const char* text) {
    auto parsed = parseJson(QByteArray(text));
    if (!parsed) throw std::invalid_argument(text);
    return *parsed;
}

MarketListing readListing(const char* text) {
    const ManualClock clock(test::readingTime);
    return MarketListing::fromJson(json(text), clock);
}

// An empty optional stands for an item that could not be read, so callers check it before they use
// the item.
std::optional<CombinedFeedItem> readFeedItem(const char* text) {
    const ManualClock clock(test::readingTime);
    return CombinedFeedItem::tryFromJson(json(text), clock);
}

Review readReview(const char* text) {
    const ManualClock clock(test::readingTime);
    return Review::fromJson(json(text), clock);
}

// The tests compare instants with this: QDateTime's equality ignores the time spec, so a local
// time equals the UTC time of the same moment.
QDateTime utc(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

}  // namespace

TEST(MarketListing, OnlyAnIdGivesTheDefaults) {
    const MarketListing l = readListing(R"({"_id": "L1"})");
    EXPECT_EQ(l.id, QStringLiteral("L1"));
    EXPECT_TRUE(l.name.isEmpty() && l.desc.isEmpty() && l.author.isEmpty());
    EXPECT_EQ(l.price, QStringLiteral("0"));
    EXPECT_EQ(l.category, QStringLiteral("Other"));
    EXPECT_EQ(l.condition, QStringLiteral("Used"));
    EXPECT_TRUE(l.type);
    EXPECT_FALSE(l.sold || l.bookmarked);
    EXPECT_FALSE(l.images || l.qty || l.imgURL || l.isExchange || l.avgRating || l.totalRatings ||
                 l.updatedAt || l.moreFromSeller);
    EXPECT_EQ(l.date, test::readingTime);

    // _id wins over id when both are there, but a null _id counts as absent and lets id through.
    EXPECT_EQ(readListing(R"({"id": "L2"})").id, QStringLiteral("L2"));
    EXPECT_EQ(readListing(R"({"id": "L2", "_id": "L1"})").id, QStringLiteral("L1"));
    EXPECT_EQ(readListing(R"({"id": "L2", "_id": null})").id, QStringLiteral("L2"));
}

// Each value is put under both keys, so one row shows both rules. The price keeps the value's
// text, spaces included, and only a null becomes 0. The quantity needs an integer or the text of
// one: 0x10 between spaces gives 16, while 2500.0 is a double and gives none.
TEST(MarketListing, PriceIsTheTextFormAndQuantityAWholeNumber) {
    const struct {
        const char* value;
        const char* price;
        std::optional<qint64> qty;
    } cases[] = {
        {"2500", "2500", 2500},        {"2500.5", "2500.5", {}},
        {"2500.0", "2500.0", {}},      {R"("2")", "2", 2},
        {R"(" 0x10 ")", " 0x10 ", 16}, {"true", "true", {}},
        {"1e21", "1e+21", {}},         {"null", "0", {}},
    };
    for (const auto& c : cases) {
        // The first row becomes {"price": 2500, "qty": 2500}. Texts bring their own quotes in the
        // table.
        const QByteArray text =
            QByteArray(R"({"price": )") + c.value + R"(, "qty": )" + c.value + "}";
        const MarketListing l = readListing(text.constData());
        EXPECT_EQ(l.price.toStdString(), c.price) << c.value;
        EXPECT_EQ(l.qty, c.qty) << c.value;
    }
}

// A number below 100000000000 is taken as seconds and from there on as milliseconds: 99999999999
// is multiplied by 1000, and 100000000000 is used as it is. A fraction is cut before the scaling,
// so 1700000000.9 gives 1700000000000 and not 900 ms more. Digits in a text follow the same rule.
TEST(MarketListing, ListingDates) {
    const qint64 ms = 1700000000000;
    const struct {
        const char* value;
        std::optional<QDateTime> date;
    } cases[] = {
        {"1700000000000", utc(ms)},
        {"1700000000", utc(ms)},
        {"1700000000.9", utc(ms)},
        {R"("1700000000000")", utc(ms)},
        {"99999999999", utc(99999999999000)},
        {"100000000000", utc(100000000000)},
        {"-5", utc(-5000)},
        {R"("2024-01-15T10:00:00Z")", QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)},
        {R"("tomorrow")", {}},
        {"true", {}},
        {"null", {}},
    };
    for (const auto& c : cases) {
        const auto date = parseListingDate(json(c.value));
        EXPECT_EQ(date, c.date) << c.value;
        // The comparison above would accept any time spec, so local time is checked on its own.
        if (date) {
            EXPECT_EQ(date->timeSpec(), Qt::LocalTime) << c.value;
        }
    }
    // The first value is one millisecond past 8640000000000000. The second is negative, so it
    // counts as seconds, and times 1000 it lies beyond the same limit on the other side. Such
    // numbers throw, whereas unreadable text just gives no date.
    for (const char* outside : {"8640000000000001", "-8640000000001", "1e300"})
        EXPECT_THROW(parseListingDate(json(outside)), ModelReadError) << outside;

    const MarketListing l = readListing(R"({"createdAt": 1700000000, "updatedAt": "x"})");
    EXPECT_EQ(l.date, utc(ms));
    EXPECT_FALSE(l.updatedAt);
    // createdAt steps in when date is absent or null. A date that is present but unreadable goes
    // straight to the clock's time, and createdAt is not tried.
    EXPECT_EQ(readListing(R"({"date": null, "createdAt": 1700000000})").date, utc(ms));
    EXPECT_EQ(readListing(R"({"date": "x", "createdAt": 1700000000})").date, test::readingTime);
}

// Covers fields that are not converted, unlike price. One bad image fails the whole listing, and
// an image without a picture is bad. A width must be an integer, so 2.0 is refused.
TEST(MarketListing, ValuesOfTheWrongKindFailTheRead) {
    for (const char* bad :
         {R"({"_id": 5})", R"({"name": 5})", R"({"category": false})", R"({"dpURL": 1})",
          R"({"type": "true"})", R"({"sold": 0})", R"({"images": {}})", R"({"images": [1]})",
          R"({"images": [{}]})", R"({"images": [{"picture": "a.jpg"}]})",
          R"({"images": [{"picture": {"uri": 1}}]})",
          R"({"images": [{"picture": {}, "props": "wide"}]})",
          R"({"images": [{"picture": {}, "props": {"width": 2.0}}]})", R"({"avg_rating": "4.5"})",
          R"({"total_ratings": "3"})", R"({"date": 1e300})", "[]"})
        EXPECT_THROW(readListing(bad), ModelReadError) << bad;
    // An unusable marker is dropped and the listing is still read.
    EXPECT_FALSE(readListing(R"({"moreFromSeller": "yes"})").moreFromSeller);
}

TEST(MarketListing, JsonFormDropsRatingsAndReadsBack) {
    const MarketListing l = readListing(R"({
        "_id": "L1", "author": "u1", "name": "Frame", "price": 2500.0, "qty": 2,
        "imgURL": "", "images": [{"picture": {"uri": "a"}, "props": {"aspectRatio": 1}},
                                 {"picture": {"uri": ""}, "cpr": true}],
        "avg_rating": 4.5, "total_ratings": 7.9, "date": 1700000000000,
        "moreFromSeller": {"count": "3", "sellerID": 9}})");
    EXPECT_EQ(l.avgRating, 4.5);
    // The fraction is cut, not rounded: 7.9 gives 7.
    EXPECT_EQ(l.totalRatings, 7);
    EXPECT_EQ(l.allImageUrls(), QStringList{"a"});
    ASSERT_TRUE(l.moreFromSeller);
    EXPECT_EQ(*l.moreFromSeller, (MoreFromSellerMarker{3, "9", "", ""}));

    const Json out = l.toJson();
    // The list fixes the order of keys and shows that the two ratings are not written. The
    // listing's date goes out under createdAt.
    QStringList keys;
    for (const auto& [key, value] : out.items()) keys << toQString(key);
    EXPECT_EQ(keys.join(','),
              QStringLiteral("_id,author,callSign,slug,dpURL,type,isExchange,vezazAzev,name,desc,"
                             "imgURL,images,price,qty,category,condition,location,shipping,sold,"
                             "bookmarked,wa,phone,seller_level,allowDirectContact,test,createdAt,"
                             "updatedAt,moreFromSeller"));
    EXPECT_EQ(
        dumpJson(out["images"]),
        QByteArray(
            R"([{"picture":{"uri":"a"},"props":{"width":null,"height":null,"aspectRatio":1.0},"cpr":null},)"
            R"({"picture":{"uri":""},"props":null,"cpr":true}])"));
    // The price was the number 2500.0 on input and is now a text, which gives the same price when
    // it is read again.
    EXPECT_EQ(out["price"], "2500.0");
    EXPECT_TRUE(out["dpURL"].is_null() && out["updatedAt"].is_null());

    // Ratings do not survive the trip, so they are cleared before the comparison; everything else
    // has to match.
    MarketListing expected = l;
    expected.avgRating.reset();
    expected.totalRatings.reset();
    EXPECT_EQ(MarketListing::fromJson(out), expected);
    // An unset marker leaves its key out, unlike dpURL and updatedAt above, which are written as
    // null.
    EXPECT_FALSE(readListing(R"({"_id": "L1"})").toJson().contains("moreFromSeller"));
}

// The main image comes first and the list follows in its own order. Empty addresses are skipped
// but duplicates stay, so m appears twice in the second row.
TEST(MarketListing, AllImageUrls) {
    const struct {
        const char* json;
        QStringList urls;
    } cases[] = {
        {R"({"imgURL": "", "images": [{"picture": {"uri": "a"}}, {"picture": {"uri": ""}}]})",
         {"a"}},
        {R"({"imgURL": "m", "images": [{"picture": {"uri": "m"}}]})", {"m", "m"}},
        {R"({"imgURL": "m"})", {"m"}},
        {"{}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readListing(c.json).allImageUrls(), c.urls) << c.json;
}

TEST(CombinedFeedItem, KindsIdsDatesAndData) {
    using enum CombinedFeedItemType;
    const struct {
        const char* json;
        CombinedFeedItemType kind;
        const char* id;
    } cases[] = {
        {R"({"itemType": "auction", "_id": "A1"})", auction, "A1"},
        {R"({"itemType": "Auction", "id": 7})", listing, "7"},
        {R"({"itemType": "vezazazev", "_id": "V1", "id": "x"})", vezazazev, "V1"},
        {R"({"itemType": "banner"})", listing, ""},
        {R"({"_id": 12.5})", listing, "12.5"},
    };
    // Kinds match case-sensitively and unknown ones become listings, so Auction does too. Numeric
    // ids turn into text. With no data key in the input, data holds the whole item.
    for (const auto& c : cases) {
        const auto item = readFeedItem(c.json);
        ASSERT_TRUE(item) << c.json;
        EXPECT_EQ(item->itemType, c.kind) << c.json;
        EXPECT_EQ(item->id.toStdString(), c.id) << c.json;
        EXPECT_EQ(item->date, test::readingTime) << c.json;
        EXPECT_EQ(item->data, json(c.json)) << c.json;
    }

    // The outer _id and date have to win over those inside data. The seller's own fields are read
    // from data, where the text 1 is accepted for stype.
    const auto group = readFeedItem(R"({"itemType": "seller_group", "_id": "G1", "date": 1700000000,
        "data": {"_id": "inner", "date": 1, "callSign": "fpvking", "stype": "1",
                 "overflowItems": [{"id": "o1", "price": 900}, 5, {"_id": "o2", "itemType": "auction"}]}})");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->itemType, sellerGroup);
    EXPECT_EQ(group->id, QStringLiteral("G1"));
    EXPECT_EQ(group->date, utc(1700000000000));
    EXPECT_FALSE(group->isMarketListing());
    const auto seller = group->sellerGroupData();
    ASSERT_TRUE(seller);
    EXPECT_EQ(seller->callSign, QStringLiteral("fpvking"));
    EXPECT_EQ(seller->stype, 1);
    // The count is read from its own key and not worked out from the list: it stays 0 with two
    // items present.
    EXPECT_EQ(seller->overflowCount, 0);
    // Three entries go in and two come out, because the bare 5 is no object and is skipped without
    // failing the group.
    ASSERT_EQ(seller->overflowItems.size(), 2);
    EXPECT_EQ(seller->overflowItems[0],
              (SellerGroupOverflowItem{"o1", "", Json(900), "", "listing"}));
    EXPECT_EQ(seller->overflowItems[1].itemType, QStringLiteral("auction"));
    EXPECT_FALSE(seller->overflowItems[1].price);

    // A date out of range throws in parseListingDate, but here it ends as an empty optional, so
    // one bad item need not stop the reading of a feed.
    EXPECT_FALSE(readFeedItem(R"({"_id": "x", "date": 1e300})"));
    EXPECT_FALSE(readFeedItem("[1]"));
    EXPECT_FALSE(readFeedItem(R"({"itemType": "listing"})")->sellerGroupData());
}

// The flag counts at the top level or inside data, and only as a real true, not as text. The item
// type can also decide: vezazazev needs no flag, while auctions and seller groups are false even
// with it.
TEST(CombinedFeedItem, VezazAzevAndAuctions) {
    const struct {
        const char* json;
        bool vezazAzev;
    } cases[] = {
        {R"({"itemType": "listing", "vezazAzev": true})", true},
        {R"({"data": {"vezazAzev": true}})", true},
        {R"({"data": {"vezazAzev": "true"}})", false},
        {R"({"itemType": "vezazazev"})", true},
        {R"({"itemType": "auction", "vezazAzev": true})", false},
        {R"({"itemType": "seller_group", "vezazAzev": true})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CombinedFeedItem::isVezazAzevListing(*readFeedItem(c.json)), c.vezazAzev)
            << c.json;

    const ManualClock clock(test::readingTime);
    // An auction takes its date from endDate. Its inner data object is not unwrapped: item.data
    // stays the whole map.
    const Json auction =
        json(R"({"id": "A9", "endDate": "2024-01-15T10:00:00Z", "data": {"x": 1}})");
    const CombinedFeedItem item = CombinedFeedItem::fromAuctionMap(auction, clock);
    EXPECT_EQ(item.itemType, CombinedFeedItemType::auction);
    EXPECT_EQ(item.id, QStringLiteral("A9"));
    EXPECT_EQ(item.date, QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(item.data, auction);
    EXPECT_EQ(CombinedFeedItem::parseFeedDate(Json(), clock), test::readingTime);
}

TEST(Review, ReadsFlatAndNestedReviewerForms) {
    // Several fields have a second key name here, such as comment for review and courier for
    // courierName. The rating drops its fraction, so 4.7 gives 4.
    const Review nested = readReview(
        R"({"reviewer": {"callSign": "skyhawk", "dpURL": "d.jpg"}, "rating": 4.7, "comment": "ok",
            "courier": "DTDC", "trackingNumber": "T1", "sellerSlug": "s", "replyDate": 5})");
    EXPECT_EQ(nested.callSign, QStringLiteral("skyhawk"));
    EXPECT_EQ(nested.dpURL, QStringLiteral("d.jpg"));
    EXPECT_EQ(nested.rating, 4);
    EXPECT_EQ(nested.review, QStringLiteral("ok"));
    EXPECT_EQ(nested.courierName, QStringLiteral("DTDC"));
    EXPECT_EQ(nested.trackingNum, QStringLiteral("T1"));
    EXPECT_FALSE(nested.reply);
    EXPECT_EQ(nested.date, test::readingTime);

    // callSign wins over reviewerCallSign, and a null dpURL gives way to reviewerDpURL. The number
    // under reviewer is ignored, while a text there fails, as the table below shows. 10:00 at
    // +05:30 is 04:30 UTC, and the date stays in UTC.
    const Review flat = readReview(R"({"reviewerCallSign": "fpv", "callSign": "pilot",
        "reviewer": 3, "dpURL": null, "reviewerDpURL": "r.jpg", "createdAt": "2024-01-15T10:00:00+05:30"})");
    EXPECT_EQ(flat.callSign, QStringLiteral("pilot"));
    EXPECT_EQ(flat.dpURL, QStringLiteral("r.jpg"));
    EXPECT_EQ(flat.date, QDateTime(QDate(2024, 1, 15), QTime(4, 30), Qt::UTC));
    EXPECT_EQ(flat.date.timeSpec(), Qt::UTC);
    EXPECT_EQ(readReview(R"({"date": "soon"})").date, test::readingTime);
    EXPECT_TRUE(readReview("{}").callSign.isEmpty());

    for (const char* bad :
         {R"({"reviewer": "sky"})", R"({"callSign": 5})", R"({"rating": "4"})", R"({"seller": 5})",
          R"({"comment": true})", R"({"reviewer": {"dpURL": 1}})"})
        EXPECT_THROW(readReview(bad), ModelReadError) << bad;
}

TEST(ReviewState, CopyAlwaysTakesTheGivenError) {
    const ReviewState start;
    EXPECT_TRUE(start.reviews.isEmpty() && !start.stats && !start.error);
    EXPECT_FALSE(start.isLoading || start.isLoadingMore);
    EXPECT_EQ(start.currentPage, 1);
    EXPECT_TRUE(start.hasMore);

    // The error is replaced on each copy, even when the argument does not name it, so starting a
    // new load clears the old message. stats, also not named in the second copy, is kept.
    const ReviewState failed =
        start.copyWith({.stats = ReviewStats{4.5, 2, {}}, .error = "Failed to load reviews"});
    EXPECT_EQ(failed.error, QStringLiteral("Failed to load reviews"));
    const ReviewState loading = failed.copyWith({.isLoading = true});
    EXPECT_TRUE(loading.isLoading);
    EXPECT_FALSE(loading.error);
    EXPECT_EQ(loading.stats, failed.stats);
    EXPECT_EQ(loading.currentPage, 1);
}

// Unusable parts are left out and nothing throws. In the first row the key x is no number and the
// value under 3 is a text, so both go, and 2.7 is cut to 2. An average given as text counts as 0.
TEST(ReviewStats, ReadsSummaryLeniently) {
    const struct {
        const char* json;
        ReviewStats stats;
    } cases[] = {
        {R"({"avgRating": 4, "totalRatings": 5.9, "ratingBreakdown": {"5": 3, "x": 1, "4": 2.7, "3": "2"}})",
         {4.0, 5, {{5, 3}, {4, 2}}}},
        {R"({"avg_rating": 3.5, "total_ratings": 2})", {3.5, 2, {}}},
        {R"({"avgRating": "4.5", "ratingBreakdown": [1]})", {0.0, 0, {}}},
        {"{}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReviewStats::fromJson(json(c.json)), c.stats) << c.json;
}

TEST(WalletDetails, OptionalKeysAreWrittenOnlyWhenSet) {
    const WalletDetails none = WalletDetails::fromJson(json(R"({"firstName": "A", "city": null})"));
    EXPECT_EQ(
        dumpJson(none.toJson()),
        QByteArray(
            R"({"firstName":"A","lastName":"","phone":"","address":"","city":"","pinCode":""})"));
    // An optional field set to an empty text is still set and gets written, whereas an unset one
    // leaves its key out. Mixing the two up would lose upiId on the next read.
    const WalletDetails empty = none.copyWith({.upiId = "", .ifsc = "SBIN0001"});
    EXPECT_EQ(dumpJson(empty.toJson()),
              QByteArray(R"({"firstName":"A","lastName":"","phone":"","address":"","city":"",)"
                         R"("pinCode":"","upiId":"","ifsc":"SBIN0001"})"));
    EXPECT_EQ(WalletDetails::fromJson(empty.toJson()), empty);
    EXPECT_EQ(empty.copyWith({.city = "Pune"}).upiId, QString(""));
    // Numbers are refused for digit fields instead of being turned into text, for required and
    // optional keys alike.
    EXPECT_THROW(WalletDetails::fromJson(json(R"({"pinCode": 411001})")), ModelReadError);
    EXPECT_THROW(WalletDetails::fromJson(json(R"({"acctNum": 123})")), ModelReadError);
}

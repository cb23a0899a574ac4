/*
 * Pins down how auctions and bids are read from JSON: which key wins, which bad values fall back
 * to a default and which make the read throw. Each test parses literal text and reads it against a
 * manual clock fixed at one reading time, so defaulted dates and the time left can be compared
 * exactly. The records read are then asked for the values they work out, such as the minimum bid,
 * the image list and whether bidding is open, and are copied with changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/models/auction_listing.h"
#include "reading_time.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

Json json(const char* text) {
    auto parsed = parseJson(QByteArray(text));
    // A typing error in a test's own JSON throws a different type from ModelReadError, so it
    // cannot pass for an expected read failure.
    if (!parsed) throw std::invalid_argument(text);
    return *parsed;
}

class AuctionRecord : public ::testing::Test {
protected:
    AuctionPublicView read(const char* text) const {
        return AuctionPublicView::fromJson(json(text), clock);
    }
    AuctionBid bid(const char* text) const { return AuctionBid::fromJson(json(text), clock); }

    ManualClock clock{test::readingTime};
};

}  // namespace

TEST_F(AuctionRecord, AnEmptyObjectGivesTheDefaultsAtTheTimeOfReading) {
    const AuctionPublicView a = read("{}");
    EXPECT_TRUE(a.id.isEmpty() && a.name.isEmpty() && a.listerID.isEmpty());
    EXPECT_TRUE(a.type);
    EXPECT_EQ(a.startingPrice, 0);
    // An optional in a condition tests presence, not value: autoRelist holding false would fail
    // here just as true would.
    EXPECT_FALSE(a.currentBid || a.buyNowPrice || a.images || a.imgURL || a.vezazAzev ||
                 a.autoRelist || a.maxRelists || a.sellerLevel);
    EXPECT_EQ(a.bidCount, 0);
    // The minimum bid is the current bid, or the starting price without one, plus this step. In
    // the table below 500 gives 500 + 50 = 550, and a bid of 1200 with a step of 100 gives 1300.
    EXPECT_EQ(a.minIncrement, 50);
    EXPECT_EQ(a.category, "Other");
    EXPECT_EQ(a.condition, "Used");
    EXPECT_EQ(a.status, AuctionStatus::active);
    EXPECT_EQ(a.startDate, test::readingTime);
    EXPECT_EQ(a.endDate, test::readingTime);
    EXPECT_EQ(a.createdAt, test::readingTime);
    // The end time itself no longer counts as open, even though the status is active.
    EXPECT_FALSE(a.isBiddable(clock)) << "it ends now";
    EXPECT_EQ(a.timeRemaining(clock), 0ms);
    EXPECT_TRUE(a.allImageUrls().isEmpty());
}

TEST_F(AuctionRecord, ReadsEachFieldByItsRule) {
    using Check = std::function<void(const AuctionPublicView&)>;
    // For the id, "_id" wins over "id" unless it is null, and "author" wins over "listerID".
    // maxRelists takes 3 or "3", but "x" and 2.0 leave it empty. Unknown status text reads as
    // active.
    const struct {
        const char* json;
        Check check;
    } cases[] = {
        {R"({"_id": "a", "id": "b"})", [](auto& a) { EXPECT_EQ(a.id, "a"); }},
        {R"({"_id": null, "id": "b"})", [](auto& a) { EXPECT_EQ(a.id, "b"); }},
        {R"({"author": "u1", "listerID": "u2"})", [](auto& a) { EXPECT_EQ(a.listerID, "u1"); }},
        {R"({"listerCallSign": "kite"})", [](auto& a) { EXPECT_EQ(a.listerCallSign, "kite"); }},
        {R"({"listerSlug": "kite-shop", "listerDpURL": "p.png"})",
         [](auto& a) {
             EXPECT_EQ(a.listerSlug, "kite-shop");
             EXPECT_EQ(a.listerDpURL, "p.png");
         }},
        {R"({"buyNowAvailable": "true", "buyNowPending": 1, "isCurrentLeadingBidder": true})",
         [](auto& a) {
             // Only a JSON true sets these flags; "true" and 1 read as false without an error. The
             // type field is stricter and throws on text.
             EXPECT_FALSE(a.buyNowAvailable);
             EXPECT_FALSE(a.buyNowPending);
             EXPECT_TRUE(a.isCurrentLeadingBidder);
         }},
        {R"({"maxRelists": "3"})", [](auto& a) { EXPECT_EQ(a.maxRelists, 3); }},
        {R"({"maxRelists": 3})", [](auto& a) { EXPECT_EQ(a.maxRelists, 3); }},
        {R"({"maxRelists": "x"})", [](auto& a) { EXPECT_EQ(a.maxRelists, std::nullopt); }},
        {R"({"maxRelists": 2.0})", [](auto& a) { EXPECT_EQ(a.maxRelists, std::nullopt); }},
        {R"({"status": "SOLD"})", [](auto& a) { EXPECT_EQ(a.status, AuctionStatus::sold); }},
        {R"({"status": "paused"})", [](auto& a) { EXPECT_EQ(a.status, AuctionStatus::active); }},
        {R"({"status": null})", [](auto& a) { EXPECT_EQ(a.status, AuctionStatus::active); }},
        {R"({"currentBid": 1200, "minIncrement": 100})",
         [](auto& a) { EXPECT_EQ(a.minimumBid(), 1300); }},
        {R"({"startingPrice": 500})", [](auto& a) { EXPECT_EQ(a.minimumBid(), 550); }},
        {R"({"startingPrice": 499.5, "buyNowPrice": 900, "bidCount": 4, "extensionCount": 2})",
         [](auto& a) {
             EXPECT_EQ(a.startingPrice, 499.5);
             EXPECT_EQ(a.buyNowPrice, 900);
             EXPECT_EQ(a.bidCount, 4);
             EXPECT_EQ(a.extensionCount, 2);
         }},
        {R"({"endDate": "not a date"})", [](auto& a) { EXPECT_EQ(a.endDate, test::readingTime); }},
        {R"({"endDate": "2026-03-04T18:05:09.120Z"})",
         [](auto& a) {
             EXPECT_EQ(a.endDate, QDateTime(QDate(2026, 3, 4), QTime(18, 5, 9, 120), Qt::UTC));
             // QDateTime equality compares moments, whatever their time spec, so UTC needs its own
             // check.
             EXPECT_EQ(a.endDate.timeSpec(), Qt::UTC);
         }},
        {R"({"imgURL": "c", "images": [{"picture": {"uri": "p1"}}, {"uri": ""}, {"uri": "p2"}]})",
         [](auto& a) {
             // The cover comes first, then the images in order; an entry with an empty uri is left
             // out.
             EXPECT_EQ(a.allImageUrls(), (QStringList{"c", "p1", "p2"}));
         }},
        {R"({"imgURL": "c", "images": [{"uri": "c", "cpr": true}]})",
         [](auto& a) {
             // Duplicates are kept: an image equal to the cover is listed again.
             EXPECT_EQ(a.allImageUrls(), (QStringList{"c", "c"}));
         }},
        {R"({"images": [{"picture": null, "uri": "p3"}]})",
         [](auto& a) {
             // Stops before the optional is used if it is empty. A picture key that is present but
             // null gives an empty uri and does not fall back to the "p3" beside it.
             ASSERT_TRUE(a.images);
             EXPECT_EQ(a.images->value(0).uri, "");
         }},
        {R"({"type": false, "extended": true, "vezazAzev": false, "autoRelist": true})",
         [](auto& a) {
             EXPECT_FALSE(a.type);
             EXPECT_TRUE(a.extended);
             // Present and false, which is not the same as absent.
             EXPECT_EQ(a.vezazAzev, false);
             EXPECT_EQ(a.autoRelist, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(read(c.json));
    }
}

TEST_F(AuctionRecord, AValueOfTheWrongKindFailsTheWholeRead) {
    // One bad value, even deep inside the image list, rejects the whole record. bidCount refuses
    // both "4" and 4.0, and a date must be text: a number throws, while unreadable text falls back
    // to the reading time.
    for (const char* text :
         {R"({"startingPrice": "500"})", R"({"currentBid": "1200"})", R"({"bidCount": "4"})",
          R"({"bidCount": 4.0})", R"({"endDate": 1700000000})", R"({"_id": 5})", R"({"author": 7})",
          R"({"images": {"uri": "p"}})", R"({"images": ["p"]})",
          R"({"images": [{"uri": "p", "cpr": "yes"}]})", R"({"images": [{"picture": "p"}]})",
          R"({"type": "sell"})", R"({"status": 3})", "[]"}) {
        EXPECT_THROW(read(text), ModelReadError) << text;
    }
}

TEST_F(AuctionRecord, BiddableWhileActiveAndBeforeItsEnd) {
    // The reading time is 17:05:09.120, so an end at 17:06:09.120 leaves 60 s, and one at
    // 17:04:09.120 gives 0 rather than -60 s. The time left ignores the status; only isBiddable
    // looks at both.
    const struct {
        const char* json;
        bool biddable;
        std::chrono::milliseconds left;
    } cases[] = {
        {R"({"endDate": "2026-03-04T17:06:09.120"})", true, 60s},
        {R"({"endDate": "2026-03-04T17:04:09.120"})", false, 0ms},
        {R"({"status": "scheduled", "endDate": "2026-03-04T17:06:09.120"})", false, 60s},
        {R"({"status": "ended", "endDate": "2026-03-04T17:06:09.120"})", false, 60s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const AuctionPublicView a = read(c.json);
        EXPECT_EQ(a.isBiddable(clock), c.biddable);
        EXPECT_EQ(a.timeRemaining(clock), c.left);
    }
}

TEST_F(AuctionRecord, ACopyReplacesOnlyWhatItIsGiven) {
    const AuctionPublicView a = read(R"({"_id": "a1", "autoRelist": false, "maxRelists": 2})");
    const AuctionPublicView copy = a.copyWith({.currentBid = 1500});
    EXPECT_EQ(copy.currentBid, 1500);
    EXPECT_EQ(copy.autoRelist, false);
    EXPECT_EQ(copy.maxRelists, 2);
    // a.currentBid is empty, and an empty value means "leave as it is", so copyWith cannot clear a
    // field that has been set.
    EXPECT_EQ(copy.copyWith({.currentBid = a.currentBid}), copy) << "none keeps the field";

    const QDateTime later = test::readingTime.addSecs(120);
    const AuctionPublicView live = a.copyWith(
        {.bidCount = 3, .endDate = later, .extended = true, .status = AuctionStatus::sold});
    EXPECT_EQ(live.bidCount, 3);
    EXPECT_EQ(live.endDate, later);
    EXPECT_TRUE(live.extended);
    EXPECT_EQ(live.status, AuctionStatus::sold);
    EXPECT_EQ(live.id, "a1");
}

TEST_F(AuctionRecord, BidsReadTheirCallSignHighestAndOwnFlags) {
    const AuctionBid winning = bid(R"({"_id": "b1", "amount": 1300, "isWinning": true})");
    // The input has only "isWinning", which the reader accepts for isHighest.
    EXPECT_TRUE(winning.isHighest);
    EXPECT_EQ(winning.bidderCallSign, "Anonymous");
    EXPECT_EQ(winning.amount, 1300);
    EXPECT_EQ(winning.timestamp, test::readingTime);
    EXPECT_EQ(winning.status, std::nullopt);

    const AuctionBid own = bid(
        R"({"id": "b2", "callSign": "kite", "isOwnBid": "true", "isHighest": 1, "status": "withdrawn",
            "bidderID": "u1", "isAutoBid": true})");
    EXPECT_EQ(own.id, "b2");
    EXPECT_EQ(own.bidderCallSign, "kite");
    // Bid flags are strict as well: the text "true" and the number 1 both read as false.
    EXPECT_FALSE(own.isOwnBid || own.isHighest);
    EXPECT_TRUE(own.isAutoBid);
    // A bid keeps its status as plain text, where an auction's becomes an enum value.
    EXPECT_EQ(own.status, "withdrawn");

    EXPECT_THROW(bid(R"({"bidderID": 7})"), ModelReadError);
    EXPECT_THROW(bid(R"({"amount": "1300"})"), ModelReadError);
}

TEST(AuctionStatus, ReadsAnyCaseAndIsStoredByItsName) {
    // A missing status counts as active, the same default the record reader gives.
    EXPECT_EQ(auctionStatusFromString(std::nullopt), AuctionStatus::active);
    EXPECT_EQ(auctionStatusFromString(QStringLiteral("Cancelled")), AuctionStatus::cancelled);
    EXPECT_EQ(auctionStatusFromString(QStringLiteral("expired")), AuctionStatus::expired);
    EXPECT_EQ(storedString(AuctionStatus::scheduled), "scheduled");
}

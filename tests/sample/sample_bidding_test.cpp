/*
 * Checks bidding through the API against a sample service, once from the caller's view and once
 * from the stored auction document. The fixture signs the buyer in and keeps two ids, which its
 * helpers use to re-read the auction and its bid history after a change. The first test is one
 * sequence: each step relies on the bids left by the step before, so its order matters. The second
 * covers auctions whose status refuses bids.
 */
#include <gtest/gtest.h>

#include "data/models/auction_listing.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SampleBiddingTest : public SampleTest {
protected:
    SampleBiddingTest() {
        signIn(QStringLiteral("buyer"));
        buyer = service.account(QStringLiteral("buyer")).userId;
        // "DJI Goggles 2": four bids, the buyer's 23500 outbid by 24000.
        goggles = idOf("a04");
    }

    // Gives an empty string for an unknown key instead of failing, so a caller that needs the
    // auction has to check the result.
    QString idOf(const char* key) {
        for (const sample::SampleAuction& a : service.world().auctions())
            if (a.key == QLatin1String(key)) return a.id;
        return {};
    }

    AuctionPublicView details() {
        const ApiResponse reply = await(api.getAuctionDetails(goggles, buyer));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        // A failed reply is recorded above and then parsed as an empty object, because a gtest
        // ASSERT cannot leave a function that returns a value.
        return AuctionPublicView::fromJson(reply.data.value_or(Json::object()), clock);
    }
    QList<AuctionBid> bids() {
        const ApiResponse reply = await(api.getBidHistory(goggles, buyer));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        QList<AuctionBid> read;
        // Without data or a "bids" member the list stays empty, so callers check its size before
        // indexing.
        if (const Json* list = reply.data ? jsonMember(*reply.data, "bids") : nullptr)
            for (const Json& json : *list) read << AuctionBid::fromJson(json, clock);
        return read;
    }

    QString buyer;
    QString goggles;
};

TEST_F(SampleBiddingTest, BidsAreShownForTheCallerAndTheLiveDocumentFollowsEachChange) {
    AuctionPublicView auction = details();
    EXPECT_EQ(auction.currentBid, 24000);
    EXPECT_EQ(auction.bidCount, 4);
    EXPECT_FALSE(auction.isCurrentLeadingBidder);
    QList<AuctionBid> shown = bids();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].amount, 24000) << "newest first";
    EXPECT_TRUE(shown[0].isHighest);
    EXPECT_FALSE(shown[0].isOwnBid);
    EXPECT_TRUE(shown[1].isOwnBid);
    // Kept because the same bid is withdrawn below and then tried a second time.
    const QString outbid = shown[1].id;

    const ApiResponse low = await(api.placeBid(goggles, buyer, 24400));
    EXPECT_FALSE(low.success);
    EXPECT_EQ(low.error, "Bid must be at least ₹24500");
    // A refused bid must leave no trace: the auction's document does not exist until a change is
    // accepted.
    EXPECT_FALSE(document(QStringLiteral("auctions/") + goggles).exists);

    // An own bid that does not lead may go; then the buyer leads.
    EXPECT_TRUE(await(api.withdrawBid(outbid, goggles, buyer)).success);
    // A withdrawn bid keeps its place in the history while the count drops from 4 to 3.
    EXPECT_EQ(bids()[1].status, "withdrawn");
    firestore::DocumentSnapshot live = document(QStringLiteral("auctions/") + goggles);
    ASSERT_TRUE(live.exists);
    EXPECT_EQ(*live.field(QStringLiteral("bidCount")), firestore::Value(qint64(3)));
    EXPECT_EQ(*live.field(QStringLiteral("status")), firestore::Value("active"));
    // The document is shared by all viewers, so a field that depends on who asks must be absent.
    EXPECT_FALSE(live.field(QStringLiteral("isCurrentLeadingBidder")));

    EXPECT_TRUE(await(api.placeBid(goggles, buyer, 24500)).success);
    auction = details();
    EXPECT_EQ(auction.currentBid, 24500);
    EXPECT_EQ(auction.bidCount, 4);
    EXPECT_TRUE(auction.isCurrentLeadingBidder);
    live = document(QStringLiteral("auctions/") + goggles);
    EXPECT_EQ(*live.field(QStringLiteral("currentBid")), firestore::Value(24500.0));
    EXPECT_EQ(*live.field(QStringLiteral("bidCount")), firestore::Value(qint64(4)));

    // The history is newest first, so index 0 is now the buyer's own 24500.
    const ApiResponse leading = await(api.withdrawBid(bids()[0].id, goggles, buyer));
    EXPECT_FALSE(leading.success);
    EXPECT_EQ(leading.error, "The highest bid cannot be withdrawn");
    const ApiResponse again = await(api.withdrawBid(outbid, goggles, buyer));
    EXPECT_EQ(again.error, "This bid is already withdrawn");
    // This id comes from the list read at the start: the 24000 bid of another user.
    const ApiResponse other = await(api.withdrawBid(shown[0].id, goggles, buyer));
    EXPECT_EQ(other.error, "This is not your bid");
}

TEST_F(SampleBiddingTest, ScheduledAndSoldAuctionsTakeNoBids) {
    for (const char* key : {"a-scheduled", "a-sold"}) {
        SCOPED_TRACE(key);
        const QString id = idOf(key);
        ASSERT_FALSE(id.isEmpty());
        const ApiResponse shown = await(api.getAuctionDetails(id, buyer));
        ASSERT_TRUE(shown.success);
        const AuctionPublicView auction = AuctionPublicView::fromJson(*shown.data, clock);
        EXPECT_EQ(storedString(auction.status),
                  key == QLatin1String("a-sold") ? "sold" : "scheduled");
        const ApiResponse placed = await(api.placeBid(id, buyer, 100000));
        // Comparing the exact text ensures that the status caused the refusal, not the amount.
        EXPECT_EQ(placed.error, "This auction is not taking bids");
    }
}

}  // namespace

/*
 * Follows a seller's auctions from publishing to sale, through the app's REST client. One test
 * publishes enough auctions to fill a page and reads them back by status. The other ends an
 * auction that has bids, runs housekeeping, and then compares the details reply and the status
 * documents with the auction held in the service's world.
 */
#include <gtest/gtest.h>

#include "data/models/auction_listing.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The seller's own auctions and the end of a sold one, through the app's
// REST client against the sample service.
class SampleMyAuctionsTest : public SampleTest {
protected:
    // Looks up the id for a role without signing that account in; the tests call signIn
    // themselves.
    QString userId(const char* role) { return service.account(QString::fromLatin1(role)).userId; }

    // A failed reply is recorded and still returned, so callers check the list before they read
    // from it.
    AuctionListingsResponse myAuctions(int page, const char* status, const QString& uid) {
        const AuctionListingsResponse reply =
            await(api.getMyAuctions(page, QString::fromLatin1(status), uid));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        return reply;
    }
    // Keeps the order of the reply; a reply without a list gives an empty one.
    QStringList ids(const AuctionListingsResponse& reply) {
        QStringList ids;
        for (const Json& json : reply.auctions.value_or(std::vector<Json>()))
            ids << AuctionPublicView::fromJson(json, clock).id;
        return ids;
    }
    // Leaves out listerID, which the tests must add before they send the body.
    static Json newAuction(const std::string& name, const std::string& photo) {
        return {{"type", true},
                {"name", name},
                {"desc", "Flown twice"},
                {"category", "Motors"},
                {"condition", "Used"},
                {"location", "Pune"},
                {"shipping", "Buyer Pays"},
                {"wa", "98765"},
                {"startingPrice", 900},
                {"minIncrement", 50},
                {"duration", 24},
                {"autoRelist", false},
                {"images", Json::array({{{"uri", photo}}})}};
    }
};

}  // namespace

TEST_F(SampleMyAuctionsTest, APublishedAuctionIsTheSellersAndListsTenToAPage) {
    signIn(QStringLiteral("seller"));
    const QString seller = userId("seller");
    const std::string photo = "file:///uploads/auctions/one.jpg";
    Json body = newAuction("Fresh motor set", photo);
    body["listerID"] = seller.toStdString();
    const ApiResponse created = await(api.createAuction(body));
    ASSERT_TRUE(created.success) << created.error.value_or(QString()).toStdString();

    const AuctionListingsResponse first = myAuctions(1, "active", seller);
    ASSERT_FALSE(ids(first).isEmpty());
    // Reading the front is allowed here because the assertion above found at least one id.
    const AuctionPublicView shown = AuctionPublicView::fromJson(first.auctions->front(), clock);
    EXPECT_EQ(shown.name, "Fresh motor set") << "the newest first";
    EXPECT_EQ(shown.imgURL, QString::fromStdString(photo));

    // Enough auctions for a second page.
    for (int i = 0; i < 10; ++i) {
        // Ten more on top of the first make at least eleven active auctions, so page 1 is full
        // with 10 and page 2 holds at least one.
        Json more = newAuction("Set " + std::to_string(i), photo);
        more["listerID"] = seller.toStdString();
        ASSERT_TRUE(await(api.createAuction(more)).success);
    }
    const AuctionListingsResponse page1 = myAuctions(1, "active", seller);
    EXPECT_EQ(ids(page1).size(), 10);
    EXPECT_TRUE(page1.hasMore);
    const AuctionListingsResponse page2 = myAuctions(2, "active", seller);
    EXPECT_FALSE(ids(page2).isEmpty());
    EXPECT_FALSE(page2.hasMore);
    EXPECT_TRUE(ids(myAuctions(1, "scheduled", seller)).isEmpty());
}

TEST_F(SampleMyAuctionsTest, HousekeepingSellsAnEndedAuctionAndWritesTheStatusDocuments) {
    signIn(QStringLiteral("admin"));
    const QString admin = userId("admin");
    QString auctionId;
    const sample::SampleAuction* auction = nullptr;
    // Picks the first auction that has a bid and is still running: the bid provides a winner, and
    // the later end means that the admin request is what closes it.
    for (const sample::SampleAuction& a : service.world().auctions())
        if (!a.bids.empty() && a.endDate > clock.now()) {
            auction = &a;
            auctionId = a.id;
            break;
        }
    ASSERT_TRUE(auction);
    // The winner and the seller are noted before the auction is ended, for the document paths
    // below.
    const QString winner = auction->leadingBid()->bidderId;
    const QString lister = auction->sellerId;
    // The end has to come before housekeeping, which handles auctions that are already over.
    ASSERT_TRUE(await(api.endAuctionAdmin(admin, auctionId)).success);
    ASSERT_TRUE(await(api.triggerAuctionHousekeeping()).success);

    const ApiResponse details = await(api.getAuctionDetails(auctionId, admin));
    ASSERT_TRUE(details.success && details.data);
    EXPECT_EQ(AuctionPublicView::fromJson(*details.data, clock).status, AuctionStatus::sold);
    // Both users have a document for the same auction, at
    // user_auction_status/<user>/auctions/<auction>, so the two paths differ only in the user id.
    const QString tail = QStringLiteral("/auctions/") + auctionId;
    const auto winnerDoc = document(QStringLiteral("user_auction_status/") + winner + tail);
    const auto listerDoc = document(QStringLiteral("user_auction_status/") + lister + tail);
    ASSERT_TRUE(winnerDoc.exists && listerDoc.exists);
    EXPECT_EQ(winnerDoc.data.at("role"), firestore::Value(QStringLiteral("winner")));
    EXPECT_EQ(listerDoc.data.at("role"), firestore::Value(QStringLiteral("lister")));
    // The winner's document says ended, although the auction's own status is sold.
    EXPECT_EQ(winnerDoc.data.at("status"), firestore::Value(QStringLiteral("ended")));
    const auto live = document(QStringLiteral("auctions/") + auctionId);
    ASSERT_TRUE(live.exists);
    EXPECT_EQ(live.data.at("listingType"), firestore::Value(QStringLiteral("sell")));
    // The live document's winning bid is compared with the leading bid in the world, read through
    // the pointer after housekeeping has run.
    EXPECT_EQ(live.data.at("winningBid"), firestore::Value(auction->leadingBid()->amount));
}

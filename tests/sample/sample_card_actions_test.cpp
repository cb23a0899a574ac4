/*
 * Drives the market's listing and auction calls through the REST client, first as the buyer
 * account, which owns a store and auctions, then as an administrator. Items are named by their
 * short sample keys and turned into ids through the fixture's lookups. A change is checked by
 * reading lists or details back through the same client, so both the call and what it leaves
 * behind are covered. Within a test the calls build on one another, so their order matters.
 */
#include <gtest/gtest.h>

#include "data/models/auction_listing.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// The market cards' owner and administrator operations on the sample world,
// through the app's own REST client.
class SampleCardActionsTest : public SampleTest {
protected:
    QString listingId(const char* key) { return itemId(service.world().listings(), key); }
    QString auctionId(const char* key) { return itemId(service.world().auctions(), key); }
    QString userId(const char* role) { return service.account(QString::fromLatin1(role)).userId; }

    // Reads the buyer's store, whoever is signed in. A failed reply marks the test as failed and
    // gives an empty list, so the caller goes on without touching a missing value.
    QStringList storeIds(bool active) {
        const MarketListingsResponse reply =
            await(active ? api.getMyStoreActive(userId("buyer"))
                         : api.getMyStoreInactive(userId("buyer")));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        QStringList ids;
        for (const MarketListing& listing : reply.listings.value_or(QList<MarketListing>()))
            ids << listing.id;
        return ids;
    }
    // Asks for the first page under the buyer's id even when an administrator is signed in; the
    // second test relies on this to find a17 among the ended auctions.
    QStringList myAuctionIds(const QString& status) {
        const AuctionListingsResponse reply = await(api.getMyAuctions(1, status, userId("buyer")));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        QStringList ids;
        for (const Json& json : reply.auctions.value_or(std::vector<Json>()))
            ids << AuctionPublicView::fromJson(json, clock).id;
        return ids;
    }
    AuctionPublicView details(const QString& id, const QString& uid) {
        const ApiResponse reply = await(api.getAuctionDetails(id, uid));
        // EXPECT does not stop the test, so the fallback to an empty object below keeps a missing
        // reply from being dereferenced.
        EXPECT_TRUE(reply.success && reply.data);
        return AuctionPublicView::fromJson(reply.data.value_or(Json::object()), clock);
    }

private:
    template <typename Items>
    static QString itemId(const Items& items, const char* key) {
        for (const auto& item : items)
            if (item.key == QLatin1String(key)) return item.id;
        // The ASSERT macros cannot be used in a function that returns a value; this records the
        // failure and returns a null id instead.
        ADD_FAILURE() << "no sample item " << key;
        return {};
    }
};

}  // namespace

TEST_F(SampleCardActionsTest, TheOwnerKeepsTheirStoreAndTheirAuctions) {
    signIn(QStringLiteral("buyer"));
    const QString buyer = userId("buyer");
    // At the start l04 is active, and l44 is the one listing on the inactive side.
    const QString request = listingId("l04"), wanted = listingId("l14"), sold = listingId("l44");
    EXPECT_TRUE(storeIds(true).contains(request));
    EXPECT_EQ(storeIds(false), QStringList{sold});

    const MarketListingResponse fetched = await(api.getMarketListing(request, buyer));
    ASSERT_TRUE(fetched.success && fetched.listing);
    EXPECT_EQ(fetched.listing->id, request);

    // The flag works both ways: true moves a listing to the inactive list, false brings it back.
    EXPECT_TRUE(await(api.markListingSold(request, true, buyer)).success);
    EXPECT_TRUE(storeIds(false).contains(request));
    EXPECT_TRUE(await(api.markListingSold(sold, false, buyer)).success);
    EXPECT_TRUE(storeIds(true).contains(sold));

    clock.advance(1min);
    EXPECT_TRUE(await(api.repostListing(wanted)).success);
    const MarketListingsResponse feed = await(api.getMarketListings(1, std::nullopt, false, buyer));
    // Stops here on an empty feed, because first() on an empty list is undefined.
    ASSERT_TRUE(feed.listings && !feed.listings->isEmpty());
    EXPECT_EQ(feed.listings->first().id, wanted) << "a repost moves to the top";

    EXPECT_TRUE(await(api.deleteListing(wanted)).success);
    const MarketListingResponse gone = await(api.getMarketListing(wanted, buyer));
    EXPECT_FALSE(gone.success);
    EXPECT_EQ(gone.error, "Listing not found");
    // The administrator deletes this same l01 in the next test, so the refusal comes from who is
    // asking.
    EXPECT_FALSE(await(api.deleteListing(listingId("l01"))).success) << "another seller's";
    EXPECT_FALSE(await(api.repostListing(listingId("l01"))).success);

    // Both auctions run and belong to the buyer; the two bids on a17 are what bar its cancelling.
    const QString withBids = auctionId("a17"), withoutBids = auctionId("a09");
    const QStringList running = myAuctionIds(QStringLiteral("active"));
    EXPECT_TRUE(running.contains(withBids) && running.contains(withoutBids));
    EXPECT_EQ(details(withBids, buyer).bidCount, 2);
    EXPECT_FALSE(await(api.cancelAuction(withBids, buyer)).success) << "it has bids";
    EXPECT_TRUE(await(api.cancelAuction(withoutBids, buyer)).success);
    EXPECT_FALSE(myAuctionIds(QStringLiteral("active")).contains(withoutBids));
    EXPECT_FALSE(await(api.cancelAuction(auctionId("a01"), buyer)).success) << "another's";

    // The administrator's calls are refused even for the buyer's own auction.
    EXPECT_FALSE(await(api.endAuctionAdmin(buyer, withBids)).success);
    EXPECT_FALSE(await(api.setAuctionTo1Min(buyer, withBids)).success);
    EXPECT_FALSE(await(api.triggerAuctionHousekeeping()).success);
}

TEST_F(SampleCardActionsTest, TheAdministratorMovesEndsAndRunsTheJobs) {
    signIn(QStringLiteral("admin"));
    const QString admin = userId("admin");
    const QString auction = auctionId("a17");
    // Kept from before the move, so that the reset can be compared with the end first listed.
    const QDateTime listedEnd = details(auction, admin).endDate;

    EXPECT_TRUE(await(api.setAuctionTo1Min(admin, auction)).success);
    // The exact match needs a clock that stands still between the call and the check.
    EXPECT_EQ(details(auction, admin).endDate, clock.now().addSecs(60));
    EXPECT_TRUE(await(api.resetAuctionEndDate(admin, auction)).success);
    EXPECT_EQ(details(auction, admin).endDate, listedEnd);

    EXPECT_TRUE(await(api.endAuctionAdmin(admin, auction)).success);
    EXPECT_FALSE(await(api.endAuctionAdmin(admin, auction)).success) << "ended already";
    EXPECT_TRUE(myAuctionIds(QStringLiteral("ended")).contains(auction));
    const ApiResponse housekeeping = await(api.triggerAuctionHousekeeping());
    EXPECT_TRUE(housekeeping.success);
    ASSERT_TRUE(housekeeping.data);
    // A reply without the count reads as 0 and fails here.
    EXPECT_GE(jsonInt(*housekeeping.data, "processed").value_or(0), 1);

    EXPECT_TRUE(await(api.cancelAuction(auctionId("a01"), admin)).success)
        << "an administrator takes down an auction with bids";
    EXPECT_TRUE(await(api.deleteListing(listingId("l01"))).success);
}

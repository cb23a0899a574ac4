/*
 * Checks the market side of the sample service through the app's API client: feeds, auctions,
 * seller stores, and the create and edit requests of both forms. The requests run as the signed-in
 * buyer and carry that user's id. Replies are parsed with the app's own models, then compared with
 * each other or with the service's world, which the tests read directly. Time moves when a test
 * advances the shared clock, so auction ends are measured against that clock and not the wall
 * clock.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/models/auction_listing.h"
#include "features/market/models/market_feed_item.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// Signs the buyer in before a test body runs and keeps the user id, since the requests pass it
// along and several tests show that a different id is refused.
class SampleMarketTest : public SampleTest {
protected:
    SampleMarketTest() {
        signIn(QStringLiteral("buyer"));
        buyer = service.account(QStringLiteral("buyer")).userId;
    }

    // The combined feed's items of one page, each read as the feed reads it.
    QList<MarketFeedItem> combinedPage(int page, std::optional<bool> type,
                                       std::optional<QString> category, bool& hasMore) {
        // A reply without data yields an empty list and hasMore false, so a caller sees it as a
        // last page. Failures are recorded with EXPECT because the fatal ASSERT macros need a
        // function that returns void, and this one returns the items.
        const ApiResponse reply =
            await(api.getCombinedFeed(false, page, std::nullopt, buyer, type, category));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        hasMore = reply.data && jsonBool(*reply.data, "hasMore").value_or(false);
        QList<MarketFeedItem> items;
        if (!reply.data) return items;
        const Json* page = jsonMember(*reply.data, "items");
        if (!page) return items;
        for (const Json& json : *page) {
            // An item that does not parse fails the test but is left out of the list, so the rest
            // of the page is still read.
            const auto item = CombinedFeedItem::tryFromJson(json, clock);
            EXPECT_TRUE(item);
            if (item) items << MarketFeedItem::read(*item, clock);
        }
        return items;
    }

    // The signed-in buyer's user id, not the role name used to look it up.
    QString buyer;
};

// Equal keys collapse in the set, so it serves to compare pages for overlap and not to count their
// items.
QSet<QString> idsOf(const QList<MarketFeedItem>& items) {
    QSet<QString> ids;
    for (const MarketFeedItem& item : items) ids.insert(item.rowKey());
    return ids;
}

// The listing's or the auction's side; none for a seller group.
std::optional<bool> sideOf(const MarketFeedItem& item) {
    // The listing is tried first, then the auction. An item that is neither gives nullopt, which
    // differs from both sides, so a seller group in a feed filtered by side would fail the
    // comparison.
    if (const auto* listing = item.listing()) return listing->type;
    if (const auto* auction = item.auction()) return auction->type;
    return std::nullopt;
}

}  // namespace

// Every feed of the sample world pages by ten, each page its own items, of
// the side asked for.
TEST_F(SampleMarketTest, EachFeedServesItsPagesOfTheTypeAskedFor) {
    // Three passes: no side asked for, then true for sell, then false for buy. The trace names the
    // pass in a failure message.
    for (const std::optional<bool> type :
         {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        SCOPED_TRACE(type ? (*type ? "sell" : "buy") : "any type");
        bool more1 = false, more2 = false;
        const QList<MarketFeedItem> first = combinedPage(1, type, std::nullopt, more1);
        const QList<MarketFeedItem> second = combinedPage(2, type, std::nullopt, more2);
        EXPECT_EQ(first.size(), 10);
        EXPECT_TRUE(more1);
        // The first page holds ten items and says there are more, so the second must hold at least
        // one; no row key may appear on both.
        EXPECT_FALSE(second.isEmpty());
        EXPECT_FALSE(idsOf(first).intersects(idsOf(second)));
        for (const MarketFeedItem& item : first + second) {
            if (type) EXPECT_EQ(sideOf(item), type) << item.rowKey().toStdString();
            // In the unfiltered feed a seller group may stand among the items, and it must then
            // have items beyond those it shows.
            if (!type && item.sellerGroup())
                EXPECT_FALSE(item.sellerGroup()->overflowItems.isEmpty());
        }

        for (const bool vezazAzev : {false, true}) {
            SCOPED_TRACE(vezazAzev ? "VezazAzev" : "market");
            // The set is new for each of the two markets but shared by their two pages, so a
            // listing served on both pages is caught.
            QSet<QString> ids;
            for (const int page : {1, 2}) {
                const MarketListingsResponse reply =
                    await(api.getMarketListings(page, std::nullopt, vezazAzev, buyer, type));
                ASSERT_TRUE(reply.success && reply.listings);
                EXPECT_LE(reply.listings->size(), 10);
                // The full first page is demanded of the ordinary market alone; with vezazAzev
                // set, the page may be shorter and is only kept to the limit of ten.
                if (page == 1 && !vezazAzev) EXPECT_EQ(reply.listings->size(), 10);
                for (const MarketListing& listing : *reply.listings) {
                    EXPECT_FALSE(ids.contains(listing.id));
                    ids.insert(listing.id);
                    if (type) EXPECT_EQ(listing.type, *type);
                    if (vezazAzev) EXPECT_TRUE(listing.vezazAzev.value_or(false));
                }
            }
        }

        QSet<QString> auctions;
        for (const int page : {1, 2}) {
            const AuctionListingsResponse reply = await(api.getAuctions({}, page, type, buyer));
            ASSERT_TRUE(reply.success && reply.auctions);
            // With no side or with sell there is a second page, while the buy auctions fit on one:
            // type false makes the expected value false. The request for page 2 is still made
            // then, and must succeed.
            if (page == 1) EXPECT_EQ(reply.hasMore, !type || *type);
            for (const Json& json : *reply.auctions) {
                const AuctionPublicView auction = AuctionPublicView::fromJson(json, clock);
                EXPECT_FALSE(auctions.contains(auction.id));
                auctions.insert(auction.id);
                if (type) EXPECT_EQ(auction.type, *type);
            }
        }
        // Without this the checks inside the loops would also pass on empty replies.
        EXPECT_FALSE(auctions.isEmpty());
    }
}

TEST_F(SampleMarketTest, ACategoryNarrowsEachFeedAndAnotherUsersIdIsRefused) {
    const QString goggles = QStringLiteral("Goggles");
    bool more = false;
    const QList<MarketFeedItem> feed = combinedPage(1, std::nullopt, goggles, more);
    EXPECT_FALSE(feed.isEmpty());
    for (const MarketFeedItem& item : feed) {
        // Must stop the test here, because the next line reads the auction whenever there is no
        // listing, and a seller group has neither.
        ASSERT_FALSE(item.sellerGroup()) << "no seller groups in a filtered feed";
        EXPECT_EQ(item.listing() ? item.listing()->category : item.auction()->category, goggles);
    }
    const MarketListingsResponse listings =
        await(api.getMarketListings(1, std::nullopt, false, buyer, std::nullopt, goggles));
    ASSERT_TRUE(listings.listings && !listings.listings->isEmpty());
    for (const MarketListing& listing : *listings.listings) EXPECT_EQ(listing.category, goggles);
    const AuctionListingsResponse auctions =
        await(api.getAuctions(QStringLiteral("Battery & Charger"), 1, std::nullopt, buyer));
    // This category only has to come back as a list, which may be empty; the radios below must
    // hold at least one auction, so that their loop really compares something.
    ASSERT_TRUE(auctions.auctions);
    const AuctionListingsResponse radios =
        await(api.getAuctions(QStringLiteral("Radio"), 1, std::nullopt, buyer));
    ASSERT_TRUE(radios.auctions && !radios.auctions->empty());
    for (const Json& json : *radios.auctions) EXPECT_EQ(jsonText(json, "category"), "Radio");

    // The session is still the buyer's, so sending the seller's id makes the request name someone
    // other than the signed-in user.
    const QString other = service.account(QStringLiteral("seller")).userId;
    EXPECT_FALSE(await(api.getMarketListings(1, std::nullopt, false, other)).success);
    EXPECT_FALSE(await(api.getAuctions({}, 1, std::nullopt, other)).success);
}

// The auctions run whenever the service starts: their ends follow its clock.
TEST_F(SampleMarketTest, AuctionsEndAsTheServicesClockMovesOn) {
    // Collects the auctions across pages, counting up from page 1 until a reply says there are no
    // more. A reply without a list fails the test and adds nothing.
    const auto running = [&] {
        QList<AuctionPublicView> all;
        for (int page = 1;; ++page) {
            const AuctionListingsResponse reply =
                await(api.getAuctions({}, page, std::nullopt, buyer));
            EXPECT_TRUE(reply.auctions);
            for (const Json& json : reply.auctions.value_or(std::vector<Json>()))
                all << AuctionPublicView::fromJson(json, clock);
            if (!reply.hasMore) return all;
        }
    };
    const qsizetype atStart = running().size();
    // All but the one that ended before the start (the buyer won it).
    const auto& auctions = service.world().auctions();
    // The feed's total must equal the number of auctions in the world whose end lies strictly
    // after the current time; the check below then shows that at least one had already ended and
    // was left out.
    EXPECT_EQ(atStart, std::count_if(auctions.begin(), auctions.end(),
                                     [&](const auto& a) { return a.endDate > clock.now(); }));
    EXPECT_LT(atStart, qsizetype(auctions.size()));
    // Six minutes are enough for at least one more auction to end. The clock is moved by hand, so
    // the test does not wait.
    clock.advance(6min);
    const QList<AuctionPublicView> later = running();
    EXPECT_LT(later.size(), atStart);
    for (const AuctionPublicView& auction : later)
        EXPECT_TRUE(auction.isBiddable(clock) || auction.status == AuctionStatus::scheduled);
}

// The auction form's two requests: a new auction, then the owner's edit of it.
TEST_F(SampleMarketTest, AnAuctionIsCreatedFromTheFormAndItsOwnerEditsIt) {
    // The same body is sent again for the edits below, so each edit repeats the whole form with
    // just the changed fields set anew.
    Json body{{"listerID", buyer.toStdString()},
              {"listingType", "sell"},
              {"name", "Beta95X"},
              {"desc", "Mint frame"},
              {"type", true},
              {"startingPrice", 1000.0},
              {"minIncrement", 50.0},
              {"duration", 168},
              {"category", "Frames"},
              {"condition", "Used"},
              {"location", ""},
              {"shipping", "Buyer Pays"},
              {"images", Json::array({{{"uri", "https://cdn.example.invalid/a.jpg"}}})},
              {"autoRelist", true},
              {"maxRelists", 2},
              {"copyrightProtection", false},
              {"allowDirectContact", false},
              {"wa", "+91 98765 43210"}};
    ASSERT_TRUE(await(api.createAuction(body)).success);
    const auto& auctions = service.world().auctions();
    // The new auction is looked up by name in the service's world, and its id is copied out, so
    // the later requests need neither the iterator nor the list.
    const auto created =
        std::find_if(auctions.begin(), auctions.end(),
                     [](const sample::SampleAuction& a) { return a.name == "Beta95X"; });
    ASSERT_NE(created, auctions.end());
    const QString id = created->id;
    const AuctionPublicView mine =
        AuctionPublicView::fromJson(*await(api.getAuctionDetails(id, buyer)).data, clock);
    EXPECT_EQ(mine.listerID, buyer);
    EXPECT_EQ(mine.wa, "+91 98765 43210");
    EXPECT_EQ(mine.allImageUrls(), QStringList{"https://cdn.example.invalid/a.jpg"});
    EXPECT_EQ(mine.maxRelists, 2);
    EXPECT_TRUE(mine.isBiddable(clock));

    // The first edit offers 900 against a starting price of 1000 and is refused. Raising the same
    // body's price to 5000 lets it through, and the new name arrives with that accepted edit.
    body["name"] = "Beta95X v2";
    body["buyNowPrice"] = 900.0;
    const ApiResponse refused = await(api.updateAuction(id, body));
    EXPECT_FALSE(refused.success) << "Buy Now must be above the starting price";
    body["buyNowPrice"] = 5000.0;
    EXPECT_TRUE(await(api.updateAuction(id, body)).success);
    const AuctionPublicView edited =
        AuctionPublicView::fromJson(*await(api.getAuctionDetails(id, buyer)).data, clock);
    EXPECT_EQ(edited.name, "Beta95X v2");
    EXPECT_EQ(edited.buyNowPrice, 5000.0);
}

// The ending-soon strip: the running auctions of the next day, soonest first,
// at most ten; some with bids; each with pictures shows its cover first in
// the image list, which is all the strip's cards read.
TEST_F(SampleMarketTest, EndingSoonServesTheNextDaysAuctionsSoonestFirst) {
    const AuctionListingsResponse reply = await(api.getEndingSoonAuctions(buyer));
    ASSERT_TRUE(reply.success && reply.auctions);
    QList<AuctionPublicView> auctions;
    for (const Json& json : *reply.auctions) auctions << AuctionPublicView::fromJson(json, clock);
    ASSERT_FALSE(auctions.isEmpty());
    EXPECT_LE(auctions.size(), 10);
    bool withBids = false;
    bool withPictures = false;
    for (qsizetype i = 0; i < auctions.size(); ++i) {
        const AuctionPublicView& a = auctions[i];
        EXPECT_TRUE(a.isBiddable(clock));
        // The window is 24 * 3600 = 86400 seconds from now, its end included.
        EXPECT_LE(a.endDate, clock.now().addSecs(24 * 3600));
        // Comparing each auction with the one before it proves the order of the whole list; equal
        // end times are allowed.
        if (i > 0) EXPECT_LE(auctions[i - 1].endDate, a.endDate);
        withBids = withBids || a.bidCount > 0;
        if (a.imgURL && !a.imgURL->isEmpty()) {
            withPictures = true;
            // Must hold before the next line reads the first image; the name in the message tells
            // which auction failed.
            ASSERT_TRUE(a.images && !a.images->isEmpty()) << a.name.toStdString();
            EXPECT_EQ(a.images->first().uri, *a.imgURL) << a.name.toStdString();
            // The same pictures as the auction's page, in its order.
            const AuctionPublicView page =
                AuctionPublicView::fromJson(*await(api.getAuctionDetails(a.id, buyer)).data, clock);
            // Compares the full list of addresses with the one from the details request, so a
            // missing picture or a different order fails, not just a wrong cover.
            QStringList strip;
            for (const AuctionImage& image : *a.images) strip << image.uri;
            EXPECT_EQ(strip, page.allImageUrls()) << a.name.toStdString();
        }
    }
    // Makes sure the strip held at least one auction with bids and one with a cover; otherwise the
    // picture checks above could be passed over.
    EXPECT_TRUE(withBids);
    EXPECT_TRUE(withPictures);

    // The auctions of the next day that the strip leaves out, none.
    qsizetype due = 0;
    // Counts the world's auctions that end after now and within a day. With 14 due the strip must
    // hold 10, with 4 due it must hold 4.
    for (const sample::SampleAuction& a : service.world().auctions())
        due += a.endDate > clock.now() && a.endDate <= clock.now().addSecs(24 * 3600) ? 1 : 0;
    EXPECT_EQ(auctions.size(), std::min<qsizetype>(due, 10));

    // Another user's id is refused.
    const AuctionListingsResponse other =
        await(api.getEndingSoonAuctions(QStringLiteral("someone-else")));
    EXPECT_FALSE(other.success);
}

// A seller's store pages by ten, by slug in any case; a seller without
// listings has an empty first page, and an unknown slug fails.
TEST_F(SampleMarketTest, SellerStoresServeTheirListingsByTen) {
    QStringList ids;
    bool more = true;
    int page = 0;
    // The page number rises before each request, so the first is page 1. The mixed-case slug asks
    // for the store whose listings carry it in lower case.
    while (more) {
        const MarketListingsResponse reply =
            await(api.getSellerStoreListings(++page, QStringLiteral("RotorVik"), buyer));
        ASSERT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        for (const MarketListing& listing : *reply.listings) {
            EXPECT_EQ(listing.slug, "rotorvik");
            EXPECT_EQ(listing.sellerLevel, "gold");
            EXPECT_FALSE(listing.sold);
            ids << listing.id;
        }
        // The store holds 25 listings, served as 10, 10 and 5, and the third reply ends the loop.
        EXPECT_EQ(reply.listings->size(), page < 3 ? 10 : 5);
        more = reply.hasMore;
    }
    EXPECT_EQ(page, 3);
    // The set drops repeats, so 25 different ids over three pages mean that no listing was served
    // twice.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 25);

    const MarketListingsResponse none =
        await(api.getSellerStoreListings(1, QStringLiteral("freshprop"), buyer));
    ASSERT_TRUE(none.success);
    EXPECT_TRUE(none.listings->isEmpty());
    EXPECT_FALSE(none.hasMore);

    EXPECT_FALSE(await(api.getSellerStoreListings(1, QStringLiteral("nobody"), buyer)).success);
}

// The listing form's create and edit: the new listing leads the feeds, the
// owner's store and searches; an edit changes it in place.
TEST_F(SampleMarketTest, AListingIsCreatedFromTheFormAndItsOwnerEditsIt) {
    // A minute passes first, so the new listing is created later than the service's start.
    clock.advance(1min);
    const size_t before = service.world().listings().size();
    const std::string photo = "file:///data/uploads/market/u/1_0.jpg";
    // The caller's callSign is sent with a marker value to show that the service does not take the
    // seller's name from the form. The price goes out as text and is compared as text.
    Json body{{"uid", buyer.toStdString()},
              {"callSign", "ignored"},
              {"slug", "ignored"},
              {"type", true},
              {"isExchange", false},
              {"name", "Zorblax VTX"},
              {"desc", "Boxed"},
              {"price", "2500"},
              {"category", "Frame"},
              {"condition", "Like New"},
              {"location", "Pune"},
              {"shipping", "Pickup only"},
              {"wa", "+91 1"},
              {"allowDirectContact", false},
              {"qty", 2},
              {"imgURL", photo},
              {"images", Json::array({{{"picture", {{"uri", photo}}}}})},
              {"appv", "34.0.0"}};
    ASSERT_TRUE(await(api.createListing(body)).success);

    const MarketListingsResponse feed = await(api.getMarketListings(1, std::nullopt, false, buyer));
    ASSERT_TRUE(feed.success && feed.listings && !feed.listings->isEmpty());
    // A copy, kept to compare the id and date after the edit.
    const MarketListing created = feed.listings->front();
    EXPECT_EQ(created.name, "Zorblax VTX");
    EXPECT_EQ(created.author, buyer);
    EXPECT_EQ(created.price, "2500");
    EXPECT_EQ(created.qty, 2);
    EXPECT_EQ(created.wa, "+91 1");
    EXPECT_EQ(created.allowDirectContact, false);
    EXPECT_EQ(created.allImageUrls(), QStringList{QString::fromStdString(photo)});
    EXPECT_NE(created.callSign, "ignored") << "the seller's own name";
    bool more = false;
    // Items that are not listings may come first in the combined feed, so they are passed over and
    // the loop stops at the first listing.
    for (const MarketFeedItem& item : combinedPage(1, std::nullopt, std::nullopt, more)) {
        if (!item.listing()) continue;
        EXPECT_EQ(item.listing()->id, created.id) << "the first listing of the feed";
        break;
    }
    const MarketListingsResponse store = await(api.getMyStoreActive(buyer));
    ASSERT_TRUE(store.listings && !store.listings->isEmpty());
    EXPECT_EQ(store.listings->front().id, created.id);
    const MarketListingsResponse found =
        await(api.getMarketListings(1, QStringLiteral("zorblax"), false, buyer));
    ASSERT_TRUE(found.listings);
    // The lower-case search must match the name in any case, and nothing else in the world may
    // match it.
    ASSERT_EQ(found.listings->size(), 1);
    EXPECT_EQ(found.listings->front().id, created.id);

    body["name"] = "Zorblax VTX v2";
    // Both the image list and the cover are emptied, as allImageUrls must come back with nothing
    // after the edit.
    body["images"] = Json::array();
    body["imgURL"] = "";
    body.erase("wa");
    ASSERT_TRUE(await(api.editListing(created.id, body)).success);
    const MarketListing edited = *await(api.getMarketListing(created.id, buyer)).listing;
    EXPECT_EQ(edited.name, "Zorblax VTX v2");
    EXPECT_TRUE(edited.allImageUrls().isEmpty());
    EXPECT_EQ(edited.date, created.date) << "an edit keeps the listing's place";
    // The create added one listing and the edit none.
    EXPECT_EQ(service.world().listings().size(), before + 1);

    for (const char* missing : {"uid", "name"}) {
        SCOPED_TRACE(missing);
        // Each round drops one field from a fresh copy, so exactly one is missing at a time and
        // the error must name that one.
        Json bad = body;
        bad.erase(missing);
        const ApiResponse refused = await(api.createListing(bad));
        EXPECT_FALSE(refused.success);
        EXPECT_TRUE(refused.error && refused.error->contains(QLatin1String(missing)))
            << refused.error.value_or(QString()).toStdString();
    }
}

#include <gtest/gtest.h>

#include <functional>

#include "market/market_state_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

MarketListingItem itemOf(const Json& listing) {
    const ManualClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000));
    return MarketListingItem::fromApi(MarketListing::fromJson(listing, clock));
}

}  // namespace

TEST(MarketListingItem, CopiesTheListingAndSetsTheFlagsItLacks) {
    using Check = std::function<void(const MarketListingItem&)>;
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const struct {
        const char* name;
        Json listing;
        Check check;
    } cases[] = {
        {"price as a number", {{"price", 2500}}, [](auto& i) { EXPECT_EQ(i.price, "2500"); }},
        {"no price", Json::object(), [](auto& i) { EXPECT_EQ(i.price, "0"); }},
        {"quantity as text", {{"qty", "3"}}, [](auto& i) { EXPECT_EQ(i.qty, 3); }},
        {"quantity not a number",
         {{"qty", "three"}},
         [](auto& i) { EXPECT_EQ(i.qty, std::nullopt); }},
        {"date in seconds",
         {{"date", 1'700'000'000}},
         [&](auto& i) { EXPECT_EQ(i.createdAt, instant); }},
        {"date in milliseconds",
         {{"date", 1'700'000'000'000}},
         [&](auto& i) { EXPECT_EQ(i.createdAt, instant); }},
        {"no flags", Json::object(),
         [](auto& i) {
             EXPECT_TRUE(i.allowDirectContact);
             EXPECT_FALSE(i.isExchange || i.vezazAzev || i.test);
             EXPECT_EQ(i.createdAt, QDateTime::fromSecsSinceEpoch(1'800'000'000));
         }},
        {"flags given",
         {{"allowDirectContact", false}, {"isExchange", true}, {"vezazAzev", true}, {"test", true}},
         [](auto& i) {
             EXPECT_FALSE(i.allowDirectContact);
             EXPECT_TRUE(i.isExchange && i.vezazAzev && i.test);
         }},
        {"fields carried",
         {{"_id", "L1"},
          {"author", "u9"},
          {"slug", "kite"},
          {"seller_level", "gold"},
          {"avg_rating", 4.5},
          {"moreFromSeller", {{"count", 3}, {"slug", "kite"}}}},
         [](auto& i) {
             EXPECT_EQ(i.id, "L1");
             EXPECT_EQ(i.author, "u9");
             EXPECT_EQ(i.slug, "kite");
             EXPECT_EQ(i.sellerLevel, "gold");
             ASSERT_TRUE(i.moreFromSeller);
             EXPECT_EQ(i.moreFromSeller->count, 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(itemOf(c.listing));
    }
    const MarketListingItem item = itemOf({{"_id", "L1"}, {"name", "ESC"}});
    const MarketListingItem marked = item.copyWith(true);
    EXPECT_TRUE(marked.bookmarked);
    EXPECT_EQ(marked.copyWith(false), item);
}

TEST_F(MarketStateTest, WithNobodyToLoadForTheListRefusesAndAsksNothing) {
    await(market().refresh());
    const MarketState s = container->read(marketProvider);
    EXPECT_EQ(s.error, "User not authenticated");
    EXPECT_FALSE(s.isLoading);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(MarketStateTest, TheListLoadsTheFirstPageOfAllListingsAndKeepsItOnAFailure) {
    signIn();
    backend.on("PATCH", allListingsPage1.toByteArray(),
               {FakeReply::json(200, listingPage(10)), FakeReply::json(500, Json::object())});
    await(market().refresh());
    ASSERT_EQ(sentTo("PATCH", allListingsPage1), 1);
    EXPECT_EQ(backend.requests().last().json(), Json({{"uid", "uid-1"},
                                                      {"type", nullptr},
                                                      {"search", ""},
                                                      {"category", nullptr},
                                                      {"vezazAzev", false},
                                                      {"appv", "34.0.0"},
                                                      {"isDev", false},
                                                      {"isAdmin", false}}));
    MarketState s = container->read(marketProvider);
    ASSERT_EQ(s.listings.size(), 10);
    EXPECT_EQ(s.listings[9].id, "L9");
    EXPECT_EQ(s.listings[9].price, "1500");
    EXPECT_TRUE(s.hasMore);
    EXPECT_FALSE(s.isLoading || s.error);
    EXPECT_EQ(market().userId, "uid-1");

    await(market().refresh());
    s = container->read(marketProvider);
    EXPECT_EQ(s.listings.size(), 10) << "the previous listings stay";
    EXPECT_EQ(s.error, "Failed to load listings");
    EXPECT_FALSE(s.isLoading);
}

TEST_F(MarketStateTest, TheStoredIdWinsUnlessItIsEmpty) {
    backend.on("PATCH", allListingsPage1.toByteArray(), {FakeReply::json(200, listingPage(1))});
    market().userId = QStringLiteral("m-stored");
    await(market().refresh());
    EXPECT_EQ(jsonText(backend.requests().last().json(), "uid"), "m-stored");

    market().userId = QString();  // as sign-out leaves it
    await(market().refresh());
    EXPECT_EQ(sentTo("PATCH", allListingsPage1), 1) << "an empty id counts as none";
    signIn(QStringLiteral("uid-2"));
    await(market().refresh());
    EXPECT_EQ(jsonText(backend.requests().last().json(), "uid"), "uid-2");
}

TEST_F(MarketStateTest, TheListLoadStartedLastWins) {
    signIn();
    backend.on("PATCH", allListingsPage1.toByteArray(),
               {FakeReply::json(200, listingPage(3, "old")).held(),
                FakeReply::json(200, listingPage(2, "new"))});
    QCoro::Task<> first = market().refresh();
    ASSERT_TRUE(backend.waitForRequests(1));
    await(market().refresh());
    backend.release();
    await(std::move(first));
    const MarketState s = container->read(marketProvider);
    ASSERT_EQ(s.listings.size(), 2);
    EXPECT_EQ(s.listings[0].id, "new0");
    EXPECT_FALSE(s.isLoading);
}

TEST_F(MarketStateTest, BookmarkingChangesOnlyALoadedListing) {
    signIn();
    backend.on("PATCH", allListingsPage1.toByteArray(), {FakeReply::json(200, listingPage(3))});
    await(market().refresh());
    std::vector<MarketState> published;
    const Subscription recording = record(marketProvider, published);

    market().setBookmarked(QStringLiteral("nowhere"), true);
    EXPECT_TRUE(published.empty());

    market().setBookmarked(QStringLiteral("L1"), true);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_FALSE(published[0].listings[0].bookmarked);
    EXPECT_TRUE(published[0].listings[1].bookmarked);
}

TEST_F(MarketStateTest, ChoosingTheActiveTabAgainResetsTheTypeAndTheSheets) {
    ZerudiZerNotifier& hub = container->notifier(zerudiZerProvider);
    EXPECT_EQ(container->read(zerudiZerProvider), ZerudiZerState());
    hub.setActiveTab(MarketTab::auctions);
    hub.setTypeIndex(2);
    hub.setTypeMenuOpen(true);
    hub.setFilterDialogOpen(true);
    EXPECT_EQ(container->read(zerudiZerProvider),
              (ZerudiZerState{MarketTab::auctions, 2, true, true}));

    hub.setActiveTab(MarketTab::auctions);
    EXPECT_EQ(container->read(zerudiZerProvider),
              (ZerudiZerState{.activeTab = MarketTab::auctions}));
    EXPECT_EQ(marketTypeFilterFromIndex(1), MarketTypeFilter::sell);
    EXPECT_EQ(marketTypeFilterFromIndex(2), MarketTypeFilter::buy);
    EXPECT_EQ(marketTypeFilterFromIndex(7), MarketTypeFilter::all);
}

TEST_F(MarketStateTest, SignOutResetsTheMarketsHoldersInOrderAndTheNextUserStartsAfresh) {
    // Shared with the hooks: the container outlives the test's body.
    const auto reset = std::make_shared<std::vector<std::string>>();
    const auto recordReset = [reset](Ref& ref, std::string name) {
        ref.onDispose([reset, name] { reset->push_back(name); });
    };
    container->overrideWith(marketProvider, [&](Ref& ref) {
        recordReset(ref, "market");
        return std::make_unique<MarketNotifier>();
    });
    container->overrideWith(zerudiZerProvider, [&](Ref& ref) {
        recordReset(ref, "zerudiZer");
        return std::make_unique<ZerudiZerNotifier>();
    });
    container->overrideWith(combinedFeedProvider, [&](Ref& ref) {
        recordReset(ref, "combinedFeed");
        return std::make_unique<CombinedFeedNotifier>();
    });
    container->overrideWith(auctionFeedProvider, [&](Ref& ref) {
        recordReset(ref, "auctionFeed");
        return std::make_unique<AuctionFeedNotifier>();
    });
    signIn();
    backend.on("PATCH", allListingsPage1.toByteArray(), {FakeReply::json(200, listingPage(2))});
    backend.on("PATCH", "api/v9/market/combined/search/filter/1",
               {FakeReply::json(200, Json::array({listingJson("C1")}))});
    container->read(auctionFeedProvider);
    await(market().refresh());
    container->notifier(zerudiZerProvider).setActiveTab(MarketTab::listings);
    container->notifier(zerudiZerProvider).setTypeIndex(1);
    await(feed().setCategory(QStringLiteral("Goggles")));
    ASSERT_EQ(feedState().items.size(), 1);

    await(notifier().signOut());
    EXPECT_EQ(*reset,
              (std::vector<std::string>{"market", "zerudiZer", "combinedFeed", "auctionFeed"}));

    EXPECT_EQ(container->read(zerudiZerProvider), ZerudiZerState());
    const CombinedFeedState next = feedState();
    EXPECT_TRUE(next.isLoading);
    EXPECT_TRUE(next.items.isEmpty());
    EXPECT_EQ(next.category, std::nullopt);
    EXPECT_EQ(next.typeFilter, MarketTypeFilter::all);
    EXPECT_EQ(next.feedTab, CombinedFeedTab::all);
    EXPECT_TRUE(container->read(marketProvider).listings.isEmpty());
    EXPECT_EQ(market().userId, QString());

    const qsizetype before = backend.requests().size();
    await(market().refresh());
    await(feed().loadItems());
    EXPECT_EQ(backend.requests().size(), before) << "signed out, nothing is asked";
    EXPECT_EQ(container->read(marketProvider).error, "User not authenticated");
}

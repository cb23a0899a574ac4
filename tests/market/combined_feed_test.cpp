/*
 * Drives the combined market feed against a scripted backend and checks both the requests it sends
 * and the states it ends up in. A test scripts replies per method and path, starts a load through
 * the feed's notifier, awaits it and then reads the state. Where the order of answers matters, a
 * reply is held: the load is started without awaiting, the test waits until its request has
 * arrived, does something else and then releases the reply. The tab filter is checked on its own,
 * on items parsed straight from JSON, without a container or a backend.
 */
#include <gtest/gtest.h>

#include "market/market_state_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// One item of the combined feed's reply.
Json feedItem(const char* kind, const std::string& id, Json data) {
    // The id goes into the data as well as the envelope. An item made with empty data works too:
    // the null value becomes an object on this first write, holding just the id.
    data["_id"] = id;
    return {{"itemType", kind}, {"_id", id}, {"data", std::move(data)}};
}

// A seller group carries its id in the envelope alone, unlike the entries of feedItem, and its
// data describes the seller.
Json sellerGroup(const std::string& id) {
    return {{"itemType", "seller_group"},
            {"_id", id},
            {"data", {{"sellerID", "s1"}, {"callSign", "KITE"}, {"slug", "kite"}, {"stype", 1}}}};
}

QStringList rowKeys(const QList<MarketFeedItem>& items) {
    QStringList keys;
    for (const MarketFeedItem& item : items) keys << item.rowKey();
    return keys;
}

// Parses one entry the way a reply's entries are parsed. The result is dereferenced unchecked, so
// use this for JSON that is known to be readable; unreadable entries are tested through a whole
// page instead.
MarketFeedItem feedEntry(const Json& json) {
    const ManualClock clock;
    return MarketFeedItem::read(*CombinedFeedItem::tryFromJson(json, clock), clock);
}

class CombinedFeed : public MarketStateTest {
protected:
    // Tests of this class start signed in as uid-1. A test that needs no user has to clear the
    // auth state itself.
    void SetUp() override {
        MarketStateTest::SetUp();
        signIn();
    }

    // The state a first load of this feed and filter starts from.
    void choose(CombinedFeedTab tab, MarketTypeFilter filter = MarketTypeFilter::all,
                std::optional<QString> category = std::nullopt) {
        // Replaces the whole state rather than changing three fields, so items, page number and
        // error of an earlier load fall back to their defaults.
        feed().setState({.typeFilter = filter, .feedTab = tab, .category = std::move(category)});
    }
};

}  // namespace

TEST_F(CombinedFeed, EachFeedAsksItsOperationWithTheTypeAndCategory) {
    // With admin on, the two PATCH operations differ visibly: the combined body passes the flag on
    // as true, while the listings body is expected to say false even for an admin.
    isAdmin = true;
    const Json combinedBody{{"uid", "uid-1"}, {"type", nullptr},  {"category", nullptr},
                            {"search", ""},   {"appv", "34.0.0"}, {"isDev", false},
                            {"isAdmin", true}};
    const Json listingsBody{{"uid", "uid-1"},      {"type", nullptr},    {"search", ""},
                            {"category", nullptr}, {"vezazAzev", false}, {"appv", "34.0.0"},
                            {"isDev", false},      {"isAdmin", false}};
    // Takes the base body by value, so the shared bodies stay as they are from case to case. The
    // changes overwrite keys of the same name: {"type", true} replaces the null type and leaves
    // the rest.
    const auto with = [](Json body, Json changes) {
        body.update(changes);
        return body;
    };
    // The table spells out how tab, type and category choose a request. The type is null for all,
    // true for sell and false for buy in a body, but a word or nothing in the auctions query. A
    // category moves the PATCH feeds to their search path, whatever the type. Without one, the
    // listings feeds use listings/all for no type and plain listings for a given type, while the
    // combined path stays the same. The vezazazev tab shares the market tab's paths and differs by
    // its flag in the body.
    const struct {
        CombinedFeedTab tab;
        MarketTypeFilter filter;
        std::optional<QString> category;
        QByteArray method;
        QByteArray path;
        QByteArray query;
        Json body;  // null: none sent
    } cases[] = {
        {CombinedFeedTab::all,
         MarketTypeFilter::all,
         {},
         "PATCH",
         "api/v9/market/combined/page/1",
         {},
         combinedBody},
        {CombinedFeedTab::all,
         MarketTypeFilter::sell,
         {},
         "PATCH",
         "api/v9/market/combined/page/1",
         {},
         with(combinedBody, {{"type", true}})},
        {CombinedFeedTab::all,
         MarketTypeFilter::all,
         "Goggles",
         "PATCH",
         "api/v9/market/combined/search/filter/1",
         {},
         with(combinedBody, {{"category", "Goggles"}})},
        {CombinedFeedTab::all,
         MarketTypeFilter::buy,
         "Goggles",
         "PATCH",
         "api/v9/market/combined/search/filter/1",
         {},
         with(combinedBody, {{"type", false}, {"category", "Goggles"}})},
        {CombinedFeedTab::market,
         MarketTypeFilter::all,
         {},
         "PATCH",
         "api/v7/market/listings/all/page/1",
         {},
         listingsBody},
        {CombinedFeedTab::market,
         MarketTypeFilter::sell,
         {},
         "PATCH",
         "api/v7/market/listings/page/1",
         {},
         with(listingsBody, {{"type", true}})},
        {CombinedFeedTab::market,
         MarketTypeFilter::all,
         "Motors",
         "PATCH",
         "api/v7/market/search/filter/1",
         {},
         with(listingsBody, {{"category", "Motors"}})},
        {CombinedFeedTab::market,
         MarketTypeFilter::buy,
         "Motors",
         "PATCH",
         "api/v7/market/search/filter/1",
         {},
         with(listingsBody, {{"type", false}, {"category", "Motors"}})},
        {CombinedFeedTab::vezazazev,
         MarketTypeFilter::all,
         {},
         "PATCH",
         "api/v7/market/listings/all/page/1",
         {},
         with(listingsBody, {{"vezazAzev", true}})},
        {CombinedFeedTab::vezazazev,
         MarketTypeFilter::sell,
         {},
         "PATCH",
         "api/v7/market/listings/page/1",
         {},
         with(listingsBody, {{"vezazAzev", true}, {"type", true}})},
        {CombinedFeedTab::vezazazev,
         MarketTypeFilter::all,
         "Frame",
         "PATCH",
         "api/v7/market/search/filter/1",
         {},
         with(listingsBody, {{"vezazAzev", true}, {"category", "Frame"}})},
        {CombinedFeedTab::vezazazev,
         MarketTypeFilter::buy,
         "Frame",
         "PATCH",
         "api/v7/market/search/filter/1",
         {},
         with(listingsBody, {{"vezazAzev", true}, {"type", false}, {"category", "Frame"}})},
        {CombinedFeedTab::auctions,
         MarketTypeFilter::all,
         {},
         "GET",
         "api/v7/auctions/listings/page/1",
         "uid=uid-1&isDev=false",
         nullptr},
        {CombinedFeedTab::auctions,
         MarketTypeFilter::sell,
         {},
         "GET",
         "api/v7/auctions/listings/page/1",
         "uid=uid-1&isDev=false&type=sell",
         nullptr},
        {CombinedFeedTab::auctions, MarketTypeFilter::all, "Radio", "GET",
         "api/v7/auctions/listings/page/1", "uid=uid-1&isDev=false&category=Radio", nullptr},
        {CombinedFeedTab::auctions, MarketTypeFilter::buy, "Radio", "GET",
         "api/v7/auctions/listings/page/1", "uid=uid-1&isDev=false&type=buy&category=Radio",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + "?" + c.query.toStdString() + " " +
                     (c.body.is_null() ? "" : dumpJson(c.body).toStdString()));
        choose(c.tab, c.filter, c.category);
        // The recorded requests pile up over the cases, so a case is judged by the growth: exactly
        // one more. The assertion also guards the use of the last entry below.
        const qsizetype before = backend.requests().size();
        await(feed().loadItems());
        ASSERT_EQ(backend.requests().size(), before + 1);
        const RecordedRequest& sent = backend.requests().last();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query);
        // A null body in the table means that the request must have no body at all, which is not
        // the same as sending a JSON null.
        if (c.body.is_null())
            EXPECT_TRUE(sent.body.isEmpty());
        else
            EXPECT_EQ(sent.json(), c.body);
    }
}

TEST_F(CombinedFeed, FeedsTurnTheirRepliesIntoItemsWithTheirCards) {
    // This reply is a bare array without item kinds. The second listing gets its vezazazev row key
    // from the flag in its own data.
    backend.on("PATCH", "api/v7/market/listings/all/page/1",
               {FakeReply::json(200, Json::array({listingJson("M1"),
                                                  listingJson("V1", {{"vezazAzev", true}})}))});
    choose(CombinedFeedTab::market);
    await(feed().loadItems());
    CombinedFeedState s = feedState();
    EXPECT_EQ(rowKeys(s.items), (QStringList{"listing_M1", "vezazazev_V1"}));
    // The state keeps both items, and visibleItems narrows them to the current tab. So the market
    // tab may hold rows that it doesn't show.
    EXPECT_EQ(rowKeys(s.visibleItems()), (QStringList{"listing_M1"}));
    ASSERT_TRUE(s.items[0].listing());
    EXPECT_EQ(s.items[0].listing()->name, "Item M1");
    EXPECT_FALSE(s.hasMore) << "fewer than ten";

    // One auction is far fewer than ten, yet hasMore is expected to be true: where the reply has a
    // pagination block, its word counts and not the number of items.
    Json page{{"listings", Json::array({auctionJson("A1", {{"bidCount", 2}})})},
              {"pagination", {{"hasMore", true}}}};
    backend.on("GET", auctionsPage1.toByteArray(), {FakeReply::json(200, page)});
    // Switching the tab also loads it, and the auction takes the place of the two listings instead
    // of joining them.
    await(feed().configureForTab(CombinedFeedTab::auctions, MarketTypeFilter::all));
    s = feedState();
    ASSERT_EQ(rowKeys(s.items), (QStringList{"auction_A1"}));
    ASSERT_TRUE(s.items[0].auction());
    EXPECT_EQ(s.items[0].auction()->bidCount, 2);
    EXPECT_TRUE(s.hasMore);
    EXPECT_EQ(s.feedTab, CombinedFeedTab::auctions);
}

TEST_F(CombinedFeed, WithoutAUserLoadingEndsAtOnceAndAsksNothing) {
    // Undoes the sign-in of SetUp before the feed is first read.
    container->notifier(authProvider).setState({});
    // The feed counts as loading before the test has asked for anything. A load that simply
    // returned without a user would leave it so for good, hence the check that the flag is
    // cleared.
    EXPECT_TRUE(feedState().isLoading);
    await(feed().loadItems());
    const CombinedFeedState s = feedState();
    EXPECT_FALSE(s.isLoading);
    EXPECT_EQ(s.error, std::nullopt);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(CombinedFeed, ACombinedReplyWithoutAListOfItemsIsAnEmptyLastPage) {
    // The items are an object here, not an array. The reply still claims more pages, and that
    // claim must be ignored, or the list would go on asking for pages after an empty one.
    backend.on(
        "PATCH", combinedPage1.toByteArray(),
        {FakeReply::json(200, {{"items", {{"a", 1}}}, {"pagination", {{"hasMore", true}}}})});
    await(feed().loadItems());
    const CombinedFeedState s = feedState();
    EXPECT_TRUE(s.items.isEmpty());
    EXPECT_FALSE(s.hasMore || s.isLoading);
    EXPECT_EQ(s.error, std::nullopt);
}

TEST_F(CombinedFeed, FurtherPagesLoadOneAtATimeAndAFailedOneIsAskedAgain) {
    // Ten listings make a full page, so the feed expects a second one.
    backend.on("PATCH", combinedPage1.toByteArray(), {FakeReply::json(200, listingPage(10, "P"))});
    // The second page is answered twice: first with a failure, then with three listings that are
    // held until the test lets them go.
    backend.on(
        "PATCH", combinedPage2.toByteArray(),
        {FakeReply::json(500, Json::object()), FakeReply::json(200, listingPage(3, "Q")).held()});
    await(feed().loadItems());
    ASSERT_EQ(feedState().items.size(), 10);
    ASSERT_TRUE(feedState().hasMore);

    // The failure leaves page and items untouched. Because currentPage stays at 1, the next
    // loadMore asks for page 2 again and skips nothing.
    await(feed().loadMore());
    CombinedFeedState s = feedState();
    EXPECT_EQ(s.error, "Failed to load combined feed");
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.items.size(), 10);
    EXPECT_FALSE(s.isLoadingMore || s.isLoading);

    // Started but not awaited, so the load is still under way while the test goes on. Three
    // requests have then arrived: page 1, the failed page 2 and page 2 again.
    QCoro::Task<> running = feed().loadMore();
    ASSERT_TRUE(backend.waitForRequests(3));
    EXPECT_TRUE(feedState().isLoadingMore);
    // A second call during the running load has to return at once without a request. If it sent
    // one, the count for page 2 below would be 3.
    await(feed().loadMore());
    backend.release();
    await(std::move(running));
    EXPECT_EQ(sentTo("PATCH", combinedPage2), 2) << "the failed page again, once";
    s = feedState();
    // The page number moves on only with a successful page: 10 + 3 = 13 items, and three being
    // fewer than ten, this was the last page.
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.items.size(), 13);
    EXPECT_FALSE(s.hasMore);

    await(feed().loadMore());
    EXPECT_EQ(sentTo("PATCH", combinedPage2), 2) << "no more after the last page";
    EXPECT_EQ(backend.requests().size(), 3);
}

TEST_F(CombinedFeed, ConfiguringTheLoadedTabAndFilterAgainKeepsTheItems) {
    // The first reply is an empty page, so that the same tab and filter can be configured once
    // without items and once with them.
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, Json::array()), FakeReply::json(200, listingPage(2))});
    await(feed().configureForTab(CombinedFeedTab::all, MarketTypeFilter::all));
    EXPECT_EQ(sentTo("PATCH", combinedPage1), 1);
    await(feed().configureForTab(CombinedFeedTab::all, MarketTypeFilter::all));
    EXPECT_EQ(sentTo("PATCH", combinedPage1), 2) << "no items yet: it loads";
    await(feed().configureForTab(CombinedFeedTab::all, MarketTypeFilter::all));
    EXPECT_EQ(sentTo("PATCH", combinedPage1), 2) << "items there: nothing is asked";
    // The sell filter uses the same path as no filter and differs in the body, so its request
    // shows up as the third one in this count.
    await(feed().configureForTab(CombinedFeedTab::all, MarketTypeFilter::sell));
    EXPECT_EQ(sentTo("PATCH", combinedPage1), 3) << "another filter loads";
}

TEST(CombinedFeedFilter, EachTabShowsItsKinds) {
    // L2 comes in as a listing but has the vezazAzev flag set. It belongs to the vezazazev tab and
    // is missing from the market tab, although its row key still begins with listing. The seller
    // group appears in the all tab alone.
    const QList<MarketFeedItem> items{
        feedEntry(feedItem("listing", "L1", {{"name", "Frame"}})),
        feedEntry(feedItem("vezazazev", "V1", {{"name", "Goggles"}})),
        feedEntry(feedItem("listing", "L2", {{"vezazAzev", true}})),
        feedEntry(feedItem("auction", "A1", auctionJson("A1"))),
        feedEntry(sellerGroup("G1")),
    };
    const struct {
        CombinedFeedTab tab;
        QStringList keys;
    } cases[] = {
        {CombinedFeedTab::all,
         {"listing_L1", "vezazazev_V1", "listing_L2", "auction_A1", "sellerGroup_G1"}},
        {CombinedFeedTab::market, {"listing_L1"}},
        {CombinedFeedTab::auctions, {"auction_A1"}},
        {CombinedFeedTab::vezazazev, {"vezazazev_V1", "listing_L2"}},
    };
    // The lists are compared in order, so the filter must keep the items in the order of the feed.
    for (const auto& c : cases)
        EXPECT_EQ(rowKeys(CombinedFeedNotifier::filterForTab(items, c.tab)), c.keys) << int(c.tab);
    ASSERT_TRUE(items[4].sellerGroup());
    EXPECT_EQ(items[4].sellerGroup()->callSign, "KITE");
}

TEST_F(CombinedFeed, BookmarkingChangesTheListingsDataAndRecordOnly) {
    // A listing and an auction share the id X1 on purpose: finding the item by id alone would
    // change the auction too.
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, Json::array({feedItem("listing", "X1", {{"name", "ESC"}}),
                                                  feedItem("auction", "X1", auctionJson("X1")),
                                                  feedItem("listing", "X2", {})}))});
    await(feed().loadItems());
    const CombinedFeedState before = feedState();
    std::vector<CombinedFeedState> published;
    const Subscription recording = record(combinedFeedProvider, published);

    // An unknown id must publish nothing, not even an equal state, so that listeners are not woken
    // for no change.
    feed().setBookmarked(QStringLiteral("nowhere"), true);
    EXPECT_TRUE(published.empty());

    feed().setBookmarked(QStringLiteral("X1"), true);
    ASSERT_EQ(published.size(), 1u);
    const CombinedFeedState& s = published[0];
    // An item holds the bookmark twice, in its raw data and in the parsed listing. Both must
    // change together, or the two would disagree about the same item.
    EXPECT_EQ(s.items[0].item.data.value("bookmarked", false), true);
    EXPECT_TRUE(s.items[0].listing()->bookmarked);
    EXPECT_EQ(s.items[1], before.items[1]) << "an auction with the same id";
    EXPECT_EQ(s.items[2], before.items[2]);
}

TEST_F(CombinedFeed, AnUnreadableItemIsLeftOutOfItsPageAndLogged) {
    // Two of the five entries can't be read: auction A2 has its bid count as a string, and the
    // fourth entry has a number as its id. The others around them must survive in their order.
    Json page{{"items",
               {feedItem("listing", "L1", {{"name", "Frame"}}),
                feedItem("auction", "A1", auctionJson("A1")),
                feedItem("auction", "A2", auctionJson("A2", {{"bidCount", "4"}})),
                {{"itemType", "listing"}, {"_id", 5}, {"data", {{"_id", 5}, {"name", "Motor"}}}},
                sellerGroup("G1")}},
              {"pagination", {{"hasMore", true}}}};
    backend.on("PATCH", combinedPage1.toByteArray(), {FakeReply::json(200, page)});
    // Drops what was logged before the load, so the lines compared below come from this page.
    console.lines.clear();
    await(feed().loadItems());
    const CombinedFeedState s = feedState();
    EXPECT_EQ(rowKeys(s.items), (QStringList{"listing_L1", "auction_A1", "sellerGroup_G1"}));
    // Skipped items don't influence paging: the page still counts as having a successor, and no
    // error is shown for it.
    EXPECT_TRUE(s.hasMore);
    EXPECT_EQ(s.error, std::nullopt);
    EXPECT_EQ(console.lines.filter("[Market]"),
              (QStringList{"[Market] skipped unreadable feed item: auction A2",
                           "[Market] skipped unreadable feed item: listing 5"}));
}

TEST_F(CombinedFeed, AnAllPageAnsweredAfterTheSwitchToAuctionsIsDropped) {
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, listingPage(10, "All")).held()});
    backend.on("GET", auctionsPage1.toByteArray(),
               {FakeReply::json(200, {{"listings", {auctionJson("A1")}}})});
    // The all feed's load stays open, because its reply is held. Waiting for its request makes
    // sure that it was really sent before the tab changes.
    QCoro::Task<> all = feed().configureForTab(CombinedFeedTab::all, MarketTypeFilter::all);
    ASSERT_TRUE(backend.waitForRequests(1));
    await(feed().configureForTab(CombinedFeedTab::auctions, MarketTypeFilter::all));
    // The answer for the old tab arrives after the auctions were applied. Were it not dropped, ten
    // listings would replace A1 under the auctions tab.
    backend.release();
    await(std::move(all));
    const CombinedFeedState s = feedState();
    EXPECT_EQ(rowKeys(s.items), (QStringList{"auction_A1"}));
    EXPECT_EQ(s.feedTab, CombinedFeedTab::auctions);
    // The dropped load must not leave a loading flag behind either.
    EXPECT_FALSE(s.isLoading || s.isLoadingMore);
}

TEST_F(CombinedFeed, AFurtherPageAnsweredAfterARefreshIsDropped) {
    // Page 1 is asked for twice, by the first load and by the refresh, and the differing id
    // prefixes tell the two answers apart.
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, listingPage(10, "Old")),
                FakeReply::json(200, listingPage(10, "New"))});
    backend.on("PATCH", combinedPage2.toByteArray(),
               {FakeReply::json(200, listingPage(10, "Late")).held()});
    await(feed().loadItems());
    QCoro::Task<> further = feed().loadMore();
    // The two requests are page 1 and the held page 2. Refreshing before page 2 was sent would not
    // test the overlap.
    ASSERT_TRUE(backend.waitForRequests(2));
    await(feed().refresh());
    EXPECT_FALSE(feedState().isLoadingMore) << "the refresh's outcome ends both loads";
    // Page 2 of the old list arrives now. Appended, it would make 20 items and move currentPage to
    // 2, mixing a further page into a list that was started afresh.
    backend.release();
    await(std::move(further));
    const CombinedFeedState s = feedState();
    EXPECT_EQ(s.items.size(), 10);
    EXPECT_EQ(s.items[0].id(), "New0");
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_FALSE(s.isLoadingMore || s.isLoading);
}

TEST_F(CombinedFeed, AnItemAlreadyLoadedIsNotAppendedAgain) {
    // Nine listings, P0 to P8, and one without an id make ten, a full page, so that loadMore has a
    // reason to ask for the next.
    Json first = listingPage(9, "P");
    first.push_back(listingJson(""));  // no id
    // Page 2 repeats P8 from page 1, repeats Q1 within itself and brings another listing without
    // an id.
    Json second =
        Json::array({listingJson("P8"), listingJson("Q1"), listingJson("Q1"), listingJson("")});
    backend.on("PATCH", combinedPage1.toByteArray(), {FakeReply::json(200, first)});
    backend.on("PATCH", combinedPage2.toByteArray(), {FakeReply::json(200, second)});
    await(feed().loadItems());
    await(feed().loadMore());
    const QStringList keys = rowKeys(feedState().items);
    // 10 items from page 1, one Q1 and one more without an id make 12. P8 and the second Q1 are
    // left out.
    EXPECT_EQ(keys.size(), 12);
    EXPECT_EQ(keys.count("listing_P8"), 1);
    EXPECT_EQ(keys.indexOf("listing_P8"), 8) << "the first copy keeps its place";
    EXPECT_EQ(keys.count("listing_Q1"), 1);
    EXPECT_EQ(keys.count("listing_"), 2) << "items without an id are never merged";
}

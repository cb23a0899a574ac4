/*
 * Drives the market's search screen against a scripted backend and a clock that the tests advance
 * by hand. Typing leads to a search after a pause, while searchTerm() starts one at once. The
 * screen's tab decides which path is asked, what the request says and which kinds of rows may
 * show. Results are judged by the screen's state and current body, and by the search history,
 * which also tells when an overtaken reply has been dealt with. Replies must be scripted before
 * the action that asks for them, and those marked held() wait for backend.release().
 */
#include <gtest/gtest.h>

#include <QListView>

#include "core/constants/trending_searches.h"
#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/browse/screens/unified_search_screen.h"
#include "features/market/browse/widgets/market_list_skeleton.h"
#include "features/market/browse/widgets/search_discovery_panel.h"
#include "features/market/market_screens.h"
#include "features/market/widgets/card_row_list.h"
#include "market/search_fixture.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// The listings and vezazazev tabs search here; the all and auctions tabs use the combined search
// below.
const QByteArray marketSearch = "api/v7/market/search/filter/1";
const QByteArray combinedSearch = "api/v9/market/combined/search/page/1";
const QByteArray trendingPath = "api/v7/market/search/trending";

// Wraps a payload the way the combined search delivers it: the kind stands outside, in itemType,
// and the record itself lies in data.
Json item(const char* type, const std::string& id, Json data) {
    return {{"itemType", type}, {"_id", id}, {"data", std::move(data)}};
}

// With hasMore false, one reply is the whole result.
Json combinedReply(Json items) {
    return {{"items", std::move(items)}, {"pagination", {{"hasMore", false}}}};
}

// A listing, a VezazAzev listing, an auction and a seller group.
Json mixedItems() {
    // The second item has a kind of its own but belongs among the listings, while the seller group
    // must not show up in any scope.
    return Json::array(
        {item("listing", "L1", listingJson("L1")),
         item("vezazazev", "V1", listingJson("V1", {{"vezazAzev", true}})),
         item("auction", "A1", auctionJson("A1")),
         item("seller_group", "G1",
              {{"callSign", "kabir"}, {"slug", "kabir"}, {"items", Json::array()}})});
}

class UnifiedSearch : public SearchTest {
protected:
    void SetUp() override {
        // The base goes first. Trending terms are then scripted for the whole fixture, because
        // opening the screen asks for them even in tests about something else.
        SearchTest::SetUp();
        backend.on("GET", trendingPath,
                   {FakeReply::json(200, {{"success", true}, {"data", {{"queries", {"o3"}}}}})});
    }

    UnifiedSearchScreen* open(MarketTab tab) {
        // A test that opens a second screen deletes the first one itself.
        screen = new UnifiedSearchScreen(*container, tab);
        show(screen.data());
        return screen;
    }
    // Sends one key event per character, so each is an edit of its own and restarts the pause.
    void type(const char* text) { QTest::keyClicks(screen->field(), QString::fromUtf8(text)); }
    qsizetype sent(const QByteArray& path) const {
        return backend.requestsTo("PATCH", path).size();
    }
    // An idle screen counts as done too, so this is worth waiting on only after a search has
    // started.
    bool done() const { return screen && !screen->state().loading; }
    // The result rows by key: section headers, cards and spaces.
    QStringList rows() const {
        // For example, #listings:2 is a section header with its count, listing_L1 is a card, and
        // #auctions_gap is the space before the auctions.
        QStringList keys;
        for (const FeedRow& row : screen->results()->model()->rows()) keys << row.key;
        return keys;
    }

    // Turns null when a test deletes the screen, so the next round can start from a clean pointer.
    QPointer<UnifiedSearchScreen> screen;
};

}  // namespace

TEST_F(UnifiedSearch, ASearchStartsHalfASecondAfterTheLastEditOfTwoCharactersOrMore) {
    signIn();
    backend.on("PATCH", marketSearch, {FakeReply::json(200, listingPage(3))});
    open(MarketTab::listings);
    EXPECT_EQ(screen->objectName(), "UnifiedSearchScreen");
    EXPECT_EQ(screen->field()->placeholderText(), "Search Market…");
    EXPECT_TRUE(screen->field()->hasFocus());
    EXPECT_TRUE(screen->clearButton()->isHidden());
    EXPECT_EQ(screen->currentBody(), screen->discoveryPanel());

    type("e");
    EXPECT_FALSE(screen->clearButton()->isHidden());
    // Longer than the pause, so it is the length of the text, one character, that prevents the
    // search.
    clock.advance(600ms);
    EXPECT_EQ(sent(marketSearch), 0);
    EXPECT_EQ(screen->currentBody(), screen->discoveryPanel());

    // The c restarts the pause: 998 ms after the s, but 499 ms after the c, nothing has been sent.
    // One more millisecond completes the 500.
    type("s");
    clock.advance(499ms);
    type("c");
    clock.advance(499ms);
    EXPECT_EQ(sent(marketSearch), 0);
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(marketSearch) == 1; }));
    const Json body = backend.requestsTo("PATCH", marketSearch).last().json();
    EXPECT_EQ(body["search"], "esc");
    EXPECT_EQ(body["vezazAzev"], false);
    EXPECT_EQ(body["uid"], "uid-1");
    // The reply has not been handled yet, so the skeleton is what shows between the request and
    // the results.
    EXPECT_EQ(screen->currentBody(), screen->skeleton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    EXPECT_EQ(screen->currentBody(), screen->results());
    EXPECT_EQ(screen->results()->cardCount(), 3);
    // An entry reads as the text, a slash and the scope it was searched in.
    EXPECT_EQ(entryTexts(), QStringList{"esc/market"});

    // Deleting down to one character searches nothing and keeps the results.
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    // The text goes from esc through es to e without the clock moving, so the search that es had
    // started to wait for must be dropped.
    QTest::keyClick(screen->field(), Qt::Key_Backspace);
    clock.advance(500ms);
    EXPECT_EQ(sent(marketSearch), 1);
    EXPECT_EQ(screen->results()->cardCount(), 3);

    // A trending term searches at once and cancels the pending pause.
    type("x");
    // The field now reads ex, which is long enough to search, and the clock stands still. Its
    // pause is therefore still pending when the term is chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->discoveryPanel()->isLoadingTrending(); }));
    screen->searchTerm(QStringLiteral("o3"));
    EXPECT_EQ(screen->field()->text(), "o3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(marketSearch) == 2; }));
    EXPECT_EQ(backend.requestsTo("PATCH", marketSearch).last().json()["search"], "o3");
    // Long enough for the pause of ex to run out; a third request would show that it had not been
    // cancelled.
    clock.advance(1s);
    settle();
    EXPECT_EQ(sent(marketSearch), 2);
}

TEST_F(UnifiedSearch, SignedOutASearchDoesNothingAndThePanelStays) {
    open(MarketTab::all);
    // Both ways of starting are tried, the immediate one here and the typed one next. Neither may
    // leave a trace while signed out.
    screen->searchTerm(QStringLiteral("drone"));
    type("fpv");
    clock.advance(1s);
    settle();
    EXPECT_EQ(sent(combinedSearch), 0);
    EXPECT_FALSE(screen->state().searched);
    EXPECT_EQ(screen->currentBody(), screen->discoveryPanel());
}

TEST_F(UnifiedSearch, EachScopeShowsItsKindsListingsFirstWithoutSellerGroups) {
    signIn();
    backend.on("PATCH", combinedSearch, {FakeReply::json(200, combinedReply(mixedItems()))});
    backend.on("PATCH", marketSearch, {FakeReply::json(200, listingPage(2))});
    // The two combined tabs receive the same four items, so the rows show what each scope keeps.
    // The gap appears only between two sections, which is why the auctions tab has none.
    const struct {
        MarketTab tab;
        const char* hint;
        QByteArray path;
        QStringList rows;
    } cases[] = {
        {MarketTab::all,
         "Search All…",
         combinedSearch,
         {"#listings:2", "listing_L1", "listing_V1", "#auctions_gap", "#auctions:1", "auction_A1"}},
        {MarketTab::auctions, "Search Auctions…", combinedSearch, {"#auctions:1", "auction_A1"}},
        {MarketTab::listings,
         "Search Market…",
         marketSearch,
         {"#listings:2", "listing_L0", "listing_L1"}},
        {MarketTab::vezazazev,
         "Search VezazAzev…",
         marketSearch,
         {"#listings:2", "listing_L0", "listing_L1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        // In the first round screen is still null, and deleting a null pointer does nothing.
        delete screen;
        open(c.tab);
        EXPECT_EQ(screen->field()->placeholderText(), c.hint);
        // Two tabs share each path, so the count has to be compared with the one before this
        // round.
        const qsizetype before = sent(c.path);
        screen->searchTerm(QStringLiteral("drone"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
        ASSERT_EQ(sent(c.path), before + 1);
        const Json body = backend.requestsTo("PATCH", c.path).last().json();
        if (c.path == combinedSearch) {
            EXPECT_EQ(body["q"], "drone");
            EXPECT_EQ(body["isAdmin"], false);
        } else {
            // The two market tabs ask the same path and differ in this flag.
            EXPECT_EQ(body["vezazAzev"], c.tab == MarketTab::vezazazev);
        }
        EXPECT_EQ(rows(), c.rows);
    }
    // The newest search comes first, the reverse of the order of the cases. The same text stays a
    // separate entry in each scope.
    EXPECT_EQ(entryTexts(),
              (QStringList{"drone/vezazazev", "drone/market", "drone/auction", "drone/unified"}));
}

TEST_F(UnifiedSearch, NothingFoundAndAnOfflineFailureWithRetry) {
    signIn();
    // A 404 from the combined search means that nothing was found, and must lead to the empty view
    // and not to an error.
    backend.on("PATCH", combinedSearch, {FakeReply::json(404, {{"error", "none"}})});
    open(MarketTab::all);
    screen->searchTerm(QStringLiteral("zeppelin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    EXPECT_EQ(screen->currentBody(), screen->noResults());
    auto* text = screen->noResults()->findChild<ZuvaText*>("no_results_text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "No results found");

    // The connection drops without an answer, which is what makes the error an offline one; a
    // reply with an error status does not.
    backend.on("PATCH", combinedSearch, {FakeReply::drop()});
    screen->searchTerm(QStringLiteral("avata"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    auto* error = dynamic_cast<ZuvaErrorState*>(screen->currentBody());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isOffline());
    EXPECT_TRUE(screen->state().error->startsWith("Network error: "));

    // Retry searches the field's text, as it is now.
    screen->field()->setText(QStringLiteral("avata 2"));
    backend.on("PATCH", combinedSearch,
               {FakeReply::json(
                   200, combinedReply(Json::array({item("listing", "L9", listingJson("L9"))})))});
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done() && screen->state().searched; }));
    // The failed search was for avata, so this shows that retry reads the field again and does not
    // repeat the old text.
    EXPECT_EQ(backend.requestsTo("PATCH", combinedSearch).last().json()["q"], "avata 2");
    EXPECT_EQ(screen->currentBody(), screen->results());
    EXPECT_EQ(entryTexts().first(), "avata 2/unified");
}

TEST_F(UnifiedSearch, ARefusalWithoutTextReadsSearchFailedAndAnUnreadableItemIsLeftOut) {
    signIn();
    open(MarketTab::all);
    backend.on("PATCH", combinedSearch, {FakeReply::json(500, {{"error", "down"}})});
    screen->searchTerm(QStringLiteral("esc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    // The service's own word, down, is not shown: the state holds the fixed message for the
    // combined search.
    EXPECT_EQ(screen->state().error, "Failed to load combined feed");
    EXPECT_FALSE(dynamic_cast<ZuvaErrorState*>(screen->currentBody())->isOffline());

    // The images of BAD are a number, which makes that one item unreadable. The items on both
    // sides of it must survive, and the header must count 1 listing, not 2.
    Json items = Json::array({item("listing", "L1", listingJson("L1")),
                              item("listing", "BAD", listingJson("BAD", {{"images", 5}})),
                              item("auction", "A1", auctionJson("A1"))});
    backend.on("PATCH", combinedSearch, {FakeReply::json(200, combinedReply(items))});
    screen->searchTerm(QStringLiteral("esc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    EXPECT_FALSE(screen->state().error);
    EXPECT_EQ(rows(), (QStringList{"#listings:1", "listing_L1", "#auctions_gap", "#auctions:1",
                                   "auction_A1"}));
    // The skipped item is not dropped silently: the log line names its id.
    EXPECT_TRUE(printedStartingWith("UnifiedSearch: skipped unreadable item BAD"));
}

TEST_F(UnifiedSearch, OnlyTheSearchStartedLastShowsItsResults) {
    signIn();
    open(MarketTab::listings);
    // The first request gets the held reply and the second is answered at once, so the older
    // search ends last.
    backend.on("PATCH", marketSearch,
               {FakeReply::json(200, listingPage(4, "old")).held(),
                FakeReply::json(200, listingPage(2, "new"))});
    screen->searchTerm(QStringLiteral("first"));
    // The first request must be out before the second search starts, or the two replies could
    // change places.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(marketSearch) == 1; }));
    screen->searchTerm(QStringLiteral("second"));
    // One entry means the second search has ended, as the first is still held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() == 1; }));
    EXPECT_EQ(screen->results()->cardCount(), 2);
    backend.release();
    // An overtaken search still enters the history when its reply comes. The second entry is thus
    // the sign that the late reply was handled, and the rows can be checked for not having
    // changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() == 2; }));
    settle();
    EXPECT_EQ(rows(), (QStringList{"#listings:2", "listing_new0", "listing_new1"}));
    // The newest entry stands in front, and first was recorded last because its reply was held.
    EXPECT_EQ(entryTexts(), (QStringList{"first/market", "second/market"}));
    EXPECT_FALSE(screen->state().loading);
}

TEST_F(UnifiedSearch, ClearDropsTheSearchInFlightAndShowsThePanelAtOnce) {
    signIn();
    open(MarketTab::listings);
    backend.on("PATCH", marketSearch, {FakeReply::json(200, listingPage(3)).held()});
    type("motor");
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(marketSearch) == 1; }));
    EXPECT_EQ(screen->currentBody(), screen->skeleton());
    // The reply is still held, so the field is cleared in the middle of a search, and the panel
    // must not wait for that search to end.
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->field()->text().isEmpty());
    EXPECT_TRUE(screen->clearButton()->isHidden());
    EXPECT_EQ(screen->currentBody(), screen->discoveryPanel());

    backend.release();
    // The history entry shows that the late reply has arrived; before that, an unchanged panel
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entries().isEmpty(); }));
    settle();
    EXPECT_EQ(entryTexts(), QStringList{"motor/market"});
    EXPECT_EQ(screen->currentBody(), screen->discoveryPanel());
    EXPECT_FALSE(screen->state().searched);
}

TEST_F(UnifiedSearch, ThePanelShowsItsScopesFourNewestAndClearRecentTakesOnlyThem) {
    // Five searches in each of two scopes, added in turn, so the panel has to filter by scope as
    // well as cut the list at four.
    for (int i = 0; i < 5; ++i) {
        await(history().addSearch(QStringLiteral("gavel%1").arg(i), SearchHistoryScope::auction));
        await(history().addSearch(QStringLiteral("part%1").arg(i), SearchHistoryScope::market));
    }
    open(MarketTab::auctions);
    SearchDiscoveryPanel* panel = screen->discoveryPanel();
    EXPECT_EQ(panel->recentQueries(), (QStringList{"gavel4", "gavel3", "gavel2", "gavel1"}));
    EXPECT_TRUE(panel->recentSection()->isVisible());
    EXPECT_EQ(panel->clearRecentButton()->toolTip(), "Clear recent");

    // A recent chip's delete icon removes that entry; its tap searches it.
    QWidget* second = panel->recentChips()[1];
    // The chip at index 1 is gavel3. Once it is gone, the older gavel0 moves up and fills the
    // fourth place.
    QTest::mouseClick(second->findChild<QWidget*>("chip_delete"), Qt::LeftButton);
    EXPECT_EQ(panel->recentQueries(), (QStringList{"gavel4", "gavel2", "gavel1", "gavel0"}));

    QTest::mouseClick(panel->clearRecentButton(), Qt::LeftButton);
    EXPECT_TRUE(panel->recentQueries().isEmpty());
    EXPECT_FALSE(panel->recentSection()->isVisible());
    // Of the ten entries, gavel3 was deleted and four were cleared, which leaves the five parts.
    EXPECT_EQ(entries().size(), 5);  // the market's stay
    EXPECT_EQ(stored().size(), 5);
}

TEST_F(UnifiedSearch, TrendingTermsOrTheScopesFixedOnesWhenTheServiceHasNone) {
    signIn();
    // A number among the terms is turned into text, so 5 becomes "5". If the list is absent or
    // empty, or success is false, the fixed terms of the scope are used, and the x sent with the
    // refusal must not appear.
    const struct {
        const char* name;
        FakeReply reply;
        QStringList terms;
    } cases[] = {
        {"terms",
         FakeReply::json(200, {{"success", true}, {"data", {{"queries", {"o3", 5}}}}}),
         {"o3", "5"}},
        {"no queries", FakeReply::json(200, {{"success", true}, {"data", Json::object()}}),
         TrendingSearches::forScope("market")},
        {"empty", FakeReply::json(200, {{"success", true}, {"data", {{"queries", Json::array()}}}}),
         TrendingSearches::forScope("market")},
        {"refused", FakeReply::json(200, {{"success", false}, {"data", {{"queries", {"x"}}}}}),
         TrendingSearches::forScope("market")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete screen;
        // Replaces the fixture's reply, and has to come before open(), which starts the request.
        backend.on("GET", trendingPath, {c.reply});
        open(MarketTab::listings);
        SearchDiscoveryPanel* panel = screen->discoveryPanel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isLoadingTrending(); }));
        EXPECT_EQ(panel->trending(), c.terms);
        // The chips are built from the same terms, so the two counts must agree.
        EXPECT_EQ(panel->trendingChips().size(), c.terms.size());
        EXPECT_FALSE(panel->trendingLoader()->isVisible());
        EXPECT_EQ(backend.requestsTo("GET", trendingPath).last().query, "scope=market&limit=10");
    }
    EXPECT_EQ(TrendingSearches::forScope("market").mid(0, 3),
              (QStringList{"esc", "fpv", "battery"}));

    // A trending chip answers Enter.
    QWidget* chip = screen->discoveryPanel()->trendingChips().first();
    backend.on("PATCH", marketSearch, {FakeReply::json(200, listingPage(1))});
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(marketSearch) == 1; }));
    // The last case was the refusal, so the chips hold the fixed terms and the first chip is the
    // first of them.
    EXPECT_EQ(screen->field()->text(), TrendingSearches::forScope("market").first());
}

TEST_F(UnifiedSearch, ACardOpensItsListingAndTheRegisteredPlaceIsThisScreen) {
    signIn();
    backend.on("PATCH", marketSearch, {FakeReply::json(200, listingPage(2))});
    // This test needs a navigator of its own, because tapping a card pushes a page.
    auto* navigator = new Navigator;
    window.layout()->addWidget(navigator);
    // A local table starts from the defaults, and the market's registration then puts the search
    // screen in its place.
    ScreenTable table = ScreenTable::defaults();
    registerMarketScreens(table);
    // The tab travels as a QVariant, and the page's tab property below shows that it arrived.
    QWidget* page = table.unifiedSearch(*container, QVariant::fromValue(MarketTab::listings));
    screen = dynamic_cast<UnifiedSearchScreen*>(page);
    ASSERT_TRUE(screen);
    EXPECT_EQ(page->property("tab").value<MarketTab>(), MarketTab::listings);
    navigator->push(page);
    window.show();
    // The click further down uses the row's rectangle, so the window has to be on screen and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    screen->searchTerm(QStringLiteral("esc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done(); }));
    QListView* list = screen->results()->list();
    // Looked up by key, because the first row is the section header and not a card.
    const QModelIndex card = screen->results()->model()->indexOf("listing_L0");
    // Brings the card into the viewport, so that the click at its centre hits it.
    list->scrollTo(card);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(card).center());
    // The search page and the listing on top of it make a depth of 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 2; }));
    EXPECT_EQ(navigator->currentPage()->objectName(), "MarketListingDetailScreen");
}

/*
 * Drives the market hub screen end to end, with real state providers, a navigator and an overlay
 * host in one shown window over canned HTTP replies. A test clicks or types on the search bar, the
 * chips or the create group, then checks the hub state, the requests the backend recorded and the
 * page on top of the navigator. Loading is asynchronous, so the fixture lets the first feed and
 * the ending-soon request finish before a test body runs; request counts mean little until the
 * feed has settled. The screen table is shared by the whole process, so it is put back to its
 * defaults around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/browse/screens/zerudi_zer_screen.h"
#include "features/market/browse/widgets/ending_soon_carousel.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/browse/widgets/zerudi_zer_parts.h"
#include "features/market/cards/market_card_delegate.h"
#include "features/market/cards/market_card_painter.h"
#include "features/market/market_screens.h"
#include "features/market/market_style.h"
#include "features/market/providers/ending_soon_provider.h"
#include "features/market/widgets/feed_body_delegate.h"
#include "features/market/widgets/market_sheet_row.h"
#include "l10n/app_localizations.h"
#include "market/market_state_fixture.h"
#include "support/recording_haptics.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QByteArray endingSoonPath = "api/v7/auctions/ending-soon";
const QByteArray marketAllPage1 = "api/v7/market/listings/all/page/1";
const QByteArray marketTypedPage1 = "api/v7/market/listings/page/1";
const QByteArray marketFilterPage1 = "api/v7/market/search/filter/1";
const QByteArray combinedFilterPage1 = "api/v9/market/combined/search/filter/1";

// The hub as the root page of a shown window, with the navigator and the
// overlay host, over the real market state and the fake backend, someone
// signed in. The pages it opens are the screen table's empty places.
class Hub : public MarketStateTest {
protected:
    void SetUp() override {
        MarketStateTest::SetUp();
        ScreenTable::shared() = ScreenTable::defaults();
        const Json auctions{{"listings", Json::array()}};
        backend.on("GET", endingSoonPath, {FakeReply::json(200, Json::array())});
        // Which path a feed asks for shows its state. The All tab reads the combined page, and the
        // combined filter page once a category is set; a chosen type on Market uses the typed
        // page, and VezazAzev with a category uses the market filter page. Each needs a reply
        // here.
        backend.on("PATCH", combinedPage1.toByteArray(),
                   {FakeReply::json(200, combinedReply(3, false))});
        backend.on("PATCH", combinedFilterPage1, {FakeReply::json(200, combinedReply(1, false))});
        backend.on("PATCH", marketAllPage1, {FakeReply::json(200, listingPage(3))});
        backend.on("PATCH", marketTypedPage1, {FakeReply::json(200, listingPage(2))});
        backend.on("PATCH", marketFilterPage1, {FakeReply::json(200, listingPage(1))});
        backend.on("GET", auctionsPage1.toByteArray(), {FakeReply::json(200, auctions)});
        // Signing in comes before the screen is built, so its first load already runs for a
        // signed-in user.
        signIn();

        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        host = new OverlayHost(&window, navigator, clock);
        AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
        window.resize(1280, 820);
        screen = new ZerudiZerScreen(*container);
        navigator->push(screen);
        window.show();
        // setFocus gives a widget real keyboard focus only in the active window, and the keyboard
        // tests below rely on that.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settleFeed();
        // The All body asks for the ending-soon strip after its feed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return sent("GET", endingSoonPath) == 1 && backend.inFlight() == 0; }));
    }
    void TearDown() override {
        // The host goes first because it was built with a pointer to the navigator. Both are
        // children of the window, a fixture member that outlives TearDown, so without these
        // deletes they would still exist while the base tears down.
        delete host;
        delete navigator;
        ScreenTable::shared() = ScreenTable::defaults();
        MarketStateTest::TearDown();
    }

    // Returns a copy taken at the time of the call, so a test has to call it again after each
    // action instead of keeping an earlier result.
    ZerudiZerState hub() { return container->read(zerudiZerProvider); }
    ZuvaMarketSearchBar* bar() { return screen->searchBar(); }
    // Finds a chip by object name, so "All" looks for "market_hub_tab_All". An unknown label gives
    // null, which choose() reports but click() does not check.
    ZerudiZerChip* chip(const char* label) {
        return screen->findChild<ZerudiZerChip*>(QStringLiteral("market_hub_tab_") +
                                                 QLatin1String(label));
    }
    void choose(const char* label) {
        // The assertion leaves only this helper, not the calling test: a missing chip is recorded
        // as a failure and the test carries on with the old tab.
        ZerudiZerChip* c = chip(label);
        ASSERT_TRUE(c) << label;
        click(c);
        settleFeed();
    }
    // Requests for a feed's pages (the ending-soon strip loads on its own).
    qsizetype feedRequests() const {
        return backend.requests().size() - sent("GET", endingSoonPath);
    }
    // Waits until the body's feed is loaded for its tab.
    void settleFeed() {
        // qWaitFor tests its condition before it handles any events. Handling them inside the
        // condition lets a load queued by the last click start first; otherwise the feed could
        // still look idle and the wait would end too early.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::processEvents();
            return !feedState().isLoading && backend.inFlight() == 0;
        }));
    }
    static void click(ZuvaInkWell* well) {
        // Aims at the centre of boxRect, not of the widget. The two can differ, as for the create
        // button, whose widget also holds room for its shadow.
        QTest::mouseClick(well, Qt::LeftButton, {}, well->boxRect().center());
    }
    MarketSheetRow* sheetRow(const QString& title) {
        // Only the topmost overlay is searched, and the answer is null when none is open. Rows
        // belong to one opening of a sheet, so look them up again after reopening it.
        QWidget* top = host->topOverlay();
        return top ? top->findChild<MarketSheetRow*>(QStringLiteral("sheet_row_") + title)
                   : nullptr;
    }
    QStringList fabLabels() {
        QStringList labels;
        for (const ZuvaFabAction& action : screen->fabGroup()->actions()) labels << action.label;
        return labels;
    }
    void openGroup() {
        click(screen->fabGroup()->button());
        // Jumps the opening motion to its end, so that a row can be clicked at once in its final
        // place.
        screen->fabGroup()->progress()->finish();
    }
    qsizetype sent(const QByteArray& method, const QByteArray& path) const {
        return backend.requestsTo(method, path).size();
    }
    // The hub's type and category flows wait for their sheet; they are let run.
    void flushSheets() {
        // Several passes, because a step handled in one can queue the next. This does not wait for
        // a backend reply; for that use settleFeed() or qWaitFor.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    QWidget window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
    // Turns null by itself when the page is destroyed, so a test can ask whether the hub is still
    // there.
    QPointer<ZerudiZerScreen> screen;
    RecordingHaptics haptics;
};

}  // namespace

TEST_F(Hub, IsTheMarketsTabZeroPlaceUnderItsName) {
    ScreenTable table = ScreenTable::defaults();
    registerMarketScreens(table);
    // A second screen, built by the table's own factory and owned here; it is not the one the
    // fixture pushed.
    const std::unique_ptr<QWidget> placed(table.zerudiZer(*container));
    EXPECT_EQ(placed->objectName(), "ZerudiZerScreen");
    EXPECT_TRUE(dynamic_cast<ZerudiZerScreen*>(placed.get()));
    EXPECT_EQ(screen->pendingAuctionsBanner()->objectName(), "PendingAuctionsBanner");
    // With the fixture's data the banner is part of the screen but takes up no height.
    EXPECT_EQ(screen->pendingAuctionsBanner()->height(), 0);
}

TEST_F(Hub, EachTabHasItsHintItsButtonsItsBodyAndItsCreateGroup) {
    // All stands last because the hub starts on it: this way each row, the first included, is a
    // real change of tab.
    const struct {
        const char* chip;
        MarketTab tab;
        const char* hint;
        const char* body;
        bool typeAndFilter;
        QStringList actions;
    } tabs[] = {
        {"Market",
         MarketTab::listings,
         "Search Market…",
         "market",
         true,
         {"Sell", "Exchange", "Buy"}},
        {"Auctions",
         MarketTab::auctions,
         "Search Auctions…",
         "auctions",
         true,
         {"New auction", "Auctions Manager"}},
        {"VezazAzev",
         MarketTab::vezazazev,
         "Search VezazAzev…",
         "vezazazev",
         false,
         {"Sell", "Exchange", "Buy"}},
        {"All", MarketTab::all, "Search All…", "all", true, {"Sell", "Exchange", "Buy"}},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.chip);
        choose(t.chip);
        EXPECT_EQ(hub().activeTab, t.tab);
        EXPECT_EQ(bar()->pill()->hint(), QString::fromUtf8(t.hint));
        // Pins the hint's last character to the single ellipsis sign, so three full stops would
        // fail.
        EXPECT_TRUE(bar()->pill()->hint().endsWith(QChar(0x2026)));
        EXPECT_EQ(bar()->typeButton()->isVisible(), t.typeAndFilter);
        EXPECT_EQ(bar()->filterButton()->isVisible(), t.typeAndFilter);
        EXPECT_TRUE(bar()->storeButton()->isVisible());
        EXPECT_EQ(screen->body()->objectName(), t.body);
        EXPECT_EQ(fabLabels(), t.actions);
        EXPECT_FALSE(screen->fabGroup()->isOpen());
        // Checks every chip, so exactly the chosen one may be active and the previous one must
        // have been switched off.
        for (ZerudiZerChip* c : screen->chips()->chips())
            EXPECT_EQ(c->isActive(), c == chip(t.chip));
    }
    EXPECT_EQ(bar()->typeButton()->toolTip(), "Type");
    EXPECT_EQ(bar()->filterButton()->toolTip(), "Filter");
    EXPECT_EQ(bar()->storeButton()->toolTip(), "My Store");
    // The chips share the row equally.
    const int width = chip("All")->width();
    // One pixel of slack, since a row width that does not divide evenly leaves some chips a pixel
    // wider than others.
    for (ZerudiZerChip* c : screen->chips()->chips()) EXPECT_NEAR(c->width(), width, 1);
}

// The create button stays over the lower right corner while a feed scrolls
// under it: no card's Share or More button passes beneath it, on any tab, at
// a desktop width or at the narrowest window.
TEST_F(Hub, NoCardButtonPassesUnderTheCreateButton) {
    for (const QSize size : {QSize(1280, 820), QSize(900, 600)}) {
        window.resize(size);
        for (const char* tab : {"Market", "All"}) {
            SCOPED_TRACE(
                QStringLiteral("%1 at %2").arg(QLatin1String(tab)).arg(size.width()).toStdString());
            choose(tab);
            // Fetched after choose(), because a new tab builds a new body and deletes the one
            // before.
            auto* body = dynamic_cast<MarketFeedBodyBase*>(screen->body());
            ASSERT_TRUE(body);
            QListView* list = body->list();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
            QCoreApplication::processEvents();
            // The whole widget in the screen's coordinates, shadow room included, which is
            // stricter than testing the visible button alone.
            const QRect fab(screen->fabGroup()->button()->mapTo(screen, QPoint(0, 0)),
                            screen->fabGroup()->button()->size());
            int cards = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const MarketCardLayout& layout = body->delegate()->layoutAt(index);
                // A row with no More button is not a card and has nothing to keep clear.
                if (layout.more.isEmpty()) continue;
                ++cards;
                // visualRect is relative to the viewport and the layout's rectangles to their row.
                // Adding this origin brings the card's buttons into the screen's coordinates, the
                // same as the create button's.
                const QPoint origin =
                    list->viewport()->mapTo(screen, list->visualRect(index).topLeft());
                for (const QRectF& button : {layout.share, layout.more}) {
                    // toAlignedRect rounds outwards, so a partly covered pixel counts.
                    // QRect::right() is the last column inside, so with the create button starting
                    // at 100 a card button may end at 99 but not at 100.
                    const QRect at = button.translated(origin).toAlignedRect();
                    // Rows scroll vertically only: the columns must not meet.
                    EXPECT_LT(at.right(), fab.left()) << row;
                }
            }
            // Without this the test would pass on a feed that showed no cards at all.
            EXPECT_GT(cards, 0);
        }
    }
}

// The ending-soon strip scrolls sideways, but it stops where the feed's rows
// stop: the create button covers none of its cards, at a desktop width or at
// the narrowest window.
TEST_F(Hub, TheEndingSoonStripKeepsClearOfTheCreateButton) {
    Json auctions = Json::array();
    for (const char* id : {"A1", "A2", "A3", "A4", "A5", "A6"}) auctions.push_back(auctionJson(id));
    // Replaces the fixture's empty reply. The strip has already loaded once by now, so it has to
    // be loaded again to show the six auctions.
    backend.on("GET", endingSoonPath, {FakeReply::json(200, {{"auctions", auctions}})});
    await(container->notifier(endingSoonProvider).load());
    EndingSoonCarousel* carousel = nullptr;
    // Looks the carousel up afresh on each poll, so the pointer is still good if the strip was
    // rebuilt, for instance after a resize.
    const auto shown = [&] {
        // The carousel has no meta-object of its own: found by its name.
        carousel = static_cast<EndingSoonCarousel*>(
            screen->findChild<QWidget*>(QStringLiteral("ending_soon_carousel")));
        return carousel && carousel->cardCount() == 6;
    };
    ASSERT_TRUE(QTest::qWaitFor(shown));
    for (const QSize size : {QSize(1280, 820), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        // The layout has no margins, so the screen ends up exactly as wide as the window; its
        // geometry is worth reading only once that has happened.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->width() == size.width(); }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor(shown));
        QWidget* strip = carousel->strip();
        ASSERT_TRUE(strip->isVisible());
        // The button's own box, without the room its shadow paints in.
        const ZuvaCreateFab* button = screen->fabGroup()->button();
        const int o = ZuvaCreateFab::overflow;
        // The overflow is taken off on all four sides, so a widget of width w leaves a box of w -
        // 2 * o.
        const QRect box =
            QRect(button->mapTo(screen, QPoint(0, 0)), button->size()).adjusted(o, o, -o, -o);
        // x = width() is one past the strip's last pixel, so being equal to the box's left edge
        // means touching without overlap.
        const int stripEnd = strip->mapTo(screen, QPoint(strip->width(), 0)).x();
        EXPECT_LE(stripEnd, box.left());
        // It ends where the feed's cards end.
        auto* body = dynamic_cast<MarketFeedBodyBase*>(screen->body());
        ASSERT_TRUE(body);
        const QWidget* viewport = body->list()->viewport();
        EXPECT_EQ(stripEnd, viewport->mapTo(screen, QPoint(viewport->width(), 0)).x() -
                                market_style::rowMargins.right());
    }
}

TEST_F(Hub, UpdatesInPlaceAndBuildsANewBodyAndGroupOnlyForANewTab) {
    // Guarded pointers, because a plain one could not show that the old widget was deleted, and a
    // new widget might even get the same address.
    QPointer<QWidget> body = screen->body();
    QPointer<ZuvaFabGroup> group = screen->fabGroup();
    // Changes the hub state twice without changing the tab, which must leave both widgets in
    // place.
    container->notifier(zerudiZerProvider).setTypeMenuOpen(true);
    container->notifier(zerudiZerProvider).setTypeMenuOpen(false);
    flushSheets();
    EXPECT_EQ(screen->body(), body.data());
    EXPECT_EQ(screen->fabGroup(), group.data());

    choose("Market");
    flushSheets();
    EXPECT_FALSE(body) << "the old body is gone";
    EXPECT_FALSE(group) << "and so is the old group";
    // The group is named after the tab's enum value, not after the chip's label "Market".
    EXPECT_EQ(screen->fabGroup()->objectName(), "fab_listings");
}

TEST_F(Hub, ACategoryStaysInForceAcrossTabsAndFiltersTheVezazAzevFeed) {
    click(bar()->filterButton());
    EXPECT_TRUE(hub().filterDialogOpen);
    EXPECT_TRUE(bar()->filterButton()->isActive());
    MarketSheetRow* goggles = sheetRow(QStringLiteral("Goggles"));
    ASSERT_TRUE(goggles);
    click(goggles);
    flushSheets();
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_FALSE(hub().filterDialogOpen);
    // Choosing a category moves the All feed to the filter path, which nothing has asked for until
    // now, so the count is exactly one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", combinedFilterPage1) == 1; }));
    EXPECT_EQ(backend.requestsTo("PATCH", combinedFilterPage1).last().json()["category"],
              "Goggles");
    settleFeed();
    EXPECT_TRUE(bar()->filterButton()->isActive());

    for (const char* tab : {"Market", "Auctions"}) {
        choose(tab);
        EXPECT_TRUE(bar()->filterButton()->isActive()) << tab;
    }
    // The auctions feed is a GET and carries the category in its query, while the PATCH feeds
    // carry it in their JSON body.
    EXPECT_TRUE(backend.requestsTo("GET", auctionsPage1.toByteArray())
                    .last()
                    .query.contains("category=Goggles"));
    choose("VezazAzev");
    EXPECT_FALSE(bar()->filterButton()->isVisible());
    // The filter button is hidden on this tab, yet the category chosen elsewhere still goes out
    // with the request.
    const Json vezazAzev = backend.requestsTo("PATCH", marketFilterPage1).last().json();
    EXPECT_EQ(vezazAzev["category"], "Goggles");
    EXPECT_EQ(vezazAzev["vezazAzev"], true);

    // Chosen again, the same category still reloads.
    choose("All");
    // Counted after choose() has settled, so the reload caused by coming back to All is already
    // included and only the new choice can add one.
    const qsizetype before = sent("PATCH", combinedFilterPage1);
    click(bar()->filterButton());
    ASSERT_TRUE(sheetRow(QStringLiteral("Goggles")));
    EXPECT_TRUE(sheetRow(QStringLiteral("Goggles"))->isSelected());
    click(sheetRow(QStringLiteral("Goggles")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", combinedFilterPage1) == before + 1; }));
}

TEST_F(Hub, DismissingTheFilterSheetChoosesNothingAndClearsTheFlag) {
    // The second round also shows that the first left no overlay or flag behind.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Esc" : "a click outside");
        const qsizetype before = feedRequests();
        click(bar()->filterButton());
        ASSERT_EQ(host->openCount(), 1);
        // Esc goes to the sheet itself. The click goes to the sheet's parent near its top left
        // corner, which lies outside the sheet.
        if (byEscape)
            QTest::keyClick(host->topOverlay(), Qt::Key_Escape);
        else
            QTest::mouseClick(host->topOverlay()->parentWidget(), Qt::LeftButton, {},
                              QPoint(10, 10));
        flushSheets();
        EXPECT_EQ(host->openCount(), 0);
        EXPECT_FALSE(hub().filterDialogOpen);
        EXPECT_FALSE(bar()->filterButton()->isActive());
        EXPECT_EQ(feedState().category, std::nullopt);
        // Dismissing must differ from choosing, where even the category already in force reloads
        // the feed.
        EXPECT_EQ(feedRequests(), before) << "no feed reloads";
    }
}

TEST_F(Hub, TheTypeMenuHighlightsWhileOpenAndItsChoiceReloadsTheActiveFeed) {
    choose("Market");
    click(bar()->typeButton());
    EXPECT_TRUE(hub().typeMenuOpen);
    EXPECT_TRUE(bar()->typeButton()->isActive());
    ASSERT_TRUE(sheetRow(QStringLiteral("All")));
    EXPECT_TRUE(sheetRow(QStringLiteral("All"))->isSelected());
    click(sheetRow(QStringLiteral("Sell")));
    flushSheets();
    EXPECT_EQ(host->openCount(), 0);
    // Index 0 is All and Sell is 1, which the request below carries as type true.
    EXPECT_EQ(hub().typeIndex, 1);
    EXPECT_FALSE(hub().typeMenuOpen);
    // The filter button is different: it stays active for as long as a category is in force.
    EXPECT_FALSE(bar()->typeButton()->isActive()) << "a chosen type is not highlighted";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", marketTypedPage1) == 1; }));
    EXPECT_EQ(backend.requestsTo("PATCH", marketTypedPage1).last().json()["type"], true);
    settleFeed();

    // Another tab puts the type back to All.
    choose("Auctions");
    EXPECT_EQ(hub().typeIndex, 0);
    EXPECT_EQ(feedState().typeFilter, MarketTypeFilter::all);
}

TEST_F(Hub, AChipOnTheActiveTabResetsTheTypeAndBothFlags) {
    // Sets the state directly and opens no sheet, so the chip alone has to clear the type and both
    // flags.
    container->notifier(zerudiZerProvider).setTypeIndex(2);
    container->notifier(zerudiZerProvider).setTypeMenuOpen(true);
    container->notifier(zerudiZerProvider).setFilterDialogOpen(true);
    QPointer<QWidget> body = screen->body();
    // Keyboard: the chip takes Space.
    chip("All")->setFocus();
    QTest::keyClick(chip("All"), Qt::Key_Space);
    // The default state is the All tab, type 0 and both flags off; comparing the whole state also
    // catches a leftover in another field.
    EXPECT_EQ(hub(), ZerudiZerState{});
    EXPECT_EQ(screen->body(), body.data()) << "the same tab keeps its body";
}

TEST_F(Hub, TheCreateGroupFollowsTheTabAndOpensTheListingForms) {
    choose("Auctions");
    openGroup();
    EXPECT_TRUE(screen->fabGroup()->isOpen());
    // Switching tabs (from the keyboard, as the scrim covers the chips) closes it.
    chip("All")->setFocus();
    QTest::keyClick(chip("All"), Qt::Key_Return);
    EXPECT_EQ(fabLabels(), (QStringList{"Sell", "Exchange", "Buy"}));
    EXPECT_FALSE(screen->fabGroup()->isOpen());
    // The new tab's group starts fully closed, instead of taking over the open position of the old
    // one.
    EXPECT_DOUBLE_EQ(screen->fabGroup()->progress()->value(), 0);

    openGroup();
    // Row 1 is Exchange in the order Sell, Exchange, Buy. It opens the same form as the others,
    // marked by isExchange with isSell false.
    click(screen->fabGroup()->rows()[1]);
    EXPECT_FALSE(screen->fabGroup()->isOpen());
    QWidget* page = navigator->currentPage();
    ASSERT_EQ(page->objectName(), "NewListingScreen");
    EXPECT_EQ(page->property("isSell"), false);
    EXPECT_EQ(page->property("isExchange"), true);
    navigator->pop();
    // Lets the page change finish before the group is clicked again.
    QCoreApplication::processEvents();

    // Sell and Buy both have isExchange false, so isSell is all that tells them apart.
    const struct {
        int row;
        bool isSell;
    } listings[] = {{0, true}, {2, false}};
    for (const auto& l : listings) {
        openGroup();
        click(screen->fabGroup()->rows()[l.row]);
        ASSERT_EQ(navigator->currentPage()->objectName(), "NewListingScreen");
        EXPECT_EQ(navigator->currentPage()->property("isSell"), l.isSell);
        EXPECT_EQ(navigator->currentPage()->property("isExchange"), false);
        navigator->pop();
        QCoreApplication::processEvents();
    }

    choose("Auctions");
    const std::pair<int, const char*> auctionPages[] = {{0, "NewAuctionScreen"},
                                                        {1, "MyAuctionsScreen"}};
    // Picking a row closes the group, so each round has to open it again. Row 0 is "New auction"
    // and row 1 "Auctions Manager".
    for (const auto& [row, name] : auctionPages) {
        openGroup();
        click(screen->fabGroup()->rows()[row]);
        EXPECT_EQ(navigator->currentPage()->objectName(), name);
        navigator->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(Hub, EscapeClosesAnOpenGroupAndTheHubStays) {
    openGroup();
    screen->fabGroup()->button()->setFocus();
    QTest::keyClick(screen->fabGroup()->button(), Qt::Key_Escape);
    EXPECT_FALSE(screen->fabGroup()->isOpen());
    // One Esc must close the group and go no further: had it also popped the navigator, the hub
    // would no longer be the current page.
    EXPECT_EQ(navigator->currentPage(), screen.data());
    ASSERT_TRUE(screen);
}

TEST_F(Hub, ThePillAndMyStoreOpenTheirPagesWithNothingReloaded) {
    choose("Auctions");
    const qsizetype before = feedRequests();
    click(bar()->pill());
    QWidget* search = navigator->currentPage();
    ASSERT_EQ(search->objectName(), "UnifiedSearchScreen");
    // The search page is told which tab it was opened from.
    EXPECT_EQ(search->property("tab").value<MarketTab>(), MarketTab::auctions);
    navigator->pop();
    QCoreApplication::processEvents();

    // Enter on the focused pill opens it as well.
    bar()->pill()->setFocus();
    QTest::keyClick(bar()->pill(), Qt::Key_Return);
    EXPECT_EQ(navigator->currentPage()->objectName(), "UnifiedSearchScreen");
    navigator->pop();
    QCoreApplication::processEvents();

    click(bar()->storeButton());
    EXPECT_EQ(navigator->currentPage()->objectName(), "MyStoreScreen");
    navigator->pop();
    // Coming back could queue a reload, so events are run before the requests are counted again.
    flushSheets();
    EXPECT_EQ(feedRequests(), before);
}

TEST_F(Hub, SignOutBringsBackTheAllTabWithNoTypeAndNoCategory) {
    choose("Market");
    container->notifier(zerudiZerProvider).setTypeIndex(2);
    settleFeed();
    await(feed().setCategory(QStringLiteral("Props")));
    settleFeed();
    EXPECT_TRUE(bar()->filterButton()->isActive());

    container->notifier(authProvider).setState({});
    // The hub state holds the tab and type and the feed holds the category, so both providers have
    // to be reset for a clean start.
    container->invalidate(zerudiZerProvider);
    container->invalidate(combinedFeedProvider);
    flushSheets();
    EXPECT_EQ(hub(), ZerudiZerState{});
    EXPECT_EQ(feedState().category, std::nullopt);
    // The screen must follow the reset state by itself, since nothing was clicked.
    EXPECT_EQ(bar()->pill()->hint(), "Search All…");
    EXPECT_FALSE(bar()->filterButton()->isActive());
    EXPECT_EQ(screen->body()->objectName(), "all");
    EXPECT_TRUE(chip("All")->isActive());
}

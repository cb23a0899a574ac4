/*
 * Drives the My Store, seller store and seller levels screens, and the seller store's state
 * holder, through a navigator in a real window against a scripted backend. A test signs in if it
 * needs a session, scripts replies by method and path, and then opens the page, because opening a
 * store starts its loads. Replies arrive asynchronously, so the tests wait on provider state or
 * request counts and call flush() before they look at widgets. A reply marked held() stays back
 * until backend.release(), which fixes the order in which overlapping loads end. The helpers read
 * the page from store or seller, so the matching page must be opened first.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/cards/market_card_painter.h"
#include "features/market/listings/providers/my_store_provider.h"
#include "features/market/listings/providers/seller_profile_provider.h"
#include "features/market/listings/screens/my_store_screen.h"
#include "features/market/listings/screens/seller_levels_screen.h"
#include "features/market/listings/screens/seller_store_screen.h"
#include "features/market/listings/widgets/seller_rating_bar.h"
#include "features/market/listings/widgets/seller_store_header.h"
#include "features/market/listings/widgets/store_row_gestures.h"
#include "features/market/listings/widgets/store_tab_switch.h"
#include "features/market/market_navigation.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/feed_body_delegate.h"
#include "features/market/widgets/feed_list_model.h"
#include "features/market/widgets/market_detail_skeleton.h"
#include "market/listing_detail_fixture.h"
#include "market/market_state_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The active and inactive lists are asked for separately, so a test can give one a delay or a
// failure while the other succeeds.
const QByteArray activePage = "api/v7/market/store/active/page/1";
const QByteArray inactivePage = "api/v7/market/store/inactive/page/1";
// The word slug is a literal part of this path: sellers opened under different slugs all arrive
// here, so request counts add up across the sellers of one test.
const QByteArray storePage1 = "api/v7/market/store/listings/slug/page/1";
const QByteArray storePage2 = "api/v7/market/store/listings/slug/page/2";

// The store's pages over a plain root page in the home screen's window.
class StoreScreens : public ListingDetailTest {
protected:
    // Pushes page and returns it as Screen, or null when it is of another class. With the default
    // QWidget the result is simply the page, and the caller casts it further.
    template <typename Screen = QWidget>
    Screen* openPage(QWidget* page) {
        // Runs for the first page of a test. The root page below gives pop() something to return
        // to, and later calls find a current page and skip this.
        if (!navigator->currentPage()) {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("root"));
            navigator->push(root);
            // isVisible() is true only once the ancestors are shown as well, and key focus needs
            // an active window, so the window comes up before the page under test is pushed.
            window->show();
            QApplication::setActiveWindow(window.get());
        }
        navigator->push(page);
        flush();
        return dynamic_cast<Screen*>(page);
    }
    MyStoreScreen* openStore() {
        // The cast is unchecked: it relies on the screen table handing out a MyStoreScreen here.
        store = static_cast<MyStoreScreen*>(openPage(ScreenTable::shared().myStore(*container)));
        return store;
    }
    SellerStoreScreen* openSeller(const QString& slug) {
        seller = static_cast<SellerStoreScreen*>(
            openPage(ScreenTable::shared().sellerStore(*container, slug)));
        return seller;
    }
    // Has to run before openStore(), and again before a reload that should see other data, since a
    // load asks for both lists.
    void answerStore(FakeReply active, FakeReply inactive) {
        backend.on("PATCH", activePage, {std::move(active)});
        backend.on("PATCH", inactivePage, {std::move(inactive)});
    }
    // Returns a fresh copy at each call, so a wait that calls it again sees the progress of the
    // load.
    MyStoreState storeState() { return container->read(myStoreProvider); }
    bool storeLoaded() { return !storeState().isLoading; }
    // Counts every matching request so far, not just the latest round. Tests that load repeatedly
    // note the count first and compare with before + 1.
    qsizetype sent(const char* method, const QByteArray& path) const {
        return backend.requestsTo(method, path).size();
    }
    QWidget* topOverlay() const { return host->topOverlay(); }
    template <typename W = QWidget>
    W* inOverlay(const char* name) const {
        // Null both when no overlay is open and when the overlay has no W of that name.
        QWidget* top = topOverlay();
        return top ? top->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // Clicks the menu sheet's row of that label.
    void chooseMenu(const QString& label) {
        // ASSERT_TRUE and FAIL() return from this helper only; the calling test carries on after
        // them, with the failure recorded.
        QWidget* top = topOverlay();
        ASSERT_TRUE(top);
        for (ZuvaMenuRow* row : top->findChildren<ZuvaMenuRow*>())
            if (row->option().label == label) return click(row);
        FAIL() << "no row " << label.toStdString();
    }
    QListView* storeList() const { return store->list()->list(); }
    // The rectangle is in viewport coordinates and moves with the scroll position, so it must be
    // asked for again after the bar has moved.
    QRect rowRect(int row) const {
        return storeList()->visualRect(store->list()->model()->index(row));
    }
    // Drags row `row` of the store's list sideways by dx and lets go.
    void dragRow(int row, int dx) {
        // A negative dx drags to the left. The press lands in the row's centre, and the row's
        // position is read once, before the drag can shift anything.
        QWidget* viewport = storeList()->viewport();
        const QPoint from = rowRect(row).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Four moves make a gradual drag instead of one jump: dx = -200 gives -50, -100, -150 and
        // -200. Multiplying before dividing makes the last step exactly dx, where the button is
        // then released.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport, from + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
        flush();
    }
    // Reads the list's model, not the provider, so it tells what the user sees. Rows without a
    // card are skipped, and the order is kept.
    QStringList storeKeys() const {
        QStringList keys;
        for (const FeedRow& row : store->list()->model()->rows())
            if (row.card) keys << row.card->id;
        return keys;
    }
    // The seller store's page 1 is in and shown.
    bool sellerShown() {
        // The header is tested first because it may not be there yet. An empty store passes too,
        // since its body is still the list.
        return seller->header() && seller->currentBody() == seller->list() &&
               !container->read(sellerProfileProvider(seller->slug())).isLoading;
    }
    // A label that is not found gives an empty string, so a comparison with real text fails
    // instead of crashing. The widget searched in must not be null, which is why callers assert
    // that an overlay is open first.
    QString textOf(const char* name, QWidget* in) const {
        auto* text = in->findChild<ZuvaText*>(QString::fromLatin1(name));
        return text ? text->text() : QString();
    }

    // The pointers turn null when a page is deleted, for example after it has been popped, instead
    // of dangling.
    QPointer<MyStoreScreen> store;
    QPointer<SellerStoreScreen> seller;
};

}  // namespace

// ---- My store ----

TEST_F(StoreScreens, SignedOutNothingLoadsAndTheActiveTabOffersCreate) {
    // Without signIn() no load starts, so the empty body is there as soon as the page is open and
    // there is nothing to wait for.
    openStore();
    ASSERT_EQ(topPage(), "MyStoreScreen");
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(store->currentBody(), store->activeEmpty());
    EXPECT_EQ(textOf("store_active_empty_text", store), "No active listings");
    EXPECT_TRUE(store->createListingButton()->isVisible());
    EXPECT_EQ(store->createListingButton()->label(), "Create Listing");
    EXPECT_EQ(store->title(), "My Store");
    EXPECT_EQ(store->bookmarksButton()->toolTip(), "Bookmarks");
}

TEST_F(StoreScreens, SignedInBothListsLoadAndEveryCreateWayReloadsWhenTheFormCloses) {
    signIn();
    answerStore(FakeReply::json(200, listingPage(3, "A")),
                FakeReply::json(200, listingPage(2, "I")));
    openStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 3; }));
    flush();
    // The tab counts come from both lists, 3 and 2, while the list itself shows just the active
    // tab's A0 to A2.
    EXPECT_EQ(store->tabs()->part(0)->count(), 3);
    EXPECT_EQ(store->tabs()->part(1)->count(), 2);
    EXPECT_EQ(store->currentBody(), store->list());
    EXPECT_EQ(storeKeys(), (QStringList{"A0", "A1", "A2"}));

    // A card opens listing detail.
    QTest::mouseClick(storeList()->viewport(), Qt::LeftButton, {},
                      rowRect(0).topLeft() + QPoint(40, 40));
    flush();
    EXPECT_EQ(topPage(), "MarketListingDetailScreen");
    navigator->pop();
    flush();

    // The bar's plus and the floating button open a sale form; closing reloads.
    for (QWidget* way :
         {static_cast<QWidget*>(store->addButton()), static_cast<QWidget*>(store->createFab())}) {
        // Taken anew for each button, because the first round has already added a reload of its
        // own.
        const qsizetype before = sent("PATCH", activePage);
        click(way);
        flush();
        ASSERT_EQ(topPage(), "NewListingScreen");
        // The form's mode is read through its properties by name, so the test does not depend on
        // the form's class.
        EXPECT_EQ(navigator->currentPage()->property("isSell"), true);
        EXPECT_EQ(navigator->currentPage()->property("isExchange"), false);
        navigator->pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", activePage) == before + 1; }));
        // Lets the reload end before the next round, so that the next count and click do not meet
        // a load that is still running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return storeLoaded(); }));
    }

    click(store->bookmarksButton());
    flush();
    EXPECT_EQ(topPage(), "BookmarksScreen");
}

// The floating create button stays over the lower right corner while the
// list scrolls under it: no card's Share or More passes beneath it, at a
// desktop size or at the smallest window.
TEST_F(StoreScreens, NoCardButtonPassesUnderTheCreateButton) {
    signIn();
    answerStore(FakeReply::json(200, listingPage(8, "A")),
                FakeReply::json(200, listingPage(1, "I")));
    openStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 8; }));
    // Eight cards are checked at two widths, because the columns of a card and the place of the
    // button both depend on the window.
    for (const QSize size : {QSize(1280, 820), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        flush();
        ZuvaCreateFab* fab = store->createFab();
        // Both sides of the comparison are brought into the store page's coordinates: the button
        // here, the card parts through origin below.
        const QRect button(fab->mapTo(store, QPoint(0, 0)), fab->size());
        int cards = 0;
        for (int row = 0; row < store->list()->model()->rowCount(); ++row) {
            const QModelIndex index = store->list()->model()->index(row);
            const MarketCardLayout& layout = store->list()->delegate()->layoutAt(index);
            // Rows that have no More button are passed over. The counter then proves that some
            // cards were compared, so the test cannot pass on an empty list.
            if (layout.more.isEmpty()) continue;
            ++cards;
            const QPoint origin =
                storeList()->viewport()->mapTo(store, storeList()->visualRect(index).topLeft());
            // The parts are relative to the row's top left, and toAlignedRect() rounds outward to
            // whole pixels. QRect::right() is the last column inside, so a part ending at column
            // 1099 passes beside a button that starts at 1100, and one ending at 1100 fails.
            for (const QRectF& part : {layout.share, layout.more})
                // Rows scroll vertically only: the columns must not meet.
                EXPECT_LT(part.translated(origin).toAlignedRect().right(), button.left()) << row;
        }
        EXPECT_GT(cards, 0);
    }
}

// The list stays where the user left it: a press on the More of a card that
// the bottom edge cuts opens its sheet without moving the list, and back from
// the new-listing form, with the new listing first, the list shows its start.
TEST_F(StoreScreens, TheListStaysPutUnderAPressAndAfterTheNewListingForm) {
    signIn();
    answerStore(FakeReply::json(200, listingPage(8, "A")),
                FakeReply::json(200, listingPage(1, "I")));
    openStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 8; }));
    QScrollBar* bar = storeList()->verticalScrollBar();
    // The delegate gives More relative to its row; adding the row's present top left makes it a
    // viewport rectangle. The result is therefore out of date after a scroll, and callers ask
    // again.
    const auto moreOf = [&](int row) {
        const QModelIndex index = store->list()->model()->index(row);
        const QRectF more = store->list()->delegate()->layoutAt(index).more;
        return more.translated(rowRect(row).topLeft()).toAlignedRect();
    };
    for (const QSize size : {QSize(1280, 820), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        bar->setValue(0);
        flush();
        // The first card the bottom edge cuts, scrolled so that its More shows.
        const int height = storeList()->viewport()->height();
        // QRect::bottom() is the last pixel inside. In a viewport 600 high, a row ending at 599 is
        // fully shown and the loop steps on, while one ending at 600 or lower is cut and stops it.
        int row = 0;
        while (row < store->list()->cardCount() && rowRect(row).bottom() < height) ++row;
        // Fails here if all cards fit, as there would then be no cut card to press.
        ASSERT_LT(row, store->list()->cardCount());
        // Puts the last pixel of More at height - 2. With More ending at 640 in a viewport 600
        // high, the value is 42 and More then ends at 598. If it already shows, the difference is
        // negative and the list stays at 0.
        const int value = std::max(0, moreOf(row).bottom() + 2 - height);
        bar->setValue(value);
        flush();
        // Makes sure the bar took the value as it is, without clamping it to its maximum.
        ASSERT_EQ(bar->value(), value);
        // The card must still be cut after the scroll. Item views tend to scroll a pressed item
        // fully into sight, and a card that is whole already could not show that this is
        // prevented.
        ASSERT_GE(rowRect(row).bottom(), height);
        ASSERT_TRUE(storeList()->viewport()->rect().contains(moreOf(row)));

        QTest::mouseClick(storeList()->viewport(), Qt::LeftButton, {}, moreOf(row).center());
        flush();
        ASSERT_TRUE(topOverlay());
        EXPECT_EQ(bar->value(), value);
        // Closed without a choice, so the sheet's end is tested for movement as well as its
        // opening.
        host->close(topOverlay(), QVariant());
        flush();
        EXPECT_EQ(bar->value(), value);
    }

    bar->setValue(0);
    // The reload brings nine listings instead of eight, so the wait below cannot be satisfied by
    // the old list.
    Json page = Json::array({listingJson("NEW")});
    for (const Json& listing : listingPage(8, "A")) page.push_back(listing);
    answerStore(FakeReply::json(200, page), FakeReply::json(200, listingPage(1, "I")));
    click(store->createFab());
    flush();
    ASSERT_EQ(topPage(), "NewListingScreen");
    navigator->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 9; }));
    flush();
    EXPECT_EQ(storeKeys().first(), "NEW");
    // A view that held on to the old first card would have scrolled down by one row. The bar at 0
    // and the first row's top at 0 rule that out.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(rowRect(0).top(), 0);
}

TEST_F(StoreScreens, AnInactiveFailureEndingLastShowsOnlyOnTheEmptyTabUntilTheTabChanges) {
    signIn();
    // The state has one error for both lists, so the order of the endings matters. The failure is
    // held back to come after the active list's success.
    answerStore(FakeReply::json(200, listingPage(2, "A")),
                FakeReply::json(500, Json::object()).held());
    openStore();
    // Both requests must be out before release(), so that the held failure is really the one that
    // ends last.
    ASSERT_TRUE(backend.waitForRequests(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 2; }));
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().error.has_value(); }));
    flush();
    EXPECT_EQ(store->currentBody(), store->list()) << "a list with an error shows the list";

    click(store->tabs()->part(1));
    flush();
    EXPECT_EQ(storeState().activeTab, MyStoreTab::inactive);
    EXPECT_FALSE(storeState().error) << "switching tabs clears the error";
    // With no inactive listings and the error gone, the tab shows its own empty view and not the
    // failure.
    EXPECT_EQ(store->currentBody(), store->inactiveEmpty());

    // Shown when the inactive tab is the one that fails.
    container->notifier(myStoreProvider).setTab(MyStoreTab::inactive);
    // The order is now turned round: the failure arrives at once and the active list's success is
    // held, so the error can be seen while the refresh is still running.
    backend.on("PATCH", inactivePage, {FakeReply::json(500, Json::object())});
    backend.on("PATCH", activePage, {FakeReply::json(200, listingPage(2, "A")).held()});
    // The task is kept and not awaited yet: it cannot end before the held reply is released, so
    // awaiting it here would block the test.
    QCoro::Task<> load = store->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().error.has_value(); }));
    backend.release();
    await(std::move(load));
    flush();
    // The active load ended last and cleared the error.
    EXPECT_EQ(store->currentBody(), store->inactiveEmpty());
}

TEST_F(StoreScreens, ADragToTheLeftAsksAndDeletesAndARefusalPutsTheRowBack) {
    signIn();
    answerStore(FakeReply::json(200, listingPage(3, "A")), FakeReply::json(200, Json::array()));
    openStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 3; }));
    flush();
    // Drags are fractions of the row's width, so they hold at any window size. For a row 1000 wide
    // they are 500 to the right, 200 to the left and 600 to the left; just the last one passes the
    // threshold.
    const int width = rowRect(0).width();

    // To the right: nothing.
    dragRow(1, width / 2);
    EXPECT_FALSE(topOverlay());
    EXPECT_TRUE(store->gestures()->draggedKey().isEmpty());
    // Short of the threshold: back in place, nothing asked.
    dragRow(1, -width / 5);
    EXPECT_FALSE(topOverlay());

    dragRow(1, -width * 3 / 5);
    ASSERT_TRUE(topOverlay());
    EXPECT_EQ(textOf("storeDeleteTitle", topOverlay()), "Delete Listing");
    EXPECT_EQ(textOf("storeDeleteText", topOverlay()),
              "Are you sure you want to delete \"Item A1\"?");
    // The background behind the dragged row stays while the question is open and has to go when it
    // is cancelled.
    EXPECT_TRUE(store->gestures()->background()->isVisible());
    click(inOverlay("storeDeleteCancel"));
    flush();
    EXPECT_FALSE(store->gestures()->background()->isVisible());
    EXPECT_EQ(storeKeys(), (QStringList{"A0", "A1", "A2"}));
    EXPECT_EQ(sent("DELETE", "api/v7/market/listings/A1"), 0);

    // The service refuses: the row comes back in its place.
    backend.on("DELETE", "api/v7/market/listings/A1",
               {FakeReply::json(500, Json::object()).held()});
    dragRow(1, -width * 3 / 5);
    click(inOverlay("storeDeleteConfirm"));
    // A total of one also confirms that the cancelled drag before it sent nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("DELETE", "api/v7/market/listings/A1") == 1; }));
    flush();
    // The row goes before the service has answered. The held reply keeps this state in place long
    // enough to be checked.
    EXPECT_EQ(storeKeys(), (QStringList{"A0", "A2"})) << "gone while the deletion runs";
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeKeys().size() == 3; }));
    // The order counts here: A1 has to return between A0 and A2, not at the end.
    EXPECT_EQ(storeKeys(), (QStringList{"A0", "A1", "A2"}));

    // Accepted: the row leaves both lists for good; the Delete key asks the same.
    backend.on("DELETE", "api/v7/market/listings/A1", {FakeReply::json(200, Json::object())});
    // The Delete key works on the current row of the focused list, so both are set before the key
    // is sent. Row 1 is A1 again.
    storeList()->setFocus();
    storeList()->setCurrentIndex(store->list()->model()->index(1));
    QTest::keyClick(storeList(), Qt::Key_Delete);
    flush();
    ASSERT_TRUE(topOverlay());
    click(inOverlay("storeDeleteConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 2; }));
    flush();
    EXPECT_EQ(storeKeys(), (QStringList{"A0", "A2"}));
}

TEST_F(StoreScreens, RowActionsEditTheListingAsARecordAndReloadWhenTheFormCloses) {
    signIn();
    // The ratings are in the reply on purpose: without them the later check that the form's
    // listing has none would prove nothing.
    Json first = listingJson("A0", {{"avg_rating", 4.5}, {"total_ratings", 3}});
    answerStore(FakeReply::json(200, Json::array({first})), FakeReply::json(200, Json::array()));
    openStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeState().activeListings.size() == 1; }));
    flush();

    // The event is built by hand and sent to the viewport, because that is where an item view
    // receives its mouse input.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, rowRect(0).center());
    QApplication::sendEvent(storeList()->viewport(), &menu);
    flush();
    ASSERT_TRUE(topOverlay());
    const qsizetype before = sent("PATCH", activePage);
    chooseMenu(QStringLiteral("Edit listing"));
    flush();
    ASSERT_EQ(topPage(), "EditListingScreen");
    const auto listing = navigator->currentPage()->property("listing").value<MarketListing>();
    EXPECT_EQ(listing.id, "A0");
    EXPECT_EQ(listing.name, "Item A0");
    // The form gets the plain listing: the average, the number of ratings and the seller's other
    // listings must all be unset.
    EXPECT_FALSE(listing.avgRating || listing.totalRatings || listing.moreFromSeller);
    navigator->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", activePage) == before + 1; }));

    // A long press opens the same sheet; dismissing the dialog deletes nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeLoaded(); }));
    flush();
    store->gestures()->longPressTimer()->setInterval(0);  // held long enough
    QTest::mousePress(storeList()->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    // The sheet has to open while the button is still down. The release comes afterwards, so the
    // check that it taps nothing has something to catch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return topOverlay() != nullptr; }));
    QTest::mouseRelease(storeList()->viewport(), Qt::LeftButton, {}, rowRect(0).center());
    flush();
    EXPECT_EQ(topPage(), "MyStoreScreen") << "the release after a long press taps nothing";
    chooseMenu(QStringLiteral("Delete listing"));
    flush();
    ASSERT_TRUE(topOverlay());
    // Closing the question without a result must count as a no.
    host->close(topOverlay(), QVariant());
    flush();
    EXPECT_EQ(sent("DELETE", "api/v7/market/listings/A0"), 0);
}

// ---- Seller store ----

TEST_F(StoreScreens, ASellerWithoutListingsShowsTheSlugAndNoRatingSummary) {
    signIn();
    backend.on("PATCH", storePage1, {FakeReply::json(200, Json::array())});
    // The context is a page that is already on the navigator, and the store is opened from it
    // through the same function the rest of the market uses.
    auto* context = new QWidget;
    openPage(context);
    openSellerStore(context, *container, QStringLiteral("  vik  "));
    flush();
    ASSERT_EQ(topPage(), "SellerStoreScreen");
    seller = static_cast<SellerStoreScreen*>(navigator->currentPage());
    // The spaces round the slug are gone before the screen gets it, so they cannot reach the title
    // either.
    EXPECT_EQ(seller->property("slug"), "vik");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sellerShown(); }));
    flush();
    // There is no first listing to take a call sign from, so the title, the name and the initial
    // all fall back to the slug: @vik and V.
    EXPECT_EQ(seller->title(), "@vik");
    EXPECT_EQ(seller->header()->avatar()->initials(), "V");
    EXPECT_EQ(seller->header()->nameText()->text(), "@vik");
    EXPECT_FALSE(seller->header()->ratingBar()->isVisible());
    EXPECT_FALSE(seller->header()->levelPill()->isVisible());
    EXPECT_EQ(textOf("seller_store_count", seller), "Listings (0)");
    EXPECT_EQ(textOf("seller_store_empty_text", seller), "No listings yet");
}

TEST_F(StoreScreens, TheHeaderFollowsTheFirstListing) {
    // The first listing decides the initial, the title and the level pill. An empty pill text
    // means the pill stays hidden, and the pill keeps the service's spelling, so bronze stays in
    // lower case.
    const struct {
        const char* name;
        Json first;
        QString initial, title, pill;
        // A function and not a value, because gold takes its colour from the theme tokens of the
        // opened screen. It is null where no pill shows.
        Argb (*colour)(const ZuvaTokens&);
    } cases[] = {
        {"empty call sign, no picture",
         listingJson("S0", {{"callSign", ""}}),
         "?",
         "@",
         {},
         nullptr},
        {"Gold", listingJson("S0", {{"callSign", "rotor"}, {"seller_level", "Gold"}}), "R",
         "@rotor", "Gold", [](const ZuvaTokens& t) { return t.honor; }},
        {"bronze", listingJson("S0", {{"callSign", "kite"}, {"seller_level", "bronze"}}), "K",
         "@kite", "bronze", [](const ZuvaTokens&) { return Argb(0xFF8D6E63); }},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("PATCH", storePage1, {FakeReply::json(200, Json::array({c.first}))});
        // The provider is keyed by slug, so a slug per case keeps one round from reading the
        // listings of the round before.
        openSeller(QStringLiteral("s-") + QString::fromLatin1(c.name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sellerShown(); }));
        flush();
        EXPECT_EQ(seller->header()->avatar()->initials(), c.initial);
        EXPECT_EQ(seller->header()->nameText()->text(), c.title);
        EXPECT_EQ(seller->header()->levelPill()->isVisible(), !c.pill.isEmpty());
        if (c.colour) {
            EXPECT_EQ(seller->header()->levelPill()->text(), c.pill);
            EXPECT_EQ(seller->header()->levelPill()->colour(), c.colour(zuva(seller)));
        }
        navigator->pop();
        flush();
    }
}

TEST_F(StoreScreens, AShortFirstPageNeverAsksForMoreAndAFullOneAsksAtTheEnd) {
    signIn();
    // Ten listings make a full page, which may have a successor. Nine mean the end is reached, so
    // scrolling down must not ask for page 2.
    for (const int count : {9, 10}) {
        SCOPED_TRACE(count);
        const qsizetype before = sent("PATCH", storePage2);
        backend.on("PATCH", storePage1, {FakeReply::json(200, listingPage(count, "S"))});
        backend.on("PATCH", storePage2, {FakeReply::json(200, listingPage(2, "T"))});
        openSeller(QStringLiteral("page-") + QString::number(count));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return seller->currentBody() == seller->list() && seller->list()->cardCount() == count;
        }));
        QScrollBar* bar = seller->list()->list()->verticalScrollBar();
        // Forces the layout now: the bar's maximum would otherwise still belong to the list before
        // these cards came in.
        seller->list()->list()->doItemsLayout();
        bar->setValue(bar->maximum());
        if (count == 10) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", storePage2) == before + 1; }));
            // The second page is added to the first, not put in its place: 10 + 2 = 12.
            ASSERT_TRUE(QTest::qWaitFor([&] { return seller->list()->cardCount() == 12; }));
        } else {
            // Gives an unwanted request the chance to go out before the count is compared.
            flush();
            EXPECT_EQ(sent("PATCH", storePage2), before);
        }
        navigator->pop();
        flush();
    }
}

TEST_F(StoreScreens, AFailedReviewLookupLeavesEmptyBarsAndReviewsOpenWithTheSlug) {
    signIn();
    // Just the listings get a scripted reply here; the lookup of the reviews has none.
    backend.on(
        "PATCH", storePage1,
        {FakeReply::json(
            200, Json::array({listingJson(
                     "S0", {{"callSign", "rotor"}, {"avg_rating", 4.0}, {"total_ratings", 2}})}))});
    openSeller(QStringLiteral("rotor-slug"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sellerShown(); }));
    flush();
    const SellerProfileState s =
        container->read(sellerProfileProvider(QStringLiteral("rotor-slug")));
    EXPECT_TRUE(s.ratingBreakdown.empty());
    ASSERT_TRUE(seller->header()->ratingBar()->isVisible());
    // The total comes from the listing's total_ratings, which is why the bar shows even with an
    // empty breakdown.
    EXPECT_EQ(seller->header()->ratingBar()->stats().totalRatings, 2);

    click(seller->header()->viewReviews());
    flush();
    ASSERT_EQ(topPage(), "ReviewScreen");
    // Back to the store first, so that the link to the levels is clicked on the page in front.
    navigator->pop();
    flush();
    click(seller->header()->aboutLevels());
    flush();
    EXPECT_EQ(topPage(), "SellerLevelsScreen");
}

TEST_F(StoreScreens, SignedOutTheSellerStoreShowsTheGenericErrorWithRetry) {
    openSeller(QStringLiteral("vik"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seller->errorView() != nullptr; }));
    auto* error = dynamic_cast<ZuvaErrorState*>(seller->errorView());
    ASSERT_TRUE(error);
    // The error appears without a request: being signed out is noticed before the service is
    // asked.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(seller->currentBody(), error);
}

// ---- The seller store's state holder ----

TEST_F(StoreScreens, TheLoadStartedLastWinsAndAnOvertakenPageChangesNothing) {
    signIn();
    const QString slug = QStringLiteral("race");
    // No screen is open in this test, so the test itself watches the provider until it ends.
    auto keep = container->watch(sellerProfileProvider(slug), [](const SellerProfileState&) {});
    SellerProfileNotifier& profile = container->notifier(sellerProfileProvider(slug));

    // Replies go out in the order of the requests: the first load gets OLD and is held, the second
    // gets NEW at once.
    backend.on("PATCH", storePage1,
               {FakeReply::json(200, listingPage(10, "OLD")).held(),
                FakeReply::json(200, listingPage(10, "NEW"))});
    // Started but not awaited, so that the second load can overtake it.
    QCoro::Task<> older = profile.load();
    ASSERT_TRUE(backend.waitForRequests(1));
    await(profile.load());
    backend.release();
    // The older load now finishes with OLD in hand and must leave the newer list alone.
    await(std::move(older));
    SellerProfileState s = container->read(sellerProfileProvider(slug));
    ASSERT_EQ(s.listings.size(), 10);
    EXPECT_EQ(s.listings.first().id, "NEW0");

    // A further page started before a refresh belongs to the old list.
    backend.on("PATCH", storePage2, {FakeReply::json(200, listingPage(3, "P2")).held()});
    backend.on("PATCH", storePage1, {FakeReply::json(200, listingPage(10, "R"))});
    // Page 2 may be asked for because the first page was full with ten listings.
    QCoro::Task<> more = profile.loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", storePage2) == 1; }));
    // This refresh replaces the list while page 2 is still held, so that page no longer fits what
    // is shown.
    await(profile.load());
    backend.release();
    await(std::move(more));
    s = container->read(sellerProfileProvider(slug));
    // Had the late page been added, there would be 13 listings and the page number would be 2.
    EXPECT_EQ(s.listings.size(), 10);
    EXPECT_EQ(s.listings.first().id, "R0");
    EXPECT_EQ(s.currentPage, 1);
    // The flag has to drop even though the page's listings are thrown away.
    EXPECT_FALSE(s.isLoadingMore);
}

// ---- Seller levels ----

TEST_F(StoreScreens, TheLevelsPageMarksTheCurrentTier) {
    // The expected index of the marked tier for each level. Without a level the first tier is
    // marked, letter case does not matter, and an unknown name such as diamond marks none.
    const struct {
        std::optional<QString> level;
        std::optional<int> current;
    } cases[] = {{std::nullopt, 0},
                 {QStringLiteral(""), 0},
                 {QStringLiteral("BRONZE"), 0},
                 {QStringLiteral("Gold"), 2},
                 {QStringLiteral("diamond"), std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.value_or("none").toStdString());
        auto* page = openPage<SellerLevelsScreen>(
            ScreenTable::shared().sellerLevels(*container, c.level.value_or(QString())));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->objectName(), "SellerLevelsScreen");
        EXPECT_EQ(page->title(), "Seller Levels");
        // Asserted and not just expected, because the checks below index the cards up to 3. An
        // unset current equals no index, so for diamond all four must be unmarked.
        ASSERT_EQ(page->tierCards().size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(page->tierCards()[i]->isCurrent(), c.current == i) << i;
        // Tier 2 is Gold and uses the same theme colour as the Gold pill in the seller store's
        // header.
        EXPECT_EQ(page->tierCards()[2]->colour(), zuva(page).honor);
        EXPECT_EQ(page->tierCards()[3]->colour(), Argb(0xFF607D8B));
        navigator->pop();
        flush();
    }
}

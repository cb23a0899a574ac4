/*
 * Exercises bookmark paging twice: directly on the notifier, then through the screen that shows
 * it. Tests queue replies on a fake backend for the page 1 and page 2 paths, start a load, and
 * compare the state in the container, the visible widgets and the number of requests sent. A reply
 * marked held() waits for backend.release(), so a test can look at the moment in between. Replies
 * have to be queued before the call that uses them, and the screen tests sign in before open().
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>

#include "core/providers/user_scoped_providers.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/browse/screens/bookmarks_screen.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/widgets/card_row_list.h"
#include "market/search_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QByteArray page1 = "api/v7/bookmark/market/page/1";
const QByteArray page2 = "api/v7/bookmark/market/page/2";

// The notifier and its state are fetched from the container on each call, not stored, so the
// helpers still reach the current holder after a test has invalidated the provider.
class Bookmarks : public SearchTest {
protected:
    BookmarksNotifier& bookmarks() { return container->notifier(bookmarksProvider); }
    BookmarksState bookmarksState() { return container->read(bookmarksProvider); }
    // Counts since the start of the test, so an expected 2 includes requests sent by earlier
    // steps.
    qsizetype sent(const QByteArray& path) const {
        return backend.requestsTo("PATCH", path).size();
    }

    BookmarksScreen* open() {
        screen = new BookmarksScreen(*container);
        show(screen.data());
        return screen;
    }
    // Checks the state and the widget together: a finished request alone would let a test read the
    // body before the screen has left its loader.
    bool loaded() {
        return !bookmarksState().isLoading && screen->currentBody() != screen->loader();
    }
    QScrollBar* bar() const { return screen->list()->list()->verticalScrollBar(); }
    // QListView may postpone its layout, so it is forced first; otherwise maximum() could still
    // describe the rows from before the last change.
    void scrollToEnd() {
        screen->list()->list()->doItemsLayout();
        bar()->setValue(bar()->maximum());
    }

    QPointer<BookmarksScreen> screen;
};

}  // namespace

TEST_F(Bookmarks, PagesLoadForTheHeldUserAndAFailedFurtherPageIsSilent) {
    backend.on("PATCH", page1, {FakeReply::json(200, listingPage(10))});
    // The first request for page 2 loses its connection; the second gets three listings with the
    // ids P0 to P2.
    backend.on("PATCH", page2, {FakeReply::drop(), FakeReply::json(200, listingPage(3, "P"))});
    await(bookmarks().load());
    await(bookmarks().loadMore());
    EXPECT_TRUE(backend.requests().isEmpty());  // no user id

    bookmarks().userId = QStringLiteral("uid-1");
    await(bookmarks().load());
    EXPECT_EQ(backend.requestsTo("PATCH", page1).last().json(), json(R"({"uid":"uid-1"})"));
    EXPECT_EQ(bookmarksState().listings.size(), 10);
    EXPECT_TRUE(bookmarksState().hasMore);

    // The dropped request leaves currentPage at 1 and hasMore true, which is what lets the next
    // call ask for page 2 again.
    await(bookmarks().loadMore());
    BookmarksState s = bookmarksState();
    EXPECT_EQ(s.listings.size(), 10);
    EXPECT_FALSE(s.isLoadingMore);
    EXPECT_FALSE(s.error);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_TRUE(s.hasMore);

    await(bookmarks().loadMore());  // the same page again
    s = bookmarksState();
    EXPECT_EQ(sent(page2), 2);
    // 10 + 3 = 13 listings. Three is less than a full page of ten, so hasMore turns false and the
    // loadMore() below sends nothing.
    EXPECT_EQ(s.listings.size(), 13);
    EXPECT_EQ(s.listings.last().id, "P2");
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_FALSE(s.hasMore);
    await(bookmarks().loadMore());
    EXPECT_EQ(sent(page2), 2);

    EXPECT_TRUE(UserScopedProviders::instance().isFilled(UserScopedSlot::bookmarksProvider));
    EXPECT_TRUE(UserScopedProviders::instance().isFilled(UserScopedSlot::searchHistoryProvider));
}

TEST_F(Bookmarks, AFailedFirstPageKeepsTheListEmptyWithTheError) {
    bookmarks().userId = QStringLiteral("uid-1");
    backend.on("PATCH", page1, {FakeReply::json(500, {{"error", "x"}})});
    await(bookmarks().load());
    // The state carries a fixed message, not the "x" from the reply body.
    EXPECT_EQ(bookmarksState().error, "Failed to load bookmarks");
    EXPECT_FALSE(bookmarksState().isLoading);
    EXPECT_TRUE(bookmarksState().listings.isEmpty());
}

TEST_F(Bookmarks, AFurtherPageOvertakenByALoadChangesNothing) {
    bookmarks().userId = QStringLiteral("uid-1");
    backend.on("PATCH", page1,
               {FakeReply::json(200, listingPage(10)), FakeReply::json(200, listingPage(10, "R"))});
    backend.on("PATCH", page2, {FakeReply::json(200, listingPage(10, "late")).held()});
    await(bookmarks().load());
    auto more = bookmarks().loadMore();
    // Page 2 must already be under way before the second load() starts, or nothing would be
    // overtaken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(page2) == 1; }));
    await(bookmarks().load());
    // The late page arrives after the new first page is in place. Appending it would give 20
    // listings; the expected 10 starting at R0 show that it was dropped.
    backend.release();
    await(std::move(more));
    const BookmarksState s = bookmarksState();
    EXPECT_EQ(s.listings.size(), 10);
    EXPECT_EQ(s.listings.first().id, "R0");
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_FALSE(s.isLoadingMore);
    // The next scroll can ask for page 2 again.
    backend.on("PATCH", page2, {FakeReply::json(200, listingPage(1, "S"))});
    await(bookmarks().loadMore());
    EXPECT_EQ(bookmarksState().listings.size(), 11);
}

TEST_F(Bookmarks, AUserWithoutBookmarksSeesTheEmptyView) {
    signIn();
    backend.on("PATCH", page1, {FakeReply::json(200, Json::array())});
    open();
    EXPECT_EQ(screen->objectName(), "BookmarksScreen");
    EXPECT_EQ(screen->title(), "Bookmarks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentBody() == screen->emptyView(); }));
    EXPECT_EQ(screen->emptyView()->findChild<ZuvaText*>("bookmarks_empty_title")->text(),
              "No saved listings yet");
    EXPECT_EQ(screen->emptyView()->findChild<ZuvaText*>("bookmarks_empty_hint")->text(),
              "Tap the bookmark icon on a listing to save it here.");
    // The test never sets userId itself; opening the screen passes on the id of the signed-in
    // user.
    EXPECT_EQ(bookmarks().userId, "uid-1");
}

TEST_F(Bookmarks, AFullFirstPageAsksForTheNextOnceAtTheEndAShortOneNever) {
    signIn();
    // Nine listings are one short of a full page, so reaching the end must not send a request for
    // page 2.
    backend.on("PATCH", page1, {FakeReply::json(200, listingPage(9))});
    backend.on("PATCH", page2, {FakeReply::json(200, listingPage(3, "P")).held()});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 9; }));
    scrollToEnd();
    settle();
    EXPECT_EQ(sent(page2), 0);

    backend.on("PATCH", page1, {FakeReply::json(200, listingPage(10))});
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 10; }));
    settle();
    EXPECT_EQ(sent(page2), 0);  // ten cards fill the window
    scrollToEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(page2) == 1; }));
    EXPECT_TRUE(bookmarksState().isLoadingMore);
    EXPECT_TRUE(screen->list()->rowWidget(BookmarksScreen::loadingMoreKey));
    // Leaves the end by one step and comes back, a second arrival while page 2 is still held. The
    // count has to stay at 1.
    bar()->setValue(bar()->maximum() - 1);
    scrollToEnd();
    settle();
    EXPECT_EQ(sent(page2), 1);
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 13; }));
    EXPECT_FALSE(screen->list()->rowWidget(BookmarksScreen::loadingMoreKey));
}

TEST_F(Bookmarks, AnOfflineFirstPageShowsTheOfflineWordingAndRetryLoadsPageOne) {
    signIn();
    backend.on("PATCH", page1, {FakeReply::drop()});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->errorView() && loaded(); }));
    auto* error = dynamic_cast<ZuvaErrorState*>(screen->currentBody());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isOffline());
    backend.on("PATCH", page1, {FakeReply::json(200, listingPage(4))});
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 4; }));
    // One request was the dropped one, the other came from the retry button.
    EXPECT_EQ(sent(page1), 2);
    EXPECT_EQ(screen->currentBody(), screen->list());
}

TEST_F(Bookmarks, RefreshDropsALongListToTheLoaderAndShowsPageOne) {
    signIn();
    backend.on(
        "PATCH", page1,
        {FakeReply::json(200, listingPage(10)), FakeReply::json(200, listingPage(10, "N")).held()});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 10; }));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    // Checked without waiting: the click itself has to clear the cards and bring up the loader,
    // before any reply comes in.
    EXPECT_EQ(screen->currentBody(), screen->loader());
    EXPECT_EQ(screen->list()->cardCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent(page1) == 2; }));
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 10; }));
    // Both replies hold ten listings, so only the id prefix N tells the refreshed list from the
    // old one.
    EXPECT_EQ(bookmarksState().listings.first().id, "N0");
}

TEST_F(Bookmarks, AResetHolderWhileShownLoadsPageOneForTheSignedInUser) {
    signIn();
    backend.on("PATCH", page1,
               {FakeReply::json(200, listingPage(3)), FakeReply::json(200, listingPage(2))});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 3; }));
    // What listing detail does after a bookmark toggle.
    container->invalidate(bookmarksProvider);
    // The replies differ in length, 3 then 2, so the card count shows that the screen reloaded by
    // itself. The new holder starts over and must be given the user id again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->list()->cardCount() == 2; }));
    EXPECT_EQ(sent(page1), 2);
    EXPECT_EQ(backend.requestsTo("PATCH", page1).last().json()["uid"], "uid-1");
    EXPECT_EQ(bookmarks().userId, "uid-1");
}

/*
 * Puts one feed body at a time into a real window and compares the rows it shows with the requests
 * it sends. A test scripts replies on the backend, signs in, calls show() and waits until the
 * model's rows, the feed state or the request log reach the expected point. A reply has to be
 * scripted before the step that triggers its request. settle() runs queued work ahead of the
 * checks that no request went out, since there is no condition to wait for there. The helpers
 * share one window and one current body, so a second show() replaces the body under test.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <functional>

#include "core/providers/tab_reselect_provider.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/browse/widgets/ending_soon_carousel.h"
#include "features/market/browse/widgets/feed_states.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/providers/ending_soon_provider.h"
#include "features/market/widgets/feed_list_model.h"
#include "l10n/app_localizations.h"
#include "market/market_state_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QByteArray endingSoonPath = "api/v7/auctions/ending-soon";
const QByteArray marketAllPage1 = "api/v7/market/listings/all/page/1";
const QByteArray marketTypedPage1 = "api/v7/market/listings/page/1";

using MakeBody = std::function<MarketFeedBodyBase*(ProviderContainer&)>;

// Wraps a constructor in a factory, so that a case table can hold different body types under one
// signature. Nothing is built until show() calls the factory with the test's container.
template <typename Body>
MakeBody make() {
    return [](ProviderContainer& container) { return new Body(container); };
}

class FeedBody : public MarketStateTest {
protected:
    // The base set-up has to run first, as the backend is used here. The fixed size and zero
    // margins give the body a known viewport, which the scroll checks depend on. The empty
    // ending-soon reply is a default that leaves the carousel with nothing to show.
    void SetUp() override {
        MarketStateTest::SetUp();
        window.resize(1280, 820);
        AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        backend.on("GET", endingSoonPath, {FakeReply::json(200, Json::array())});
    }

    // Deletes the previous body before building the next, so that two bodies never follow the same
    // providers at once. On the first call the pointer is null and the delete does nothing. The
    // layout hands the new body to the window, which then owns it. EXPECT is used because a gtest
    // ASSERT cannot stand in a function that returns a value.
    MarketFeedBodyBase* show(const MakeBody& makeBody) {
        delete body;
        body = makeBody(*container);
        window.layout()->addWidget(body);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return body;
    }

    // Counts rows that carry a card, so loader, empty, error and loading-more rows can come and go
    // without changing the number the tests wait for.
    int cards() const {
        int count = 0;
        for (const FeedRow& row : body->model()->rows()) count += row.card ? 1 : 0;
        return count;
    }
    bool hasRow(const char* key) const { return body->rowWidget(QString::fromLatin1(key)); }
    QScrollBar* bar() const { return body->list()->verticalScrollBar(); }
    qsizetype sent(const QByteArray& method, const QByteArray& path) const {
        return backend.requestsTo(method, path).size();
    }
    // Lets queued work (the first load, the near-end check) run.
    void settle() {
        // Several passes are needed because work run in one pass can queue more for the next. This
        // waits for no particular result, so expected changes are awaited with qWaitFor instead.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    QWidget window;
    // Turns null by itself when the body is deleted. A test may therefore delete the body directly
    // and call show() afterwards without a double delete.
    QPointer<MarketFeedBodyBase> body;
};

}  // namespace

TEST_F(FeedBody, SignedOutKeepsTheLoaderAndSendsNothingUntilASignIn) {
    // The reply is ready even while signed out, so a request sent too early would be recorded and
    // would also fill the list.
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(20, true))});
    show(make<AllFeedBody>());
    settle();
    EXPECT_TRUE(hasRow(MarketFeedBodyBase::loaderKey));
    EXPECT_EQ(sent("PATCH", combinedPage1.toByteArray()), 0);
    EXPECT_EQ(sent("GET", endingSoonPath), 0);
    EXPECT_EQ(body->objectName(), "all");

    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 20; }));
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::loaderKey));
    EXPECT_EQ(feed().userId, "uid-1");
    EXPECT_GE(sent("GET", endingSoonPath), 1);
}

TEST_F(FeedBody, EachBodyFollowsTheTypeItsOwnWay) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(3, false))});
    backend.on("PATCH", marketAllPage1, {FakeReply::json(200, listingPage(3))});
    backend.on("PATCH", marketTypedPage1, {FakeReply::json(200, listingPage(3))});

    // All: the type goes to the loaded feed.
    show(make<AllFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 3; }));
    // Index 1 is sent as type true and kept as the sell filter; index 2, used further down, is
    // sent as false. The second page 1 request shows that the body on screen reloaded for the
    // change.
    container->notifier(zerudiZerProvider).setTypeIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", combinedPage1.toByteArray()) == 2; }));
    EXPECT_EQ(backend.requestsTo("PATCH", combinedPage1.toByteArray()).last().json()["type"], true);
    EXPECT_EQ(feedState().typeFilter, MarketTypeFilter::sell);

    // Market: "Buy" loads the market listings with the buy type.
    container->notifier(zerudiZerProvider).setActiveTab(MarketTab::listings);
    // This first load goes to the path without a type, although index 1 was set before the tab
    // changed. Choosing index 2 afterwards moves the request to the typed path.
    show(make<MarketFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", marketAllPage1) == 1; }));
    container->notifier(zerudiZerProvider).setTypeIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", marketTypedPage1) == 1; }));
    const Json buy = backend.requestsTo("PATCH", marketTypedPage1).last().json();
    EXPECT_EQ(buy["type"], false);
    EXPECT_EQ(buy["vezazAzev"], false);

    // VezazAzev: loads without a type whatever the hub chose, and ignores changes.
    delete body;
    container->notifier(zerudiZerProvider).setTypeIndex(1);
    show(make<VezazAzevFeedBody>());
    // The count is 2 because the market body already sent one request to this same path; the
    // second belongs to the new body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", marketAllPage1) == 2; }));
    const Json vezazAzev = backend.requestsTo("PATCH", marketAllPage1).last().json();
    EXPECT_EQ(vezazAzev["vezazAzev"], true);
    EXPECT_TRUE(vezazAzev["type"].is_null());
    // The load has to be over first. Only then does isLoading staying false after the type change
    // mean that no new load began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feedState().isLoading; }));
    container->notifier(zerudiZerProvider).setTypeIndex(2);
    EXPECT_FALSE(feedState().isLoading);
    EXPECT_EQ(feedState().typeFilter, MarketTypeFilter::all);
}

TEST_F(FeedBody, EmptyFeedsShowTheirBodysTitleAndHint) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(0, false))});
    // The market and VezazAzev cases both load from this path, so one reply serves the two of
    // them. The auctions reply differs in shape: its list sits under a "listings" key.
    backend.on("PATCH", marketAllPage1, {FakeReply::json(200, Json::array())});
    backend.on("GET", auctionsPage1.toByteArray(),
               {FakeReply::json(200, {{"listings", Json::array()}})});
    const struct {
        MakeBody body;
        CombinedFeedTab tab;
        const char* title;
        const char* hint;
    } cases[] = {
        {make<AllFeedBody>(), CombinedFeedTab::all, "No items yet",
         "Try a different category or come back later."},
        {make<MarketFeedBody>(), CombinedFeedTab::market, "No listings match your filters",
         "Pick a different category or change Sell/Buy."},
        {make<AuctionsFeedBody>(), CombinedFeedTab::auctions, "No live auctions right now",
         "Check back soon — or start your own."},
        {make<VezazAzevFeedBody>(), CombinedFeedTab::vezazazev, "No VezazAzev listings yet",
         "Verified sellers post here. Check back soon."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        show(c.body);
        // Checking the tab as well keeps state left by the previous case from being taken for this
        // one's finished load.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return feedState().feedTab == c.tab && !feedState().isLoading &&
                   hasRow(MarketFeedBodyBase::emptyKey);
        }));
        // The row widget may be replaced while events run, so it is held in a QPointer: a deleted
        // widget fails the wait instead of being read. The wait is there because the title can
        // still be empty when the row first appears.
        QPointer<FeedEmpty> empty =
            static_cast<FeedEmpty*>(body->rowWidget(MarketFeedBodyBase::emptyKey));
        ASSERT_TRUE(QTest::qWaitFor([&] { return empty && !empty->title().isEmpty(); }));
        EXPECT_EQ(empty->title(), c.title);
        EXPECT_EQ(empty->hint(), c.hint);
        EXPECT_FALSE(hasRow(MarketFeedBodyBase::loaderKey));
    }
}

TEST_F(FeedBody, ErrorsShowOnlyWithNothingVisibleAndRetryOrF5LoadPageOneAgain) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(), {FakeReply::drop()});
    show(make<AllFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasRow(MarketFeedBodyBase::errorKey); }));
    auto* error = static_cast<FeedError*>(body->rowWidget(MarketFeedBodyBase::errorKey));
    EXPECT_TRUE(error->state()->isOffline());
    EXPECT_EQ(error->state()->title(), "You're offline");
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::loaderKey));

    // Retry: page 1 and the carousel again, together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", endingSoonPath) == 2; }));
    // Taken after both early carousel loads have been sent, so that the single extra request
    // counted below can come only from the retry.
    const qsizetype endingSoonBefore = sent("GET", endingSoonPath);
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(20, true))});
    QTest::mouseClick(error->state()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 20; }));
    EXPECT_EQ(sent("PATCH", combinedPage1.toByteArray()), 2);
    EXPECT_EQ(sent("GET", endingSoonPath), endingSoonBefore + 1);
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::errorKey));

    // A failed further page keeps the rows and shows no error.
    backend.on("PATCH", combinedPage2.toByteArray(), {FakeReply::json(500, {{"error", "down"}})});
    bar()->setValue(bar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedState().error.has_value(); }));
    settle();
    EXPECT_EQ(cards(), 20);
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::errorKey));

    // F5 reloads page 1; the rows shown stay meanwhile, without the loader.
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(20, true, "D")).held()});
    // The held reply keeps the reload in flight, so the state in the middle of it can be checked.
    // This is the third page 1 request, after the dropped one and the retry.
    QTest::keyClick(body->list(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", combinedPage1.toByteArray()) == 3; }));
    settle();
    EXPECT_TRUE(feedState().isLoading);
    EXPECT_EQ(cards(), 20);
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::loaderKey));
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feedState().isLoading; }));
    // Four other rows stand ahead of it, so index 4 is where the reloaded listing shows. The "D"
    // in its key comes from the new reply and proves that the old rows were replaced.
    EXPECT_EQ(body->model()->rows().at(4).key, "listing_D0");
}

TEST_F(FeedBody, NearTheEndAsksOnceForTheNextPageUntilThereIsNoMore) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(20, true))});
    backend.on("PATCH", combinedPage2.toByteArray(),
               {FakeReply::json(200, combinedReply(20, false, "P")).held()});
    show(make<AllFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 20; }));
    // The carousel's load after the feed's ends with nothing: its box goes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sent("GET", endingSoonPath) == 2 && !body->carousel()->isShowingLoader(); }));
    settle();
    // Makes sure the list is long enough for the offsets below: 300 px short of the end must still
    // be a real scroll position well away from the top.
    ASSERT_GT(bar()->maximum(), 1000);
    EXPECT_EQ(sent("PATCH", combinedPage2.toByteArray()), 0);

    // Short of the last 240 px: nothing.
    bar()->setValue(bar()->maximum() - 300);
    settle();
    EXPECT_EQ(sent("PATCH", combinedPage2.toByteArray()), 0);

    // 200 px from the end lies inside the 240 px zone, where 300 px did not. The held page 2 reply
    // keeps the loading-more row visible, and scrolling on to the very end meanwhile must not send
    // a second request.
    bar()->setValue(bar()->maximum() - 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", combinedPage2.toByteArray()) == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasRow(MarketFeedBodyBase::loadingMoreKey); }));
    bar()->setValue(bar()->maximum());
    settle();
    EXPECT_EQ(sent("PATCH", combinedPage2.toByteArray()), 1);

    const int before = bar()->value();
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 40; }));
    EXPECT_FALSE(hasRow(MarketFeedBodyBase::loadingMoreKey));
    EXPECT_EQ(bar()->value(), before);  // the rows shown stay in place
    // Page 2 came with hasMore false, so reaching the new end asks for nothing further.
    bar()->setValue(bar()->maximum());
    settle();
    EXPECT_EQ(backend.requestsTo("PATCH", "api/v9/market/combined/page/3").size(), 0);
}

TEST_F(FeedBody, AShortFirstPageAsksForTheNextWithoutScrolling) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(3, true))});
    backend.on("PATCH", combinedPage2.toByteArray(),
               {FakeReply::json(200, combinedReply(3, false, "P"))});
    show(make<AllFeedBody>());
    // Three cards leave the end of the list within reach from the start, so no scroll is needed to
    // trigger the request. The six cards are 3 from each page, and hasMore false on page 2 stops
    // the chain there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 6; }));
    settle();
    EXPECT_EQ(sent("PATCH", combinedPage2.toByteArray()), 1);
    EXPECT_EQ(backend.requestsTo("PATCH", "api/v9/market/combined/page/3").size(), 0);
}

TEST_F(FeedBody, AReselectOfTheMarketTabScrollsTheAllListToTheTop) {
    signIn();
    backend.on("PATCH", combinedPage1.toByteArray(),
               {FakeReply::json(200, combinedReply(20, false))});
    backend.on("PATCH", marketAllPage1, {FakeReply::json(200, listingPage(9))});
    show(make<AllFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 20; }));
    bar()->setValue(1500);
    TabReselectNotifier& reselect = container->notifier(tabReselectProvider);

    reselect.reselect(1);  // another tab
    EXPECT_EQ(body->reselectAnimation(), nullptr);

    reselect.reselect(0);
    QVariantAnimation* animation = body->reselectAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 320);
    EXPECT_EQ(animation->easingCurve(), ZuvaCurves::easeOutCubic());
    // Pausing takes the animation off the clock, and jumping to 320, its full duration, puts it at
    // its end value without waiting. Reaching the end also stops it, which the state check below
    // relies on.
    animation->pause();
    animation->setCurrentTime(320);
    EXPECT_EQ(bar()->value(), 0);

    // The same event again (its counter unchanged) starts nothing.
    bar()->setValue(1500);
    reselect.setState(reselect.state());
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(bar()->value(), 1500);

    // Another body ignores it.
    show(make<MarketFeedBody>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards() == 9; }));
    bar()->setValue(bar()->maximum());
    const int scrolled = bar()->value();
    reselect.reselect(0);
    EXPECT_EQ(body->reselectAnimation(), nullptr);
    EXPECT_EQ(bar()->value(), scrolled);
}

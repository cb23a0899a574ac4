/*
 * Checks that a list whose further page fails doesn't keep asking by itself, but asks again when
 * the user reaches for the end once more. The same test runs over several screens, each described
 * by a PagedList: its paths, a full first reply, and functions that open the screen, find its
 * scroll area and watch its state. The fixture scripts the replies, signs in, starts watching and
 * only then opens the screen. The test then scrolls, turns the wheel and resizes the window, and
 * after each step compares the requests sent with the loads started.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "features/market/browse/screens/bookmarks_screen.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/listings/providers/review_provider.h"
#include "features/market/listings/providers/seller_profile_provider.h"
#include "features/market/listings/screens/review_screen.h"
#include "features/market/listings/screens/seller_store_screen.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/widgets/card_row_list.h"
#include "market/search_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// What the test reads of a list's state.
struct Paging {
    bool isLoading = false;
    bool isLoadingMore = false;
    // How many rows the state holds, not how many the screen has laid out.
    qsizetype loaded = 0;
};

// Works for every state that has the two loading flags. The count is passed in, because the states
// keep their rows under different names: items, listings or reviews.
template <typename State>
Paging pagingOf(const State& s, qsizetype loaded) {
    return {.isLoading = s.isLoading, .isLoadingMore = s.isLoadingMore, .loaded = loaded};
}

// One paged list of the market: its requests, its screen and its state.
struct PagedList {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    std::string name;
    QByteArray firstPage;
    Json firstReply;  // a full page that fills the window
    QByteArray nextPage;
    std::function<QWidget*(ProviderContainer&)> open;
    std::function<QAbstractScrollArea*(QWidget*)> scrollArea;
    std::function<Subscription(ProviderContainer&, std::function<void(const Paging&)>)> watch;
};

// `provider` gives the list's provider.
template <typename Provider, typename Count>
auto watching(Provider provider, Count count) {
    // Adapts a provider of any state type to the one signature of PagedList::watch. The provider
    // comes as a function, so that a plain provider can be passed by reference and one made for a
    // slug is created when the watching starts. Both functions are copied into the listener, which
    // outlives this call.
    return [provider, count](ProviderContainer& container, std::function<void(const Paging&)> on) {
        return container.listen(provider(), [on, count](const auto*, const auto& next) {
            on(pagingOf(next, count(next)));
        });
    };
}

// Builds a reviews reply, which wraps its rows in docs and adds totals. The average is 4.0 because
// each review here is rated 4.
Json reviewPage(int count) {
    Json docs = Json::array();
    for (int i = 0; i < count; ++i)
        docs.push_back({{"reviewer", {{"callSign", "buyer" + std::to_string(i)}}},
                        {"rating", 4},
                        {"review", "Fine " + std::to_string(i)},
                        {"date", "2025-03-07T10:00:00Z"}});
    return {{"docs", docs}, {"avgRating", 4.0}, {"totalRatings", count}};
}

// Shared by the two feed bodies, as both show the state of the same provider.
const auto feedItems = [](const CombinedFeedState& s) { return s.items.size(); };

// Fills in what the feed bodies have in common. The cast in scrollArea is sound because it is
// given the widget that open made, and that is a MarketFeedBodyBase.
PagedList feedBody(std::string name, QByteArray firstPage, Json firstReply, QByteArray nextPage,
                   std::function<MarketFeedBodyBase*(ProviderContainer&)> make) {
    return {.name = std::move(name),
            .firstPage = std::move(firstPage),
            .firstReply = std::move(firstReply),
            .nextPage = std::move(nextPage),
            .open = [make](ProviderContainer& c) -> QWidget* { return make(c); },
            .scrollArea = [](QWidget* w) -> QAbstractScrollArea* {
                return static_cast<MarketFeedBodyBase*>(w)->list();
            },
            .watch = watching(
                []() -> const auto& { return combinedFeedProvider; }, feedItems)};
}

// All first replies carry 20 rows, the number the test waits for. Reviews count their pages from
// 0, so their further page is page 1, while the other lists go from 1 to 2.
QList<PagedList> pagedLists() {
    return {
        feedBody("AllFeed", "api/v9/market/combined/page/1", combinedReply(20, true),
                 "api/v9/market/combined/page/2",
                 [](ProviderContainer& c) { return new AllFeedBody(c); }),
        feedBody("MarketFeed", "api/v7/market/listings/all/page/1", listingPage(20),
                 "api/v7/market/listings/all/page/2",
                 [](ProviderContainer& c) { return new MarketFeedBody(c); }),
        {.name = "Bookmarks",
         .firstPage = "api/v7/bookmark/market/page/1",
         .firstReply = listingPage(20),
         .nextPage = "api/v7/bookmark/market/page/2",
         .open = [](ProviderContainer& c) -> QWidget* { return new BookmarksScreen(c); },
         .scrollArea = [](QWidget* w) -> QAbstractScrollArea* {
             return static_cast<BookmarksScreen*>(w)->list()->list();
         },
         .watch = watching(
             []() -> const auto& { return bookmarksProvider; },
             [](const BookmarksState& s) { return s.listings.size(); })},
        {.name = "SellerStore",
         .firstPage = "api/v7/market/store/listings/slug/page/1",
         .firstReply = listingPage(20),
         .nextPage = "api/v7/market/store/listings/slug/page/2",
         .open = [](ProviderContainer& c) -> QWidget* {
             return new SellerStoreScreen(c, QStringLiteral("slug"));
         },
         .scrollArea = [](QWidget* w) -> QAbstractScrollArea* {
             return static_cast<SellerStoreScreen*>(w)->list()->list();
         },
         .watch = watching([] { return sellerProfileProvider(QStringLiteral("slug")); },
                           [](const SellerProfileState& s) { return s.listings.size(); })},
        {.name = "Reviews",
         .firstPage = "api/v7/market/reviews/page/0",
         .firstReply = reviewPage(20),
         .nextPage = "api/v7/market/reviews/page/1",
         .open = [](ProviderContainer& c) -> QWidget* {
             return new ReviewScreen(c, QStringLiteral("slug"), QStringLiteral("slug"),
                                     QStringLiteral("R1"));
         },
         .scrollArea = [](QWidget* w) -> QAbstractScrollArea* {
             return static_cast<ReviewScreen*>(w)->scrollArea();
         },
         .watch = watching([] { return reviewProvider(QStringLiteral("slug")); },
                           [](const ReviewState& s) { return s.reviews.size(); })},
    };
}

// Every further page of the list fails; the first one fills the window.
class FurtherPageFailure : public SearchTest, public ::testing::WithParamInterface<PagedList> {
protected:
    // The order matters: the replies must be in place before the sign-in and the screen can cause
    // requests, and the watch must run before the screen opens so that no change of state is
    // missed.
    void SetUp() override {
        SearchTest::SetUp();
        backend.on("GET", "api/v7/auctions/ending-soon", {FakeReply::json(200, Json::array())});
        backend.on("PATCH", list().firstPage, {FakeReply::json(200, list().firstReply)});
        backend.on("PATCH", list().nextPage, {FakeReply::json(500, {{"error", "down"}})});
        signIn();
        _watch = list().watch(*container, [this](const Paging& next) {
            // Counts the change from not loading to loading, so several states published during
            // one load count once. The new state must be stored after this comparison; stored
            // before it, the two would be equal and nothing would be counted.
            if (next.isLoadingMore && !paging.isLoadingMore) ++furtherPagesStarted;
            paging = next;
        });
        screen = show(list().open(*container));
    }

    const PagedList& list() const { return GetParam(); }
    QAbstractScrollArea* area() const { return list().scrollArea(screen); }
    QScrollBar* bar() const { return area()->verticalScrollBar(); }
    qsizetype sentNext() const { return backend.requestsTo("PATCH", list().nextPage).size(); }

    void scrollToEnd() {
        // Item views put off their layout, and until it is done the bar's maximum can be too
        // small. The reviews use a plain scroll area, for which the cast gives null and the step
        // is skipped.
        if (auto* view = qobject_cast<QAbstractItemView*>(area())) view->doItemsLayout();
        bar()->setValue(bar()->maximum());
    }
    // Until the further page that the last approach asked for failed, and the
    // list's rows, sizes and checks had their turns.
    void awaitFailure(qsizetype asked) {
        // The number is the total since the start, not the increase. The request must have been
        // sent, answered and taken into the state; checking fewer of these could end the wait in
        // the middle of a load.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return sentNext() == asked && backend.inFlight() == 0 && !paging.isLoadingMore;
        }));
        // The extra rounds give a wrong automatic retry time to show itself, so the counts checked
        // afterwards mean something.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget* screen = nullptr;
    Paging paging;
    int furtherPagesStarted = 0;

private:
    // Declared last, so it is destroyed first and the listener ends before the members it writes
    // to are gone.
    Subscription _watch;
};

}  // namespace

TEST_P(FurtherPageFailure, AsksAgainOnlyWhenTheUserComesToTheEndAgain) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paging.isLoading && paging.loaded == 20; }));
    // The test later scrolls 400 back up, so the range must be clearly larger than that for the
    // position to be neither the end nor the top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->maximum() > 600; }));
    settle();
    EXPECT_EQ(sentNext(), 0);  // a full first page asks for nothing by itself

    scrollToEnd();
    // Reaching the end asks once. After the failure the list still stands at its end, and that
    // alone must not start another load: a loop of failing requests would show here as a count
    // above 1.
    awaitFailure(1);
    EXPECT_EQ(furtherPagesStarted, 1);
    EXPECT_EQ(sentNext(), 1);
    EXPECT_EQ(paging.loaded, 20);

    // A scroll back up is no approach; the next scroll down to the end is.
    bar()->setValue(bar()->maximum() - 400);
    // Leaves time for a mistaken request before the count is compared again.
    settle();
    EXPECT_EQ(furtherPagesStarted, 1);
    scrollToEnd();
    awaitFailure(2);
    EXPECT_EQ(furtherPagesStarted, 2);

    // At the end the wheel turned down asks once more.
    ASSERT_EQ(bar()->value(), bar()->maximum());
    // The bar is at its maximum already, so turning the wheel moves nothing and the bar reports no
    // change. The list has to notice the wheel itself. An angle of -120 is one notch downwards.
    QWidget* viewport = area()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    awaitFailure(3);
    EXPECT_EQ(furtherPagesStarted, 3);

    // So does a taller window with the end in view.
    window.resize(window.width(), window.height() + 60);
    // The fourth request comes from the resize alone; nothing was scrolled since the wheel.
    awaitFailure(4);
    EXPECT_EQ(furtherPagesStarted, 4);
}

// The empty first argument leaves out the prefix, so the tests are named after the fixture, the
// test and the list, such as one ending in /Reviews.
INSTANTIATE_TEST_SUITE_P(, FurtherPageFailure, ::testing::ValuesIn(pagedLists()),
                         [](const ::testing::TestParamInfo<PagedList>& info) {
                             return info.param.name;
                         });

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/widgets/zuva/zuva_error_state.h"
#include "features/market/listings/providers/review_provider.h"
#include "features/market/listings/screens/review_screen.h"
#include "market/market_state_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

Json reviewJson(int i) {
    return {{"reviewer", {{"callSign", "buyer" + std::to_string(i)}}},
            {"rating", 5},
            {"review", "Fine " + std::to_string(i)},
            {"date", "2025-03-07T10:00:00Z"}};
}

Json reviewPage(int count, int from = 0) {
    Json docs = Json::array();
    for (int i = 0; i < count; ++i) docs.push_back(reviewJson(from + i));
    return {{"docs", docs}, {"avgRating", 4.5}, {"totalRatings", 25}};
}

class ReviewStateTest : public MarketStateTest {
protected:
    static constexpr QByteArrayView userPath = "api/v7/users/slug/kite";
    static QByteArray page(int n) { return "api/v7/market/reviews/page/" + QByteArray::number(n); }

    void SetUp() override {
        MarketStateTest::SetUp();
        // Watched as the screen watches it, so the holder lives through the test.
        _watch = container->listen(reviewProvider(QStringLiteral("kite")),
                                   [](const auto*, const auto&) {});
    }

    ReviewNotifier& reviews() {
        return container->notifier(reviewProvider(QStringLiteral("kite")));
    }
    ReviewState reviewState() { return container->read(reviewProvider(QStringLiteral("kite"))); }
    QList<QByteArray> ratedIDsAsked(int n) const {
        QList<QByteArray> ids;
        for (const auto& r : backend.requestsTo("PATCH", page(n)))
            ids << QByteArray::fromStdString(
                Json::parse(r.body.toStdString())["ratedID"].get<std::string>());
        return ids;
    }

    Subscription _watch;
};

}  // namespace

TEST_F(ReviewStateTest, PagesUntilAShortPageAndRetriesAFailedOne) {
    backend.on("GET", userPath.toByteArray(),
               {FakeReply::json(200, {{"ratedID", "R1"}, {"_id", "U1"}})});
    backend.on("PATCH", page(0), {FakeReply::json(200, reviewPage(10))});
    backend.on(
        "PATCH", page(1),
        {FakeReply::json(500, {{"error", "boom"}}), FakeReply::json(200, reviewPage(10, 10))});
    backend.on("PATCH", page(2), {FakeReply::json(200, reviewPage(5, 20))});

    await(reviews().loadReviews());
    EXPECT_EQ(reviewState().reviews.size(), 10);
    EXPECT_TRUE(reviewState().hasMore);
    EXPECT_EQ(reviewState().currentPage, 0);
    ASSERT_TRUE(reviewState().stats);
    EXPECT_EQ(reviewState().stats->totalRatings, 25);

    await(reviews().loadMore());  // fails silently
    EXPECT_EQ(reviewState().reviews.size(), 10);
    EXPECT_FALSE(reviewState().isLoadingMore);
    EXPECT_FALSE(reviewState().error);
    await(reviews().loadMore());  // the same page again
    await(reviews().loadMore());
    EXPECT_EQ(reviewState().reviews.size(), 25);
    EXPECT_FALSE(reviewState().hasMore);
    await(reviews().loadMore());
    EXPECT_EQ(sentTo("PATCH", page(1)), 2);
    EXPECT_EQ(sentTo("PATCH", page(2)), 1);
    EXPECT_EQ(sentTo("PATCH", page(3)), 0);
    EXPECT_EQ(sentTo("GET", userPath), 1);  // the rated id is kept
    EXPECT_EQ(ratedIDsAsked(0), QList<QByteArray>{"R1"});
}

TEST_F(ReviewStateTest, AShortFirstPageAsksForNoMore) {
    backend.on("PATCH", page(0), {FakeReply::json(200, reviewPage(9))});
    await(reviews().loadReviews(QStringLiteral("R9")));
    EXPECT_FALSE(reviewState().hasMore);
    await(reviews().loadMore());
    EXPECT_EQ(sentTo("PATCH", page(1)), 0);
    EXPECT_EQ(sentTo("GET", userPath), 0);  // a given rated id needs no lookup
}

TEST_F(ReviewStateTest, ResolvesTheSellerOrSaysItIsNotFound) {
    const struct {
        const char* name;
        FakeReply user;
        std::optional<QString> error;
        QList<QByteArray> asked;
    } cases[] = {
        {"only _id", FakeReply::json(200, {{"_id", "U7"}}), std::nullopt, {"U7"}},
        {"numeric rated id", FakeReply::json(200, {{"ratedID", 42}}), std::nullopt, {"42"}},
        {"lookup fails", FakeReply::json(404, {{"error", "nope"}}), "Seller not found", {}},
        {"no id at all", FakeReply::json(200, {{"name", "x"}}), "Seller not found", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", userPath.toByteArray(), {c.user});
        backend.on("PATCH", page(0), {FakeReply::json(200, reviewPage(3))});
        _watch = {};
        _watch = container->listen(reviewProvider(QStringLiteral("kite")),
                                   [](const auto*, const auto&) {});
        const qsizetype before = backend.requestsTo("PATCH", page(0)).size();
        await(reviews().loadReviews());
        EXPECT_EQ(reviewState().error, c.error);
        EXPECT_FALSE(reviewState().isLoading);
        EXPECT_EQ(ratedIDsAsked(0).mid(before), c.asked);
        EXPECT_EQ(reviews().ratedID(),
                  c.asked.isEmpty() ? std::nullopt : std::optional<QString>(c.asked[0]));
        _watch = {};
        QCoreApplication::processEvents();  // the unwatched holder goes
    }
}

TEST_F(ReviewStateTest, AFailedFirstPageCarriesTheServiceError) {
    backend.on("PATCH", page(0), {FakeReply::json(500, {{"error", "x"}})});
    await(reviews().loadReviews(QStringLiteral("R1")));
    EXPECT_EQ(reviewState().error, "Failed to load reviews");
    EXPECT_FALSE(reviewState().isLoading);
}

TEST_F(ReviewStateTest, AnUnreadableReviewIsLeftOutAndTheRestShown) {
    Json body = reviewPage(3);
    body["docs"][1]["rating"] = "five stars";
    body["docs"].push_back("not a review");
    backend.on("PATCH", page(0), {FakeReply::json(200, body)});
    await(reviews().loadReviews(QStringLiteral("R1")));
    const ReviewState s = reviewState();
    EXPECT_FALSE(s.isLoading);
    ASSERT_EQ(s.reviews.size(), 2);
    EXPECT_EQ(s.reviews[0].callSign, "buyer0");
    EXPECT_EQ(s.reviews[1].callSign, "buyer2");

    const ManualClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000));
    EXPECT_EQ(
        ReviewNotifier::reviewsFromResponse({{"reviews", Json::array({reviewJson(1)})}}, clock)
            .size(),
        1);
    EXPECT_TRUE(ReviewNotifier::reviewsFromResponse(
                    {{"docs", "x"}, {"reviews", Json::array({reviewJson(1)})}}, clock)
                    .isEmpty());
}

TEST_F(ReviewStateTest, TheLoadStartedLastWins) {
    backend.on(
        "PATCH", page(0),
        {FakeReply::json(200, reviewPage(10)).held(), FakeReply::json(200, reviewPage(4, 50))});
    QCoro::Task<> overtaken = reviews().loadReviews(QStringLiteral("R1"));
    ASSERT_TRUE(backend.waitForRequests(1));
    await(reviews().loadReviews());
    backend.release();
    await(std::move(overtaken));
    ReviewState s = reviewState();
    ASSERT_EQ(s.reviews.size(), 4);
    EXPECT_EQ(s.reviews[0].callSign, "buyer50");
    EXPECT_FALSE(s.isLoading);
}

TEST_F(ReviewStateTest, AFurtherPageOfAnOvertakenLoadChangesNothing) {
    backend.on("PATCH", page(0),
               {FakeReply::json(200, reviewPage(10)), FakeReply::json(200, reviewPage(10, 30))});
    backend.on("PATCH", page(1), {FakeReply::json(200, reviewPage(10, 10)).held()});
    await(reviews().loadReviews(QStringLiteral("R1")));
    QCoro::Task<> further = reviews().loadMore();
    ASSERT_TRUE(backend.waitForRequests(2));
    await(reviews().loadReviews());
    EXPECT_FALSE(reviewState().isLoadingMore);
    backend.release();
    await(std::move(further));
    const ReviewState s = reviewState();
    ASSERT_EQ(s.reviews.size(), 10);
    EXPECT_EQ(s.reviews[0].callSign, "buyer30");
    EXPECT_EQ(s.currentPage, 0);
}

TEST_F(ReviewStateTest, AFurtherPageOvertakenByAFailedRefreshStillEndsLoadingMore) {
    backend.on("PATCH", page(0),
               {FakeReply::json(200, reviewPage(10)), FakeReply::json(500, {{"error", "down"}})});
    backend.on(
        "PATCH", page(1),
        {FakeReply::json(200, reviewPage(10, 10)).held(), FakeReply::json(200, reviewPage(3, 40))});
    await(reviews().loadReviews(QStringLiteral("R1")));
    QCoro::Task<> further = reviews().loadMore();
    ASSERT_TRUE(backend.waitForRequests(2));
    await(reviews().loadReviews());
    EXPECT_TRUE(reviewState().error.has_value());
    backend.release();
    await(std::move(further));
    ReviewState s = reviewState();
    EXPECT_FALSE(s.isLoadingMore);
    EXPECT_EQ(s.reviews.size(), 10);  // the old list's page is not added

    // The next scroll to the end asks for the page again.
    await(reviews().loadMore());
    s = reviewState();
    EXPECT_EQ(sentTo("PATCH", page(1)), 2);
    ASSERT_EQ(s.reviews.size(), 13);
    EXPECT_EQ(s.reviews.last().callSign, "buyer42");
}

TEST_F(ReviewStateTest, AnOvertakenFurtherPageLeavesTheNextOneLoading) {
    backend.on("PATCH", page(0), {FakeReply::json(200, reviewPage(10))});
    backend.on("PATCH", page(1), {FakeReply::json(200, reviewPage(10, 10)).held()});
    await(reviews().loadReviews(QStringLiteral("R1")));
    QCoro::Task<> overtaken = reviews().loadMore();
    ASSERT_TRUE(backend.waitForRequests(2));
    await(reviews().loadReviews());
    QCoro::Task<> next = reviews().loadMore();
    ASSERT_TRUE(backend.waitForRequests(4));
    std::vector<ReviewState> states;
    const Subscription recording = record(reviewProvider(QStringLiteral("kite")), states);
    backend.release();
    await(std::move(overtaken));
    await(std::move(next));
    // The old list's page changes nothing; the new list's page ends the loading.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].isLoadingMore);
    EXPECT_EQ(states[0].reviews.size(), 20);
    EXPECT_EQ(states[0].currentPage, 1);
}

TEST_F(ReviewStateTest, ACreatedReviewReloadsTheList) {
    backend.on("PATCH", page(0),
               {FakeReply::json(200, reviewPage(2)), FakeReply::json(200, reviewPage(3))});
    backend.on("POST", "api/v7/market/review",
               {FakeReply::json(500, {{"error", "no"}}), FakeReply::json(201, {{"ok", true}})});
    await(reviews().loadReviews(QStringLiteral("R1")));
    EXPECT_FALSE(await(reviews().createReview({{"rating", 5}})));
    EXPECT_EQ(reviewState().reviews.size(), 2);
    EXPECT_TRUE(await(reviews().createReview({{"rating", 5}})));
    EXPECT_EQ(reviewState().reviews.size(), 3);
}

TEST_F(ReviewStateTest, TheScreenAsksForTheNextPageNearTheEndOnlyWhileThereIsMore) {
    backend.on("GET", userPath.toByteArray(), {FakeReply::json(200, {{"_id", "U1"}})});
    backend.on("PATCH", page(0), {FakeReply::json(200, reviewPage(10))});
    backend.on("PATCH", page(1), {FakeReply::json(200, reviewPage(10, 10))});
    backend.on("PATCH", page(2), {FakeReply::json(200, reviewPage(9, 20))});
    ReviewScreen screen(*container, QStringLiteral("kite"), QStringLiteral("kite"), QString());
    screen.resize(480, 600);
    screen.show();
    EXPECT_EQ(screen.objectName(), "ReviewScreen");
    EXPECT_EQ(screen.property("slug").toString(), "kite");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reviewState().reviews.size() == 10; }));
    auto* bar = screen.findChild<QScrollArea*>()->verticalScrollBar();
    for (int expected : {20, 29}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        ASSERT_TRUE(QTest::qWaitFor([&] { return reviewState().reviews.size() == expected; }));
    }
    QTest::qWait(0);
    bar->setValue(bar->maximum());
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(sentTo("PATCH", page(3)), 0);
    EXPECT_EQ(sentTo("PATCH", page(1)), 1);
    EXPECT_EQ(ratedIDsAsked(2), QList<QByteArray>{"U1"});
}

TEST_F(ReviewStateTest, TheScreenShowsAnUnknownSellerAsAGenericError) {
    backend.on("GET", userPath.toByteArray(), {FakeReply::json(404, {{"error", "no"}})});
    ReviewScreen screen(*container, QStringLiteral("kite"), QString(), QString());
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reviewState().error.has_value(); }));
    EXPECT_EQ(reviewState().error, "Seller not found");
    auto* error = screen.findChild<ZuvaErrorState*>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisibleTo(&screen));
    EXPECT_FALSE(error->isOffline());
}

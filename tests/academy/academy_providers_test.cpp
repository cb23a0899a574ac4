/*
 * Runs the academy repository and its providers against the fake backend and checks both the
 * values they deliver and the requests they send. A test queues replies, signs a user in where the
 * id matters, lets the provider settle and then inspects the value or the recorded queries. The
 * cases separate a failed read, which gives an empty result, from a record that cannot be read,
 * which becomes an error. They also fix when a provider reads again: on a new user id or an
 * invalidation, and not on other session changes.
 */
#include <gtest/gtest.h>

#include "academy/academy_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class AcademyProvidersTest : public AcademyTest {
protected:
    static constexpr QByteArrayView categoriesPath = "api/v7/learn/categories";
    // Ends in m1, so it is matched only when the signed-in user has the service id "m1" or the
    // repository is asked for "m1".
    static constexpr QByteArrayView progressPath = "api/v7/learn/progress/m1";

    // The provider's value once it has settled, kept alive by a watch.
    template <typename P>
    typename P::Value settled(const P& provider) {
        // The subscription must stay in scope while events run, as it keeps the entry alive until
        // its value has been read and returned.
        Subscription watching = container->watch(provider, [](const auto&) {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider);
    }
    qsizetype requestsTo(QByteArrayView path) const {
        return backend.requestsTo("GET", path.toByteArray()).size();
    }
};

}  // namespace

TEST_F(AcademyProvidersTest, ListsKeepTheObjectsOfTheReplyAndCategoriesSortByOrder) {
    // The text and the number among the lessons are skipped without failing the list. This reply
    // wraps its list in an object, while the categories below come as a bare array.
    backend.on("GET", lessonsPath.toByteArray(),
               {FakeReply::json(200, {{"lessons", {{{"_id", "a"}}, "noise", {{"_id", "b"}}, 4}}})});
    // Sent out of order, with two entries sharing order 2: c2a has to stay before c2b, as in the
    // reply.
    backend.on("GET", categoriesPath.toByteArray(),
               {FakeReply::json(200, Json::array({{{"id", "c3"}, {"order", 3}},
                                                  {{"id", "c1"}, {"order", 1}},
                                                  {{"id", "c2a"}, {"order", 2}},
                                                  {{"id", "c2b"}, {"order", 2}}}))});

    const std::vector<Lesson> lessons = await(repository->getLessons(std::nullopt));
    ASSERT_EQ(lessons.size(), 2u);
    EXPECT_EQ(lessons[0].id, "a");
    EXPECT_EQ(lessons[1].id, "b");

    QStringList order;
    for (const LearnCategory& c : await(repository->getCategories())) order << c.id;
    EXPECT_EQ(order, QStringList({"c1", "c2a", "c2b", "c3"}));
}

TEST_F(AcademyProvidersTest, AFailedReadIsAnEmptyListOrNoneWithoutAnError) {
    // Four ways to fail: an error status, a body that is not JSON, a dropped connection, and valid
    // JSON of the wrong shape.
    for (FakeReply reply :
         {FakeReply::json(500, {{"error", "down"}}), FakeReply::text(200, "<html>"),
          FakeReply::drop(), FakeReply::json(200, "a text")}) {
        backend.on("GET", lessonsPath.toByteArray(), {reply});
        backend.on("GET", "api/v7/learn/lessons/l1", {reply});
        backend.on("GET", progressPath.toByteArray(), {reply});
        EXPECT_TRUE(await(repository->getLessons(std::nullopt)).empty());
        EXPECT_EQ(await(repository->getLesson("l1", std::nullopt)), std::nullopt);
        EXPECT_EQ(await(repository->getProgress("m1")), std::nullopt);
    }
    // The last reply of the loop is still in place. The provider must turn it into an empty list
    // and not into an error.
    container->invalidate(academyLessonsProvider);
    const auto value = settled(academyLessonsProvider);
    EXPECT_FALSE(value.hasError());
    EXPECT_TRUE(value.value().empty());
}

TEST_F(AcademyProvidersTest, ARecordThatDoesNotReadIsTheProvidersError) {
    // The first lesson is readable and the second has its duration as text. One such record fails
    // the whole list, unlike the stray values that are skipped.
    backend.on("GET", lessonsPath.toByteArray(),
               {FakeReply::json(200, Json::array({{{"_id", "a"}}, {{"duration", "12"}}}))});
    backend.on("GET", "api/v7/learn/lessons/l1",
               {FakeReply::json(200, {{"_id", "l1"}, {"units", "none"}})});

    const auto list = settled(academyLessonsProvider);
    EXPECT_TRUE(list.hasError());
    EXPECT_TRUE(list.errorText().contains("duration"));
    EXPECT_TRUE(settled(academyLessonProvider("l1")).hasError());
}

TEST_F(AcademyProvidersTest, TheUserIdIsTheServicesIdElseTheUid) {
    struct Case {
        const char* name;
        std::optional<UserModel> user;
        QByteArray lessonsQuery;
    };
    // An empty service id still counts as given: it is sent as "userId=" and does not fall back to
    // the uid. Only a missing one does, and a signed-out session sends no userId at all.
    const Case cases[] = {
        {"service id", user("uid-1", "m1"), "userId=m1&slim=true"},
        {"no service id", user("uid-1", std::nullopt), "userId=uid-1&slim=true"},
        {"empty service id", user("uid-1", ""), "userId=&slim=true"},
        {"signed out", std::nullopt, "slim=true"},
    };
    backend.on("GET", lessonsPath.toByteArray(), {FakeReply::json(200, Json::array())});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.user);
        // Makes the provider ask again in each case, so that the last recorded request belongs to
        // the user just signed in.
        container->invalidate(academyLessonsProvider);
        settled(academyLessonsProvider);
        EXPECT_EQ(backend.requestsTo("GET", lessonsPath.toByteArray()).last().query,
                  c.lessonsQuery);
    }
}

TEST_F(AcademyProvidersTest, ProgressNeedsAUserAndAsksNothingWithout) {
    backend.on("GET", progressPath.toByteArray(),
               {FakeReply::json(200, {{"userId", "m1"}, {"circuitCredits", 40}})});
    signInAs(std::nullopt);
    const auto none = settled(pilotProgressProvider);
    EXPECT_EQ(none.value(), std::nullopt);
    // Being signed out is answered with no progress, without a request that lacks an id.
    EXPECT_EQ(requestsTo(progressPath), 0);

    // Nothing is invalidated here: signing in has to be enough for the progress to be read, and
    // with exactly one request.
    signInAs(user("uid-1", "m1"));
    const auto progress = settled(pilotProgressProvider);
    ASSERT_TRUE(progress.value());
    EXPECT_EQ(progress.value()->circuitCredits, 40);
    EXPECT_EQ(requestsTo(progressPath), 1);
}

// The providers follow the user id, not every change of the session.
TEST_F(AcademyProvidersTest, ANewUserIdReadsAgainAndOtherSessionChangesDoNot) {
    backend.on("GET", lessonsPath.toByteArray(), {FakeReply::json(200, Json::array())});
    backend.on("GET", "api/v7/learn/lessons/l1", {FakeReply::json(200, {{"_id", "l1"}})});
    // Signed in before the watches start, so the first two reads already carry m1.
    signInAs(user("uid-1", "m1"));
    Subscription lessons = container->watch(academyLessonsProvider, [](const auto&) {});
    Subscription lesson = container->watch(academyLessonProvider("l1"), [](const auto&) {});
    // One request for each of the two watched providers; the counts below build on this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.requests().size() == 2; }));

    AuthState state = container->read(authProvider);
    // The loading flag and the display name change while the id stays, so the count must remain at
    // 2.
    state.isLoading = true;
    state.user->displayName = QStringLiteral("Asha");
    notifier().setState(state);
    settle();
    EXPECT_EQ(backend.requests().size(), 2);

    signInAs(user("uid-2", "m2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.requests().size() == 4; }));
    // Skips the two requests made for m1. Only the start is compared, because the lesson list adds
    // slim=true after the user id.
    for (const RecordedRequest& r : backend.requests().mid(2))
        EXPECT_TRUE(r.query.startsWith("userId=m2")) << r.query.toStdString();
}

// A reply for an entry that has since been invalidated does not overwrite
// the newer one.
TEST_F(AcademyProvidersTest, ALateReplyForAnInvalidatedEntryIsDropped) {
    // The first request gets the held reply, titled "old", and the second is answered at once with
    // "new".
    backend.on("GET", "api/v7/learn/lessons/l1",
               {FakeReply::json(200, {{"_id", "l1"}, {"title", "old"}}).held(),
                FakeReply::json(200, {{"_id", "l1"}, {"title", "new"}})});
    Subscription watching = container->watch(academyLessonProvider("l1"), [](const auto&) {});
    // The first request must have gone out before the invalidation, or the held reply would not
    // belong to the outdated read.
    ASSERT_TRUE(backend.waitForRequests(1));
    container->invalidate(academyLessonProvider("l1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !container->read(academyLessonProvider("l1")).isLoading(); }));
    backend.release();
    // Waits until the old reply has been delivered and handled. Checking earlier would pass even
    // if it overwrote the value afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 0; }));
    settle();
    EXPECT_EQ(container->read(academyLessonProvider("l1")).value()->title, "new");
}

TEST_F(AcademyProvidersTest, LeaderboardEntriesAreKeyedByTimeframe) {
    backend.on("GET", "api/v7/learn/leaderboard",
               {FakeReply::json(200, {{"leaderboard", {{{"userId", "u1"}, {"rank", 3}}}}})});
    const auto weekly = settled(academyLeaderboardProvider(QStringLiteral("weekly")));
    ASSERT_EQ(weekly.value().size(), 1u);
    EXPECT_EQ(weekly.value()[0].rank, 3);
    // No timeframe is an entry of its own: it sends a second request, with an empty query, and
    // does not reuse the weekly one.
    settled(academyLeaderboardProvider(std::nullopt));
    const auto requests = backend.requestsTo("GET", "api/v7/learn/leaderboard");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].query, "timeframe=weekly");
    EXPECT_EQ(requests[1].query, "");
}

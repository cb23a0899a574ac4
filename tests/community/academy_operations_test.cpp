/*
 * Checks the learning calls of the API service against a fake backend: what they send and how they
 * turn a reply into a value. Most tests run a table of cases, setting a reply for the route and
 * then making one call. Reads report failure as nullopt and completion reports it as false, so no
 * case expects an exception. The calls need a session token, which the fixture sets at the start
 * and the last test removes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using List = std::optional<std::vector<Json>>;

class AcademyTest : public RestTest {
protected:
    // The token is set in the constructor, so the base must already have built api when its own
    // constructor ends.
    AcademyTest() { await(api->setAuthToken(QStringLiteral("session"))); }
};

}  // namespace

// Ids and query values are escaped before they enter the address. A slash in an id becomes %2F and
// stays within its path segment; in a query value a space becomes + and & becomes %26, so "u 1&x"
// remains one value.
TEST_F(AcademyTest, RequestsCarryTheirPathAndQuery) {
    struct Case {
        const char* name;
        std::function<void(VornApiService&)> call;
        QByteArray path;
        QByteArray query;
    };
    // The lesson list carries slim=true with or without a user, while the single lesson does not.
    // No replies are set up here, because the results are ignored and only the recorded requests
    // count.
    const Case cases[] = {
        {"lessons", [](auto& a) { await(a.learnGetLessons(std::nullopt)); }, "api/v7/learn/lessons",
         "slim=true"},
        {"lessons of a user", [](auto& a) { await(a.learnGetLessons("u 1&x")); },
         "api/v7/learn/lessons", "userId=u+1%26x&slim=true"},
        {"lesson", [](auto& a) { await(a.learnGetLesson("l/1", std::nullopt)); },
         "api/v7/learn/lessons/l%2F1", ""},
        {"lesson of a user", [](auto& a) { await(a.learnGetLesson("l1", "u=1")); },
         "api/v7/learn/lessons/l1", "userId=u%3D1"},
        {"progress", [](auto& a) { await(a.learnGetProgress("u/1")); },
         "api/v7/learn/progress/u%2F1", ""},
        {"categories", [](auto& a) { await(a.learnGetCategories()); }, "api/v7/learn/categories",
         ""},
        {"leaderboard", [](auto& a) { await(a.learnGetLeaderboard(std::nullopt)); },
         "api/v7/learn/leaderboard", ""},
        {"weekly leaderboard", [](auto& a) { await(a.learnGetLeaderboard("weekly")); },
         "api/v7/learn/leaderboard", "timeframe=weekly"},
        {"timeframe cannot add parameters",
         [](auto& a) { await(a.learnGetLeaderboard("weekly&admin=1")); },
         "api/v7/learn/leaderboard", "timeframe=weekly%26admin%3D1"},
    };
    for (const Case& c : cases) {
        const auto before = backend.requests().size();
        c.call(*api);
        // Exactly one new request ensures that last() below belongs to this case and that the call
        // sent nothing more.
        ASSERT_EQ(backend.requests().size(), before + 1) << c.name;
        const RecordedRequest& r = backend.requests().last();
        EXPECT_EQ(r.method, "GET") << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        EXPECT_EQ(r.query, c.query) << c.name;
        EXPECT_EQ(r.header("Authorization"), "Bearer session") << c.name;
        // A GET has no body, so it must not announce a content type.
        EXPECT_EQ(r.header("Content-Type"), std::nullopt) << c.name;
    }
}

// An object is searched for an array under lessons, leaderboard, data and items, in that order,
// and then under its other keys. A preferred key that holds no array is passed over. Nullopt means
// that no list could be read, which is not the same as an empty list.
TEST_F(AcademyTest, ListReadTakesTheFirstFittingArray) {
    struct Case {
        const char* name;
        FakeReply reply;
        List expected;
    };
    // In the case without a preferred key, meta is an object and is skipped; rows comes before
    // more as written, so the result is 5. Alphabetical order would give 6. In these literals {4}
    // makes an array, while a list of key and value pairs makes an object.
    const Case cases[] = {
        {"bare array", FakeReply::json(200, Json::array({1, {{"a", 1}}})),
         std::vector<Json>{1, {{"a", 1}}}},
        {"lessons before the rest",
         FakeReply::json(200,
                         {{"items", {4}}, {"data", {3}}, {"leaderboard", {2}}, {"lessons", {1}}}),
         std::vector<Json>{1}},
        {"leaderboard before data and items",
         FakeReply::json(200, {{"items", {4}}, {"data", {3}}, {"leaderboard", {2}}}),
         std::vector<Json>{2}},
        {"data before items", FakeReply::json(200, {{"items", {4}}, {"data", {3}}}),
         std::vector<Json>{3}},
        {"lessons not a list, items is", FakeReply::json(200, {{"lessons", "x"}, {"items", {4}}}),
         std::vector<Json>{4}},
        {"else the first array in key order",
         FakeReply::json(200, {{"meta", {{"n", 1}}}, {"rows", {5}}, {"more", {6}}}),
         std::vector<Json>{5}},
        {"no array", FakeReply::json(200, {{"a", 1}}), std::nullopt},
        {"a text", FakeReply::json(200, "x"), std::nullopt},
        {"404", FakeReply::json(404, Json::array({1})), std::nullopt},
        {"not JSON", FakeReply::text(200, "<html>"), std::nullopt},
        {"dropped connection", FakeReply::drop(), std::nullopt},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/learn/categories", {c.reply});
        EXPECT_EQ(await(api->learnGetCategories()), c.expected) << c.name;
    }
}

// The 500 case sends the same object as the success case, so the status decides before the body is
// used. An array is refused even with status 200.
TEST_F(AcademyTest, ObjectReadGivesOnlyAnObject) {
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<Json> expected;
    };
    const Json progress{{"xp", 120}};
    const Case cases[] = {
        {"object", FakeReply::json(200, progress), progress},
        {"array", FakeReply::json(200, Json::array({progress})), std::nullopt},
        {"500", FakeReply::json(500, progress), std::nullopt},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/learn/progress/u1", {c.reply});
        EXPECT_EQ(await(api->learnGetProgress("u1")), c.expected) << c.name;
    }
}

// Only the status counts, never the body: 299 with HTML passes, while 500 with "ok": true fails. A
// redirect is no success either.
TEST_F(AcademyTest, CompletionPassesOnAny2xx) {
    struct Case {
        FakeReply reply;
        bool expected;
    };
    const Case cases[] = {
        {FakeReply::empty(204), true},
        {FakeReply::text(299, "<html>"), true},
        {FakeReply::empty(302).header("Location", "/elsewhere"), false},
        {FakeReply::json(500, {{"ok", true}}), false},
        {FakeReply::drop(), false},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/learn/complete-lesson", {c.reply});
        // The cases have no names, so a failure prints the number of requests sent so far: 2
        // points to the text reply.
        EXPECT_EQ(await(api->learnCompleteLesson("l1", "u1")), c.expected)
            << backend.requests().size();
    }
    // The same arguments are sent in each case, so looking at the first request is enough. The
    // call takes the lesson before the user, and the body check would show the two being swapped.
    const RecordedRequest& r = backend.requests().first();
    EXPECT_EQ(r.body, R"({"userId":"u1","lessonId":"l1","passed":true})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer session");
}

// The results look the same as after a failed request, so the empty request list is what proves
// that the calls stopped before sending.
TEST_F(AcademyTest, WithoutASessionNothingIsSent) {
    await(api->clearAllTokens());
    EXPECT_EQ(await(api->learnGetLessons("u1")), std::nullopt);
    EXPECT_EQ(await(api->learnGetLesson("l1", "u1")), std::nullopt);
    EXPECT_FALSE(await(api->learnCompleteLesson("l1", "u1")));
    EXPECT_TRUE(backend.requests().isEmpty());
}

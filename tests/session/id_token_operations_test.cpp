/*
 * Pins down the wire format and the reply handling of the REST operations that take the caller's
 * ID token as an argument. One table-driven test compares the recorded requests byte for byte, and
 * the others feed prepared replies through the fake backend and compare what the api object
 * returns. Operations that return data go through expectReads, those that return a plain bool
 * through flags(). In both, the reply is registered just before the call that is to receive it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Adds the table types and loops shared by the tests below to the REST fixture, whose backend and
// api members they use.
class IdTokenOperations : public RestTest {
protected:
    // One expected request. The bearer default fits the rows that pass "id-token"; rows that pass
    // an empty token state "Bearer " themselves, because the header is still sent then, with
    // nothing after the space.
    struct Row {
        const char* name;
        QByteArray path;
        std::function<void()> call;
        QByteArray body;
        QByteArray bearer = "Bearer id-token";
    };

    // One reply and the value the operation must make of it. T is the whole result type, so
    // std::nullopt can stand for a failed call beside an empty but successful one.
    template <typename T>
    struct ReadCase {
        const char* name;
        FakeReply reply;
        T expected;
    };

    // Takes a function rather than a task, since a task stands for a single run and each case
    // needs a fresh call. T has to be named by the caller: it cannot be deduced from a lambda or
    // from the braced case list.
    template <typename T>
    void expectReads(const QByteArray& path, const std::function<QCoro::Task<T>()>& call,
                     const std::vector<ReadCase<T>>& cases) {
        for (const ReadCase<T>& c : cases) {
            backend.on("POST", path, {c.reply});
            EXPECT_EQ(await(call()), c.expected) << path.constData() << ": " << c.name;
        }
    }

    // The operations that answer true or false.
    std::vector<std::pair<QByteArray, std::function<bool()>>> flags() {
        // The lambdas outlive this method, so they copy these two strings; a capture by reference
        // would dangle once the list is returned.
        const QString token = QStringLiteral("id-token");
        const QString m1 = QStringLiteral("m1");
        return {
            {"api/v7/vornex/notify/register-token",
             [=, this] { return await(api->registerFcmToken(token, "push")); }},
            {"api/v7/vornex/notify/unregister-token",
             [=, this] { return await(api->unregisterFcmToken(token, "push")); }},
            {"api/v7/vornex/sync/message",
             [=, this] {
                 return await(api->syncChatMessage(token, "hi", std::nullopt, m1, 42, "text"));
             }},
            {"api/v7/pactora/chat/edit",
             [=, this] { return await(api->editPactoraMessage(token, "hi", m1, 42)); }},
            {"api/v7/pactora/chat/forward",
             [=, this] { return await(api->forwardPactoraMessages(token, {m1}, 42, 43)); }},
        };
    }
};

}  // namespace

// Bodies are compared as exact text, so the order of the keys counts as well as their values. The
// two sync rows show both ends: absent media, reply and mentions are sent as null instead of being
// left out, and given ones as a list, a text and a list.
TEST_F(IdTokenOperations, SendTheirBodiesWithTheCallersIdToken) {
    const Row rows[] = {
        {"register push token", "api/v7/vornex/notify/register-token",
         [this] { await(api->registerFcmToken("id-token", "push")); }, R"({"token":"push"})"},
        {"unregister push token with an empty ID token", "api/v7/vornex/notify/unregister-token",
         [this] { await(api->unregisterFcmToken("", "push")); }, R"({"token":"push"})", "Bearer "},
        {"sync a bare text message with an empty ID token", "api/v7/vornex/sync/message",
         [this] { await(api->syncChatMessage("", "hello", std::nullopt, "m1", 42, "text")); },
         R"({"paID":42,"messageId":"m1","content":"hello","type":"text",)"
         R"("mediaUrls":null,"replyTo":null,"mentions":null})",
         "Bearer "},
        {"sync a media reply with mentions", "api/v7/vornex/sync/message",
         [this] {
             await(api->syncChatMessage("id-token", "", QStringList{"https://cdn.example/1.jpg"},
                                        "m2", 42, "image", "m1", QStringList{"u7", "u8"}));
         },
         R"({"paID":42,"messageId":"m2","content":"","type":"image",)"
         R"("mediaUrls":["https://cdn.example/1.jpg"],"replyTo":"m1","mentions":["u7","u8"]})"},
        {"edit", "api/v7/pactora/chat/edit",
         [this] { await(api->editPactoraMessage("id-token", "fixed", "m1", 42)); },
         R"({"paID":42,"messageId":"m1","content":"fixed"})"},
        {"forward", "api/v7/pactora/chat/forward",
         [this] {
             await(api->forwardPactoraMessages("id-token", {"m1", "m2"}, 42, 43));
         },
         R"({"sourcePaID":42,"targetPaID":43,"messageIds":["m1","m2"]})"},
        {"delete a batch", "api/v7/pactora/chat/delete-batch",
         [this] {
             await(api->deletePactoraMessagesBatch("id-token", {"m1", "m2"}, 42));
         },
         R"({"paID":42,"messageIds":["m1","m2"]})"},
        {"pin", "api/v7/pactora/chat/pin",
         [this] { await(api->pinPactoraMessage("id-token", "m1", true, 42)); },
         R"({"paID":42,"messageId":"m1","pinned":true})"},
        {"react", "api/v7/pactora/chat/react",
         [this] { await(api->togglePactoraReaction("id-token", "👍", "m1", 42)); },
         R"({"paID":42,"messageId":"m1","emoji":"👍"})"},
    };
    for (const Row& row : rows) {
        // An empty 200 is enough here, because the returned values are dropped and only the
        // recorded request is examined.
        backend.on("POST", row.path, {FakeReply::empty(200)});
        row.call();
        // last() must not be called on an empty list, so a call that sent nothing ends the test
        // here.
        ASSERT_FALSE(backend.requests().isEmpty()) << row.name;
        const RecordedRequest& r = backend.requests().last();
        EXPECT_EQ(r.method, "POST") << row.name;
        EXPECT_EQ(r.path, row.path) << row.name;
        EXPECT_EQ(r.query, "") << row.name;
        EXPECT_EQ(r.body, row.body) << row.name;
        EXPECT_EQ(r.header("Authorization"), row.bearer) << row.name;
        EXPECT_EQ(r.header("Content-Type"), "application/json") << row.name;
    }
    // One request for each row: an operation that sent a second one would pass the checks on the
    // last request but fail this count.
    EXPECT_EQ(backend.requests().size(), std::size(rows));
}

// The status alone decides. A 200 counts as success even with an HTML body, while a 201 whose body
// says ok is still false, as is a dropped connection.
TEST_F(IdTokenOperations, FlagsPassOnStatus200AloneWithoutReadingTheBody) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool expected;
    };
    const Case cases[] = {
        {"200 with a page that is not JSON", FakeReply::text(200, "<html>"), true},
        {"201", FakeReply::json(201, {{"ok", true}}), false},
        {"401", FakeReply::json(401, {{"error", "expired"}}), false},
        {"dropped connection", FakeReply::drop(), false},
    };
    // Each operation meets each reply, so a new entry in flags() is covered by all four cases
    // without further code.
    for (const auto& [path, call] : flags()) {
        for (const Case& c : cases) {
            backend.on("POST", path, {c.reply});
            EXPECT_EQ(call(), c.expected) << path.constData() << ": " << c.name;
        }
    }
}

// Entries that are not texts are turned into their JSON text, so 7 becomes "7" and null becomes
// "null". Within an object reply, a missing list or one of the wrong kind reads as empty. Only a
// reply that is no object, is not JSON or was refused gives no result, and a refusal does so even
// when its body holds a usable list.
TEST_F(IdTokenOperations, BatchDeletionReadsBothListsAsTexts) {
    using Result = std::optional<PactoraBatchDeleteResult>;
    expectReads<Result>(
        "api/v7/pactora/chat/delete-batch",
        [this] { return api->deletePactoraMessagesBatch("id-token", {"m1"}, 42); },
        {
            {"both lists",
             FakeReply::json(200, {{"deletedIds", {"m1", 7}}, {"skippedIds", {1.5, nullptr}}}),
             PactoraBatchDeleteResult{{"m1", "7"}, {"1.5", "null"}}},
            {"only deleted ids", FakeReply::json(200, {{"deletedIds", {"m1"}}}),
             PactoraBatchDeleteResult{{"m1"}, {}}},
            {"lists of another kind", FakeReply::json(200, {{"deletedIds", "m1"}}),
             PactoraBatchDeleteResult{}},
            {"a list reply", FakeReply::json(200, Json::array({"m1"})), std::nullopt},
            {"a reply that is not JSON", FakeReply::text(200, "<html>"), std::nullopt},
            {"refused", FakeReply::json(403, {{"deletedIds", {"m1"}}}), std::nullopt},
        });
}

// An empty list means the call succeeded with nothing pinned, and nullopt means it failed. Unlike
// batch deletion, a list reply with status 200 counts here as success with no pins.
TEST_F(IdTokenOperations, PinTellsAnEmptyPinnedListFromAFailedCall) {
    using Result = std::optional<QStringList>;
    expectReads<Result>(
        "api/v7/pactora/chat/pin",
        [this] { return api->pinPactoraMessage("id-token", "m1", false, 42); },
        {
            {"pinned ids as texts", FakeReply::json(200, {{"pinnedMessageIds", {"m2", 3}}}),
             QStringList{"m2", "3"}},
            {"no list", FakeReply::json(200, Json::object()), QStringList()},
            {"a list reply", FakeReply::json(200, Json::array({"m2"})), QStringList()},
            {"forbidden", FakeReply::json(403, {{"pinnedMessageIds", {"m2"}}}), std::nullopt},
            {"a reply that is not JSON", FakeReply::text(200, "<html>"), std::nullopt},
        });
}

// An emoji whose value is null keeps its place with no users, but one with a number spoils the
// whole reply and gives nullopt. When reactions is not an object, or the reply is a list, the
// result is an empty map instead.
TEST_F(IdTokenOperations, ReactionsKeepTheReplysOrder) {
    using Result = std::optional<PactoraReactionMap>;
    expectReads<Result>(
        "api/v7/pactora/chat/react",
        [this] { return api->togglePactoraReaction("id-token", "🔥", "m1", 42); },
        {
            {"emojis in the reply's order",
             FakeReply::json(200, {{"reactions", {{"🔥", {"u2", 9}}, {"👍", nullptr}}}}),
             PactoraReactionMap{{"🔥", {"u2", "9"}}, {"👍", {}}}},
            {"an emoji with a number", FakeReply::json(200, {{"reactions", {{"🔥", 1}}}}),
             std::nullopt},
            {"no reactions object", FakeReply::json(200, {{"reactions", Json::array()}}),
             PactoraReactionMap()},
            {"a list reply", FakeReply::json(200, Json::array()), PactoraReactionMap()},
            {"refused", FakeReply::json(500, {{"reactions", Json::object()}}), std::nullopt},
        });
}

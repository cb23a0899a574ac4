/*
 * Checks the commands that act on existing messages: edit, forward, delete, pin and react. Most
 * tests hold back the fake backend's reply, so they can look at the cache while the request is
 * open and again after release(). The commands treat a refusal differently: an edit stays, deleted
 * messages and reactions are put back, and pins keep the last list received. The last two tests
 * also watch the live stream, to see how long a user's reaction outranks what Firestore reports.
 */
#include <gtest/gtest.h>

#include <functional>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;
using Reactions = PactoraMessage::Reactions;

namespace {

// The paths serve both to script the fake's replies and to find the recorded requests, so they
// must match what the repository calls.
constexpr auto editPath = "api/v7/pactora/chat/edit";
constexpr auto forwardPath = "api/v7/pactora/chat/forward";
constexpr auto deletePath = "api/v7/pactora/chat/delete-batch";
constexpr auto pinPath = "api/v7/pactora/chat/pin";
constexpr auto reactPath = "api/v7/pactora/chat/react";

// Drops the list of deleted ids so that the delete command fits the same Run signature as the
// others. The task is taken by value, which keeps it alive in this coroutine until it has
// finished.
QCoro::Task<> discard(QCoro::Task<QStringList> task) {
    co_await std::move(task);
}

class MessageCommands : public DealDataTest {
protected:
    void SetUp() override {
        DealDataTest::SetUp();
        signInAs(buyer);
    }

    // A message of deal 1042 as the cache holds it.
    PactoraMessage message(const QString& id, const QStringList& media = {}) {
        PactoraMessage m;
        m.id = id;
        m.paID = "1042";
        m.senderId = seller;
        m.senderCallSign = "FALCON";
        m.senderType = "seller";
        m.content = "words " + id;
        // Derived from the media, so a test message's type agrees with its attachments, such as
        // the .mp4 and .jpg used below.
        m.type = inferPactoraMessageType(media);
        m.mediaUrls = media;
        m.timestamp = at(-60);
        return m;
    }
    void cache(const std::vector<PactoraMessage>& messages) {
        std::vector<db::PactoraMessagesCompanion> values;
        for (const PactoraMessage& m : messages)
            values.push_back(PactoraMessageMapper::toCompanion(m, clock));
        await(store->cachePactoraMessages(std::move(values)));
    }
    // Gives nothing when the id has no row. Callers that dereference the result must have cached
    // the message first.
    std::optional<PactoraMessage> cached(const QString& id) {
        for (const db::PactoraMessage& row : rows())
            if (row.id == id) return DomainMessageMapper::toDomain(row);
        return std::nullopt;
    }
    // Here an empty result means that the column is NULL, so a missing row has to throw to be told
    // apart from it.
    std::optional<QString> reactionsColumn(const QString& id) {
        for (const db::PactoraMessage& row : rows())
            if (row.id == id) return row.reactionsJson;
        throw std::runtime_error("no such row");
    }
    // Needs deal 1042 in the cache, because the row is dereferenced unchecked.
    std::optional<QString> pinsColumn() {
        return await(store->getCachedPactoraGroup("1042"))->pinnedMessageIdsJson;
    }
    int requestsTo(const char* path) const { return int(backend.requestsTo("POST", path).size()); }
};

TEST_F(MessageCommands, NothingIsChangedOrSentWithoutAnIdTokenOrADealNumber) {
    const PactoraMessage m1 = message("m1");
    cache({m1});
    await(store->cachePactoraGroup(deal("1042", buyer, seller, at(0))));
    using Run = std::function<QCoro::Task<>(PactoraRepository&, const QString& paID)>;
    // Five commands under two conditions make ten runs. Each must fail before its first cache
    // write, since these commands otherwise change the cache before the backend answers.
    const struct {
        const char* name;
        Run run;
    } commands[] = {
        {"edit", [](auto& r, auto& paID) { return r.editMessage("m1", "changed", paID); }},
        {"forward",
         [&](auto& r, auto& paID) { return r.forwardMessages({m1}, paID, QStringLiteral("7")); }},
        {"delete", [&](auto& r, auto& paID) { return discard(r.batchDeleteMessages({m1}, paID)); }},
        {"pin", [](auto& r, auto& paID) { return r.setPinned("m1", true, paID); }},
        {"react", [](auto& r, auto& paID) { return r.toggleReaction({}, "👍", "m1", paID); }},
    };
    const struct {
        const char* name;
        bool signedIn;
        QString paID;
        QString failure;
    } conditions[] = {
        {"signed out", false, "1042", "Not authenticated"},
        {"no deal number", true, "PA-1", "Invalid deal number: PA-1"},
    };
    for (const auto& condition : conditions) {
        if (condition.signedIn)
            signInAs(buyer);
        else
            auth.user.reset();
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(condition.name) + ", " + command.name);
            EXPECT_EQ(failureOf(command.run(*repository, condition.paID)), condition.failure);
            // Compares the whole message, so a stray edit, deletion mark or reaction would show.
            EXPECT_EQ(cached("m1"), m1);
            EXPECT_EQ(pinsColumn(), std::nullopt);
        }
    }
    // Checked once at the end, it covers all ten runs.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(MessageCommands, AnEditShowsAtOnceAndStaysWhenRefused) {
    cache({message("m1")});
    // A held reply keeps the request open until release(), so the checks in between see what the
    // edit wrote by itself.
    backend.on("POST", editPath, {FakeReply::json(500, {}).held()});
    QCoro::Task<> editing = repository->editMessage("m1", "changed", "1042");
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_EQ(cached("m1")->content, "changed");
    EXPECT_TRUE(cached("m1")->isEdited);
    const RecordedRequest request = backend.requests().at(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer firebase-id-token");
    // The deal number is passed as the text "1042" but sent as a JSON number.
    EXPECT_EQ(request.json(), (Json{{"paID", 1042}, {"messageId", "m1"}, {"content", "changed"}}));

    backend.release();
    EXPECT_EQ(failureOf(std::move(editing)), "Failed to edit message");
    // The refused edit is reported to the caller but not rolled back, unlike a refused delete or
    // reaction.
    EXPECT_EQ(cached("m1")->content, "changed");
    EXPECT_TRUE(cached("m1")->isEdited);
}

TEST_F(MessageCommands, ForwardingSendsTheIdsInOrderAndWritesNothing) {
    // The replies are used up in order: 200 for the first real forward, 403 for the second. The
    // empty list must not reach the backend, or it would take the 200.
    backend.on("POST", forwardPath, {FakeReply::json(200, {}), FakeReply::json(403, {})});
    await(repository->forwardMessages({}, "1042", "2001"));
    EXPECT_EQ(requestsTo(forwardPath), 0) << "an empty list sends nothing";

    await(repository->forwardMessages({message("m2"), message("m1")}, "1042", "2001"));
    EXPECT_EQ(backend.requests().at(0).json(),
              (Json{{"sourcePaID", 1042}, {"targetPaID", 2001}, {"messageIds", {"m2", "m1"}}}));
    EXPECT_EQ(failureOf(repository->forwardMessages({message("m1")}, "1042", "2001")),
              "Failed to forward messages");
    // Neither the source deal nor the target deal gets a row, even after the forward that
    // succeeded.
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(rows("2001").empty());
}

TEST_F(MessageCommands, ABatchDeleteRestoresWhatTheServiceDidNotDelete) {
    // In the second case the service deletes three of five and skips two, which still counts as
    // success: no exception, and only the three ids are returned.
    const struct {
        const char* name;
        FakeReply reply;
        QString failure;
        QStringList deleted;  // returned
        QStringList restored;
    } cases[] = {
        {"refused",
         FakeReply::json(500, {}),
         "Failed to delete messages",
         {},
         {"m1", "m2", "m3", "m4", "m5"}},
        {"two skipped",
         FakeReply::json(200, {{"deletedIds", {"m1", "m3", "m5"}}, {"skippedIds", {"m2", "m4"}}}),
         "",
         {"m1", "m3", "m5"},
         {"m2", "m4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's rows. Caching over them would not be enough, since empty
        // lists leave stored ones in place.
        sql("DELETE FROM pactora_messages");
        // The five differ in media, reactions and file details, so a restore that forgot one of
        // these would fail the comparison with the original.
        std::vector<PactoraMessage> five{
            message("m1", {"https://cdn.test/a.jpg"}), message("m2"), message("m3"),
            message("m4", {"https://cdn.test/b.mp4", "c.jpg"}), message("m5")};
        five[1].reactions = {{"👍", {"uid-a"}}};
        five[2].fileName = "manual.pdf";
        five[2].fileSize = 1234;
        cache(five);
        backend.on("POST", deletePath, {FakeReply(c.reply).held()});
        // The fake keeps requests from earlier cases, so the wait is for one more than those
        // already recorded.
        const qsizetype before = backend.requests().size();

        QCoro::Task<QStringList> deleting = repository->batchDeleteMessages(five, "1042");
        ASSERT_TRUE(backend.waitForRequests(int(before) + 1));
        // While the request is open, every message is already marked deleted, with its text, media
        // and file details gone. A later restore must therefore come from the messages as they
        // were before.
        for (const PactoraMessage& m : five) {
            const std::optional<PactoraMessage> shown = cached(m.id);
            EXPECT_TRUE(shown->isDeleted);
            EXPECT_TRUE(shown->content.isEmpty());
            EXPECT_TRUE(shown->mediaUrls.isEmpty());
            EXPECT_FALSE(shown->fileName);
            EXPECT_FALSE(shown->fileSize);
        }
        EXPECT_EQ(backend.requests().last().json(),
                  (Json{{"paID", 1042}, {"messageIds", {"m1", "m2", "m3", "m4", "m5"}}}));
        backend.release();

        QStringList deleted;
        QString failure;
        // A refusal throws and leaves the list empty, while a success fills it and leaves the
        // failure text empty, so one pair of checks serves both cases.
        try {
            deleted = await(std::move(deleting));
        } catch (const AppException& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(deleted, c.deleted);
        for (const PactoraMessage& m : five) {
            SCOPED_TRACE(m.id.toStdString());
            // With m2 and m4 skipped, m2 must get its 👍 back and m4 both of its media, while m1,
            // m3 and m5 stay deleted.
            if (c.restored.contains(m.id))
                EXPECT_EQ(cached(m.id), m);
            else
                EXPECT_TRUE(cached(m.id)->isDeleted);
        }
    }
}

TEST_F(MessageCommands, PinsStoreTheServicesWholeList) {
    await(store->cachePactoraGroup(deal("1042", buyer, seller, at(0))));
    // The order of the cases matters, because the cached deal is shared: the refused one expects
    // the list that the first one stored.
    const struct {
        const char* name;
        FakeReply reply;
        QString failure;
        std::optional<QString> stored;
    } cases[] = {
        {"two pinned", FakeReply::json(200, {{"pinnedMessageIds", {"m1", "m2"}}}), "",
         R"(["m1","m2"])"},
        {"refused", FakeReply::json(403, {}), "Failed to update pin", R"(["m1","m2"])"},
        {"none left", FakeReply::json(200, {{"pinnedMessageIds", Json::array()}}), "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", pinPath, {c.reply});
        EXPECT_EQ(failureOf(repository->setPinned("m2", true, "1042")), c.failure);
        // The request names only m2, yet m1 is stored as well, because the service's list replaces
        // the column. An empty list is stored as NULL, not as '[]'.
        EXPECT_EQ(pinsColumn(), c.stored);
    }
    EXPECT_EQ(backend.requests().at(0).json(),
              (Json{{"paID", 1042}, {"messageId", "m2"}, {"pinned", true}}));
}

TEST_F(MessageCommands, AReactionMovesOrGoesBeforeTheServiceAnswers) {
    const QString a = "uid-m-buyer";  // the signed-in user
    const QString b = "uid-b";
    // A user has one reaction per message. In "moved", the user leaves 👍, which keeps uid-b, and
    // is added under a new ❤️ entry at the end. In "the last one withdrawn", 👍 has no users left,
    // so its entry goes and the column becomes NULL instead of '{}'.
    const struct {
        const char* name;
        Reactions current;
        QString emoji;
        Reactions next;
        std::optional<QString> stored;
    } cases[] = {
        {"withdrawn", {{"👍", {a, b}}}, "👍", {{"👍", {b}}}, R"({"👍":["uid-b"]})"},
        {"moved",
         {{"👍", {a, b}}},
         "❤️",
         {{"👍", {b}}, {"❤️", {a}}},
         R"({"👍":["uid-b"],"❤️":["uid-m-buyer"]})"},
        {"the last one withdrawn", {{"👍", {a}}}, "👍", {}, std::nullopt},
        {"added to others", {{"🔥", {b}}}, "🔥", {{"🔥", {b, a}}}, R"({"🔥":["uid-b","uid-m-buyer"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PactoraMessage m1 = message("m1");
        m1.reactions = c.current;
        // Overwrites the row left by the previous case. This works because no case starts with an
        // empty map, which would leave the old reactions in place.
        cache({m1});
        // The held answer carries no reactions, so what is checked before release() can only come
        // from the user's own choice.
        backend.on("POST", reactPath,
                   {FakeReply::json(200, {{"reactions", Json::object()}}).held()});
        const qsizetype before = backend.requests().size();

        QCoro::Task<> toggling = repository->toggleReaction(c.current, c.emoji, "m1", "1042");
        ASSERT_TRUE(backend.waitForRequests(int(before) + 1));
        EXPECT_EQ(reactionsColumn("m1"), c.stored);
        EXPECT_EQ(cached("m1")->reactions, c.next);
        EXPECT_EQ(backend.requests().last().json(),
                  (Json{{"paID", 1042}, {"messageId", "m1"}, {"emoji", toStd(c.emoji)}}));
        backend.release();
        await(std::move(toggling));
    }
}

// Adds a message in Firestore and a live watch on its deal, so reactions arriving from the server
// meet those the user has just chosen.
class LiveReactions : public MessageCommands {
protected:
    void SetUp() override {
        MessageCommands::SetUp();
        firestore.serverSet("pactora_groups/1042/messages/m1",
                            {{"senderId", seller},
                             {"content", "v0"},
                             {"timestamp", firestore::Timestamp::fromDateTime(at(-60))},
                             {"reactions", firestore::Map{{"👍", firestore::List{"uid-b"}}}}});
        messages = std::make_unique<StreamLog<std::vector<PactoraMessage>>>(
            repository->watchMessages("1042"));
        // Waits for the first snapshot, so the test body starts with m1 in the cache and its
        // server reactions showing.
        EXPECT_EQ(shown("v0"), server);
    }

    // The reactions that m1 shows once the live message with this content is
    // in the cache.
    Reactions shown(const QString& content) {
        // The content works as a version mark. Reactions alone could not tell whether a new
        // snapshot has arrived, because edit() leaves them unchanged on the server.
        std::optional<Reactions> found;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const auto& events = messages->events;
            // Until a message arrives there may be no event, an event without a value, or an empty
            // list, and front() must not be reached in any of these.
            if (events.empty() || !events.back().value || events.back().value->empty())
                return false;
            const PactoraMessage& m = events.back().value->front();
            if (m.content == content) found = m.reactions;
            return found.has_value();
        })) << "never shown: "
            << content.toStdString();
        // No test expects this map, so a timeout also fails the caller's comparison instead of
        // dereferencing nothing.
        return found.value_or(Reactions{{"never", {}}});
    }
    // The backend changes the message's content and keeps its reactions.
    void edit(const QString& content) {
        firestore.serverUpdate("pactora_groups/1042/messages/m1", {{"content", content}});
    }

    // Must equal the reactions that SetUp writes to the document, since the tests use it as the
    // server's view.
    const Reactions server{{"👍", {"uid-b"}}};
    std::unique_ptr<StreamLog<std::vector<PactoraMessage>>> messages;
};

// On the test clock the choice is made at 0 s and the answer comes at 3 s, so they hold until 4 s
// and 5 s. At 3 s v1 shows the choice, at 4.5 s v2 shows the answer, and at 5.5 s v3 shows the
// server's reactions again.
TEST_F(LiveReactions, TheUsersChoiceWinsForFourSecondsAndTheAnswerForTwo) {
    // A new emoji goes after those there; the answer keeps its own order.
    const Reactions chosen{{"👍", {"uid-b"}}, {"❤️", {"uid-m-buyer"}}};
    // The extra uid-c sets the answer apart from the choice; without it, v2 could not show which
    // of the two was in force.
    const Reactions answered{{"👍", {"uid-b"}}, {"❤️", {"uid-m-buyer", "uid-c"}}};
    backend.on("POST", reactPath,
               {FakeReply::json(
                    200, {{"reactions", {{"👍", {"uid-b"}}, {"❤️", {"uid-m-buyer", "uid-c"}}}}})
                    .held()});
    QCoro::Task<> toggling = repository->toggleReaction(server, "❤️", "m1", "1042");
    ASSERT_TRUE(backend.waitForRequests(1));
    clock.advance(3s);
    // Each edit sends a snapshot that still has only the server's 👍, so anything more that is
    // shown comes from the choice or the answer.
    edit("v1");
    EXPECT_EQ(shown("v1"), chosen);

    backend.release();
    await(std::move(toggling));
    clock.advance(1500ms);  // past the first four seconds
    edit("v2");
    EXPECT_EQ(shown("v2"), answered);
    clock.advance(1s);
    edit("v3");
    EXPECT_EQ(shown("v3"), server);
}

TEST_F(LiveReactions, ARefusedReactionGivesBackWhatWasThere) {
    backend.on("POST", reactPath, {FakeReply::json(500, {})});
    EXPECT_EQ(failureOf(repository->toggleReaction(server, "❤️", "m1", "1042")),
              "Failed to toggle reaction");
    EXPECT_EQ(cached("m1")->reactions, server);
    // The clock has not moved, so the four seconds are still running. If the refusal left the
    // choice in force, this snapshot would show ❤️ again.
    edit("v1");
    EXPECT_EQ(shown("v1"), server) << "no choice outlives its refusal";
}

}  // namespace

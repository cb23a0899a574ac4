/*
 * Tests how messages reach the user through the repository: watchMessages streams one deal's
 * messages, and batchFetchLastMessages fills in the previews on cached deal rows. Tests put
 * documents on the server side or rows straight into the cache, then read the stream's events, the
 * cache, the log and the listener and query records. Graces and expiries are stepped through with
 * the fixture's clock. The parameterised tests run twice, the second time over the emulator.
 */
#include <gtest/gtest.h>

#include <functional>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;
using firestore::Map;
using firestore::Timestamp;
using Messages = std::vector<PactoraMessage>;

namespace {

QStringList idsOf(const Messages& messages) {
    QStringList ids;
    for (const PactoraMessage& message : messages) ids << message.id;
    return ids;
}

class MessageStreams : public DealDataTest {
protected:
    // A message document of the deal as the backend writes it.
    void messageDocument(const QString& id, qint64 secondsFromNow, Map fields = {},
                         const QString& paID = "1042") {
        Map data{{"senderId", seller},
                 {"senderType", "seller"},
                 {"content", "words " + id},
                 {"type", "text"},
                 {"timestamp", Timestamp::fromDateTime(at(secondsFromNow))}};
        // merge adds only the keys that fields lacks, so the caller's values win over these
        // defaults: a type of video stays video, and a string timestamp stays a string.
        fields.merge(data);
        serverSet("pactora_groups/" + paID + "/messages/" + id, std::move(fields));
    }

    void cacheMessage(const QString& id, qint64 secondsFromNow, const QString& type = "text",
                      const QString& paID = "1042") {
        auto message = dealMessage(id, paID, "words " + id, at(secondsFromNow));
        message.type = type;
        await(store->cachePactoraMessages({message}));
    }

    // The message as the stream's latest list shows it, once pred holds for it.
    static std::optional<PactoraMessage> waitForMessage(
        StreamLog<Messages>& stream, const QString& id,
        const std::function<bool(const PactoraMessage&)>& pred) {
        // Only the newest event is searched, and one without a value counts as not there yet. The
        // match is copied out, so it outlives later events; a timeout gives nullopt.
        std::optional<PactoraMessage> found;
        (void)QTest::qWaitFor(
            [&] {
                if (stream.events.empty() || !stream.events.back().value) return false;
                for (const PactoraMessage& m : *stream.events.back().value)
                    if (m.id == id && pred(m)) found = m;
                return found.has_value();
            },
            5000);
        return found;
    }

    // Counts the log lines equal to this exact text, so a test can wait for a cache write while no
    // stream is open to show it.
    int cacheWritesCompleted() const {
        return int(log.lines.count("✅ cachePactoraMessages-stream completed"));
    }
};

class MessageStreamsOverStores : public MessageStreams, public DealDataOverStores {
protected:
    void SetUp() override {
        MessageStreams::SetUp();
        if (GetParam()) overEmulator();
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, MessageStreamsOverStores, ::testing::Values(false, true),
                         DealDataOverStores::storeName);

TEST_F(MessageStreams, SignedOutTheCachedMessagesShowOldestFirstWithNoLiveListener) {
    // The rows go in out of order; the expected list follows their times of -20, -10 and -5.
    // Without the filter by deal, x1 at -15 would stand between m1 and m2.
    cacheMessage("m2", -10);
    cacheMessage("m1", -20);
    cacheMessage("m3", -5);
    cacheMessage("x1", -15, "text", "2001");
    StreamLog<Messages> messages(repository->watchMessages("1042"));
    EXPECT_EQ(idsOf(messages.value(1)), (QStringList{"m1", "m2", "m3"}));
    settle();
    EXPECT_EQ(firestore.liveListeners(), 0);
    EXPECT_TRUE(log.lines.contains("Cannot watch messages for 1042: User not authenticated"));
}

// An empty cache alone does not prove a deal empty, so the stream stays silent until a live result
// confirms it or 1500 ms pass without one.
TEST_F(MessageStreams, AnEmptyDealShowsAnEmptyListOnceItIsKnownToBeEmpty) {
    const struct {
        const char* name;
        bool signedIn;
        std::chrono::milliseconds emptyAfter;
    } cases[] = {
        {"the first live result is empty", true, 0ms},
        {"no live result comes", false, 1500ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signInAs(buyer);
        else
            auth.user.reset();
        StreamLog<Messages> messages(repository->watchMessages("1042"));
        settle();
        if (c.emptyAfter > 0ms) {
            // At 1499 ms nothing may show yet, and the last millisecond brings the empty list. In
            // the signed-in case the clock stands still, so the live result must bring it.
            clock.advance(c.emptyAfter - 1ms);
            settle();
            EXPECT_TRUE(messages.events.empty()) << "too early";
            clock.advance(1ms);
        }
        EXPECT_TRUE(messages.value(1).empty());
    }
}

TEST_P(MessageStreamsOverStores, LiveMessagesWithinTheGraceNeverShowAnEmptyListFirst) {
    signInAs(buyer);
    messageDocument("m1", -20);
    messageDocument("m2", -10);
    StreamLog<Messages> messages(repository->watchMessages("1042"));
    EXPECT_EQ(idsOf(messages.value(1)), (QStringList{"m1", "m2"}));
    // Goes past the grace, so that a timer still running after the live result would get its
    // chance to add an empty list.
    clock.advance(1500ms);
    settle();
    for (const auto& event : messages.events) EXPECT_FALSE(event.value->empty());
}

TEST_F(MessageStreams, TheLiveListenerOutlivesItsStreamUntilTheDealIsWatchedAgain) {
    signInAs(buyer);
    messageDocument("m1", -20);
    auto first = std::make_unique<StreamLog<Messages>>(repository->watchMessages("1042"));
    EXPECT_EQ(idsOf(first->value(1)), QStringList{"m1"});
    // With its only stream gone the listener stays attached. m2 therefore still lands in the
    // cache: the first logged write is m1's and the second is m2's.
    first.reset();
    EXPECT_EQ(firestore.liveListeners(), 1);

    messageDocument("m2", -10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cacheWritesCompleted() == 2; }));
    EXPECT_EQ(rows().size(), 2u);

    StreamLog<Messages> second(repository->watchMessages("1042"));
    EXPECT_EQ(idsOf(second.value(1)), (QStringList{"m1", "m2"}));
    settle();
    EXPECT_EQ(firestore.liveListeners(), 1) << "the second watch replaced the first listener";
    // Listeners are kept per deal, so watching 2001 adds a second one and leaves that of 1042 in
    // place.
    StreamLog<Messages> other(repository->watchMessages("2001"));
    ASSERT_TRUE(other.waitFor(1));
    EXPECT_EQ(firestore.liveListeners(), 2);
}

TEST_P(MessageStreamsOverStores, LiveMessagesReachTheListenerThroughTheCache) {
    signInAs(buyer);
    messageDocument("m1", -20, {{"reactions", Map{{"👍", firestore::List{"uid-a"}}}}});
    StreamLog<Messages> messages(repository->watchMessages("1042"));
    const PactoraMessage::Reactions thumbs{{"👍", {"uid-a"}}};
    ASSERT_TRUE(waitForMessage(messages, "m1", [&](auto& m) { return m.reactions == thumbs; }));

    // Reactions withdrawn elsewhere leave the cache too.
    serverUpdate("pactora_groups/1042/messages/m1",
                 {{"reactions", firestore::Value::deleteField()}});
    ASSERT_TRUE(waitForMessage(messages, "m1", [](auto& m) { return m.reactions.empty(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM pactora_messages WHERE reactions_json IS NULL"), 1);

    // A reaction chosen here wins over live results until its time is up.
    const PactoraMessage::Reactions heart{{"❤️", {"uid-m-buyer"}}};
    PactoraRepositoryTestAccess::overrideReactions(*repository, "m1", heart,
                                                   clock.now().addSecs(4));
    // Three of the override's four seconds have passed: the new content comes through, but the
    // reactions stay the heart.
    clock.advance(3s);
    serverUpdate("pactora_groups/1042/messages/m1",
                 {{"content", "edited"}, {"reactions", Map{{"👍", firestore::List{"uid-a"}}}}});
    const std::optional<PactoraMessage> edited =
        waitForMessage(messages, "m1", [](auto& m) { return m.content == "edited"; });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->reactions, heart);
    // Now five seconds in, the override has run out. The next update changes only the content, yet
    // the thumbs-up returns, because the server has held it since the update before.
    clock.advance(2s);
    serverUpdate("pactora_groups/1042/messages/m1", {{"content", "again"}});
    const std::optional<PactoraMessage> again =
        waitForMessage(messages, "m1", [](auto& m) { return m.content == "again"; });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reactions, thumbs);
    EXPECT_FALSE(PactoraRepositoryTestAccess::hasReactionOverride(*repository, "m1"));

    // A document that cannot be read is left out.
    messageDocument("m2", -10, {{"timestamp", "yesterday"}});
    // m3 is a marker: m2 was written earlier, so a list with m3 but without m2 shows that m2 was
    // skipped and is not just late.
    messageDocument("m3", -5);
    ASSERT_TRUE(waitForMessage(messages, "m3", [](auto&) { return true; }));
    EXPECT_EQ(idsOf(*messages.events.back().value), (QStringList{"m1", "m3"}));
    EXPECT_FALSE(log.lines.filter("Failed to parse message m2 for 1042").isEmpty());
}

class LastMessages : public MessageStreams {
protected:
    void cacheDeal(const QString& paID, std::optional<QString> preview = std::nullopt) {
        auto row = deal(paID, buyer, seller, at(-3600));
        if (preview) row.lastMessageContent = preview;
        await(store->cachePactoraGroup(row));
    }
};

TEST_F(LastMessages, PreviewsComeFromTheNewestCachedMessageElseTheNewestDocument) {
    // Text previews as its content, an image or video as a fixed label, and a file as no preview,
    // though its time and sender are still set. In deal 4 the text at -10 beats the image at -40.
    // Deal 6 has no message in either place, so its fields stay null.
    const struct {
        QString paID;
        std::function<void()> given;
        std::optional<QString> preview;  // the cached row's, afterwards
        std::optional<qint64> at;        // seconds from now
    } cases[] = {
        {"1", [this] { cacheMessage("a", -30, "image", "1"); }, "📷 Photo", -30},
        {"2", [this] { cacheMessage("b", -30, "video", "2"); }, "🎥 Video", -30},
        {"3", [this] { cacheMessage("c", -30, "file", "3"); }, std::nullopt, -30},
        {"4",
         [this] {
             cacheMessage("d1", -10, "text", "4");
             cacheMessage("d2", -40, "image", "4");
         },
         "words d1", -10},
        {"5",
         [this] {
             messageDocument("e1", -50, {}, "5");
             messageDocument("e2", -20, {{"type", "video"}}, "5");
         },
         "🎥 Video", -20},
        {"6", [] {}, std::nullopt, std::nullopt},
    };
    QStringList paIDs;
    for (const auto& c : cases) {
        cacheDeal(c.paID);
        c.given();
        paIDs << c.paID;
    }
    cacheDeal("7", "Already");
    cacheMessage("f", -1, "text", "7");
    paIDs << "7";

    await(repository->batchFetchLastMessages(paIDs));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paID.toStdString());
        const auto row = await(store->getCachedPactoraGroup(c.paID));
        EXPECT_EQ(row->lastMessageContent, c.preview);
        EXPECT_EQ(row->lastMessageAt, c.at ? std::optional(at(*c.at)) : std::nullopt);
        // The cached messages come from the buyer and the documents from the seller, so the sender
        // type shows which source was used. Only deal 5 is filled from a document.
        EXPECT_EQ(row->lastMessageSenderType,
                  c.at ? std::optional<QString>(c.paID == "5" ? "seller" : "buyer") : std::nullopt);
    }
    EXPECT_EQ(await(store->getCachedPactoraGroup("7"))->lastMessageContent, "Already");

    // Only the deals with no cached message read their newest document.
    QStringList read;
    for (const auto& query : firestore.queryReads) {
        read << query.collectionPath;
        EXPECT_EQ(query.limit, 1);
        ASSERT_EQ(query.orderings.size(), 1u);
        EXPECT_EQ(query.orderings[0].field, "timestamp");
        EXPECT_TRUE(query.orderings[0].descending);
    }
    EXPECT_EQ(read, (QStringList{"pactora_groups/5/messages", "pactora_groups/6/messages"}));
    // The document read for a preview is cached too, and the log tells when that write is done.
    // Only e2 arrives, since the limit of 1 leaves e1 unread.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.lines.contains("✅ cacheLastMessage-stream completed"); }));
    const auto cached = await(store->getCachedPactoraMessages("5"));
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].id, "e2");
}

TEST_F(LastMessages, DealsAreReadTwentyAtATime) {
    QStringList paIDs;
    for (int n = 1; n <= 45; ++n) {
        const QString paID = QString::number(n);
        cacheDeal(paID);
        messageDocument("m" + paID, -n, {}, paID);
        paIDs << paID;
    }
    // Held queries are recorded but get no answer, which freezes each chunk in flight so that its
    // size can be checked.
    firestore.holdQueries = true;
    QCoro::Task<> fetching = repository->batchFetchLastMessages(paIDs);
    for (const size_t total : {20u, 40u, 45u}) {
        SCOPED_TRACE(total);
        ASSERT_TRUE(QTest::qWaitFor([&] { return firestore.queryReads.size() == total; }));
        // Gives a further chunk time to start, should the code not wait for the current one. The
        // 45 deals split into 20, 20 and 5, hence the totals 20, 40 and 45.
        settle();
        EXPECT_EQ(firestore.queryReads.size(), total) << "more than one chunk at once";
        EXPECT_EQ(firestore.queriesHeld, int(total == 45u ? 5 : 20));
        firestore.releaseQueries();
    }
    await(std::move(fetching));
    for (const QString& paID : paIDs)
        EXPECT_EQ(await(store->getCachedPactoraGroup(paID))->lastMessageContent, "words m" + paID);
}

}  // namespace

/*
 * Drives the chat repository through its calls and checks both places it writes to: the rows of
 * the local store and the commits and documents of a local Firestore. A sent message goes into the
 * store and an outbound queue, then becomes a document; the tests follow it by holding, failing or
 * releasing writes and by moving the clock by hand. After sending, they wait with drained(n),
 * where n counts the sends of the test so far, before they look at the outcome. The chat list
 * tests sign a user in, feed lists of deals by hand and check the stream of chats made from them.
 */
#include <gtest/gtest.h>

#include "chat/chat_fixture.h"
#include "platform/sql/sql_error.h"

namespace vornex::test {
namespace {

using Kind = firestore::Write::Kind;
using Ids = std::vector<QString>;

// Keeps the order of the messages, so a comparison with a list of ids checks the sorting as well
// as the selection.
Ids idsOf(const std::vector<MessageModel>& messages) {
    Ids ids;
    for (const auto& m : messages) ids.push_back(m.id);
    return ids;
}

class ChatRepositoryTest : public ChatTest {
protected:
    // A message written straight into the store, a second apart from the others.
    void stored(const QString& id, const QString& chatId, const QString& content, int second,
                bool deleted = false) {
        // Goes past the repository, so the row has no queue entry and no document, and open
        // message streams are not told of it.
        await(store->insertMessage(chatMessage(id, chatId, content, at(second), deleted)));
    }
    // The failure stays in force for every write to the path until clearInjectedFailures() is
    // called. "offline" is the text that failureOf() later returns for it.
    void failWrites(const QString& path) {
        firestore.injectFailure({path, firestore::LocalFirestore::InjectedFailure::Write,
                                 QStringLiteral("unavailable"), QStringLiteral("offline")});
    }
};

TEST_F(ChatRepositoryTest, ADirectChatIsCreatedOnceWithBothMembers) {
    // The ids are given in the order b, a, yet the chat id has them sorted. That makes the id the
    // same whichever member starts the chat, while createdBy still names the caller.
    const ChatModel chat = await(chats->createDirectChat("b", "a"));
    EXPECT_EQ(chat.id, "direct_a_b");
    EXPECT_EQ(chat.createdBy, "b");
    const auto row = await(store->getChatById("direct_a_b"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, "direct");

    // Two commits are expected: the chat document by itself, then one batch with both members and
    // an update of the chat.
    ASSERT_EQ(firestore.commits.size(), 2u);
    const firestore::Write& chatWrite = firestore.commits[0].at(0);
    EXPECT_EQ(chatWrite.kind, Kind::Set);
    EXPECT_EQ(chatWrite.path, "chats/direct_a_b");
    EXPECT_EQ(chatWrite.data, (Map{{"id", "direct_a_b"},
                                   {"name", nullptr},
                                   {"description", nullptr},
                                   {"photoUrl", nullptr},
                                   {"type", "direct"},
                                   {"createdBy", "b"},
                                   {"createdAt", "2025-06-01T12:00:00.000"},
                                   {"updatedAt", "2025-06-01T12:00:00.000"},
                                   {"lastMessageId", nullptr},
                                   {"lastMessageAt", nullptr}}));
    const auto& batch = firestore.commits[1];
    // Here the creator comes first and nothing is sorted, unlike in the chat id.
    EXPECT_EQ(paths(batch), (QList<QString>{"chats/direct_a_b/members/b",
                                            "chats/direct_a_b/members/a", "chats/direct_a_b"}));
    // The creator gets the plain member role too. joinedAt is left to the server, while createdAt
    // above is text taken from the test's clock.
    EXPECT_EQ(batch[0].data, (Map{{"userId", "b"},
                                  {"role", "member"},
                                  {"joinedAt", Value::serverTimestamp()},
                                  {"hasLeft", false}}));
    EXPECT_EQ(batch[2].kind, Kind::Update);
    EXPECT_EQ(batch[2].data, (Map{{"members", firestore::List{"b", "a"}},
                                  {"updatedAt", Value::serverTimestamp()}}));
    const auto members = await(chats->getChatMembers("direct_a_b"));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].role, UserRole::member);

    // The swapped ids lead to the same chat id, so the existing chat comes back with its first
    // creator, b, and the commit count stays at 2.
    const ChatModel again = await(chats->createDirectChat("a", "b"));
    EXPECT_EQ(again.id, "direct_a_b");
    EXPECT_EQ(again.createdBy, "b");
    EXPECT_EQ(firestore.commits.size(), 2u) << "nothing written again";
}

TEST_F(ChatRepositoryTest, UserIdsThatCannotNameADocumentAreRefused) {
    // An id becomes part of a document path: a slash would split it, an empty one names nothing,
    // and Firestore does not accept "." or ".." as ids. The pair a, a is refused because a direct
    // chat needs two different members.
    const std::pair<const char*, const char*> cases[] = {
        {"a/x", "b"}, {"", "b"}, {"a", ""}, {"a", "a"}, {".", "b"}, {"a", ".."},
    };
    for (const auto& [current, other] : cases) {
        SCOPED_TRACE(std::string(current) + " / " + other);
        EXPECT_EQ(failureOf(chats->createDirectChat(current, other)), "Invalid user id");
    }
    // The refusal has to come before the first write on either side, so neither a commit nor a row
    // may be left behind.
    EXPECT_TRUE(firestore.commits.empty());
    EXPECT_EQ(count("SELECT count(*) FROM chats"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM chat_members"), 0);
}

TEST_F(ChatRepositoryTest, ASentMessageWaitsInTheQueueUntilItsDocumentIsWritten) {
    // The 123 milliseconds are there to tell the two records apart: the store row drops them, the
    // queued payload keeps them.
    clock.setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 123)));
    // Holding the write freezes the message between queue and document. Without this the queue
    // could be empty before the checks below read it.
    firestore.holdWrites = true;
    const MessageModel sent = send("Is the gimbal still under warranty?");
    EXPECT_EQ(sent.id, "m1");
    EXPECT_EQ(sent.status, MessageStatus::sending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firestore.inFlight == 1; }));

    EXPECT_EQ(row("m1")->status, "sending");
    EXPECT_EQ(row("m1")->timestamp, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9)))
        << "the store keeps whole seconds";
    const auto waiting = queue();
    ASSERT_EQ(waiting.size(), 1u);
    // An attempt that is still under way does not count as a failure, so there is no retry count
    // and no retry time yet.
    EXPECT_EQ(waiting[0].retryCount, 0);
    EXPECT_FALSE(waiting[0].nextRetryAt);
    const Json payload = *parseJson(waiting[0].payload.toUtf8());
    QStringList keys;
    for (const auto& [key, value] : payload.items()) keys << QString::fromStdString(key);
    // The comparison covers the order of the keys as well as their names. The local fields status
    // and localPath are not among them.
    EXPECT_EQ(keys, (QStringList{"id", "chatId", "senderId", "replyToId", "type", "content",
                                 "metadata", "timestamp", "serverTimestamp", "isEdited", "editedAt",
                                 "isDeleted", "deletedAt"}));
    EXPECT_EQ(payload["timestamp"], "2025-03-05T14:07:09.123");
    // The same moment is kept in two forms: timestamp as text with milliseconds, serverTimestamp
    // as a number of milliseconds since the epoch, both from the local clock.
    EXPECT_EQ(payload["serverTimestamp"], clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(payload["replyToId"], nullptr);

    firestore.releaseWrites();
    ASSERT_TRUE(drained(1));
    // The payload was read before the write was released, so this shows that the document is
    // exactly what had been queued.
    EXPECT_EQ(Value(document("messages/m1").data), firestore::valueFromJson(payload));
    EXPECT_EQ(row("m1")->status, "sent");
    EXPECT_TRUE(queue().empty());
}

TEST_F(ChatRepositoryTest, AMediaMessageKeepsItsFileHereOnly) {
    // The std::nullopt stands for the content: a picture may be sent without a caption. The file
    // path and the id of the message replied to follow it.
    await(chats->sendMessage("direct_a_b", std::nullopt, QStringLiteral("/home/asha/quad.jpg"),
                             QStringLiteral("m0"), "a", MessageType::image));
    ASSERT_TRUE(drained(1));
    EXPECT_EQ(row("m1")->localPath, "/home/asha/quad.jpg");
    EXPECT_FALSE(row("m1")->content);
    const Map written = document("messages/m1").data;
    // A missing content is written as an explicit null. at() would throw if the key were left out.
    EXPECT_EQ(written.at("content"), Value());
    EXPECT_EQ(written.at("type"), Value("image"));
    EXPECT_EQ(written.at("replyToId"), Value("m0"));
    EXPECT_FALSE(written.contains("localPath"));
    EXPECT_FALSE(written.contains("status"));
}

// Failure n puts the next attempt off by 30 * n seconds, so the waits are 30, 60, 90 and 120
// seconds. The fifth failure ends it: the row turns to failed and leaves the queue. Attempts are
// started by a later send and not by a timer, which is why each step here sends another message.
TEST_F(ChatRepositoryTest, AFailedWriteWaitsForALaterSendAndFailsAtTheFifthAttempt) {
    failWrites("messages/m1");
    send("first");
    ASSERT_TRUE(drained(1));
    int sends = 1;
    // Reading the first row is enough, because the other messages are written and leave the queue,
    // so m1 is the one row left.
    const auto retryOf = [&] { return queue().at(0); };
    EXPECT_EQ(retryOf().retryCount, 1);
    EXPECT_EQ(retryOf().nextRetryAt, clock.now().addSecs(30));

    // Not due yet: the next send leaves it alone.
    clock.advance(29s);
    // At 29 seconds the retry set for 30 is not yet due. The new message is written, and m1 stays
    // at one attempt.
    send("not yet");
    ASSERT_TRUE(drained(++sends));
    EXPECT_EQ(firestore.attempts("messages/m1"), 1);
    // No send, no retry, however long it waits.
    clock.advance(600s);
    await(store->getChatById("-"));  // a turn of the store's thread and the event loop
    EXPECT_EQ(firestore.attempts("messages/m1"), 1);

    // By now 629 seconds have passed, so m1 is long due and the first send here makes attempt 2.
    // Each round then moves the clock by exactly the wait just set, 60, 90 and 120 seconds, so a
    // retry must count as due at the very second of nextRetryAt.
    for (int failures = 2; failures <= 4; ++failures) {
        send("again");
        ASSERT_TRUE(drained(++sends));
        EXPECT_EQ(firestore.attempts("messages/m1"), failures);
        EXPECT_EQ(retryOf().retryCount, failures);
        EXPECT_EQ(retryOf().nextRetryAt, clock.now().addSecs(30 * failures));
        EXPECT_EQ(row("m1")->status, "sending");
        clock.advance(std::chrono::seconds(30 * failures));
    }
    // The fourth failure set a wait of 120 seconds and the loop has just passed it, so this send
    // makes the fifth and last attempt.
    send("fifth");
    ASSERT_TRUE(drained(++sends));
    EXPECT_EQ(firestore.attempts("messages/m1"), 5);
    EXPECT_EQ(row("m1")->status, "failed");
    EXPECT_TRUE(queue().empty()) << "every other message was written";
    EXPECT_FALSE(document("messages/m1").exists);

    send("after");
    ASSERT_TRUE(drained(++sends));
    EXPECT_EQ(firestore.attempts("messages/m1"), 5) << "never tried again";
}

TEST_F(ChatRepositoryTest, OneDrainAtATimeAttemptsEachRowOnce) {
    // With the first write held, the other sends arrive while a drain is already running. If each
    // started a drain of its own, a row could be attempted twice.
    firestore.holdWrites = true;
    for (int i = 0; i < 4; ++i) send(QStringLiteral("burst %1").arg(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firestore.inFlight == 1; }));
    firestore.releaseWrites();
    ASSERT_TRUE(drained(4));
    for (const char* id : {"m1", "m2", "m3", "m4"}) {
        EXPECT_EQ(firestore.attempts(QStringLiteral("messages/") + id), 1) << id;
        EXPECT_EQ(row(id)->status, "sent") << id;
    }
    // A second drain beside the first would have raised this peak to 2.
    EXPECT_EQ(firestore.mostInFlight, 1);
    EXPECT_TRUE(queue().empty());
}

TEST_F(ChatRepositoryTest, PagesAndSearchSkipDeletedMessages) {
    // The ids are padded to two digits and i is also the second, so a higher number means a newer
    // message. Every tenth one is deleted: 6 of the 60, which leaves 54.
    for (int i = 1; i <= 60; ++i)
        stored(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), "chat",
               QStringLiteral("battery %1").arg(i), i, i % 10 == 0);
    // Second 100 makes this the newest message of all, so a search across chats must list it
    // first.
    stored("other", "elsewhere", "battery elsewhere", 100);

    const auto first = await(chats->getMessages("chat"));
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first.front().id, "c59") << "newest first, the deleted c60 skipped";
    // The first page ends at c05, so four messages are left. Had the offset counted deleted rows
    // as well, skipping 50 would have reached c10 and this page would start at c09.
    const auto rest = await(chats->getMessages("chat", 50));
    EXPECT_EQ(idsOf(rest), (Ids{"c04", "c03", "c02", "c01"}))
        << "54 shown: the offset counts only those";

    const auto found = await(chats->searchMessages("battery"));
    // 55 messages match, 54 here and one elsewhere, so this is a full page and not the whole
    // result.
    ASSERT_EQ(found.size(), 50u);
    EXPECT_EQ(found.front().id, "other") << "across chats";
    for (const auto& m : found) EXPECT_FALSE(m.isDeleted) << m.id.toStdString();
    EXPECT_EQ(idsOf(await(chats->searchMessages("elsewhere"))), Ids{"other"});
    // An unclosed quote comes out as an exception and not as an empty result, so callers that pass
    // on typed text must expect both.
    EXPECT_THROW(await(chats->searchMessages("\"unbalanced")), platform::SqlError);

    EXPECT_EQ(await(chats->getLastMessage("chat"))->id, "c59");
    EXPECT_FALSE(await(chats->getLastMessage("nothing")));
    // A lookup by id still finds a deleted message; it is the lists, the search and the last
    // message that skip them.
    EXPECT_TRUE(await(chats->getMessageById("c60"))->isDeleted);
}

TEST_F(ChatRepositoryTest, TheChatStreamGetsTheNewestPageAfterEveryChange) {
    // The indexes below rely on the exact number of pages: two for the send, one each for the
    // edit, the status and the deletion, two for the second send and one for the clearing, eight
    // in all.
    Recorded<std::vector<MessageModel>> pages(chats->messagesStream("direct_a_b"));
    // Asking twice for the same chat gives the same stream, so all its readers share one source.
    EXPECT_EQ(chats->messagesStream("direct_a_b"), chats->messagesStream("direct_a_b"));

    send("hello");  // published at once, and again once written
    ASSERT_TRUE(drained(1));
    ASSERT_TRUE(pages.waitFor(2));
    EXPECT_EQ(pages.values[0].at(0).status, MessageStatus::sending);
    EXPECT_EQ(pages.values[1].at(0).status, MessageStatus::sent);

    await(chats->editMessage("m1", "hello there"));
    ASSERT_TRUE(pages.waitFor(3));
    EXPECT_EQ(pages.values[2].at(0).content, "hello there");
    EXPECT_TRUE(pages.values[2].at(0).isEdited);

    await(chats->updateMessageStatus("m1", MessageStatus::read));
    ASSERT_TRUE(pages.waitFor(4));
    EXPECT_EQ(pages.values[3].at(0).status, MessageStatus::read);

    await(chats->deleteMessage("m1"));
    ASSERT_TRUE(pages.waitFor(5));
    // m1 was the only message, so its soft deletion leaves an empty page. The page is still sent,
    // or a reader would go on showing the message.
    EXPECT_TRUE(pages.values[4].empty());

    // Clearing a chat also updates the chat's document, and an update needs a document that
    // exists. This test never created the chat, so it puts one there.
    firestore.serverSet("chats/direct_a_b", {{"id", "direct_a_b"}});
    send("again");
    ASSERT_TRUE(drained(2));
    // The second send adds pages 6 and 7. Waiting for both keeps the page of the clearing at index
    // 7.
    ASSERT_TRUE(pages.waitFor(7));
    await(chats->clearChatMessages("direct_a_b"));
    ASSERT_TRUE(pages.waitFor(8));
    EXPECT_TRUE(pages.values[7].empty());
    EXPECT_EQ(pages.errors, 0);
}

TEST_F(ChatRepositoryTest, EditingAWrittenMessageUpdatesItsDocument) {
    send("Still got the 4K camera?");
    ASSERT_TRUE(drained(1));
    // Moves the clock so that editedAt can be told from the time of sending.
    clock.advance(60s);
    await(chats->editMessage("m1", "Still got the 6K camera?"));
    const auto edited = row("m1");
    EXPECT_EQ(edited->content, "Still got the 6K camera?");
    EXPECT_TRUE(edited->isEdited);
    EXPECT_EQ(edited->editedAt, clock.now());
    const firestore::Write& update = firestore.commits.back().at(0);
    EXPECT_EQ(update.kind, Kind::Update);
    EXPECT_EQ(update.path, "messages/m1");
    // Only the changed fields are sent, and the document takes the server's time for editedAt
    // while the row above has the local clock's.
    EXPECT_EQ(update.data, (Map{{"content", "Still got the 6K camera?"},
                                {"isEdited", true},
                                {"editedAt", Value::serverTimestamp()}}));

    await(chats->deleteMessage("m1"));
    // The deletion is an update of two flags and not a removal of the document.
    EXPECT_EQ(firestore.commits.back().at(0).data,
              (Map{{"isDeleted", true}, {"deletedAt", Value::serverTimestamp()}}));
    EXPECT_TRUE(row("m1")->isDeleted);
    EXPECT_EQ(row("m1")->content, "Still got the 6K camera?") << "a soft delete";

    // An id that is not in the queue is taken to have a document, so the edit tries to update it
    // and the failure reaches the caller.
    EXPECT_FALSE(failureOf(chats->editMessage("nowhere", "x")).isEmpty())
        << "no document to update";
}

TEST_F(ChatRepositoryTest, ChangesOfAQueuedMessageGoOutWithItsDocument) {
    // A message whose write failed has no document that could be updated. An edit or a deletion
    // must therefore change the queued payload, and the later write carries it along.
    failWrites("messages/m1");
    Recorded<std::vector<MessageModel>> pages(chats->messagesStream("direct_a_b"));
    send("draft");
    ASSERT_TRUE(drained(1));
    // The count is taken after the failed send, so any commit that the edit made would show.
    const int commits = int(firestore.commits.size());

    clock.advance(5s);
    await(chats->editMessage("m1", "final words"));
    EXPECT_EQ(int(firestore.commits.size()), commits) << "no document update is tried";
    EXPECT_EQ(row("m1")->content, "final words");
    Json payload = *parseJson(queue().at(0).payload.toUtf8());
    EXPECT_EQ(payload["content"], "final words");
    EXPECT_EQ(payload["isEdited"], true);
    // Five seconds after the clock's start at 12:00:00. A queued edit carries this local time as
    // text, where the edit of a written message asks for the server's.
    EXPECT_EQ(payload["editedAt"], "2025-06-01T12:00:05.000");
    // Looks at the last page and not at a fixed index, because the send has published pages of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !pages.values.empty() && pages.values.back().at(0).content == "final words";
    }));

    firestore.clearInjectedFailures();
    // With the 5 seconds above this makes 35 since the failure, past the first wait of 30, so the
    // next send takes m1 along.
    clock.advance(30s);
    send("next");
    ASSERT_TRUE(drained(2));
    Map written = document("messages/m1").data;
    EXPECT_EQ(written.at("content"), Value("final words"));
    EXPECT_EQ(written.at("isEdited"), Value(true));
    EXPECT_EQ(row("m1")->status, "sent");

    // Deleted while waiting: the document written is the deleted one.
    failWrites("messages/m3");
    // This is the third message sent, hence m3, the id whose writes were just made to fail.
    send("oops");
    ASSERT_TRUE(drained(3));
    await(chats->deleteMessage("m3"));
    // m1 and m2 remain on the page. The deletion shows at once, though its document is not written
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return pages.values.back().size() == 2;  // m3 gone from the page
    }));
    firestore.clearInjectedFailures();
    // m3 failed at second 35, so it is due again at 65.
    clock.advance(30s);
    send("after");
    ASSERT_TRUE(drained(4));
    written = document("messages/m3").data;
    EXPECT_EQ(written.at("isDeleted"), Value(true));
    // The time of the deletion, second 35, and not 12:01:05, when the document finally went out.
    EXPECT_EQ(written.at("deletedAt"), Value("2025-06-01T12:00:35.000"));
}

TEST_F(ChatRepositoryTest, ClearingAChatDeletesOnlyTheUsersOwnDocuments) {
    // Signing in matters here: the documents to delete are those of this user in this chat.
    auth.signIn("a");
    firestore.serverSet("chats/direct_a_b", {{"id", "direct_a_b"}, {"lastMessageId", "x"}});
    // y1 differs from the first two in its sender and z1 in its chat, so each of them checks one
    // half of the condition. x2 gets no row in the store, which shows that the documents are found
    // in Firestore and not through local rows.
    const struct {
        const char* id;
        const char* chat;
        const char* sender;
    } documents[] = {{"x1", "direct_a_b", "a"},
                     {"x2", "direct_a_b", "a"},
                     {"y1", "direct_a_b", "b"},
                     {"z1", "direct_a_c", "a"}};
    for (const auto& d : documents)
        firestore.serverSet(QStringLiteral("messages/") + d.id,
                            {{"id", d.id}, {"chatId", d.chat}, {"senderId", d.sender}});
    stored("x1", "direct_a_b", "mine", 1);
    stored("y1", "direct_a_b", "theirs", 2);
    Recorded<std::vector<MessageModel>> pages(chats->messagesStream("direct_a_b"));

    await(chats->clearChatMessages("direct_a_b"));
    EXPECT_FALSE(document("messages/x1").exists);
    EXPECT_FALSE(document("messages/x2").exists);
    EXPECT_TRUE(document("messages/y1").exists) << "the other member's stays";
    EXPECT_TRUE(document("messages/z1").exists);
    const Map chat = document("chats/direct_a_b").data;
    // The chat no longer points to a last message, as that one may be gone. The seeded document
    // had no updatedAt, so finding the field below shows that the clearing wrote it.
    EXPECT_EQ(chat.at("lastMessageId"), Value());
    EXPECT_EQ(chat.at("lastMessageAt"), Value());
    EXPECT_TRUE(chat.contains("updatedAt"));
    // The local rows go for both senders, so y1 disappears here although its document stays.
    EXPECT_TRUE(await(chats->getMessages("direct_a_b")).empty());
    ASSERT_TRUE(pages.waitFor(1));
    EXPECT_TRUE(pages.values[0].empty());

    // A failed batch is thrown, and the timeline still follows the store.
    firestore.serverSet("messages/x3", {{"chatId", "direct_a_b"}, {"senderId", "a"}});
    failWrites("messages/x3");
    stored("x3", "direct_a_b", "mine again", 3);
    // The error reaches the caller, yet the local rows are already gone: a throw from this call
    // does not mean that nothing changed.
    EXPECT_EQ(failureOf(chats->clearChatMessages("direct_a_b")), "offline");
    ASSERT_TRUE(pages.waitFor(2));
    EXPECT_TRUE(pages.values[1].empty());
    EXPECT_FALSE(row("x3"));
}

TEST_F(ChatRepositoryTest, ClearingTheCacheKeepsWhatStillWaits) {
    failWrites("messages/m1");
    send("waiting");
    ASSERT_TRUE(drained(1));
    // A queue row whose message is not in the store. The clearing removes this one, while m1,
    // still waiting to be written, keeps its place.
    await(store->addToOutboundQueue({.messageId = QStringLiteral("orphan"),
                                     .chatId = QStringLiteral("gone"),
                                     .payload = QStringLiteral("{}"),
                                     .createdAt = at(0)}));
    await(chats->clearCache());
    const auto kept = queue();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].messageId, "m1");

    firestore.clearInjectedFailures();
    // m1 must pass its wait of 30 seconds before the next send takes it up again.
    clock.advance(30s);
    send("next");
    ASSERT_TRUE(drained(2));
    EXPECT_TRUE(document("messages/m1").exists) << "the waiting message still goes out";
}

TEST_F(ChatRepositoryTest, ClearingAllDataEndsTheStreamsAndEmptiesTheStore) {
    // Kept so that the stream handed out after the clearing can be compared with it.
    const Stream<std::vector<MessageModel>> before = chats->messagesStream("direct_a_b");
    Recorded<std::vector<MessageModel>> first(before);
    Recorded<std::vector<MessageModel>> second(chats->messagesStream("direct_a_c"));
    send("hi");
    ASSERT_TRUE(drained(1));
    // Puts rows into the chat and member tables, so that the counts of zero below prove something
    // for them too.
    await(chats->createDirectChat("a", "b"));

    await(chats->clearAllData());
    // The stream of direct_a_c had no message at all and must end just the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done && second.done; }));
    for (const char* table : {"messages", "chats", "chat_members", "outbound_queue", "users"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ") + table), 0) << table;
    const Stream<std::vector<MessageModel>> after = chats->messagesStream("direct_a_b");
    // The old stream has ended, so the same chat id must now give a new one; a reader of the old
    // one would wait in vain.
    EXPECT_FALSE(after == before);
    Recorded<std::vector<MessageModel>> fresh(after);
    send("again");
    ASSERT_TRUE(fresh.waitFor(1));
    // Its write goes on after the stream shows it; it ends before the fixture does.
    ASSERT_TRUE(drained(2));
}

// The chat list.

class ChatListTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // The tests file their cached deals under this uid.
        auth.signIn("uid-a");
    }
    QDateTime now() const { return clock.now(); }
    // This member hides the function of the same name for messages: inside this class the lookup
    // stops here.
    static Ids idsOf(const std::vector<ChatModel>& entries) {
        Ids ids;
        for (const auto& e : entries) ids.push_back(e.id);
        return ids;
    }
};

TEST_F(ChatListTest, CachedDealsComeFirstNewestActivityFirst) {
    // Expected order by latest activity: deal 3 with a message 5 back, deal 2 created 10 back,
    // deal 1 with a message 50 back. By creation alone it would be 2, 1, 3.
    deals.cachedByUid["uid-a"] = {dealOf(now(), "1", 100, 50, "old"), dealOf(now(), "2", 10),
                                  dealOf(now(), "3", 300, 5, "new")};
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    ASSERT_TRUE(list.waitFor(1));
    EXPECT_EQ(idsOf(list.values[0]), (Ids{"pa_3", "pa_2", "pa_1"}))
        << "a deal without a message by its creation";
    EXPECT_EQ(list.values[0][0].lastMessageContent, "new");
    EXPECT_EQ(deals.lives.size(), 1u);

    deals.live().add({dealOf(now(), "4", 1, 0, "live")});
    ASSERT_TRUE(list.waitFor(2));
    // A live list replaces the cached one and is not merged with it, so deals 1 to 3 are gone.
    EXPECT_EQ(idsOf(list.values[1]), Ids{"pa_4"});

    // A later reader joins the same stream and sees only what comes next.
    Recorded<std::vector<ChatModel>> later(chats->chatsStream());
    // The second reader opens no further live subscription. Its first list is the empty one added
    // next, so pa_4 was not replayed to it.
    EXPECT_EQ(deals.lives.size(), 1u);
    deals.live().add({});
    ASSERT_TRUE(later.waitFor(1));
    EXPECT_TRUE(later.values[0].empty());
}

TEST_F(ChatListTest, NothingCachedShowsNothingUntilTheFirstLiveList) {
    // A cache that cannot be read sends no list at all. An empty list would tell the reader that
    // there are no chats before anyone knows.
    deals.cacheFails = true;
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deals.lives.empty(); }));
    await(store->getChatById("-"));  // a turn of the store's thread and the event loop
    EXPECT_TRUE(list.values.empty());
    // An empty live list, on the other hand, is an answer and is passed on.
    deals.live().add({});
    ASSERT_TRUE(list.waitFor(1));
    EXPECT_TRUE(list.values[0].empty());
}

// Live deals that already run replay nothing to the list, and the cache may
// still be empty from the last sign-out: their last list is where it starts.
TEST_F(ChatListTest, LiveDealsAlreadyRunningGiveTheirLastListFirst) {
    // The cache knows one deal and the last live list three. All three show up first, so the live
    // list is preferred to the cache.
    deals.cachedByUid["uid-a"] = {dealOf(now(), "1", 10)};
    deals.lastLive = {dealOf(now(), "1", 10), dealOf(now(), "2", 20, 1, "paid"),
                      dealOf(now(), "3", 30)};
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    ASSERT_TRUE(list.waitFor(1));
    EXPECT_EQ(idsOf(list.values[0]), (Ids{"pa_2", "pa_1", "pa_3"}));
    deals.live().add({dealOf(now(), "4", 1)});
    ASSERT_TRUE(list.waitFor(2));
    EXPECT_EQ(idsOf(list.values[1]), Ids{"pa_4"});
}

TEST_F(ChatListTest, PreviewsAreAskedForOnceFromTheFirstListLackingOne) {
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    // The live deals are opened some time after the stream is asked for, and there is nothing to
    // feed until they are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deals.lives.empty(); }));
    deals.live().add({dealOf(now(), "1", 10, 1, "hi")});
    // Deal 1 has its message, deals 2 and 3 have none, so the one request names just these two.
    deals.live().add(
        {dealOf(now(), "1", 10, 1, "hi"), dealOf(now(), "2", 5), dealOf(now(), "3", 5)});
    // Deal 4 lacks a preview as well, but the single request has been used and no second one
    // follows.
    deals.live().add({dealOf(now(), "4", 5)});
    ASSERT_TRUE(list.waitFor(3));
    ASSERT_EQ(deals.previewRequests.size(), 1u);
    EXPECT_EQ(deals.previewRequests[0], (QStringList{"2", "3"}));
    // The request runs beside the list and its end shows in the log. Waiting for that line keeps
    // it from outliving the test.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.lines.contains("✅ batchFetchLastMessages completed"); }));
}

TEST_F(ChatListTest, LiveErrorsAndTheEndPassThrough) {
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deals.lives.empty(); }));
    deals.live().addError(std::make_exception_ptr(std::runtime_error("permission-denied")));
    // An error is an event like any other and does not end the list; only the close below does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.errors == 1; }));
    deals.live().close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.done; }));

    // An ended list is followed by a new one.
    Recorded<std::vector<ChatModel>> next(chats->chatsStream());
    // A second live subscription shows that the ended stream was not handed out again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deals.lives.size() == 2; }));
}

TEST_F(ChatListTest, AnotherUserGetsTheirOwnDeals) {
    deals.cachedByUid["uid-a"] = {dealOf(now(), "1", 10)};
    deals.cachedByUid["uid-b"] = {dealOf(now(), "2", 10)};
    {
        // The block drops this reader before the user signs out, so the same user's next reader
        // comes to a list that nobody is listening to.
        Recorded<std::vector<ChatModel>> list(chats->chatsStream());
        ASSERT_TRUE(list.waitFor(1));
        EXPECT_EQ(idsOf(list.values[0]), Ids{"pa_1"});
    }
    Recorded<std::vector<ChatModel>> before(chats->chatsStream());
    await(auth.signOut());
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.done; }));
    // Checked before the second user opens a list, while the latest live deals are still the first
    // user's.
    EXPECT_FALSE(deals.live().hasListener()) << "the first user's live deals are let go";
    auth.signIn("uid-b");
    Recorded<std::vector<ChatModel>> list(chats->chatsStream());
    ASSERT_TRUE(list.waitFor(1));
    EXPECT_EQ(idsOf(list.values[0]), Ids{"pa_2"});
    // One for each user: the two lists of the first user shared the same live deals.
    EXPECT_EQ(deals.lives.size(), 2u);
}

}  // namespace
}  // namespace vornex::test

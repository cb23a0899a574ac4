/*
 * Drives the message store through its asynchronous calls and checks what later reads return, with
 * test::await turning each call into a plain result or a thrown error. The tests cover users,
 * chats and members, the paging and search of messages, and the outbound queue whose entries are
 * tied to messages by id. Rows are written with times from at(), so order and due times are fixed
 * by the test. Where the store's own reads would hide rows, such as soft-deleted messages, raw SQL
 * counts or direct inserts on the connection are used instead.
 */
#include <gtest/gtest.h>

#include "platform/sql/sql_error.h"
#include "store_fixture.h"

using namespace vornex;
using platform::Database;

namespace {

class DirectChatTest : public test::StoreTest {
protected:
    // Chooses the key at compile time: a row type with a messageId field yields that, any other
    // row type yields id. Queue entries and messages can therefore be compared with the same kind
    // of id list, and row order is kept.
    template <typename Row>
    static std::vector<QString> idsOf(const std::vector<Row>& rows) {
        std::vector<QString> ids;
        for (const auto& r : rows) {
            if constexpr (requires { r.messageId; }) {
                ids.push_back(r.messageId);
            } else {
                ids.push_back(r.id);
            }
        }
        return ids;
    }
    // Keeps the order the store returned, so comparing with a list of ids checks the ranking as
    // well as the matches.
    std::vector<QString> search(const QString& text) {
        return idsOf(test::await(store->searchMessages(text)));
    }
    void insert(const db::MessagesCompanion& m) { test::await(store->insertMessage(m)); }
};

using Ids = std::vector<QString>;

}  // namespace

TEST_F(DirectChatTest, UsersChatsAndMembers) {
    test::await(store->insertOrUpdateUser({.id = QStringLiteral("u1"),
                                           .email = QStringLiteral("a@example.com"),
                                           .displayName = QStringLiteral("Asha"),
                                           .mongoUserId = QStringLiteral("m1"),
                                           .photoUrl = std::nullopt,
                                           .phoneNumber = std::nullopt,
                                           .lastSeen = at(-60),
                                           .isOnline = true,
                                           .createdAt = at(-600),
                                           .updatedAt = at(0)}));
    // The second write leaves lastSeen out and gives isOnline as false. The absent field must keep
    // at(-60) from the first write, while the present one must replace true.
    test::await(store->insertOrUpdateUser({.id = QStringLiteral("u1"),
                                           .email = QStringLiteral("a@example.com"),
                                           .displayName = QStringLiteral("Asha"),
                                           .isOnline = false}));
    const auto user = test::await(store->getUserById(QStringLiteral("u1")));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->isOnline);
    EXPECT_EQ(user->lastSeen, at(-60));
    EXPECT_FALSE(test::await(store->getUserById(QStringLiteral("nobody"))));

    // Only the id and the creator are given, so the type "direct" and the unread count 0 checked
    // below have to come from defaults.
    test::await(
        store->insertOrUpdateChat({.id = QStringLiteral("c1"), .createdBy = QStringLiteral("u1")}));
    const auto chat = test::await(store->getChatById(QStringLiteral("c1")));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->type, QStringLiteral("direct"));
    EXPECT_EQ(chat->unreadCount, 0);

    // Writes the member rows straight to the table so that hasLeft can differ per user. u3 has
    // left, and getChatMembers must leave it out while returning u1 and u2.
    test::await(store->connection().run([](Database& db) {
        for (const auto& [user, left] : {std::pair{"u1", false}, {"u2", false}, {"u3", true}}) {
            db::insertRow(db,
                          db::ChatMembersCompanion{.chatId = QStringLiteral("c1"),
                                                   .userId = QString::fromLatin1(user),
                                                   .role = QStringLiteral("member"),
                                                   .hasLeft = left},
                          db::WriteMode::Upsert);
        }
    }));
    auto members = test::await(store->getChatMembers(QStringLiteral("c1")));
    std::vector<QString> users;
    for (const auto& m : members) users.push_back(m.userId);
    // Sorted because this test makes no demand on the order of members.
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (Ids{QStringLiteral("u1"), QStringLiteral("u2")}));
}

// An entry is due when it has no retry time or when that time has been reached. The due entries
// come out by creation time, not in the order they were added.
TEST_F(DirectChatTest, OutboundQueueHandsOutDueEntriesOldestFirst) {
    // createdAgo counts back from at(0) and nextIn counts forward from it. An entry without nextIn
    // never gets a retry call, so it keeps the queue's initial retry state.
    const struct {
        const char* id;
        qint64 createdAgo;
        std::optional<qint64> nextIn;
    } entries[] = {
        {"never-tried", 10, std::nullopt},
        {"later", 40, 30},
        {"due-now", 20, 0},
        {"overdue", 30, -1},
    };
    for (const auto& e : entries) {
        test::await(store->addToOutboundQueue({.messageId = QString::fromLatin1(e.id),
                                               .chatId = QStringLiteral("c1"),
                                               .payload = QStringLiteral("{}"),
                                               .createdAt = at(-e.createdAgo)}));
        if (e.nextIn) {
            test::await(
                store->updateOutboundQueueRetry(QString::fromLatin1(e.id), 1, at(*e.nextIn)));
        }
    }
    // "due-now" has its retry time exactly at at(0) and must be included, so the boundary counts
    // as due. "later" waits until at(30) and is held back although it is the oldest. The rest were
    // created 30, 20 and 10 ago, which gives the expected order.
    auto pending = test::await(store->getPendingOutboundMessages());
    EXPECT_EQ(idsOf(pending), (Ids{QStringLiteral("overdue"), QStringLiteral("due-now"),
                                   QStringLiteral("never-tried")}));
    EXPECT_EQ(pending.back().retryCount, 0);
    EXPECT_FALSE(pending.back().nextRetryAt);

    // Clearing the retry time makes "later" due at once, and with a creation time 40 ago it moves
    // to the front. Removing an id the queue does not hold must pass without an error.
    test::await(store->updateOutboundQueueRetry(QStringLiteral("later"), 2, std::nullopt));
    test::await(store->removeFromOutboundQueue(QStringLiteral("overdue")));
    test::await(store->removeFromOutboundQueue(QStringLiteral("unknown")));
    pending = test::await(store->getPendingOutboundMessages());
    EXPECT_EQ(idsOf(pending), (Ids{QStringLiteral("later"), QStringLiteral("due-now"),
                                   QStringLiteral("never-tried")}));
    EXPECT_EQ(pending.front().retryCount, 2);
}

// Pages run newest first, and the deleted m4 must be dropped before limit and offset are applied.
TEST_F(DirectChatTest, PagesSkipSoftDeletedMessages) {
    for (int i = 1; i <= 5; ++i) {
        insert(chatMessage(QStringLiteral("m%1").arg(i), QStringLiteral("c1"), QStringLiteral("x"),
                           at(i), i == 4));
    }
    // This is the newest message of all, so it would head the first page if the chat filter were
    // lost. It is also the one row left after c1 is cleared.
    insert(
        chatMessage(QStringLiteral("elsewhere"), QStringLiteral("c2"), QStringLiteral("x"), at(9)));

    // The visible rows are m5, m3, m2, m1. With limit 2 and offset 0 the page must be m5 and m3;
    // filtering after the limit would return m5 alone. Offset 4 equals the number of visible rows
    // and gives an empty page, not an error.
    const struct {
        qint64 limit;
        qint64 offset;
        Ids expected;
    } pages[] = {
        {2, 0, {QStringLiteral("m5"), QStringLiteral("m3")}},
        {2, 2, {QStringLiteral("m2"), QStringLiteral("m1")}},
        {50, 4, {}},
        {1, 0, {QStringLiteral("m5")}},
    };
    for (const auto& page : pages) {
        EXPECT_EQ(idsOf(test::await(
                      store->getMessagesForChat(QStringLiteral("c1"), page.limit, page.offset))),
                  page.expected)
            << page.limit << "/" << page.offset;
    }

    // A status update must change the status and leave the rest of the row alone, which the
    // content check stands for.
    test::await(store->updateMessageStatus(QStringLiteral("m5"), QStringLiteral("read")));
    const auto m5 = test::await(store->getMessageById(QStringLiteral("m5")));
    ASSERT_TRUE(m5);
    EXPECT_EQ(m5->status, QStringLiteral("read"));
    EXPECT_EQ(m5->content, QStringLiteral("x"));

    test::await(store->clearMessagesForChat(QStringLiteral("c1")));
    // Six rows were inserted, five of them in c1 including the deleted m4. The raw count sees
    // deleted rows too, so 1 proves that m4 was really removed and not just hidden.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM messages")), 1)
        << "soft-deleted ones go too";
}

// Each step changes messages by a different route, by insert, update, upsert or clear, and then
// searches. A route that left the search index behind would show up as a stale hit or a missing
// one.
TEST_F(DirectChatTest, SearchFollowsEveryWriteToMessages) {
    insert(chatMessage(QStringLiteral("a"), QStringLiteral("c1"),
                       QStringLiteral("propeller guard cracked"), at(-30)));
    insert(chatMessage(QStringLiteral("b"), QStringLiteral("c2"),
                       QStringLiteral("spare propeller in stock"), at(-20)));
    insert(chatMessage(QStringLiteral("gone"), QStringLiteral("c2"),
                       QStringLiteral("propeller sold"), at(-10), true));
    // The newer b comes before a, and the match in the soft-deleted message stays out.
    EXPECT_EQ(search(QStringLiteral("propeller")), (Ids{QStringLiteral("b"), QStringLiteral("a")}));

    // The new content swaps one word, so the old word must stop finding this message and the new
    // one must start to.
    test::await(store->updateMessage(
        QStringLiteral("a"),
        {.content = QStringLiteral("gimbal guard cracked"), .isEdited = true, .editedAt = at(0)}));
    EXPECT_EQ(search(QStringLiteral("propeller")), Ids{QStringLiteral("b")});
    EXPECT_EQ(search(QStringLiteral("gimbal")), Ids{QStringLiteral("a")});

    insert(chatMessage(QStringLiteral("b"), QStringLiteral("c2"), QStringLiteral("motor in stock"),
                       at(-20)));
    EXPECT_TRUE(search(QStringLiteral("propeller")).empty())
        << "an upsert replaces the indexed text";
    // OR acts as an operator here, so the search text is read as a full-text query and not as
    // literal words.
    EXPECT_EQ(search(QStringLiteral("motor OR gimbal")),
              (Ids{QStringLiteral("b"), QStringLiteral("a")}));

    // Compares whole records, so a search that filled some columns differently from getMessageById
    // would fail even with the right id.
    const auto found = test::await(store->searchMessages(QStringLiteral("gimbal")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], *test::await(store->getMessageById(QStringLiteral("a"))))
        << "the same row, dates included, as the other reads";
    EXPECT_EQ(found[0].editedAt, at(0));

    test::await(store->clearMessagesForChat(QStringLiteral("c2")));
    EXPECT_TRUE(search(QStringLiteral("motor")).empty());

    // Because the text is parsed as a query, an unclosed quote is a syntax error. It must reach
    // the caller as SqlError with the engine's message, not as an empty result.
    try {
        test::await(store->searchMessages(QStringLiteral("\"unbalanced")));
        FAIL();
    } catch (const platform::SqlError& e) {
        EXPECT_STREQ(e.what(), "unterminated string");
    }
}

// The limit of fifty applies to the matches of all chats together, not to each chat.
TEST_F(DirectChatTest, SearchReturnsTheNewestFifty) {
    test::await(store->connection().run([this](Database& db) {
        db.transaction([&] {
            // The padded number makes ids m00 to m59, and a higher number means a newer message.
            // The rows are spread over c0, c1 and c2. The newest fifty are thus m59 down to m10,
            // and m09 to m00 fall off the end.
            for (int i = 0; i < 60; ++i) {
                db::insertRow(db,
                              chatMessage(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("c%1").arg(i % 3),
                                          QStringLiteral("battery swap"), at(i)),
                              db::WriteMode::Insert);
            }
        });
    }));
    const Ids ids = search(QStringLiteral("battery"));
    ASSERT_EQ(ids.size(), 50u);
    EXPECT_EQ(ids.front(), QStringLiteral("m59"));
    EXPECT_EQ(ids.back(), QStringLiteral("m10"));
}

TEST_F(DirectChatTest, MembersAreKeptOncePerChatAndUser) {
    // lastReadAt and leftAt are given as present nulls, which is not the same as leaving them out:
    // a present null is written, while an absent field keeps what an upsert finds stored.
    const auto member = [&](const char* user, const char* role, qint64 joined) {
        return db::ChatMembersCompanion{.chatId = QStringLiteral("c1"),
                                        .userId = QString::fromLatin1(user),
                                        .role = QString::fromLatin1(role),
                                        .joinedAt = at(joined),
                                        .lastReadAt = std::optional<QDateTime>(),
                                        .hasLeft = false,
                                        .leftAt = std::optional<QDateTime>()};
    };
    test::await(store->addChatMember(member("a", "member", -60)));
    test::await(store->addChatMember(member("b", "member", -60)));
    // Adds user a to the same chat again. The second write has to update the first row, so the
    // role becomes admin and the joining time moves to at(0).
    test::await(store->addChatMember(member("a", "admin", 0)));
    const auto members = test::await(store->getChatMembers(QStringLiteral("c1")));
    ASSERT_EQ(members.size(), 2u);
    // Counts in the table itself, since a duplicate row could otherwise be hidden by the store's
    // read.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chat_members")), 2);
    const auto a = std::find_if(members.begin(), members.end(),
                                [](const db::ChatMember& m) { return m.userId == "a"; });
    ASSERT_NE(a, members.end());
    EXPECT_EQ(a->role, QStringLiteral("admin"));
    EXPECT_EQ(a->joinedAt, at(0));
}

TEST_F(DirectChatTest, AMessageAndItsQueueEntryAreWrittenTogether) {
    const db::OutboundQueueCompanion entry{.messageId = QStringLiteral("m1"),
                                           .chatId = QStringLiteral("c1"),
                                           .payload = QStringLiteral("{\"id\":\"m1\"}"),
                                           .retryCount = qint64(0),
                                           .createdAt = at(0),
                                           .nextRetryAt = std::optional<QDateTime>()};
    // The message is valid on its own and only the entry lacks its required payload. If the two
    // writes were independent, the message would remain after the error.
    auto unwritable = entry;
    unwritable.payload = db::Value<QString>::absent();
    EXPECT_THROW(
        test::await(store->insertMessageWithOutboundEntry(
            chatMessage(QStringLiteral("m1"), QStringLiteral("c1"), "x", at(0)), unwritable)),
        db::InvalidDataError);
    EXPECT_FALSE(test::await(store->getMessageById(QStringLiteral("m1"))))
        << "no message without its entry";

    test::await(store->insertMessageWithOutboundEntry(
        chatMessage(QStringLiteral("m1"), QStringLiteral("c1"), "x", at(0)), entry));
    EXPECT_TRUE(test::await(store->getMessageById(QStringLiteral("m1"))));
    EXPECT_EQ(idsOf(test::await(store->getPendingOutboundMessages())), Ids{"m1"});
}

TEST_F(DirectChatTest, ChangesReachTheQueuedDocumentWhileTheMessageWaits) {
    // The keys are not in alphabetical order, so the exact text comparison below also shows that a
    // change edits the document in place and does not sort its keys.
    const QString payload = QStringLiteral(
        R"({"id":"m1","content":"draft","isEdited":false,"editedAt":null,"isDeleted":false})");
    test::await(store->insertMessageWithOutboundEntry(
        chatMessage(QStringLiteral("m1"), QStringLiteral("c1"), "draft", at(0)),
        {.messageId = QStringLiteral("m1"),
         .chatId = QStringLiteral("c1"),
         .payload = payload,
         .retryCount = qint64(0),
         .createdAt = at(0),
         .nextRetryAt = std::optional<QDateTime>()}));
    // m2 is stored without a queue entry, for the case where there is no queued document to
    // change.
    insert(chatMessage(QStringLiteral("m2"), QStringLiteral("c1"), "written", at(1)));

    EXPECT_TRUE(test::await(store->updateMessageAndQueuedPayload(
        QStringLiteral("m1"), {.content = QStringLiteral("final"), .isEdited = true},
        Json{{"content", "final"}, {"isEdited", true}, {"editedAt", "2025-06-01T12:00:00.000"}})));
    EXPECT_EQ(test::await(store->getMessageById(QStringLiteral("m1")))->content, "final");
    EXPECT_EQ(test::await(store->getPendingOutboundMessages()).front().payload,
              QStringLiteral(R"({"id":"m1","content":"final","isEdited":true,)"
                             R"("editedAt":"2025-06-01T12:00:00.000","isDeleted":false})"))
        << "the keys keep their places";

    // The result tells whether a queued document was changed, not whether the message was. For m2
    // it is false, yet the row is still updated.
    EXPECT_FALSE(test::await(store->updateMessageAndQueuedPayload(
        QStringLiteral("m2"), {.isDeleted = true}, Json{{"isDeleted", true}})));
    EXPECT_TRUE(test::await(store->getMessageById(QStringLiteral("m2")))->isDeleted);

    // A written entry ends only with the payload that was written.
    EXPECT_FALSE(test::await(store->finishOutboundEntry(QStringLiteral("m1"), payload, "sent")));
    EXPECT_EQ(test::await(store->getMessageById(QStringLiteral("m1")))->status, "sent")
        << "the row as inserted";
    // The row was inserted as "sent", so that value alone could not show that finishing worked.
    // Moving it to "sending" first means the later "sent" can only come from finishOutboundEntry.
    test::await(store->updateMessageStatus(QStringLiteral("m1"), QStringLiteral("sending")));
    // Finishing compares the given payload with the queued one, so the text must be read again
    // after the edit. The original payload was refused above and left the entry in the queue.
    const QString current = test::await(store->getPendingOutboundMessages()).front().payload;
    EXPECT_TRUE(test::await(store->finishOutboundEntry(QStringLiteral("m1"), current, "sent")));
    EXPECT_EQ(test::await(store->getMessageById(QStringLiteral("m1")))->status, "sent");
    EXPECT_TRUE(test::await(store->getPendingOutboundMessages()).empty());
}

// An entry is settled when its message is sent, delivered or read, or no longer exists. Failed
// messages still count as waiting.
TEST_F(DirectChatTest, SettledQueueEntriesGoAndWaitingOnesStay) {
    const struct {
        const char* id;
        std::optional<const char*> status;  // none: the message is gone
        bool stays;
    } cases[] = {
        {"sending", "sending", true}, {"failed", "failed", true},
        {"sent", "sent", false},      {"delivered", "delivered", false},
        {"read", "read", false},      {"orphan", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        if (c.status) {
            auto message = chatMessage(id, QStringLiteral("c1"), "x", at(0));
            message.status = QString::fromLatin1(*c.status);
            insert(message);
        }
        test::await(store->addToOutboundQueue({.messageId = id,
                                               .chatId = QStringLiteral("c1"),
                                               .payload = QStringLiteral("{}"),
                                               .createdAt = at(0)}));
    }
    test::await(store->removeSettledOutboundEntries());
    Ids kept = idsOf(test::await(store->getPendingOutboundMessages()));
    // The entries share one creation time, so their order in the queue is not fixed by it.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (Ids{"failed", "sending"}));
    // Six entries were queued but the orphan never had a message, which leaves five rows that the
    // clean-up must not touch.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM messages")), 5) << "messages stay";
}

/*
 * Covers the part of the store that caches deals and their messages: batches, optimistic messages,
 * lists, updates and deletes. A large share is about failure, because the methods differ on
 * purpose: some treat missing deal tables or a file that will not open as an empty cache, while
 * others pass SQLite's error on. The tests call the store's methods and then read back through the
 * store or count rows with SQL, and they read the log where a swallowed failure leaves no other
 * trace.
 */
#include <gtest/gtest.h>

#include "platform/sql/sql_error.h"
#include "store_fixture.h"
#include "support/log_capture.h"

using namespace vornex;
using platform::Database;

namespace {

// Adds deal helpers to the shared store fixture, which supplies the store, the clock and the row
// builders.
class DealCacheTest : public test::StoreTest {
protected:
    // Keeps the order in which the store returns the messages, so it serves for checks of order as
    // well as of presence.
    std::vector<QString> messageIds(const QString& paID) {
        std::vector<QString> ids;
        for (const auto& m : test::await(store->getCachedPactoraMessages(paID)))
            ids.push_back(m.id);
        return ids;
    }
    void dropDealTables() {
        sql(QStringLiteral("DROP TABLE pactora_groups; DROP TABLE pactora_messages;"));
    }
};

// Keeps the order too; the list tests depend on it.
std::vector<QString> groupIds(const std::vector<db::PactoraGroup>& groups) {
    std::vector<QString> ids;
    for (const auto& g : groups) ids.push_back(g.id);
    return ids;
}

}  // namespace

// Without the deal tables, single-message writes and the deletes finish quietly and the message
// list is empty, whereas a message batch, a deal write and the deal list raise an error.
TEST_F(DealCacheTest, MissingDealTablesFailOnlyWhereTheyMust) {
    dropDealTables();
    const std::vector three = {dealMessage("a", "7", "x", at(0)), dealMessage("b", "7", "x", at(0)),
                               dealMessage("c", "7", "x", at(0))};
    try {
        test::await(store->cachePactoraMessages(three));
        FAIL();
    } catch (const std::runtime_error& e) {
        // The batch error gives the number of messages that were not stored, here 3, so the caller
        // learns what was dropped.
        EXPECT_STREQ(e.what(),
                     "pactora_messages table does not exist yet (migration pending). Cannot cache "
                     "3 messages.");
    }

    test::LogCapture log;
    test::await(store->cachePactoraMessage(three[0]));
    test::await(store->addOptimisticPactoraMessage(three[0]));
    test::await(store->markOptimisticMessageAsFailed(QStringLiteral("a")));
    test::await(store->deletePactoraMessage(QStringLiteral("a")));
    test::await(store->deletePactoraGroup(QStringLiteral("7")));
    EXPECT_TRUE(messageIds(QStringLiteral("7")).empty());
    // The read returned an empty list as if nothing were cached; the log entry carrying the deal's
    // id is what sets the failure apart.
    EXPECT_TRUE(std::any_of(log.contexts.begin(), log.contexts.end(), [](const auto& c) {
        return c.value(QStringLiteral("paID")) == QStringLiteral("7");
    }));
    EXPECT_THROW(test::await(store->cachePactoraGroup(deal("7", "b", "s", at(0)))),
                 platform::SqlError);
    EXPECT_THROW(test::await(store->getCachedAllPactoraGroups()), platform::SqlError);
}

// The file is not a database, so any use of it would fail. An empty batch succeeds, which shows
// that it returns before the connection is needed.
TEST_F(DealCacheTest, EmptyBatchesNeverTouchTheDatabase) {
    QFile file(path(QStringLiteral("broken.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    AppDatabase broken(AppDatabase::Location{file.fileName(), dir()}, clock);
    EXPECT_NO_THROW(test::await(broken.cachePactoraMessages({})));
    EXPECT_NO_THROW(test::await(broken.cachePactoraGroups({})));
    // The counter-check: one deal on the same store does reach the file and fails, so the two
    // calls above passed because they were empty and not because the file could be opened.
    EXPECT_THROW(test::await(broken.cachePactoraGroups({deal("7", "b", "s", at(0))})),
                 platform::SqlError);
}

// Runs the operations against files that cannot be opened and sorts each into one of three
// outcomes. Those that bear missing deal tables must bear this as well, since for them both mean
// that there is no cache to use.
TEST_F(DealCacheTest, AFileThatWillNotOpenCountsAsMissingDealTables) {
    // Completes means no exception, MigrationPending the batch's own error text, and SqliteFailure
    // an SqlError with SQLite's message unchanged.
    enum Outcome { Completes, MigrationPending, SqliteFailure };
    struct Operation {
        const char* name;
        std::function<void(AppDatabase&)> run;
        // Entries that name no outcome are expected to complete.
        Outcome outcome = Completes;
    };
    const auto message = dealMessage("a", "7", "x", at(0));
    const auto group = deal("7", "b", "s", at(0));
    const QString id = QStringLiteral("7");
    using test::await;
    const std::vector<Operation> operations = {
        // Guarded: as when the deal tables are missing.
        {"cachePactoraMessage", [&](AppDatabase& s) { await(s.cachePactoraMessage(message)); }},
        {"addOptimisticPactoraMessage",
         [&](AppDatabase& s) { await(s.addOptimisticPactoraMessage(message)); }},
        {"markOptimisticMessageAsFailed",
         [&](AppDatabase& s) { await(s.markOptimisticMessageAsFailed(id)); }},
        {"deletePactoraMessage", [&](AppDatabase& s) { await(s.deletePactoraMessage(id)); }},
        {"deletePactoraGroup", [&](AppDatabase& s) { await(s.deletePactoraGroup(id)); }},
        {"getCachedPactoraMessages",
         [&](AppDatabase& s) {
             // Completing is not enough for this read, it must also return nothing. The
             // logic_error ends up in the general handler below, where the outcome Completes does
             // not match and the test fails.
             if (!await(s.getCachedPactoraMessages(id)).empty()) throw std::logic_error("rows");
         }},
        {"cachePactoraMessages", [&](AppDatabase& s) { await(s.cachePactoraMessages({message})); },
         MigrationPending},
        {"clearOldPactoraCache", [&](AppDatabase& s) { await(s.clearOldPactoraCache()); }},
        // The others pass SQLite's failure on.
        {"cachePactoraGroup", [&](AppDatabase& s) { await(s.cachePactoraGroup(group)); },
         SqliteFailure},
        {"cachePactoraGroups", [&](AppDatabase& s) { await(s.cachePactoraGroups({group})); },
         SqliteFailure},
        {"getCachedPactoraGroup", [&](AppDatabase& s) { await(s.getCachedPactoraGroup(id)); },
         SqliteFailure},
        {"getCachedPactoraGroupsForUser",
         [&](AppDatabase& s) { await(s.getCachedPactoraGroupsForUser(id)); }, SqliteFailure},
        {"getCachedAllPactoraGroups", [&](AppDatabase& s) { await(s.getCachedAllPactoraGroups()); },
         SqliteFailure},
        {"updatePactoraLastMessage", [&](AppDatabase& s) { await(s.updatePactoraLastMessage(id)); },
         SqliteFailure},
        {"updatePactoraUnreadCount",
         [&](AppDatabase& s) { await(s.updatePactoraUnreadCount(id, QStringLiteral("{}"))); },
         SqliteFailure},
        {"getUserById", [&](AppDatabase& s) { await(s.getUserById(id)); }, SqliteFailure},
        {"getMessagesForChat", [&](AppDatabase& s) { await(s.getMessagesForChat(id, 50)); },
         SqliteFailure},
        {"searchMessages", [&](AppDatabase& s) { await(s.searchMessages(id)); }, SqliteFailure},
        {"getPendingOutboundMessages",
         [&](AppDatabase& s) { await(s.getPendingOutboundMessages()); }, SqliteFailure},
        {"ensurePactoraTablesExist", [&](AppDatabase& s) { await(s.ensurePactoraTablesExist()); },
         SqliteFailure},
        {"clearAllData", [&](AppDatabase& s) { await(s.clearAllData()); }, SqliteFailure},
    };

    QFile garbage(path(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    // Two ways to fail, each with its own SQLite message: contents that are no database, and a
    // path that cannot be opened at all.
    const struct {
        QString file;
        QString sqliteMessage;
    } files[] = {
        {garbage.fileName(), QStringLiteral("file is not a database")},
        // A folder that cannot be made: its place is taken by a file.
        {garbage.fileName() + QStringLiteral("/vornex.db"),
         QStringLiteral("unable to open database file")},
    };
    for (const auto& [file, sqliteMessage] : files) {
        // One store serves the whole list, so an operation that swallowed the failure must not
        // change what the next one reports.
        AppDatabase broken(AppDatabase::Location{file, dir()}, clock);
        for (const Operation& operation : operations) {
            test::LogCapture log;
            try {
                operation.run(broken);
                EXPECT_EQ(operation.outcome, Completes)
                    << operation.name << " on " << file.toStdString();
            } catch (const platform::SqlError& e) {
                EXPECT_EQ(operation.outcome, SqliteFailure)
                    << operation.name << " on " << file.toStdString();
                EXPECT_EQ(QString::fromUtf8(e.what()), sqliteMessage) << operation.name;
            } catch (const std::exception& e) {
                EXPECT_EQ(operation.outcome, MigrationPending)
                    << operation.name << " on " << file.toStdString();
                EXPECT_STREQ(e.what(),
                             "pactora_messages table does not exist yet (migration pending). "
                             "Cannot cache 1 messages.");
            }
            // The string_view makes this a comparison of text; two plain character pointers would
            // be compared by address.
            if (operation.name == std::string_view("getCachedPactoraMessages")) {
                EXPECT_TRUE(std::any_of(log.contexts.begin(), log.contexts.end(), [](auto& c) {
                    return c.value(QStringLiteral("paID")) == QStringLiteral("7");
                }));
            }
        }
    }
}

// Follows one message id from the optimistic insert through confirmation and failure to its
// deletion.
TEST_F(DealCacheTest, OptimisticMessageLifecycle) {
    auto first = dealMessage("m1", "7", "sending…", at(0));
    // Set to false on purpose: addOptimisticPactoraMessage has to mark the row optimistic whatever
    // the caller passed in.
    first.isOptimistic = false;
    test::await(store->addOptimisticPactoraMessage(first));
    // The same id again, with other content and a later time. The row already there wins, so the
    // text stays "sending…" and does not become "again".
    test::await(store->addOptimisticPactoraMessage(dealMessage("m1", "7", "again", at(5))));
    auto rows = test::await(store->getCachedPactoraMessages(QStringLiteral("7")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isOptimistic);
    EXPECT_EQ(rows[0].content, QStringLiteral("sending…"))
        << "the second insert leaves the row alone";

    // A confirmed message with the same id does overwrite the row, unlike the optimistic insert
    // above. Content, timestamp and the optimistic mark all come from the new version, and there
    // is still one row.
    auto confirmed = dealMessage("m1", "7", "sent for real", at(2));
    confirmed.isOptimistic = false;
    confirmed.whatsappMessageId = QStringLiteral("wa-1");
    test::await(store->cachePactoraMessages({confirmed}));
    rows = test::await(store->getCachedPactoraMessages(QStringLiteral("7")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].isOptimistic);
    EXPECT_EQ(rows[0].content, QStringLiteral("sent for real"));
    EXPECT_EQ(rows[0].whatsappMessageId, QStringLiteral("wa-1"));
    EXPECT_EQ(rows[0].timestamp, at(2));

    test::await(store->markOptimisticMessageAsFailed(QStringLiteral("m1")));
    // Marking an id that is not cached must neither fail nor create a row.
    test::await(store->markOptimisticMessageAsFailed(QStringLiteral("unknown")));
    auto failed = test::await(store->getCachedPactoraMessages(QStringLiteral("7")));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].status, QStringLiteral("failed"));
    // Puts the earlier status back, so that comparing the whole row shows any other field that
    // changed.
    failed[0].status = rows[0].status;
    EXPECT_EQ(failed[0], rows[0]) << "only the status changes";

    test::await(store->deletePactoraMessage(QStringLiteral("m1")));
    EXPECT_TRUE(messageIds(QStringLiteral("7")).empty());
}

// Two good messages come before one that lacks its paID. The batch has to fail as a whole and
// leave the table empty.
TEST_F(DealCacheTest, ABatchIsWrittenWholeOrNotAtAll) {
    db::PactoraMessagesCompanion incomplete{.id = QStringLiteral("c"),
                                            .content = QStringLiteral("x")};
    try {
        test::await(store->cachePactoraMessages(
            {dealMessage("a", "7", "x", at(0)), dealMessage("b", "7", "x", at(0)), incomplete}));
        FAIL();
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        // The error gives the size of the batch, prints the rejected message and names the missing
        // field, so the bad row can be found among many.
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Failed to cache 3 Pactora messages: Invalid data: "
                                           "PactoraMessagesCompanion(id: Value(c)")))
            << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("paID: a required value is missing"))) << e.what();
    }
    // Rows a and b were valid and came first, so a count of 0 shows that nothing of the batch was
    // kept.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pactora_messages")), 0);

    // The later message is written first. The list must come back by timestamp, early before late,
    // and leave out the message that belongs to deal 8.
    test::await(store->cachePactoraMessages({dealMessage("late", "7", "x", at(30)),
                                             dealMessage("early", "7", "x", at(-30)),
                                             dealMessage("other", "8", "x", at(0))}));
    EXPECT_EQ(messageIds(QStringLiteral("7")),
              (std::vector<QString>{QStringLiteral("early"), QStringLiteral("late")}));
}

// Deals are written out of order and must be listed with the most recent first, both for one user
// and for the whole cache.
TEST_F(DealCacheTest, DealListsByUserAndByUpdate) {
    test::LogCapture log;
    test::await(store->cachePactoraGroups(
        {deal("1", "me", "me", at(-300)), deal("2", "me", "them", at(-100)),
         deal("3", "them", "others", at(-200)), deal("4", "x", "me", at(-400))}));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("💾 Caching 4 Pactora groups")));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("💾 Cache now has 4 total Pactora groups")));

    using Ids = std::vector<QString>;
    EXPECT_EQ(groupIds(test::await(store->getCachedPactoraGroupsForUser(QStringLiteral("me")))),
              (Ids{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("4")}));
    // The limit applies after sorting, so 2 keeps the two most recent deals and drops deal 4.
    EXPECT_EQ(groupIds(test::await(store->getCachedPactoraGroupsForUser(QStringLiteral("me"), 2))),
              (Ids{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(
        groupIds(test::await(store->getCachedAllPactoraGroups())),
        (Ids{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4")}));
    // An unknown deal gives an empty result and not an error.
    EXPECT_FALSE(test::await(store->getCachedPactoraGroup(QStringLiteral("9"))));
    EXPECT_EQ(test::await(store->getCachedPactoraGroup(QStringLiteral("3")))->sellerMongoId,
              QStringLiteral("others"));
}

TEST_F(DealCacheTest, LastMessageAndUnreadCountUpdates) {
    test::await(store->cachePactoraGroup(deal("1", "b", "s", at(-1000))));
    const db::PactoraGroup before = *test::await(store->getCachedPactoraGroup(QStringLiteral("1")));

    // Called with the id alone, the update must leave the last-message fields as they were instead
    // of clearing them, and move just updated_at.
    test::await(store->updatePactoraLastMessage(QStringLiteral("1")));
    db::PactoraGroup after = *test::await(store->getCachedPactoraGroup(QStringLiteral("1")));
    EXPECT_EQ(after.updatedAt, at(0));
    // Puts the old time back, so that the comparison covers the rest of the row in one step.
    after.updatedAt = before.updatedAt;
    EXPECT_EQ(after, before) << "nothing but updated_at changes";

    test::await(store->updatePactoraLastMessage(QStringLiteral("1"), at(-5),
                                                QStringLiteral("deal!"), QStringLiteral("seller")));
    test::await(store->updatePactoraUnreadCount(QStringLiteral("1"), QStringLiteral("{\"b\":0}")));
    // Deal 9 is not cached. The update must not create it, which the final count of 1 confirms.
    test::await(store->updatePactoraLastMessage(QStringLiteral("9"), at(0)));
    after = *test::await(store->getCachedPactoraGroup(QStringLiteral("1")));
    EXPECT_EQ(after.lastMessageAt, at(-5));
    EXPECT_EQ(after.lastMessageContent, QStringLiteral("deal!"));
    EXPECT_EQ(after.lastMessageSenderType, QStringLiteral("seller"));
    EXPECT_EQ(after.unreadCountsJson, QStringLiteral("{\"b\":0}"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pactora_groups")), 1);
}

// First deletes a deal that has messages but no row of its own, then makes the second half of a
// delete fail and expects the first half to be undone.
TEST_F(DealCacheTest, DeletingADealTakesItsMessagesInOneTransaction) {
    test::await(store->cachePactoraMessages({dealMessage("a", "5", "x", at(0)),
                                             dealMessage("b", "5", "y", at(1)),
                                             dealMessage("c", "6", "z", at(0))}));
    test::LogCapture log;
    test::await(store->deletePactoraGroup(QStringLiteral("5")));
    EXPECT_TRUE(messageIds(QStringLiteral("5")).empty()) << "even without the deal's own row";
    EXPECT_EQ(messageIds(QStringLiteral("6")).size(), 1u);
    // The first three lines also show the order of work: messages first, then the deal. The counts
    // 2 and 0 fit a deal that was never cached itself.
    EXPECT_EQ(log.lines.mid(0, 3),
              (QStringList{QStringLiteral("Deleting Pactora group from cache: 5"),
                           QStringLiteral("Deleted 2 messages for PA 5"),
                           QStringLiteral("Deleted 0 groups for PA 5")}));

    test::await(store->cachePactoraGroup(deal("6", "b", "s", at(0))));
    // This trigger refuses to delete deals. As the messages go first, the failure comes after
    // their delete has run, and only a shared transaction can bring them back.
    sql(
        QStringLiteral("CREATE TRIGGER keep_deals BEFORE DELETE ON pactora_groups BEGIN "
                       "SELECT RAISE(ABORT, 'deals are kept'); END;"));
    try {
        test::await(store->deletePactoraGroup(QStringLiteral("6")));
        FAIL();
    } catch (const platform::SqlError& e) {
        // The trigger's own text must reach the caller: when the tables exist, a failed delete is
        // passed on and not swallowed as it is for missing tables.
        EXPECT_STREQ(e.what(), "deals are kept");
    }
    EXPECT_EQ(messageIds(QStringLiteral("6")).size(), 1u) << "the messages' delete was rolled back";
}

// Two stores hold separate connections to one file and write at the same time. SQLite admits one
// writer at a time, so one of them has to wait for the other and must not lose its rows.
TEST_F(DealCacheTest, TheBackgroundConnectionWritesBesideTheAppsOwn) {
    AppDatabase background(AppDatabase::Location{path(), dir()}, clock);
    std::vector<db::PactoraMessagesCompanion> batch;
    // A batch of 2000 rows keeps the first write busy for longer, which gives the second one a
    // chance to overlap with it.
    for (int i = 0; i < 2000; ++i)
        batch.push_back(dealMessage(QString::number(i), "7", "x", at(i)));
    auto appWrite = store->cachePactoraMessages(std::move(batch));
    // Started before the batch is awaited, or the two writes would simply follow each other.
    auto pushWrite = background.cachePactoraMessage(dealMessage("pushed", "8", "hello", at(0)));
    test::await(std::move(pushWrite));
    test::await(std::move(appWrite));
    // Deal 8 has a message but no cached deal row, so there is nothing to update here; the call
    // still has to finish without an error.
    test::await(background.updatePactoraLastMessage(
        QStringLiteral("8"), at(0), QStringLiteral("hello"), QStringLiteral("buyer")));
    test::await(background.close());
    // The 2000 batch rows and the one pushed message make 2001. The count is needed because
    // cachePactoraMessage can finish without an exception even when it stored nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pactora_messages")), 2001);
}

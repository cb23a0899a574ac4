/*
 * Checks how a store's SQLite file is found, created, upgraded, repaired and emptied, using real
 * files in a temporary folder. The tests usually come at a file from two sides: an AppDatabase or
 * the DatabaseService start-up does the work, then a plain Database connection on the same path
 * reads what is really on disk. Files from older schema versions come from writeFixture, and the
 * upgrade has to finish before a raw connection looks at the result. Log lines are part of what is
 * checked, since a column that is already there is reported as a warning and not as an error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "platform/async/manual_clock.h"
#include "platform/sql/background_connection.h"
#include "platform/sql/sql_error.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "temp_database.h"

using namespace vornex;
using platform::Database;
using platform::Statement;

namespace {

// Kept in alphabetical order, because the tests compare it element by element with what
// schemaNames returns. The full-text table is one entry here; the shadow tables SQLite keeps
// behind it are not listed, so a helper that reported them would break the comparison.
const QStringList allTables = {
    QStringLiteral("chat_members"),
    QStringLiteral("chats"),
    QStringLiteral("message_reactions"),
    QStringLiteral("messages"),
    QStringLiteral("messages_fts"),
    QStringLiteral("outbound_queue"),
    QStringLiteral("pactora_groups"),
    QStringLiteral("pactora_messages"),
    QStringLiteral("users"),
};
// Also alphabetical: the start-up repair test compares it directly with the names filtered by
// idx_pactora, while the new-file test adds the other indexes and sorts again. An index added to a
// deal table has to be entered here at its sorted place.
const QStringList dealIndexes = {
    QStringLiteral("idx_pactora_groups_buyer"),
    QStringLiteral("idx_pactora_groups_last_message"),
    QStringLiteral("idx_pactora_groups_seller"),
    QStringLiteral("idx_pactora_groups_updated"),
    QStringLiteral("idx_pactora_messages_optimistic"),
    QStringLiteral("idx_pactora_messages_paid_timestamp"),
};
// These carry changes in messages over to messages_fts. The tests write to messages alone and then
// search, so a missing trigger shows up as a wrong search result as well as a wrong name list.
const QStringList ftsTriggers = {QStringLiteral("messages_fts_delete"),
                                 QStringLiteral("messages_fts_insert"),
                                 QStringLiteral("messages_fts_update")};

// Gives the column names in the order the schema declares them. That order matches a freshly
// created table; for an upgraded one the caller sorts both sides first.
QStringList declared(const db::TableSchema& table) {
    QStringList names;
    for (const auto& c : table.columns) names << QString::fromLatin1(c.name);
    return names;
}

// The warnings the upgrade steps log, in order.
QStringList migrationWarnings(const test::LogCapture& log) {
    QStringList lines;
    for (int i = 0; i < log.lines.size(); ++i) {
        const QString& line = log.lines[i];
        // The column name stands at the start of the first wording and at the end of the second,
        // hence one suffix test and two prefix tests. No test expects a "Could not create table"
        // line, but it is collected so that one appearing would upset the exact list comparisons.
        if (line.endsWith(QStringLiteral(" column may already exist")) ||
            line.startsWith(QStringLiteral("Could not add column")) ||
            line.startsWith(QStringLiteral("Could not create table"))) {
            lines << line;
        }
    }
    return lines;
}

// Gives each test a temporary folder through its base, a clock that stands still, and helpers for
// both ways in: through the store and through a raw connection.
class AppDatabaseTest : public test::TempDatabaseTest {
protected:
    // Gives back a store on the test's main path with no former location. The schema is in place
    // once the first awaited use of its connection, or initialize, has finished, so wait for one
    // of these before reading the file directly.
    std::unique_ptr<AppDatabase> openStore() {
        return std::make_unique<AppDatabase>(AppDatabase::Location{path(), dir()}, clock);
    }

    // Runs the real start-up sequence through a service that lives only for this call. The store
    // belongs to the caller and stays usable afterwards; waiting here keeps the captured
    // references valid until the work is done.
    void initialize(AppDatabase& store) {
        DatabaseService service([&]() -> AppDatabase& { return store; }, clock);
        test::await(service.initialize());
    }

    // Looks up the match in messages_fts first and then the ids in messages, so a hit needs both
    // the index entry and the row. Ordering by id gives the expected lists one fixed form.
    static QStringList search(Database& db, const QString& text) {
        QStringList ids;
        Statement s = db.query(
            QStringLiteral("SELECT id FROM messages WHERE id IN (SELECT id FROM messages_fts WHERE "
                           "messages_fts MATCH ?) ORDER BY id"),
            text);
        while (s.step()) ids << s.columnText(0);
        return ids;
    }

    // Writes the messages row alone and leaves the index to the triggers. The chat c1 and user u1
    // need not exist: several tests call this without ever inserting them.
    static void addMessage(Database& db, const QString& id, const QString& content) {
        db.execute(
            QStringLiteral(
                "INSERT INTO messages (id, chat_id, sender_id, content) VALUES (?, 'c1', 'u1', ?)"),
            id, content);
    }

    // A store as an earlier version may leave it: `count` direct messages
    // still only in its -wal file.
    void leaveFormerStore(const QString& file, int count) {
        // Builds the store beside the target folder first. For <home>/Documents/vornex.db the path
        // becomes <home>/Documents/../scratch/vornex.db, which cleans to <home>/scratch/vornex.db.
        const QString scratch = QDir::cleanPath(QFileInfo(file).absolutePath() +
                                                QStringLiteral("/../scratch/vornex.db"));
        AppDatabase store(AppDatabase::Location{scratch, dir()}, clock);
        initialize(store);
        test::await(store.connection().run([count](Database& db) {
            // With automatic checkpoints off, SQLite does not fold the new rows back into the main
            // file, so they stay in the -wal file. The ids run from 0 to count - 1.
            db.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            for (int i = 0; i < count; ++i) addMessage(db, QString::number(i), "kept");
        }));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The copy is taken while the scratch store is still open, because SQLite normally
        // checkpoints and deletes the -wal file when the last connection closes. The empty suffix
        // stands for the main file.
        for (const char* suffix : {"", "-wal", "-shm"})
            ASSERT_TRUE(QFile::copy(scratch + suffix, file + suffix)) << suffix;
        // Guards the premise of the test: with an empty -wal file, losing the journal during the
        // move would go unnoticed.
        ASSERT_GT(QFileInfo(file + "-wal").size(), 0);
    }

    // Counts through the store's own connection, so the answer comes from whichever file the store
    // settled on and not from a path the test assumed.
    qint64 messageCount(AppDatabase& store) {
        return test::await(store.connection().run([](Database& db) {
            return scalar(db, QStringLiteral("SELECT count(*) FROM messages"));
        }));
    }

    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0, 500))};
};

}  // namespace

// Each case starts with 30 messages at the former place and then opens a store that knows both
// places. A file already at the new place wins and the former one is left alone; a move that
// cannot finish leaves the store working from the former place.
TEST_F(AppDatabaseTest, TheStoreMovesFromItsFormerPlaceWithItsJournalLosingNothing) {
    enum Setup { formerOnly, movedBefore, moveBlocked };
    struct Case {
        const char* name;
        Setup setup;
        qint64 messages;  // in the store opened
        // True when the former database and its -wal file must be gone after opening.
        bool moved;
    };
    // In the second case a fresh, empty store already sits at the new place, so 0 messages are
    // seen and the 30 old ones stay where they were. In the third all 30 are still seen although
    // nothing exists at the new path, so they are read from the former one.
    const Case cases[] = {
        {"first start after the move", formerOnly, 30, true},
        {"already in its new place", movedBefore, 0, false},
        {"a move that cannot finish", moveBlocked, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enum value names the folder, giving 0, 1 and 2, so no case meets files left by
        // another.
        const QDir home(QDir(dir()).filePath(QString::number(c.setup)));
        const QString former = home.filePath(QStringLiteral("Documents/vornex.db"));
        const QString file = home.filePath(QStringLiteral("share/Vornex/vornex.db"));
        leaveFormerStore(former, 30);
        // The inner scope ends before the tested store is built, so the new place holds a finished
        // store that nobody has open.
        if (c.setup == movedBefore) {
            AppDatabase fresh(AppDatabase::Location{file, dir()}, clock);
            initialize(fresh);
        }
        // The -wal file moves first; a directory where the -shm file goes stops the move there.
        if (c.setup == moveBlocked) {
            // Creating this directory also creates the folder around it before the store runs. The
            // permission check below therefore covers a folder that was there already, not just
            // one the store makes itself.
            ASSERT_TRUE(QDir().mkpath(file + "-shm"));
        }

        AppDatabase store(AppDatabase::Location{file, dir(), former}, clock);
        initialize(store);
        EXPECT_EQ(messageCount(store), c.messages);
        EXPECT_EQ(QFileInfo::exists(former), !c.moved);
        // The blocked case matters most here: the -wal file has moved by the time the move stops,
        // so it has to be put back. The 30 messages are in that file and not in the main one, and
        // would be lost if the two were parted.
        EXPECT_EQ(QFileInfo::exists(former + "-wal"), !c.moved);
        EXPECT_EQ(QFileInfo::exists(file), c.setup != moveBlocked);

        struct stat folder {};
        ASSERT_EQ(stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder), 0);
        // The mask drops the file type bits from st_mode. What remains must be 0700: full access
        // for the owner and none for group or others.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
    }
}

// A trivial statement through the store is enough to have the whole schema built, without the
// service. Everything after that is read through a raw connection.
TEST_F(AppDatabaseTest, ANewFileGetsTheWholeSchema) {
    auto store = openStore();
    test::await(
        store->connection().run([](Database& db) { db.execute(QStringLiteral("SELECT 1")); }));

    Database raw(path());
    EXPECT_EQ(scalar(raw, QStringLiteral("PRAGMA user_version")), 10);
    EXPECT_EQ(schemaNames(raw, QStringLiteral("table")), allTables);
    // The remaining index names sort before the deal ones or among them alphabetically, so the
    // joined list is sorted again before it is compared.
    QStringList indexes = dealIndexes;
    indexes << QStringLiteral("idx_chat_members_user") << QStringLiteral("idx_chats_last_message")
            << QStringLiteral("idx_messages_chat_timestamp")
            << QStringLiteral("idx_messages_sender");
    indexes.sort();
    EXPECT_EQ(schemaNames(raw, QStringLiteral("index")), indexes);
    EXPECT_EQ(schemaNames(raw, QStringLiteral("trigger")), ftsTriggers);
    for (const db::TableSchema* table : AppDatabase::allTables()) {
        // The order counts here and is not sorted away, because a new table is created in one
        // statement with its columns as declared.
        EXPECT_EQ(columnNames(raw, QString::fromLatin1(table->name)), declared(*table))
            << table->name;
    }

    // Both writes go past the store, so only the triggers can update the index. The update has to
    // remove the old words as well as add the new: "motors" finds m1 and "props" finds nothing.
    addMessage(raw, QStringLiteral("m1"), QStringLiteral("props are balanced"));
    raw.execute(QStringLiteral("UPDATE messages SET content = 'motors are tuned' WHERE id = 'm1'"));
    EXPECT_EQ(search(raw, QStringLiteral("motors")), QStringList{QStringLiteral("m1")});
    EXPECT_TRUE(search(raw, QStringLiteral("props")).isEmpty());
}

// Runs the upgrade from each version from 1 to 9 on a file that already holds a message, then
// checks the schema, the warnings, the search and the clearing of the result.
TEST_F(AppDatabaseTest, EveryOldVersionUpgradesToTen) {
    // Step 2 creates the deal tables with all their columns, so the later
    // steps find their columns there already when it ran.
    const QStringList afterStepTwo = {
        QStringLiteral("Could not add column agreed_price"),
        QStringLiteral("Could not add column agreed_shipping"),
        QStringLiteral("Could not add column last_message_content"),
        QStringLiteral("Could not add column last_message_sender_type"),
        QStringLiteral("Could not add column is_edited"),
        QStringLiteral("Could not add column is_forwarded"),
        QStringLiteral("closed column may already exist"),
        QStringLiteral("complete column may already exist"),
        QStringLiteral("deletion_at column may already exist"),
        QStringLiteral("return_status column may already exist"),
        QStringLiteral("return_step column may already exist"),
        QStringLiteral("return_reason column may already exist"),
        QStringLiteral("return_tracking column may already exist"),
        QStringLiteral("is_deleted column may already exist"),
        QStringLiteral("reply_to_json column may already exist"),
        QStringLiteral("reactions_json column may already exist"),
        QStringLiteral("mentions_json column may already exist"),
        QStringLiteral("Could not add column pinned_message_ids_json"),
        QStringLiteral("Could not add column file_name"),
        QStringLiteral("Could not add column file_size"),
    };
    for (int version = 1; version <= 9; ++version) {
        SCOPED_TRACE(version);
        // The rounds share one path, so the file of the previous round has to go before the next
        // fixture is written.
        QFile::remove(path());
        writeFixture(version);
        {
            Database raw(path());
            // This row is older than the upgrade. Finding it by "gimbal" afterwards shows that the
            // search index covers messages written before the store was upgraded. The inner scope
            // closes the connection before the store opens the file.
            addMessage(raw, QStringLiteral("old"), QStringLiteral("gimbal calibration"));
        }
        test::LogCapture log;
        auto store = openStore();
        initialize(*store);

        // Versions 1 and 2 still have step 2 ahead of them and give the whole list, in step order.
        // From version 3 on, the columns are really missing and get added without a warning, so
        // the list must be empty.
        EXPECT_EQ(migrationWarnings(log), version <= 2 ? afterStepTwo : QStringList());
        Database raw(path());
        EXPECT_EQ(scalar(raw, QStringLiteral("PRAGMA user_version")), 10);
        EXPECT_EQ(schemaNames(raw, QStringLiteral("table")), allTables);
        for (const db::TableSchema* table : AppDatabase::allTables()) {
            // ALTER TABLE puts a new column at the end, so an upgraded table may hold the declared
            // columns in another order. Sorting both sides compares the set of names alone.
            QStringList have = columnNames(raw, QString::fromLatin1(table->name));
            QStringList want = declared(*table);
            have.sort();
            want.sort();
            EXPECT_EQ(have, want) << table->name;
        }
        EXPECT_EQ(schemaNames(raw, QStringLiteral("trigger")), ftsTriggers);
        EXPECT_EQ(search(raw, QStringLiteral("gimbal")), QStringList{QStringLiteral("old")});
        // Checks that the triggers work on the upgraded file and do not just exist by name. The id
        // "new" sorts before "old", whatever the order of insertion.
        addMessage(raw, QStringLiteral("new"), QStringLiteral("gimbal replaced"));
        EXPECT_EQ(search(raw, QStringLiteral("gimbal")),
                  (QStringList{QStringLiteral("new"), QStringLiteral("old")}));
        // Gives up the inspecting connection before the store starts to write.
        raw.close();

        test::await(store->clearAllData());
        Database after(path());
        EXPECT_EQ(scalar(after, QStringLiteral("SELECT count(*) FROM messages")), 0);
    }
}

// One file message and one text message are written with the columns version 9 has. After the
// upgrade their data must be unchanged and the two new file columns must be empty, and a later
// write can fill them in.
TEST_F(AppDatabaseTest, AVersionNineStoreKeepsItsDealMessagesAndGainsTheirFileColumns) {
    writeFixture(9);
    {
        Database raw(path());
        raw.exec(QStringLiteral(
            "INSERT INTO pactora_messages (id, pa_i_d, sender_id, sender_call_sign, sender_type, "
            "content, type, media_urls_json, status, is_optimistic) VALUES ('d1', '7', 'b', 'B', "
            "'buyer', '', 'file', '[\"https://cdn.test/a.pdf\"]', 'sent', 0), "
            "('d2', '7', 's', 'S', 'seller', 'Shipped', 'text', NULL, 'sent', 0)"));
    }
    auto store = openStore();
    initialize(*store);

    // Sorts by id because the rows were inserted without a timestamp and the order the store
    // returns is not to be relied on. Afterwards index 0 is d1 and index 1 is d2.
    auto byId = [&] {
        std::vector<db::PactoraMessage> rows =
            test::await(store->getCachedPactoraMessages(QStringLiteral("7")));
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.id < b.id; });
        return rows;
    };
    const std::vector<db::PactoraMessage> kept = byId();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].mediaUrlsJson, QStringLiteral("[\"https://cdn.test/a.pdf\"]"));
    EXPECT_EQ(kept[1].content, QStringLiteral("Shipped"));
    for (const db::PactoraMessage& row : kept) {
        // Old rows have no value for the added columns, and that has to arrive as an unset field,
        // not as an empty name or a size of 0.
        EXPECT_FALSE(row.fileName) << row.id.toStdString();
        EXPECT_FALSE(row.fileSize) << row.id.toStdString();
    }

    // Sets the required fields and the two file fields and leaves status alone. Since d1 exists,
    // caching it again has to update that row, not add a second one or fail on the duplicate id.
    db::PactoraMessagesCompanion named = db::PactoraMessagesCompanion::insert(
        QStringLiteral("d1"), QStringLiteral("7"), QStringLiteral("b"), QStringLiteral("B"),
        QStringLiteral("buyer"), QString());
    named.fileName = QStringLiteral("manual.pdf");
    named.fileSize = qint64{48213};
    test::await(store->cachePactoraMessages({named}));
    const db::PactoraMessage document = byId().at(0);
    EXPECT_EQ(document.fileName, QStringLiteral("manual.pdf"));
    EXPECT_EQ(document.fileSize, 48213);
    EXPECT_EQ(document.status, QStringLiteral("sent")) << "the rest of the row stays";
}

// Adds one column ahead of time to a version 6 file. SQLite refuses to add it twice; the step has
// to log that and carry on to version 10.
TEST_F(AppDatabaseTest, AnExistingColumnDoesNotStopTheUpgrade) {
    writeFixture(6);
    {
        Database raw(path());
        raw.exec(db::addColumnStatement(db::pactoraGroupsSchema, "closed"));
    }
    test::LogCapture log;
    auto store = openStore();
    initialize(*store);

    EXPECT_EQ(migrationWarnings(log),
              QStringList{QStringLiteral("closed column may already exist")});
    // The log keeps its lines and their contexts in parallel, so the index of the line also picks
    // out the context that holds SQLite's own error text.
    const int i = int(log.lines.indexOf(QStringLiteral("closed column may already exist")));
    EXPECT_TRUE(log.contexts[i]
                    .value(QStringLiteral("error"))
                    .toString()
                    .contains(QStringLiteral("duplicate column")));
    Database raw(path());
    EXPECT_EQ(scalar(raw, QStringLiteral("PRAGMA user_version")), 10);
    const QStringList groups = columnNames(raw, QStringLiteral("pactora_groups"));
    EXPECT_EQ(groups.size(), 31);
    // Added columns go to the end of a table. Finding this late one in last place shows that the
    // steps after the refused "closed" column were carried out too.
    EXPECT_EQ(groups.last(), QStringLiteral("pinned_message_ids_json"));
    EXPECT_EQ(columnNames(raw, QStringLiteral("pactora_messages")).size(), 24);
}

// A file at version 12, above the 10 this code knows, must open without an error and without a
// change to its schema.
TEST_F(AppDatabaseTest, AFileAboveTenKeepsItsTablesAndColumns) {
    // Takes type, name and full SQL text of each schema object, so a changed column shows as well
    // as a lost table. The version number is not part of it.
    auto snapshot = [&] {
        Database raw(path());
        QStringList objects;
        Statement s =
            raw.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        while (s.step()) objects << s.columnText(0) + s.columnText(1) + s.columnText(2);
        return objects;
    };
    {
        auto first = openStore();
        initialize(*first);
        test::await(first->close());
    }
    {
        Database raw(path());
        // A table this code has no declaration for; it must survive the opening along with the
        // known ones.
        raw.exec(QStringLiteral("CREATE TABLE later_feature (id TEXT)"));
        raw.setUserVersion(12);
    }
    const QStringList before = snapshot();
    auto store = openStore();
    EXPECT_NO_THROW(test::await(
        store->connection().run([](Database& db) { db.execute(QStringLiteral("SELECT 1")); })));
    EXPECT_EQ(snapshot(), before);
}

// The tables are dropped from a file that is already at version 10, so no upgrade step would bring
// them back. The check made during initialize has to notice the gap, log how many of the two it
// found, and create what is missing.
TEST_F(AppDatabaseTest, StartupRecreatesMissingDealTables) {
    struct Case {
        const char* name;
        QStringList drop;
        QString message;
    };
    const Case cases[] = {
        {"both missing",
         {QStringLiteral("pactora_groups"), QStringLiteral("pactora_messages")},
         QStringLiteral("Pactora tables missing! Expected 2, found 0. Creating tables now...")},
        {"messages missing",
         {QStringLiteral("pactora_messages")},
         QStringLiteral("Pactora tables missing! Expected 2, found 1. Creating tables now...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        {
            auto fresh = openStore();
            initialize(*fresh);
            test::await(fresh->close());
            Database raw(path());
            // Dropping a table also drops its indexes, so the repair has to restore both. The
            // store was closed first, which leaves this connection alone with the file.
            for (const QString& table : c.drop) raw.exec(QStringLiteral("DROP TABLE ") + table);
        }
        // Stays empty when pactora_groups was one of the dropped tables; otherwise it holds the
        // statement the table was created with. The end of the loop uses it to tell the two cases
        // apart.
        QString groupsBefore;
        {
            Database raw(path());
            Statement s = raw.query(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'pactora_groups'"));
            if (s.step()) groupsBefore = s.columnText(0);
        }
        test::LogCapture log;
        auto store = openStore();
        initialize(*store);

        EXPECT_TRUE(log.lines.contains(c.message));
        Database raw(path());
        EXPECT_EQ(columnNames(raw, QStringLiteral("pactora_groups")),
                  declared(db::pactoraGroupsSchema));
        EXPECT_EQ(columnNames(raw, QStringLiteral("pactora_messages")),
                  declared(db::pactoraMessagesSchema));
        QStringList indexes =
            schemaNames(raw, QStringLiteral("index")).filter(QStringLiteral("idx_pactora"));
        EXPECT_EQ(indexes, dealIndexes);
        Statement s = raw.query(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'pactora_groups'"));
        ASSERT_TRUE(s.step());
        if (groupsBefore.isEmpty()) {
            // SQLite stores the statement without IF NOT EXISTS but keeps the table name as it was
            // written, so a quoted name would not match this text.
            EXPECT_TRUE(
                s.columnText(0).startsWith(QStringLiteral("CREATE TABLE pactora_groups (")));
        } else {
            EXPECT_EQ(s.columnText(0), groupsBefore) << "a present table is left alone";
        }
    }
}

// Clears a full store and expects nothing left, then makes the clearing fail part way and expects
// everything still there.
TEST_F(AppDatabaseTest, ClearAllDataEmptiesEverythingOrNothing) {
    auto store = openStore();
    initialize(*store);
    // Writes one row into each of the eight ordinary tables, and the message trigger adds the
    // index entry. It can run a second time because the clearing in between frees the same ids.
    auto fill = [&] {
        Database raw(path());
        raw.exec(QStringLiteral(
            "INSERT INTO users (id, email, display_name) VALUES ('u1', 'e', 'd');"
            "INSERT INTO chats (id, created_by) VALUES ('c1', 'u1');"
            "INSERT INTO chat_members (chat_id, user_id) VALUES ('c1', 'u1');"
            "INSERT INTO message_reactions (message_id, user_id, emoji) VALUES ('m1', 'u1', 'x');"
            "INSERT INTO outbound_queue (message_id, chat_id, payload) VALUES ('m1', 'c1', '{}');"
            "INSERT INTO pactora_groups (id, pa_i_d, buyer_mongo_id, seller_mongo_id, "
            "buyer_call_sign, "
            "seller_call_sign, product_mongo_id, product_title, product_price, step, status, "
            "members_json, "
            "unread_counts_json) VALUES ('7', '7', 'b', 's', 'B', 'S', 'p', 't', 1.0, 1, 'open', "
            "'[]', '{}');"
            "INSERT INTO pactora_messages (id, pa_i_d, sender_id, sender_call_sign, sender_type, "
            "content) "
            "VALUES ('d1', '7', 'b', 'B', 'buyer', 'hi');"));
        addMessage(raw, QStringLiteral("m1"), QStringLiteral("battery swap"));
    };
    auto total = [&] {
        Database raw(path());
        qint64 rows = 0;
        for (const db::TableSchema* t : AppDatabase::allTables()) {
            rows +=
                scalar(raw, QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t->name));
        }
        // Adds the number of index entries matching "battery", as the full-text table is not among
        // those just counted. One row in each of eight tables plus one match makes the expected 9.
        return rows + scalar(raw, QStringLiteral("SELECT count(*) FROM messages_fts('battery')"));
    };
    fill();
    EXPECT_EQ(total(), 9);
    test::await(store->clearAllData());
    EXPECT_EQ(total(), 0);

    fill();
    // With one table gone, the clearing runs into an SQLite error. The user row and the index
    // entry must survive it, which holds only if the deletes share one transaction that is rolled
    // back.
    test::await(store->connection().run(
        [](Database& db) { db.exec(QStringLiteral("DROP TABLE pactora_messages")); }));
    EXPECT_THROW(test::await(store->clearAllData()), platform::SqlError);
    Database raw(path());
    EXPECT_EQ(scalar(raw, QStringLiteral("SELECT count(*) FROM users")), 1);
    EXPECT_EQ(scalar(raw, QStringLiteral("SELECT count(*) FROM messages_fts('battery')")), 1);
}

// Opens the same missing file from two stores at once, so both may try to build the schema.
// Neither may fail, and the result must equal what a single store builds.
TEST_F(AppDatabaseTest, TwoStoresOpeningOneNewFileTogetherBothSucceed) {
    // Every schema object with its statement, and the version.
    auto schemaOf = [](AppDatabase& store) {
        return test::await(store.connection().run([](Database& db) {
            QStringList objects;
            // Automatic indexes have no SQL text in sqlite_master. Without ifnull the whole joined
            // string would be NULL for them and their names would be lost from the comparison.
            Statement s = db.query(QStringLiteral(
                "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master "
                "ORDER BY type, name"));
            while (s.step()) objects << s.columnText(0);
            return objects << QString::number(db.userVersion());
        }));
    };
    // The reference schema comes from a store that had its file to itself.
    AppDatabase alone(AppDatabase::Location{path(QStringLiteral("alone.db")), dir()}, clock);
    const QStringList single = schemaOf(alone);

    auto selectOne = [](Database& db) { db.execute(QStringLiteral("SELECT 1")); };
    // The outcome depends on timing, so the race is run 20 times, each on a file name not used
    // before.
    for (int round = 0; round < 20; ++round) {
        const AppDatabase::Location file{path(QStringLiteral("new-%1.db").arg(round)), dir()};
        // Start-up and a pushed message's own connection, opening together.
        AppDatabase app(file, clock);
        AppDatabase push(file, clock);
        DatabaseService service([&]() -> AppDatabase& { return app; }, clock);
        // Both openings are started before either is awaited; waiting for the first one here would
        // take the overlap away.
        auto starting = service.initialize();
        auto pushing = push.connection().run(selectOne);
        EXPECT_NO_THROW(test::await(std::move(starting))) << "round " << round;
        EXPECT_NO_THROW(test::await(std::move(pushing))) << "round " << round;
        // Reads through the second store. A missing object or a version not yet set differs from
        // the reference list, even when both openings reported success.
        EXPECT_EQ(schemaOf(push), single) << "round " << round;
    }
}

/*
 * Checks the SQL layer against real SQLite files, first through a Database used directly, then
 * through a BackgroundConnection. Jobs given to run() execute on the connection's own thread,
 * while test::await spins the test thread's event loop until the result or the exception is back.
 * Table reports and watched values also arrive through that loop, so the tests let it turn before
 * they look at what was collected. Because jobs run in the order they were queued, a later job can
 * serve as proof that the earlier ones are over.
 */
#include <gtest/gtest.h>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <atomic>

#include "platform/sql/background_connection.h"
#include "platform/sql/sql_error.h"
#include "support/async.h"
#include "support/console_capture.h"
#include "temp_database.h"

using namespace vornex;
using platform::BackgroundConnection;
using platform::Database;
using platform::SqlError;
using platform::Statement;

namespace {

class SqlLayerTest : public test::TempDatabaseTest {
protected:
    static constexpr auto createMessages = "CREATE TABLE messages (id TEXT PRIMARY KEY, body TEXT)";
    // SQLite fills in an INTEGER PRIMARY KEY that an insert leaves out, so the tests can add notes
    // by giving only a body.
    static constexpr auto createNotes = "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)";

    // The closure keeps its own copy of the path, as the connection calls it later. CREATE TABLE
    // has no IF NOT EXISTS here, so it can succeed only once for a given file.
    BackgroundConnection::Opener opener() {
        return [path = path()] {
            Database db(path);
            db.exec(QString::fromLatin1(createMessages));
            db.exec(QString::fromLatin1(createNotes));
            return db;
        };
    }
};

}  // namespace

TEST_F(SqlLayerTest, ErrorsCarrySqliteMessageAndTransactionsRollBack) {
    Database db(path());
    db.exec(QString::fromLatin1(createMessages));
    try {
        db.execute(QStringLiteral("SELECT * FROM nowhere"));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_STREQ(e.what(), "no such table: nowhere");
    }
    // The outer transaction inserts 'a', the nested one inserts 'b' and ends normally, then the
    // second 'a' breaks the primary key. The SqlError leaves the outer body, and both rows must
    // go: the count below is 0, not 1 or 2.
    EXPECT_THROW(db.transaction([&] {
        db.execute(QStringLiteral("INSERT INTO messages VALUES (?, ?)"), QStringLiteral("a"),
                   QStringLiteral("x"));
        db.transaction([&] {
            db.execute(QStringLiteral("INSERT INTO messages VALUES (?, ?)"), QStringLiteral("b"),
                       nullptr);
        });
        db.execute(QStringLiteral("INSERT INTO messages VALUES (?, ?)"), QStringLiteral("a"),
                   QStringLiteral("y"));
    }),
                 SqlError);
    // The rollback must also close the transaction, or the inserts further down would still run
    // inside it.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM messages")), 0);

    // A bound value is data, never SQL.
    const QString hostile = QStringLiteral("x'); DROP TABLE messages; --");
    db.execute(QStringLiteral("INSERT INTO messages VALUES (?, ?)"), hostile, hostile);
    // The same text is used as id, as body and as search value, so finding the row shows that it
    // survived binding both on the way in and in the WHERE clause.
    Statement s = db.query(QStringLiteral("SELECT body FROM messages WHERE id = ?"), hostile);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.columnText(0), hostile);

    Statement mode = db.prepare(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.columnText(0), QStringLiteral("wal"));
    EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA busy_timeout")), Database::busyTimeoutMs);
}

TEST_F(SqlLayerTest, WorkRunsOnTheConnectionThreadAndResultsComeBack) {
    BackgroundConnection connection(opener());
    QThread* caller = QThread::currentThread();
    QThread* ranOn = nullptr;
    // The job writes to this frame's locals from another thread. That works because await does not
    // return before the job has ended, so the locals outlive it and are read only afterwards.
    const qint64 count = test::await(connection.run([&](Database& db) {
        ranOn = QThread::currentThread();
        db.execute(QStringLiteral("INSERT INTO notes (body) VALUES (?)"), QStringLiteral("n"));
        Statement s = db.query(QStringLiteral("SELECT count(*) FROM notes"));
        s.step();
        return s.columnInt64(0);
    }));
    EXPECT_EQ(count, 1);
    // Needed before the next check, since a null ranOn would also differ from the caller.
    ASSERT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, caller);

    bool resumedOnCaller = false;
    // The captures live in the lambda object, not in the coroutine's frame, so check has to
    // outlive the task it returns.
    auto check = [&]() -> QCoro::Task<> {
        co_await connection.run([](Database&) {});
        // Runs after the co_await, so it records which thread the coroutine resumed on, not where
        // the job ran.
        resumedOnCaller = QThread::currentThread() == caller;
    };
    test::await(check());
    EXPECT_TRUE(resumedOnCaller);

    try {
        test::await(connection.run([](Database& db) { db.exec(QStringLiteral("bogus")); }));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_STREQ(e.what(), "near \"bogus\": syntax error");
    }

    test::await(connection.close());
    // A closed connection answers new work with an SqlError rather than opening the file again.
    EXPECT_THROW(test::await(connection.run([](Database&) {})), SqlError);
}

TEST_F(SqlLayerTest, AFailedOpeningIsTriedAgain) {
    // Atomic because the opener may count on a different thread from the one that reads the total.
    std::atomic_int attempts = 0;
    BackgroundConnection connection([&, path = path()] {
        if (++attempts == 1) throw std::runtime_error("not yet");
        return Database(path);
    });
    // The opener's own exception type reaches the caller of run(), not wrapped in an SqlError.
    EXPECT_THROW(test::await(connection.run([](Database&) {})), std::runtime_error);
    EXPECT_NO_THROW(test::await(connection.run([](Database&) {})));
    test::await(connection.run([](Database&) {}));
    // The first run fails at attempt 1, the second opens at attempt 2, and the third reuses that
    // connection, so the total stays at 2.
    EXPECT_EQ(attempts, 2);
}

TEST_F(SqlLayerTest, WritesReportTheirTablesOncePerTurn) {
    BackgroundConnection connection(opener());
    // One list entry per report, so the number of entries shows how often listeners were called
    // and each set shows what was merged.
    QList<QSet<QString>> seen;
    auto subscription =
        connection.tableUpdates().listen([&](const QSet<QString>& t) { seen << t; });

    // Three writes done before this thread's loop turns again, one of them a
    // bare DELETE that SQLite does not report by itself. Work runs in order, so
    // the fourth job starts only once the third has reported its tables.
    QSemaphore allReported;
    auto insert = [&](QString id) {
        // The id is captured by value because the job can run after insert has returned and its
        // parameter is gone.
        return connection.run([id](Database& db) {
            db.execute(QStringLiteral("INSERT INTO messages VALUES (?, 'x')"), id);
        });
    };
    auto a = insert(QStringLiteral("a"));
    auto b = insert(QStringLiteral("b"));
    auto c = connection.run([&](Database& db) {
        db.execute(QStringLiteral("DELETE FROM notes"));
        db.markTablesChanged({QStringLiteral("notes")});
    });
    auto d = connection.run([&](Database&) { allReported.release(); });
    // Blocks the thread without turning its event loop, unlike await. The reports of the three
    // writes therefore pile up undelivered, which is the situation under test.
    ASSERT_TRUE(allReported.tryAcquire(1, 10000));
    test::await(std::move(a));
    test::await(std::move(b));
    test::await(std::move(c));
    test::await(std::move(d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }));
    // Gives a second, unmerged report the chance to turn up before the comparison.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    // Two writes to messages and one to notes must come out as a single set of both names.
    EXPECT_EQ(seen, (QList<QSet<QString>>{{QStringLiteral("messages"), QStringLiteral("notes")}}));

    // A rolled-back write and a read report nothing.
    seen.clear();
    EXPECT_ANY_THROW(test::await(connection.run([](Database& db) {
        db.transaction([&] {
            db.execute(QStringLiteral("INSERT INTO notes (body) VALUES ('n')"));
            throw std::runtime_error("abandon");
        });
    })));
    test::await(
        connection.run([](Database& db) { db.execute(QStringLiteral("SELECT * FROM messages")); }));
    // Acts as the end marker: this job runs after the rolled-back insert and the read, so anything
    // those had reported would be in seen beside or before this set, for instance notes.
    test::await(connection.run([](Database& db) {
        db.execute(QStringLiteral("UPDATE messages SET body = 'y' WHERE id = 'a'"));
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, (QList<QSet<QString>>{{QStringLiteral("messages")}}));
}

TEST_F(SqlLayerTest, WatchedQueriesRerunWhenTheirTablesChange) {
    BackgroundConnection connection(opener());
    auto counts = connection.watch<qint64>({QStringLiteral("messages")}, [](Database& db) {
        Statement s = db.query(QStringLiteral("SELECT count(*) FROM messages"));
        s.step();
        return s.columnInt64(0);
    });
    QList<qint64> seen;
    {
        auto subscription = counts.listen([&](const qint64& n) { seen << n; });
        // Listening alone triggers the first run, which yields 0 for the empty table.
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
        // Notes is not among the watched tables, so this write must add no value; a re-run here
        // would put a second 0 in the list.
        test::await(connection.run([](Database& db) {
            db.execute(QStringLiteral("INSERT INTO notes (body) VALUES ('n')"));
        }));
        test::await(connection.run([](Database& db) {
            db.execute(QStringLiteral("INSERT INTO messages VALUES ('a', 'x')"));
        }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
        EXPECT_EQ(seen, (QList<qint64>{0, 1}));
    }
    // The subscription ended with the block above. This insert does change a watched table, and a
    // re-run would append 2.
    test::await(connection.run([](Database& db) {
        db.execute(QStringLiteral("INSERT INTO messages VALUES ('b', 'x')"));
    }));
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 2) << "no re-run once nobody listens";
}

TEST_F(SqlLayerTest, AListenerThatThrowsLeavesTheWatchWorking) {
    // No table yet: the first run of the query fails.
    BackgroundConnection connection(path());
    auto counts = connection.watch<qint64>({QStringLiteral("messages")}, [](Database& db) {
        return scalar(db, QStringLiteral("SELECT count(*) FROM messages"));
    });
    // Set up before listening starts, so that the message about the very first failure is captured
    // too.
    test::ConsoleCapture console;
    QList<qint64> seen;
    int errors = 0;
    auto subscription = counts.listen(
        [&](const qint64& n) {
            // Recorded before the throw, so seen counts deliveries even though each of them fails.
            seen << n;
            throw std::runtime_error("the listener broke on a value");
        },
        [&](const std::exception_ptr&) {
            ++errors;
            throw std::runtime_error("the listener broke on an error");
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors == 1; }));

    // The failed first run has not ended the watch: once the table exists and holds a row, the
    // query runs again and delivers 1.
    test::await(connection.run([](Database& db) {
        db.exec(QString::fromLatin1(createMessages));
        db.execute(QStringLiteral("INSERT INTO messages VALUES ('a', 'x')"));
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
    test::await(connection.run([](Database& db) {
        db.execute(QStringLiteral("INSERT INTO messages VALUES ('b', 'x')"));
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<qint64>{1, 2}));
    // One failure from the error callback and two from the value callback make 3 logged lines.
    EXPECT_EQ(console.lines.filter(QStringLiteral("[Stream] A listener failed")).size(), 3)
        << console.lines.join(u'\n').toStdString();
}

/*
 * Checks the service that starts the store and keeps its cache tidy: what it gives out before and
 * after initialize, how often it purges old deal rows, and how it recovers from a failed start.
 * The store and the service share one manual clock, so a week passes with a single advance and the
 * pending timers can be counted. The purge runs on a background connection, so tests that expect
 * rows to disappear wait for the result and do not read it at once.
 */
#include <gtest/gtest.h>
#include <QTest>

#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "platform/async/manual_clock.h"
#include "platform/sql/background_connection.h"
#include "platform/sql/sql_error.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "temp_database.h"

using namespace vornex;
using namespace std::chrono_literals;
using platform::Database;
using platform::Statement;

namespace {

// The member order matters: the clock comes first because the store and the service are built with
// it, and the store comes before the service, whose callback returns it. Destruction runs the
// other way, so the service goes first.
class DatabaseServiceTest : public test::TempDatabaseTest {
protected:
    DatabaseServiceTest()
        : store(AppDatabase::Location{path(), dir()}, clock),
          service([this]() -> AppDatabase& { return store; }, clock) {}

    // Reads through a separate connection and so sees committed rows only. The table name is
    // joined into the text because SQL parameters cannot stand for names.
    QStringList ids(const QString& table) {
        Database raw(path());
        QStringList found;
        Statement s =
            raw.query(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" ORDER BY id"));
        while (s.step()) found << s.columnText(0);
        return found;
    }

    // Writes one deal and one message under the same id, both dated back by secondsAgo from the
    // manual clock, so one list of expected ids serves for both tables.
    void cacheDeal(const QString& id, qint64 secondsAgo) {
        auto deal = db::PactoraGroupsCompanion::insert(
            id, id, QStringLiteral("b"), QStringLiteral("s"), QStringLiteral("B"),
            QStringLiteral("S"), QStringLiteral("p"), QStringLiteral("t"), 1.0, 1,
            QStringLiteral("open"), QStringLiteral("[]"), QStringLiteral("{}"));
        deal.cachedAt = clock.now().addSecs(-secondsAgo);
        auto message =
            db::PactoraMessagesCompanion::insert(id, id, QStringLiteral("b"), QStringLiteral("B"),
                                                 QStringLiteral("buyer"), QStringLiteral("hi"));
        message.cachedAt = clock.now().addSecs(-secondsAgo);
        test::await(store.connection().run([=](Database& db) {
            db::insertRow(db, deal, db::WriteMode::Upsert);
            db::insertRow(db, message, db::WriteMode::Upsert);
        }));
    }

    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0, 500))};
    AppDatabase store;
    DatabaseService service;
};

}  // namespace

// Asking for the database too early must raise a logic_error. After initialize, the service hands
// out the very store its callback returned, not another one.
TEST_F(DatabaseServiceTest, DatabaseIsUnsetUntilInitializeBegins) {
    try {
        service.database();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Field '_database' has not been initialized.");
    }
    test::LogCapture log;
    test::await(service.initialize());
    EXPECT_EQ(&service.database(), &store);
    // Counts the log entries that report schema version 10; a start must write exactly one.
    int ready = 0;
    for (const auto& context : log.contexts)
        ready += context.value(QStringLiteral("schemaVersion")).toInt() == 10;
    EXPECT_EQ(ready, 1);
    const auto opened = std::find_if(log.contexts.begin(), log.contexts.end(), [](const auto& c) {
        return c.contains(QStringLiteral("dbVersion"));
    });
    ASSERT_NE(opened, log.contexts.end());
    EXPECT_EQ(opened->value(QStringLiteral("dbVersion")).toInt(), 10);
    EXPECT_EQ(opened->value(QStringLiteral("codeVersion")).toInt(), 10);

    test::await(service.initialize());
    // The one timer is the pending clean-up. A second start that went through the whole sequence
    // again would leave two.
    EXPECT_EQ(clock.pendingTimers(), 1) << "a second initialize returns at once";
    EXPECT_EQ(ready, 1);
}

// The limit is 30 * 86400 = 2592000 seconds. A row of exactly that age stays and one a second
// older goes, so the comparison is strict.
TEST_F(DatabaseServiceTest, PurgesDealRowsCachedMoreThanThirtyDaysAgoEveryWeek) {
    cacheDeal(QStringLiteral("exactly30days"), 2592000);
    cacheDeal(QStringLiteral("older"), 2592001);
    cacheDeal(QStringLiteral("fresh"), 0);

    test::await(service.initialize());
    const QStringList survivors = {QStringLiteral("exactly30days"), QStringLiteral("fresh")};
    // The purge may still be running when initialize returns; qWaitFor keeps the event loop going
    // until it has finished or the wait times out.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ids(QStringLiteral("pactora_groups")) == survivors; }));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ids(QStringLiteral("pactora_messages")) == survivors; }));

    // One second short of the interval nothing may have changed. The next second fires the timer,
    // and by then "exactly30days" has passed the limit while "fresh" is still well inside it.
    clock.advance(DatabaseService::cleanupInterval - 1s);
    EXPECT_EQ(ids(QStringLiteral("pactora_groups")), survivors);
    clock.advance(1s);
    const QStringList afterAWeek = {QStringLiteral("fresh")};
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ids(QStringLiteral("pactora_groups")) == afterAWeek; }));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ids(QStringLiteral("pactora_messages")) == afterAWeek; }));
}

// The file holds 4096 bytes without an SQLite header, so opening it fails. The same service and
// store must start normally once the file is gone, so neither may hold on to the failure.
TEST_F(DatabaseServiceTest, AFailedStartCanBeRetried) {
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    try {
        test::await(service.initialize());
        FAIL();
    } catch (const platform::SqlError& e) {
        EXPECT_STREQ(e.what(), "file is not a database");
    }
    // A failed start must not leave a clean-up timer behind, or the retry would end with two.
    EXPECT_EQ(clock.pendingTimers(), 0);

    QFile::remove(path());
    test::await(service.initialize());
    EXPECT_EQ(clock.pendingTimers(), 1);
    EXPECT_EQ(ids(QStringLiteral("pactora_groups")), QStringList());
}

/*
 * Base for tests that need a working store: it builds an AppDatabase in the test's temporary
 * folder and initializes it before the test body runs. The helpers send SQL through the store's
 * own connection and wait for it, so a test sees their effect at once. The row builders fill in
 * fixed values for what a test does not care about, and their times come from the manual clock.
 */
#pragma once

#include <memory>

#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "platform/async/manual_clock.h"
#include "platform/sql/background_connection.h"
#include "support/async.h"
#include "temp_database.h"

namespace vornex::test {

// A started store on a file of its own, with a clock that stands still.
class StoreTest : public TempDatabaseTest {
protected:
    // The service lives only for this call. Its lambda reads the store member when called, so the
    // store must be created first.
    void SetUp() override {
        store = std::make_unique<AppDatabase>(AppDatabase::Location{path(), dir()}, clock);
        DatabaseService service([this]() -> AppDatabase& { return *store; }, clock);
        await(service.initialize());
    }

    // Runs SQL of the test's own on the store's connection.
    void sql(const QString& statements) {
        await(
            store->connection().run([statements](platform::Database& db) { db.exec(statements); }));
    }
    // The query must yield at least one row; only the first column of the first row is read.
    qint64 count(const QString& query) {
        return await(
            store->connection().run([query](platform::Database& db) { return scalar(db, query); }));
    }

    static db::PactoraMessagesCompanion dealMessage(const QString& id, const QString& paID,
                                                    const QString& content, const QDateTime& at) {
        auto m = db::PactoraMessagesCompanion::insert(id, paID, QStringLiteral("u1"),
                                                      QStringLiteral("HAWK"),
                                                      QStringLiteral("buyer"), content);
        m.timestamp = at;
        return m;
    }

    // The paID fills the first two arguments of insert(), so both carry the same value. The update
    // time is set separately afterwards.
    static db::PactoraGroupsCompanion deal(const QString& paID, const QString& buyer,
                                           const QString& seller, const QDateTime& updatedAt) {
        auto g = db::PactoraGroupsCompanion::insert(
            paID, paID, buyer, seller, QStringLiteral("B"), QStringLiteral("S"),
            QStringLiteral("p"), QStringLiteral("Quad"), 15000.0, 2, QStringLiteral("active"),
            QStringLiteral("[]"), QStringLiteral("{}"));
        g.updatedAt = updatedAt;
        return g;
    }

    // A direct message with every value given, as the chat repository writes it.
    static db::MessagesCompanion chatMessage(const QString& id, const QString& chatId,
                                             const QString& content, const QDateTime& at,
                                             bool deleted = false) {
        // Designated initializers must follow the order in which the struct declares its members.
        // The server timestamp is the same instant as at in milliseconds, and a deleted message
        // counts as deleted at that instant too.
        return {.id = id,
                .chatId = chatId,
                .senderId = QStringLiteral("u1"),
                .replyToId = std::nullopt,
                .type = QStringLiteral("text"),
                .content = content,
                .metadata = std::nullopt,
                .timestamp = at,
                .status = QStringLiteral("sent"),
                .serverTimestamp = at.toMSecsSinceEpoch(),
                .isEdited = false,
                .editedAt = std::nullopt,
                .isDeleted = deleted,
                .deletedAt = deleted ? std::optional(at) : std::nullopt,
                .localPath = std::nullopt};
    }

    // Negative values give the past: with the clock at its start, at(-60) is 11:59:00 and at(90)
    // is 12:01:30.
    QDateTime at(qint64 secondsFromNow) const { return clock.now().addSecs(secondsFromNow); }

    // Declared before the store that is given it, so it is built first and destroyed last. The
    // time is local, so its epoch value depends on the machine's zone.
    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0))};
    std::unique_ptr<AppDatabase> store;
};

}  // namespace vornex::test

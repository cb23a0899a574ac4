#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "core/services/logger_service.h"
#include "data/database/app_database_tables.h"

namespace vornex {

class Clock;
namespace platform {
class BackgroundConnection;
class Database;
}  // namespace platform

// The base of the store: its eight table descriptors.
class GeneratedAppDatabase {
public:
    db::UsersTable users() const { return db::UsersTable(); }
    db::ChatsTable chats() const { return db::ChatsTable(); }
    db::ChatMembersTable chatMembers() const { return db::ChatMembersTable(); }
    db::MessagesTable messages() const { return db::MessagesTable(); }
    db::MessageReactionsTable messageReactions() const { return db::MessageReactionsTable(); }
    db::OutboundQueueTable outboundQueue() const { return db::OutboundQueueTable(); }
    db::PactoraGroupsTable pactoraGroups() const { return db::PactoraGroupsTable(); }
    db::PactoraMessagesTable pactoraMessages() const { return db::PactoraMessagesTable(); }

    // The tables in the order a new store creates them.
    static const std::array<const db::TableSchema*, 8>& allTables();
};

// The local store: one SQLite file, the store of direct chats with their
// outbound queue and the cache of users, deals and deal messages. Every
// statement runs on the instance's own background connection, which opens at
// the first statement and brings the file to schemaVersion.
class AppDatabase : public GeneratedAppDatabase {
public:
    static constexpr int schemaVersion = 9;

    struct Location {
        QString file;
        QString temporaryDirectory;  // for SQLite's temporary files
    };
    // "vornex.db" in the application documents folder.
    static Location defaultLocation();

    // The process-wide instance, made on first use and never closed.
    static AppDatabase& instance();
    // A separate connection to the same file, for work away from the app's
    // own; its owner closes it when done.
    static std::unique_ptr<AppDatabase> background();

    explicit AppDatabase(Location location);
    AppDatabase(Location location, Clock& clock);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    struct MigrationStrategy {
        std::function<void(platform::Database&)> onCreate;
        std::function<void(platform::Database&, int from, int to)> onUpgrade;
    };
    MigrationStrategy migration() const;

    // The typed SQL layer under the store, for statements of the repositories.
    platform::BackgroundConnection& connection() const { return *_connection; }
    QCoro::Task<> close();

    // Creates whichever deal table is missing, then the deal indexes.
    QCoro::Task<> ensurePactoraTablesExist();
    // Creates the full-text table of direct messages and its triggers where
    // missing, and then rebuilds the index from the messages.
    QCoro::Task<> ensureMessagesFtsExists();
    // Drops deal and deal-message rows cached more than 30 days ago; never fails.
    QCoro::Task<> clearOldPactoraCache();
    // Empties every table and the full-text index, all or nothing.
    QCoro::Task<> clearAllData();

private:
    static void _createIndexes(platform::Database& db);
    static void _createPactoraIndexes(platform::Database& db);
    static bool _pactoraTablesExist(platform::Database& db);

    static platform::Database open(const Location& location, const MigrationStrategy& migration);
    void upgrade(platform::Database& db, int from, int to) const;

    LoggerService _logger;
    Location _location;
    Clock& _clock;
    std::unique_ptr<platform::BackgroundConnection> _connection;
};

}  // namespace vornex

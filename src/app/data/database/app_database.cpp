#include "data/database/app_database.h"

#include <QDir>
#include <QStandardPaths>

#include "data/database/store_file.h"
#include "platform/async/clock.h"
#include "platform/async/worker_shutdown.h"
#include "platform/sql/background_connection.h"

namespace vornex {

using platform::Database;
using platform::Statement;

namespace {

constexpr auto dealTablesQuery =
    "SELECT name FROM sqlite_master WHERE type='table' AND name IN ('pactora_groups', "
    "'pactora_messages')";

constexpr const char* chatIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_messages_chat_timestamp ON messages(chat_id, timestamp DESC);",
    "CREATE INDEX IF NOT EXISTS idx_messages_sender ON messages(sender_id);",
    "CREATE INDEX IF NOT EXISTS idx_chat_members_user ON chat_members(user_id);",
    "CREATE INDEX IF NOT EXISTS idx_chats_last_message ON chats(last_message_at DESC);",
};

constexpr const char* dealIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_pactora_groups_buyer ON pactora_groups(buyer_mongo_id);",
    "CREATE INDEX IF NOT EXISTS idx_pactora_groups_seller ON pactora_groups(seller_mongo_id);",
    "CREATE INDEX IF NOT EXISTS idx_pactora_groups_updated ON pactora_groups(updated_at DESC);",
    "CREATE INDEX IF NOT EXISTS idx_pactora_groups_last_message ON pactora_groups(last_message_at "
    "DESC);",
    "CREATE INDEX IF NOT EXISTS idx_pactora_messages_paid_timestamp ON pactora_messages(pa_i_d, "
    "timestamp DESC);",
    "CREATE INDEX IF NOT EXISTS idx_pactora_messages_optimistic ON pactora_messages(is_optimistic) "
    "WHERE is_optimistic = 1;",
};

constexpr auto ftsTable = R"(CREATE VIRTUAL TABLE messages_fts USING fts5(
  id, chat_id, sender_id, content,
  content='messages',
  content_rowid='rowid'
);)";

constexpr auto ftsAdd =
    "INSERT INTO messages_fts(rowid, id, chat_id, sender_id, content)\n"
    "    VALUES (new.rowid, new.id, new.chat_id, new.sender_id, new.content);";
constexpr auto ftsRemove =
    "INSERT INTO messages_fts(messages_fts, rowid, id, chat_id, sender_id, content)\n"
    "    VALUES ('delete', old.rowid, old.id, old.chat_id, old.sender_id, old.content);";

struct Trigger {
    const char* name;
    const char* event;
    std::vector<const char*> body;
};
const Trigger ftsTriggers[] = {
    {"messages_fts_insert", "INSERT", {ftsAdd}},
    {"messages_fts_delete", "DELETE", {ftsRemove}},
    {"messages_fts_update", "UPDATE", {ftsRemove, ftsAdd}},
};

QString triggerStatement(const Trigger& trigger) {
    QString sql = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON messages BEGIN\n")
                      .arg(QString::fromLatin1(trigger.name), QString::fromLatin1(trigger.event));
    for (const char* statement : trigger.body)
        sql += QStringLiteral("  ") + QString::fromLatin1(statement) + u'\n';
    return sql + QStringLiteral("END;");
}

// The repair creates the deal tables with plain statements of their own.
constexpr auto repairPactoraGroups = R"(CREATE TABLE pactora_groups (
  id TEXT NOT NULL PRIMARY KEY,
  pa_i_d TEXT NOT NULL,
  buyer_mongo_id TEXT NOT NULL,
  seller_mongo_id TEXT NOT NULL,
  buyer_call_sign TEXT NOT NULL,
  seller_call_sign TEXT NOT NULL,
  product_mongo_id TEXT NOT NULL,
  product_title TEXT NOT NULL,
  product_price REAL NOT NULL,
  product_image_url TEXT,
  step INTEGER NOT NULL,
  status TEXT NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
  updated_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
  members_json TEXT NOT NULL,
  unread_counts_json TEXT NOT NULL,
  whatsapp_group_id TEXT,
  last_message_at INTEGER,
  last_message_content TEXT,
  last_message_sender_type TEXT,
  agreed_price REAL,
  agreed_shipping REAL,
  closed INTEGER NOT NULL DEFAULT 0,
  complete INTEGER NOT NULL DEFAULT 0,
  deletion_at INTEGER,
  return_status TEXT,
  return_step INTEGER,
  return_reason TEXT,
  return_tracking TEXT,
  pinned_message_ids_json TEXT,
  cached_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);)";

constexpr auto repairPactoraMessages = R"(CREATE TABLE pactora_messages (
  id TEXT NOT NULL PRIMARY KEY,
  pa_i_d TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  sender_call_sign TEXT NOT NULL,
  sender_type TEXT NOT NULL,
  content TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'text',
  media_urls_json TEXT,
  timestamp INTEGER NOT NULL,
  synced_to_whats_app INTEGER NOT NULL DEFAULT 0,
  synced_from_whats_app INTEGER NOT NULL DEFAULT 0,
  whatsapp_message_id TEXT,
  confidence REAL,
  status TEXT NOT NULL DEFAULT 'sent',
  is_optimistic INTEGER NOT NULL DEFAULT 0,
  is_edited INTEGER NOT NULL DEFAULT 0,
  is_forwarded INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  reply_to_json TEXT,
  reactions_json TEXT,
  mentions_json TEXT,
  file_name TEXT,
  file_size INTEGER,
  cached_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);)";

constexpr qint64 cacheLifetimeSeconds = 2592000;  // 30 days

const QStringList allTableNames = {
    QStringLiteral("message_reactions"),
    QStringLiteral("messages"),
    QStringLiteral("chat_members"),
    QStringLiteral("chats"),
    QStringLiteral("users"),
    QStringLiteral("outbound_queue"),
    QStringLiteral("pactora_groups"),
    QStringLiteral("pactora_messages"),
};

QStringList names(Database& db, const char* sql) {
    QStringList found;
    Statement s = db.query(QString::fromLatin1(sql));
    while (s.step()) found << s.columnText(0);
    return found;
}

}  // namespace

const std::array<const db::TableSchema*, 8>& GeneratedAppDatabase::allTables() {
    static const std::array<const db::TableSchema*, 8> tables = {
        &db::usersSchema,
        &db::chatsSchema,
        &db::chatMembersSchema,
        &db::messagesSchema,
        &db::messageReactionsSchema,
        &db::outboundQueueSchema,
        &db::pactoraGroupsSchema,
        &db::pactoraMessagesSchema,
    };
    return tables;
}

AppDatabase::Location AppDatabase::defaultLocation() {
    const QString name = QStringLiteral("vornex.db");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return {QDir(data).filePath(name),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation),
            documents.isEmpty() ? QString() : QDir(documents).filePath(name)};
}

AppDatabase& AppDatabase::instance() {
    // Never destroyed: left open to the end of the process rather than torn
    // down after the event loop is gone; its thread ends with the application.
    static auto* database = [] {
        auto* opened = new AppDatabase(defaultLocation());
        platform::runAtShutdown([opened] { opened->connection().stop(); });
        return opened;
    }();
    return *database;
}

std::unique_ptr<AppDatabase> AppDatabase::background() {
    return std::make_unique<AppDatabase>(defaultLocation());
}

AppDatabase::AppDatabase(Location location) : AppDatabase(std::move(location), Clock::system()) {}

AppDatabase::AppDatabase(Location location, Clock& clock)
    : _location(std::move(location)), _clock(clock) {
    _connection = std::make_unique<platform::BackgroundConnection>(
        [location = _location, migration = migration()] { return open(location, migration); });
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<> AppDatabase::close() {
    return _connection->close();
}

Database AppDatabase::open(const Location& location, const MigrationStrategy& migration) {
    if (!location.temporaryDirectory.isEmpty()) {
        Database::setTemporaryDirectory(location.temporaryDirectory);
    }
    Database db(prepareStoreFile(location.file, location.formerFile));
    if (db.userVersion() == schemaVersion) return db;
    // One transaction: a strategy that fails leaves the file as it was, so
    // the next opening starts it again from the same version.
    db.transaction([&] {
        // Read again under the write lock: another connection to the file may
        // have created or upgraded it meanwhile.
        const int stored = db.userVersion();
        if (stored == schemaVersion) return;
        if (stored == 0) {
            migration.onCreate(db);
        } else {
            migration.onUpgrade(db, stored, schemaVersion);
        }
        db.setUserVersion(schemaVersion);
    });
    return db;
}

AppDatabase::MigrationStrategy AppDatabase::migration() const {
    MigrationStrategy strategy;
    strategy.onCreate = [](Database& db) {
        for (const db::TableSchema* table : allTables()) db.exec(db::createTableStatement(*table));
        _createIndexes(db);
        _createPactoraIndexes(db);
    };
    strategy.onUpgrade = [this](Database& db, int from, int to) { upgrade(db, from, to); };
    return strategy;
}

void AppDatabase::upgrade(Database& db, int from, int to) const {
    const LoggerService logger = _logger;
    // Each addition and creation stands alone: a failure is logged and the
    // rest still runs.
    auto guarded = [&](const QString& sql, const QString& failureMessage) {
        try {
            db.exec(sql);
        } catch (const std::exception& e) {
            logger.warning(failureMessage,
                           {{QStringLiteral("error"), QString::fromUtf8(e.what())}});
        }
    };
    auto addColumns = [&](const db::TableSchema& table,
                          std::initializer_list<std::string_view> columns, bool mayExist) {
        for (std::string_view column : columns) {
            const QString name = QString::fromLatin1(column);
            guarded(db::addColumnStatement(table, column),
                    mayExist ? name + QStringLiteral(" column may already exist")
                             : QStringLiteral("Could not add column ") + name);
        }
    };
    auto step = [&](int k) { return from <= k && to >= k + 1; };

    if (step(1)) addColumns(db::usersSchema, {"mongo_user_id"}, false);
    if (step(2)) {
        for (const db::TableSchema* table :
             {&db::pactoraGroupsSchema, &db::pactoraMessagesSchema}) {
            guarded(db::createTableStatement(*table),
                    QStringLiteral("Could not create table ") + QString::fromLatin1(table->name));
        }
        _createPactoraIndexes(db);
    }
    if (step(3)) addColumns(db::pactoraGroupsSchema, {"agreed_price", "agreed_shipping"}, false);
    if (step(4)) {
        addColumns(db::pactoraGroupsSchema, {"last_message_content", "last_message_sender_type"},
                   false);
    }
    if (step(5)) addColumns(db::pactoraMessagesSchema, {"is_edited", "is_forwarded"}, false);
    if (step(6)) {
        addColumns(db::pactoraGroupsSchema,
                   {"closed", "complete", "deletion_at", "return_status", "return_step",
                    "return_reason", "return_tracking"},
                   true);
    }
    if (step(7)) {
        addColumns(db::pactoraMessagesSchema,
                   {"is_deleted", "reply_to_json", "reactions_json", "mentions_json"}, true);
    }
    if (step(8)) addColumns(db::pactoraGroupsSchema, {"pinned_message_ids_json"}, false);
    if (step(9)) addColumns(db::pactoraMessagesSchema, {"file_name", "file_size"}, false);
}

void AppDatabase::_createIndexes(Database& db) {
    for (const char* sql : chatIndexes) db.exec(QString::fromLatin1(sql));
    db.exec(QString::fromLatin1(ftsTable));
    for (const Trigger& trigger : ftsTriggers) db.exec(triggerStatement(trigger));
}

void AppDatabase::_createPactoraIndexes(Database& db) {
    const QStringList found = names(db, dealTablesQuery);
    if (!found.contains(QStringLiteral("pactora_groups")) ||
        !found.contains(QStringLiteral("pactora_messages"))) {
        return;
    }
    for (const char* sql : dealIndexes) db.exec(QString::fromLatin1(sql));
}

bool AppDatabase::_pactoraTablesExist(Database* db) {
    if (!db) return false;
    try {
        return names(*db, dealTablesQuery).size() == 2;
    } catch (...) {
        return false;
    }
}

QCoro::Task<> AppDatabase::ensurePactoraTablesExist() {
    return _connection->run([](Database& db) {
        if (_pactoraTablesExist(&db)) return;
        db.transaction([&] {
            const std::pair<const char*, const char*> tables[] = {
                {"SELECT name FROM sqlite_master WHERE type='table' AND name='pactora_groups'",
                 repairPactoraGroups},
                {"SELECT name FROM sqlite_master WHERE type='table' AND name='pactora_messages'",
                 repairPactoraMessages},
            };
            for (const auto& [check, create] : tables) {
                if (names(db, check).isEmpty()) db.exec(QString::fromLatin1(create));
            }
        });
        _createPactoraIndexes(db);
    });
}

QCoro::Task<> AppDatabase::ensureMessagesFtsExists() {
    return _connection->run([logger = _logger](Database& db) {
        const QStringList found = names(db,
                                        "SELECT name FROM sqlite_master WHERE (type = 'table' AND "
                                        "name = 'messages_fts') OR (type = "
                                        "'trigger' AND name IN ('messages_fts_insert', "
                                        "'messages_fts_delete', 'messages_fts_update'))");
        if (found.size() == 1 + int(std::size(ftsTriggers))) return;
        logger.warning(QStringLiteral("Message search index missing! Rebuilding it now..."),
                       {{QStringLiteral("found"), found}});
        db.transaction([&] {
            if (!found.contains(QStringLiteral("messages_fts")))
                db.exec(QString::fromLatin1(ftsTable));
            for (const Trigger& trigger : ftsTriggers) {
                if (!found.contains(QString::fromLatin1(trigger.name)))
                    db.exec(triggerStatement(trigger));
            }
            db.exec(QStringLiteral("INSERT INTO messages_fts(messages_fts) VALUES('rebuild');"));
        });
    });
}

QCoro::Task<> AppDatabase::clearOldPactoraCache() {
    const qint64 cutoff = db::toStoredSeconds(_clock.now().addSecs(-cacheLifetimeSeconds));
    const LoggerService logger = _logger;  // this store may be gone when the purge ends
    auto purge = _connection->run([cutoff](Database& db) {
        if (names(db, dealTablesQuery).isEmpty()) return;
        db.transaction([&] {
            db.execute(QStringLiteral("DELETE FROM pactora_groups WHERE cached_at < ?"), cutoff);
            db.execute(QStringLiteral("DELETE FROM pactora_messages WHERE cached_at < ?"), cutoff);
        });
    });
    try {
        co_await std::move(purge);
    } catch (const std::exception& e) {
        // An opening that fails is logged like any other failure of the purge.
        logger.error(QStringLiteral("Could not clear the old deal cache"),
                     {{QStringLiteral("error"), QString::fromUtf8(e.what())}});
    }
}

QCoro::Task<> AppDatabase::clearAllData() {
    return _connection->run([](Database& db) {
        db.transaction([&] {
            for (const QString& table : allTableNames)
                db.exec(QStringLiteral("DELETE FROM ") + table);
            db.exec(QStringLiteral("DELETE FROM messages_fts;"));
        });
        db.markTablesChanged(allTableNames);
    });
}

}  // namespace vornex

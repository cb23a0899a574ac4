/*
 * Wraps one SQLite handle: opens it in WAL mode, prepares and caches statements, nests
 * transactions as savepoints and records which tables were written. SQLite's hooks feed that
 * record: names reported by the update hook wait in one set, the commit hook moves them to a
 * second, and the rollback hook drops them. takeChangedTables() hands out the second set and
 * empties it. A closed Database still exists as an object: running or preparing SQL throws, while
 * state queries such as inTransaction() give a neutral answer.
 */
#include "platform/sql/database.h"

#include <sqlite3.h>

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/sql/sql_error.h"

namespace vornex::platform {

struct Database::Impl {
    sqlite3* db = nullptr;

    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool leased = false;
    };
    // Entries live on the heap: a lent Statement points at its lease flag.
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> cache;

    QSet<QString> uncommitted;
    QSet<QString> committed;
    std::string lastTable;  // spares a set insert per row of a batch
    int savepoints = 0;

    // Reads the connection's latest error, so it must be called before another SQLite call
    // replaces it.
    [[noreturn]] void fail() const {
        throw SqlError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }

    void clearCache(bool all) {
        for (auto it = cache.begin(); it != cache.end();) {
            // When only making room, a lent statement stays: its holder still steps it, and its
            // lease flag lives in this entry.
            if (all || !it->second->leased) {
                sqlite3_finalize(it->second->stmt);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void onUpdate(void* self, int, const char*, const char* table, sqlite3_int64) {
        auto* d = static_cast<Impl*>(self);
        if (d->lastTable == table) return;
        d->lastTable = table;
        d->uncommitted.insert(QString::fromUtf8(table));
    }
    static int onCommit(void* self) {
        auto* d = static_cast<Impl*>(self);
        d->committed.unite(d->uncommitted);
        d->uncommitted.clear();
        // Must be cleared together with the set. Otherwise the next transaction's writes to the
        // same table would be taken for repeats and go unreported.
        d->lastTable.clear();
        // Zero lets the commit go ahead; any other value would make SQLite roll it back.
        return 0;
    }
    static void onRollback(void* self) {
        auto* d = static_cast<Impl*>(self);
        d->uncommitted.clear();
        d->lastTable.clear();
    }
};

namespace {
// A soft limit: reaching it drops the statements not lent out. If all 128 are lent, the next one
// still goes in as the 129th.
constexpr std::size_t maxCachedStatements = 128;
}

Database::Database() : _d(std::make_unique<Impl>()) {}

Database::Database(const QString& path) : Database() {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &_d->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // Built before the handle is closed, because the message text belongs to the handle. There
        // is no handle at all when SQLite could not allocate one.
        SqlError error(rc, _d->db ? sqlite3_errmsg(_d->db) : sqlite3_errstr(rc));
        sqlite3_close_v2(_d->db);
        // The delegated constructor has already completed, so the destructor runs after this
        // throw; the null keeps it from closing the handle twice.
        _d->db = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(_d->db, 1);
    sqlite3_busy_timeout(_d->db, busyTimeoutMs);
    try {
        switchToWal();
    } catch (...) {
        close();
        throw;
    }
    // The hooks get the Impl, not this Database: the Impl keeps its address when the Database is
    // moved.
    sqlite3_update_hook(_d->db, &Impl::onUpdate, _d.get());
    sqlite3_commit_hook(_d->db, &Impl::onCommit, _d.get());
    sqlite3_rollback_hook(_d->db, &Impl::onRollback, _d.get());
}

void Database::switchToWal() {
    // Two connections switching a new file at the same moment: the loser is
    // told "database is locked" at once, without the busy handler, so it
    // tries again, with growing pauses, for as long as the busy timeout.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    // Pauses run 1, 2, 4, 8, 16 and then 32 ms each. The deadline is checked after a failed
    // attempt, so at least one is made.
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 32)) {
        try {
            // Reading the mode also tells whether the file is a database at all.
            Statement journal = prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
            journal.execute();
            return;
        } catch (const SqlError& e) {
            // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives
            // 5, SQLITE_BUSY.
            if ((e.code() & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
                throw;
        }
        sqlite3_sleep(pauseMs);
    }
}

// The source gets a fresh, closed Impl, so isOpen(), close() and its destructor still have
// something to look at.
Database::Database(Database&& other) noexcept
    : _d(std::exchange(other._d, std::make_unique<Impl>())) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        _d = std::exchange(other._d, std::make_unique<Impl>());
    }
    return *this;
}

Database::~Database() {
    close();
}

bool Database::isOpen() const {
    return _d->db != nullptr;
}

// Calling it again does nothing. The set of committed tables is kept, so writes made before
// closing can still be collected.
void Database::close() {
    if (!_d->db) return;
    _d->clearCache(true);
    // A statement from prepare() may still be alive; SQLite then frees the connection once the
    // last one is finalized.
    sqlite3_close_v2(_d->db);
    _d->db = nullptr;
    _d->savepoints = 0;
}

sqlite3* Database::handle() const {
    return _d->db;
}

// Stops at the first statement that fails; earlier ones keep their effect unless a surrounding
// transaction is rolled back.
void Database::exec(const QString& sql) {
    if (!_d->db) throw SqlError(SQLITE_MISUSE, "database is closed");
    char* message = nullptr;
    const int rc = sqlite3_exec(_d->db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        SqlError error(sqlite3_extended_errcode(_d->db), message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw error;
    }
}

Statement Database::prepare(const QString& sql) {
    if (!_d->db) throw SqlError(SQLITE_MISUSE, "database is closed");
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(_d->db, text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        _d->fail();
    }
    // The null lease marks a statement that belongs to its holder and not to the cache.
    return Statement(stmt, nullptr);
}

Statement Database::cached(const QString& sql) {
    if (!_d->db) throw SqlError(SQLITE_MISUSE, "database is closed");
    auto it = _d->cache.find(sql);
    if (it != _d->cache.end()) {
        // A statement still lent out (a query inside a query) is not shared.
        if (it->second->leased) return prepare(sql);
        it->second->leased = true;
        return Statement(it->second->stmt, &it->second->leased);
    }
    if (_d->cache.size() >= maxCachedStatements) _d->clearCache(false);
    Statement fresh = prepare(sql);
    auto entry = std::make_unique<Impl::CachedStatement>();
    // Taken out of fresh, whose destructor would otherwise finalize the statement the cache now
    // keeps.
    entry->stmt = std::exchange(fresh._stmt, nullptr);
    entry->leased = true;
    Statement lent(entry->stmt, &entry->leased);
    _d->cache.emplace(sql, std::move(entry));
    return lent;
}

int Database::userVersion() {
    Statement statement = prepare(QStringLiteral("PRAGMA user_version"));
    return statement.step() ? int(statement.columnInt64(0)) : 0;
}

void Database::setUserVersion(int version) {
    // A pragma takes no parameters; the number is ours, never outside data.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

int Database::changes() const {
    return _d->db ? sqlite3_changes(_d->db) : 0;
}

bool Database::inTransaction() const {
    // Autocommit is off while a transaction or savepoint is open; transaction() uses this to
    // choose between BEGIN and SAVEPOINT.
    return _d->db && !sqlite3_get_autocommit(_d->db);
}

void Database::begin(bool nested) {
    if (nested) {
        // Counting from 0, the first nested level is vornex_1 and one inside it vornex_2.
        exec(QStringLiteral("SAVEPOINT vornex_%1").arg(++_d->savepoints));
    } else {
        // Taking the write lock at the start lets the busy timeout apply; a
        // deferred transaction could fail at its first write instead.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Database::commit(bool nested) {
    if (nested) {
        exec(QStringLiteral("RELEASE vornex_%1").arg(_d->savepoints--));
    } else {
        exec(QStringLiteral("COMMIT"));
    }
}

void Database::rollback(bool nested) {
    if (!inTransaction()) return;  // SQLite has already rolled back
    try {
        if (nested) {
            const int n = _d->savepoints--;
            // ROLLBACK TO undoes the writes but leaves the savepoint open, so a RELEASE has to
            // follow.
            exec(QStringLiteral("ROLLBACK TO vornex_%1").arg(n));
            exec(QStringLiteral("RELEASE vornex_%1").arg(n));
        } else {
            exec(QStringLiteral("ROLLBACK"));
        }
    } catch (const SqlError&) {
        // The original failure is the one the caller needs.
    }
}

QSet<QString> Database::takeChangedTables() {
    return std::exchange(_d->committed, {});
}

void Database::markTablesChanged(const QStringList& tables) {
    for (const QString& table : tables) {
        // Inside a transaction the names wait for its commit and vanish on a rollback; outside one
        // the write already stands, so they count at once.
        if (inTransaction()) {
            _d->uncommitted.insert(table);
        } else {
            _d->committed.insert(table);
        }
    }
}

void Database::setTemporaryDirectory(const QString& path) {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QByteArray utf8 = path.toUtf8();
    if (sqlite3_temp_directory && std::strcmp(sqlite3_temp_directory, utf8.constData()) == 0)
        return;
    char* previous = sqlite3_temp_directory;
    // SQLite requires this string to come from its own allocator. The new one is in place before
    // the old is freed, so the global never points to freed memory.
    sqlite3_temp_directory = sqlite3_mprintf("%s", utf8.constData());
    sqlite3_free(previous);
}

}  // namespace vornex::platform

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>

#include "platform/sql/statement.h"

struct sqlite3;

namespace vornex::platform {

// One SQLite connection, used from one thread at a time. Every failure throws
// SqlError carrying SQLite's message.
class Database {
public:
    // How long a statement waits for the other connection to the same file.
    static constexpr int busyTimeoutMs = 5000;

    Database();
    // Opens (creating when missing) the file in WAL mode with the busy timeout,
    // so that a second connection may write to the same file.
    explicit Database(const QString& path);
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    bool isOpen() const;
    void close();

    // Runs one or more statements that take no parameters.
    void exec(const QString& sql);

    // A statement of its own, finalized with it.
    Statement prepare(const QString& sql);
    // A statement kept prepared by the connection for the next use of the
    // same text; it is reset when the returned handle goes.
    Statement cached(const QString& sql);

    // Runs a statement with its parameters; returns the number of rows changed.
    template <typename... Args>
    int execute(const QString& sql, const Args&... args) {
        Statement statement = cached(sql);
        statement.bindAll(args...);
        return statement.execute();
    }
    // A cached statement with its parameters bound, ready to step.
    template <typename... Args>
    Statement query(const QString& sql, const Args&... args) {
        Statement statement = cached(sql);
        statement.bindAll(args...);
        return statement;
    }

    int userVersion();
    void setUserVersion(int version);
    int changes() const;
    bool inTransaction() const;

    // Runs work in one transaction: all of its writes or none. A failure rolls
    // back and is passed on. Inside another transaction it runs as a savepoint.
    template <typename F>
    auto transaction(F&& work) -> std::invoke_result_t<F&> {
        const bool nested = inTransaction();
        begin(nested);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                work();
                commit(nested);
            } else {
                auto result = work();
                commit(nested);
                return result;
            }
        } catch (...) {
            rollback(nested);
            throw;
        }
    }

    // The tables that committed writes touched since the last call. SQLite
    // does not report a DELETE without WHERE on a table without triggers; such
    // writes are added with markTablesChanged.
    QSet<QString> takeChangedTables();
    void markTablesChanged(const QStringList& tables);

    // The process-wide folder of SQLite's temporary files; set it before the
    // first connection opens.
    static void setTemporaryDirectory(const QString& path);

    sqlite3* handle() const;

private:
    struct Impl;
    void switchToWal();
    void begin(bool nested);
    void commit(bool nested);
    void rollback(bool nested);

    std::unique_ptr<Impl> _d;
};

}  // namespace vornex::platform

/*
 * Runs one prepared SQLite statement: values are bound, step() walks the rows, and the column
 * readers convert the current row. A statement is either owned, and finalized at the end, or lent
 * by a cache, and then reset with its lease flag cleared. SQLite failures while binding or
 * stepping become SqlError. Bindings survive execute(), which only rewinds; reset() clears them
 * too. Reading a value needs a step() that returned true; column count and names do not.
 */
#include "platform/sql/statement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/sql/sql_error.h"

namespace vornex::platform {

Statement::Statement(Statement&& other) noexcept
    : _stmt(std::exchange(other._stmt, nullptr)), _lease(std::exchange(other._lease, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // What this object held must go first, or overwriting the pointers would leak it or leave
        // its lease taken.
        release();
        _stmt = std::exchange(other._stmt, nullptr);
        _lease = std::exchange(other._lease, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    release();
}

void Statement::release() {
    if (!_stmt) return;
    if (_lease) {
        // Reset at once: a statement left mid-way would keep its read open.
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
        *_lease = false;
    } else {
        sqlite3_finalize(_stmt);
    }
    // With both pointers null, a second call returns at the first line, as it does for a
    // moved-from statement.
    _stmt = nullptr;
    _lease = nullptr;
}

void Statement::check(int rc) const {
    if (rc == SQLITE_OK) return;
    sqlite3* db = sqlite3_db_handle(_stmt);
    throw SqlError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

Statement& Statement::bind(int index, std::nullptr_t) {
    check(sqlite3_bind_null(_stmt, index));
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    check(sqlite3_bind_int64(_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, const QString& value) {
    // The length is in bytes: 3 UTF-16 units give 6. SQLITE_TRANSIENT makes SQLite copy the text,
    // so value may go before the statement runs.
    check(sqlite3_bind_text16(_stmt, index, value.utf16(), int(value.size() * sizeof(char16_t)),
                              SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const SqlValue& value) {
    // Each alternative has an exact overload, so a held qint64 goes to sqlite3_bind_int64 and
    // never back here.
    std::visit([&](const auto& v) { bind(index, v); }, value);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(_stmt);
    // The message belongs to the failed step; read it before the reset below.
    SqlError error(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    // SQLite refuses new bindings on a statement that is mid-run, so a failed one is rewound too.
    sqlite3_reset(_stmt);
    throw error;
}

int Statement::execute() {
    while (step()) {
    }
    const int changed = sqlite3_changes(sqlite3_db_handle(_stmt));
    sqlite3_reset(_stmt);
    return changed;
}

void Statement::reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

int Statement::columnCount() const {
    return sqlite3_column_count(_stmt);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(_stmt, column));
}

std::string_view Statement::columnLabel(int column) const {
    const char* label = sqlite3_column_name(_stmt, column);
    return label ? std::string_view(label) : std::string_view();
}

std::string_view Statement::columnUtf8(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    if (!text) return {};
    // Asked after sqlite3_column_text, so the count is of the UTF-8 form.
    return {text, std::size_t(sqlite3_column_bytes(_stmt, column))};
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

qint64 Statement::columnInt64(int column) const {
    return sqlite3_column_int64(_stmt, column);
}

double Statement::columnDouble(int column) const {
    return sqlite3_column_double(_stmt, column);
}

QString Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(_stmt, column));
}

SqlValue Statement::value(int column) const {
    // The type is read before the value, since a conversion may change it. A BLOB takes the
    // default branch and is read as text.
    switch (sqlite3_column_type(_stmt, column)) {
        case SQLITE_NULL:
            return nullptr;
        case SQLITE_INTEGER:
            return columnInt64(column);
        case SQLITE_FLOAT:
            return columnDouble(column);
        default:
            return columnText(column);
    }
}

}  // namespace vornex::platform

#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

struct sqlite3_stmt;

namespace vornex::platform {

// One SQLite value as bound or read: NULL, integer, real or text.
using SqlValue = std::variant<std::nullptr_t, qint64, double, QString>;

// A prepared statement. Parameters are numbered from 1, result columns from 0.
// Every value reaches SQLite through bind; statement text never carries data.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, qint64{value}); }
    Statement& bind(int index, bool value) { return bind(index, qint64{value ? 1 : 0}); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char*) = delete;  // would silently bind a bool
    Statement& bind(int index, const SqlValue& value);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, nullptr);
    }
    template <typename... Args>
    Statement& bindAll(const Args&... args) {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // Advances to the next row: true while a row is ready, false once done.
    bool step();
    // Runs to the end and returns the number of rows the statement changed.
    int execute();
    // Ready to run again, with every parameter NULL.
    void reset();

    int columnCount() const;
    // The result column's label (its AS name, or the column's name).
    QString columnName(int column) const;
    // The same label as SQLite holds it, UTF-8, valid while the statement is.
    std::string_view columnLabel(int column) const;
    // The text as SQLite holds it, UTF-8, valid until the next step; no data
    // (a null pointer) for NULL.
    std::string_view columnUtf8(int column) const;
    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    SqlValue value(int column) const;

    template <typename T>
    T column(int column) const;

    sqlite3_stmt* handle() const { return _stmt; }

private:
    friend class Database;
    Statement(sqlite3_stmt* stmt, bool* lease) : _stmt(stmt), _lease(lease) {}
    void check(int rc) const;
    void release();

    sqlite3_stmt* _stmt = nullptr;
    // Set for a statement lent by its connection's cache: it goes back there,
    // reset, instead of being finalized.
    bool* _lease = nullptr;
};

template <>
inline qint64 Statement::column<qint64>(int c) const {
    return columnInt64(c);
}
template <>
inline double Statement::column<double>(int c) const {
    return columnDouble(c);
}
template <>
inline bool Statement::column<bool>(int c) const {
    return columnInt64(c) != 0;
}
template <>
inline QString Statement::column<QString>(int c) const {
    return columnText(c);
}
template <>
inline SqlValue Statement::column<SqlValue>(int c) const {
    return value(c);
}
template <>
inline std::optional<qint64> Statement::column<std::optional<qint64>>(int c) const {
    return isNull(c) ? std::nullopt : std::optional(columnInt64(c));
}
template <>
inline std::optional<double> Statement::column<std::optional<double>>(int c) const {
    return isNull(c) ? std::nullopt : std::optional(columnDouble(c));
}
template <>
inline std::optional<QString> Statement::column<std::optional<QString>>(int c) const {
    return isNull(c) ? std::nullopt : std::optional(columnText(c));
}

}  // namespace vornex::platform

#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <array>
#include <concepts>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/json.h"
#include "platform/sql/database.h"
#include "platform/sql/statement.h"

// The machinery shared by the local store's tables: column descriptions, the
// three-state values of the value sets, column maps, the insert check, the
// insert and upsert statements, the row reader and the text, JSON, equality
// and hash of the records.
namespace vornex::db {

enum class ColumnKind { Text, Integer, Real, Bool, DateTime };

struct ColumnSchema {
    std::string_view name;   // the SQL name
    std::string_view field;  // the record's field and the value set's value
    ColumnKind kind;
    bool nullable;
    std::string_view defaultSql;  // as written after DEFAULT; empty when none
    bool required;                // an insert must carry it (NOT NULL without default)
};

// The default of every NOT NULL date-time column: now, in whole seconds.
inline constexpr std::string_view currentTimeDefault =
    "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

struct TableSchema {
    std::string_view name;
    std::span<const ColumnSchema> columns;
    std::span<const int> primaryKey;  // indexes into columns

    int indexOf(std::string_view column) const;
};

// '"name" TEXT NOT NULL DEFAULT ... CHECK (...)', as in the create statement.
QString columnDefinition(const ColumnSchema& column);
// 'CREATE TABLE IF NOT EXISTS "t" (<definitions>, PRIMARY KEY ("k"));'
QString createTableStatement(const TableSchema& table);
// 'ALTER TABLE "t" ADD COLUMN <definition>;'
QString addColumnStatement(const TableSchema& table, std::string_view column);

// One value of a value set: absent, or present with a value. For a nullable
// column T is std::optional<U>, and a present std::nullopt writes NULL.
template <typename T>
class Value {
public:
    using value_type = T;

    Value() = default;  // absent
    template <typename U>
    requires(!std::same_as<std::remove_cvref_t<U>, Value> && std::constructible_from<T, U&&>)
        Value(U&& value)
        : _value(std::in_place, std::forward<U>(value)) {}

    static Value absent() { return {}; }

    bool present() const { return _value.has_value(); }
    const T& value() const { return *_value; }

    bool operator==(const Value&) const = default;

private:
    std::optional<T> _value;
};

// The values an item writes, by column index in column order. Index
// columns.size() stands for rowid.
class ColumnMap {
public:
    void add(int column, platform::SqlValue value) {
        _mask |= quint64{1} << column;
        _entries.emplace_back(column, std::move(value));
    }
    bool contains(int column) const { return _mask & (quint64{1} << column); }
    quint64 mask() const { return _mask; }
    const std::vector<std::pair<int, platform::SqlValue>>& entries() const { return _entries; }
    bool isEmpty() const { return _entries.empty(); }
    void reserve(std::size_t n) { _entries.reserve(n); }

    bool operator==(const ColumnMap&) const = default;

private:
    quint64 _mask = 0;
    std::vector<std::pair<int, platform::SqlValue>> _entries;
};

// A problem the insert check found: a required value missing, or a null for a
// NOT NULL column.
struct Problem {
    enum class Kind { MissingRequired, NullInNotNull };
    QString field;
    Kind kind;
    bool operator==(const Problem&) const = default;
};

// An item that failed the insert check; nothing was sent to the database.
class InvalidDataError : public std::runtime_error {
public:
    InvalidDataError(const QString& itemText, std::string_view table,
                     std::vector<Problem> problems);
    const std::vector<Problem>& problems() const { return _problems; }

private:
    std::vector<Problem> _problems;
};

// A row whose value does not fit its column: a null or missing NOT NULL
// column, or a date-time out of range.
class RowReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<Problem> checkColumns(const TableSchema& table, const ColumnMap& map, bool isInserting);

// Date-times are stored as whole seconds since the epoch, toward zero, and read
// back as local time.
qint64 toStoredSeconds(const QDateTime& value);
QDateTime fromStoredSeconds(qint64 seconds, const TableSchema& table, const ColumnSchema& column);

// Text forms of single values, for the diagnostics text of records.
QString valueText(const QString& value);
QString valueText(qint64 value);
QString valueText(double value);
QString valueText(bool value);
QString valueText(const QDateTime& value);
template <typename T>
QString valueText(const std::optional<T>& value) {
    return value ? valueText(*value) : QStringLiteral("null");
}
template <typename T>
QString valueText(const Value<T>& value) {
    return value.present() ? QStringLiteral("Value(") + valueText(value.value()) + u')'
                           : QStringLiteral("Value.absent()");
}

// Records and value sets describe themselves through these traits, which list
// their members in column order (see app_database_tables.h).
template <typename Record>
struct RecordTraits;
template <typename Companion>
struct CompanionTraits;

template <typename T>
concept RowRecord = requires {
    RecordTraits<T>::fields;
};
template <typename T>
concept ValueSet = requires {
    CompanionTraits<T>::fields;
};

namespace detail {

template <typename T>
struct Unwrap {
    using type = T;
    static constexpr bool nullable = false;
};
template <typename T>
struct Unwrap<std::optional<T>> {
    using type = T;
    static constexpr bool nullable = true;
};

template <typename T>
constexpr ColumnKind kindOf() {
    using U = typename Unwrap<T>::type;
    if constexpr (std::is_same_v<U, QString>) return ColumnKind::Text;
    if constexpr (std::is_same_v<U, qint64>) return ColumnKind::Integer;
    if constexpr (std::is_same_v<U, double>) return ColumnKind::Real;
    if constexpr (std::is_same_v<U, bool>) return ColumnKind::Bool;
    if constexpr (std::is_same_v<U, QDateTime>) return ColumnKind::DateTime;
}

template <typename T>
struct MemberType;
template <typename C, typename T>
struct MemberType<T C::*> {
    using type = T;
};

// Whether each member's C++ type agrees with its column's kind and nullability.
template <typename Fields, typename Extract>
constexpr bool agrees(const Fields& fields, std::span<const ColumnSchema> columns, Extract) {
    if (std::tuple_size_v<Fields> != columns.size()) return false;
    bool ok = true;
    std::size_t i = 0;
    std::apply(
        [&](auto... member) {
            (
                [&] {
                    using T = typename Extract::template type<
                        typename MemberType<decltype(member)>::type>;
                    ok = ok && kindOf<T>() == columns[i].kind &&
                         Unwrap<T>::nullable == columns[i].nullable;
                    ++i;
                }(),
                ...);
        },
        fields);
    return ok;
}
struct Plain {
    template <typename T>
    using type = T;
};
struct OfValue {
    template <typename V>
    using type = typename V::value_type;
};

inline platform::SqlValue toSql(const QString& v) {
    return v;
}
inline platform::SqlValue toSql(qint64 v) {
    return v;
}
inline platform::SqlValue toSql(double v) {
    return v;
}
inline platform::SqlValue toSql(bool v) {
    return qint64{v ? 1 : 0};
}
inline platform::SqlValue toSql(const QDateTime& v) {
    return toStoredSeconds(v);
}
template <typename T>
platform::SqlValue toSql(const std::optional<T>& v) {
    return v ? toSql(*v) : platform::SqlValue(nullptr);
}

[[noreturn]] void failNull(const TableSchema& table, const ColumnSchema& column);

// The value a column held in the row before: a text or a date-time that
// repeats down the column (the deal of each of its messages, their sender,
// type and status, the time their batch was cached) shares that row's value
// instead of making one of its own. A date-time made afresh costs a look at
// the system's time zone.
class RepeatedValue {
public:
    QString text(std::string_view utf8) {
        if (!_heldText || utf8 != _utf8) {
            _text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            _utf8.assign(utf8);
            _heldText = true;
        }
        return _text;
    }

    template <typename Make>
    QDateTime dateTime(qint64 seconds, Make make) {
        if (!_dateTime || seconds != _seconds) {
            _dateTime = make();
            _seconds = seconds;
        }
        return *_dateTime;
    }

private:
    std::string _utf8;
    QString _text;
    bool _heldText = false;
    qint64 _seconds = 0;
    std::optional<QDateTime> _dateTime;
};

template <typename T>
T decode(const platform::Statement& row, int index, const TableSchema& table, int column,
         RepeatedValue* repeated) {
    using U = typename Unwrap<T>::type;
    auto null = [&]() -> T {
        if constexpr (Unwrap<T>::nullable) {
            return std::nullopt;
        } else {
            failNull(table, table.columns[column]);
        }
    };
    if (index < 0) return null();
    // A nullable column asks for the type first. A NOT NULL one, normally not
    // NULL, reads the value at once: SQLite gives NULL as no text or as zero,
    // and only then is the type asked.
    if constexpr (Unwrap<T>::nullable) {
        if (row.isNull(index)) return null();
    }
    if constexpr (std::is_same_v<U, QString>) {
        const std::string_view utf8 = row.columnUtf8(index);
        if (!Unwrap<T>::nullable && !utf8.data() && row.isNull(index)) return null();
        if (repeated) return repeated->text(utf8);
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    } else if constexpr (std::is_same_v<U, double>) {
        const double value = row.columnDouble(index);
        if (!Unwrap<T>::nullable && value == 0 && row.isNull(index)) return null();
        return value;
    } else {
        const qint64 value = row.columnInt64(index);
        if (!Unwrap<T>::nullable && value == 0 && row.isNull(index)) return null();
        if constexpr (std::is_same_v<U, bool>) {
            return value != 0;
        } else if constexpr (std::is_same_v<U, QDateTime>) {
            const auto make = [&] {
                return fromStoredSeconds(value, table, table.columns[column]);
            };
            return repeated ? repeated->dateTime(value, make) : make();
        } else {
            return value;
        }
    }
}

inline bool sameValue(const QDateTime& a, const QDateTime& b) {
    return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch() && a.timeSpec() == b.timeSpec();
}
template <typename T>
bool sameValue(const T& a, const T& b) {
    return a == b;
}
template <typename T>
bool sameValue(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
}

inline size_t hashValue(const QDateTime& v, size_t seed) {
    return qHashMulti(seed, v.toMSecsSinceEpoch(), int(v.timeSpec()));
}
template <typename T>
size_t hashValue(const T& v, size_t seed) {
    return qHash(v, seed);
}
template <typename T>
size_t hashValue(const std::optional<T>& v, size_t seed) {
    return v ? hashValue(*v, seed) : qHash(0, seed);
}

inline Json jsonValue(const QString& v) {
    return toStd(v);
}
inline Json jsonValue(qint64 v) {
    return v;
}
inline Json jsonValue(double v) {
    return v;
}
inline Json jsonValue(bool v) {
    return v;
}
inline Json jsonValue(const QDateTime& v) {
    return v.toMSecsSinceEpoch();
}
template <typename T>
Json jsonValue(const std::optional<T>& v) {
    return v ? jsonValue(*v) : Json(nullptr);
}

template <typename Traits, typename Item, typename F>
void forEachField(const Item& item, F&& f) {
    int i = 0;
    std::apply([&](auto... member) { (f(i++, item.*member), ...); }, Traits::fields);
}

}  // namespace detail

// Column map of a row record: every NOT NULL column, and each nullable one
// whose field is not null; a record never writes NULL.
template <RowRecord R>
ColumnMap columnMap(const R& record) {
    ColumnMap map;
    map.reserve(std::tuple_size_v<decltype(RecordTraits<R>::fields)>);
    detail::forEachField<RecordTraits<R>>(record, [&](int i, const auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (detail::Unwrap<T>::nullable) {
            if (!field) return;
        }
        map.add(i, detail::toSql(field));
    });
    return map;
}

// Column map of a value set: every present value, a present null as NULL, a
// present rowid last.
template <ValueSet C>
ColumnMap columnMap(const C& companion) {
    using Traits = CompanionTraits<C>;
    ColumnMap map;
    map.reserve(std::tuple_size_v<decltype(Traits::fields)> + 1);
    detail::forEachField<Traits>(companion, [&](int i, const auto& value) {
        if (value.present()) map.add(i, detail::toSql(value.value()));
    });
    if (companion.rowid.present())
        map.add(int(Traits::table().columns.size()), companion.rowid.value());
    return map;
}

// The result column of each table column (-1 when the result lacks it),
// found by label: the prefix and "." when given, then the column's name.
std::vector<int> columnLookup(const TableSchema& table, const platform::Statement& row,
                              QStringView prefix = {});

namespace detail {

// Fills record from the row; repeated, when given, holds one entry per field.
template <RowRecord R>
void readInto(R& record, const platform::Statement& row, const std::vector<int>& lookup,
              RepeatedValue* repeated) {
    const TableSchema& table = RecordTraits<R>::table();
    int i = 0;
    std::apply(
        [&](auto... member) {
            ((record.*member = decode<std::remove_cvref_t<decltype(record.*member)>>(
                  row, lookup[i], table, i, repeated ? repeated + i : nullptr),
              ++i),
             ...);
        },
        RecordTraits<R>::fields);
}

}  // namespace detail

template <RowRecord R>
R readRecord(const platform::Statement& row, const std::vector<int>& lookup) {
    R record;
    detail::readInto(record, row, lookup, nullptr);
    return record;
}

// Reads every remaining row of a statement.
template <RowRecord R>
std::vector<R> readAll(platform::Statement& statement, QStringView prefix = {}) {
    std::vector<R> rows;
    if (!statement.step()) return rows;
    const std::vector<int> lookup = columnLookup(RecordTraits<R>::table(), statement, prefix);
    std::array<detail::RepeatedValue, std::tuple_size_v<decltype(RecordTraits<R>::fields)>>
        repeated;
    do {
        detail::readInto(rows.emplace_back(), statement, lookup, repeated.data());
    } while (statement.step());
    return rows;
}

template <RowRecord R>
std::optional<R> readFirst(platform::Statement& statement, QStringView prefix = {}) {
    if (!statement.step()) return std::nullopt;
    return readRecord<R>(statement, columnLookup(RecordTraits<R>::table(), statement, prefix));
}

template <RowRecord R>
QString toString(const R& record) {
    QString text = QString::fromLatin1(RecordTraits<R>::name) + u'(';
    const auto& columns = RecordTraits<R>::table().columns;
    detail::forEachField<RecordTraits<R>>(record, [&](int i, const auto& field) {
        if (i > 0) text += QStringLiteral(", ");
        text += QString::fromLatin1(columns[i].field) + QStringLiteral(": ") + valueText(field);
    });
    return text + u')';
}

template <ValueSet C>
QString toString(const C& companion) {
    using Traits = CompanionTraits<C>;
    QString text = QString::fromLatin1(Traits::name) + u'(';
    const auto& columns = Traits::table().columns;
    detail::forEachField<Traits>(companion, [&](int i, const auto& value) {
        text += QString::fromLatin1(columns[i].field) + QStringLiteral(": ") + valueText(value) +
                QStringLiteral(", ");
    });
    return text + QStringLiteral("rowid: ") + valueText(companion.rowid) + u')';
}

template <RowRecord R>
Json toJson(const R& record) {
    Json json = Json::object();
    const auto& columns = RecordTraits<R>::table().columns;
    detail::forEachField<RecordTraits<R>>(record, [&](int i, const auto& field) {
        json[std::string(columns[i].field)] = detail::jsonValue(field);
    });
    return json;
}

// Same class and every field equal; date-times by instant and by local or UTC.
template <RowRecord R>
bool operator==(const R& a, const R& b) {
    bool equal = true;
    std::apply([&](auto... member) { equal = (detail::sameValue(a.*member, b.*member) && ...); },
               RecordTraits<R>::fields);
    return equal;
}

template <RowRecord R>
size_t qHash(const R& record, size_t seed = 0) {
    detail::forEachField<RecordTraits<R>>(
        record, [&](int, const auto& field) { seed = detail::hashValue(field, seed); });
    return seed;
}

// Value sets are equal when their column maps are.
template <ValueSet C>
bool operator==(const C& a, const C& b) {
    return columnMap(a) == columnMap(b);
}

// Runs the insert check; throws InvalidDataError naming each problem.
template <typename Item>
void checkInsert(const Item& item, const ColumnMap& map, bool isInserting = true) {
    using Traits = std::conditional_t<RowRecord<Item>, RecordTraits<Item>, CompanionTraits<Item>>;
    std::vector<Problem> problems = checkColumns(Traits::table(), map, isInserting);
    if (!problems.empty())
        throw InvalidDataError(toString(item), Traits::table().name, std::move(problems));
}

enum class WriteMode {
    Insert,  // a plain insert: fails on a taken primary key
    Upsert,  // insert, or update the existing row with exactly the map's columns
};

// "INSERT INTO ..." for the columns of the mask, and for an upsert
// "ON CONFLICT (<key>) DO UPDATE SET "c" = "excluded"."c", ...".
QString insertStatementSql(const TableSchema& table, quint64 mask, WriteMode mode);
// 'UPDATE "t" SET "c" = ?, ... WHERE ' + where; parameters of where follow the values.
QString updateStatementSql(const TableSchema& table, quint64 mask, std::string_view where);
void bindColumns(platform::Statement& statement, const ColumnMap& map);

// Writes items of one table, keeping one prepared statement per set of columns:
// the check runs first, so an item that fails it is never sent.
class RowWriter {
public:
    RowWriter(platform::Database& db, const TableSchema& table, WriteMode mode)
        : _db(db), _table(table), _mode(mode) {}

    template <typename Item>
    void write(const Item& item) {
        const ColumnMap map = columnMap(item);
        checkInsert(item, map);
        writeMap(map);
    }

private:
    void writeMap(const ColumnMap& map);

    platform::Database& _db;
    const TableSchema& _table;
    WriteMode _mode;
    std::vector<std::pair<quint64, platform::Statement>> _statements;
};

template <typename Item>
void insertRow(platform::Database& db, const Item& item, WriteMode mode) {
    using Traits = std::conditional_t<RowRecord<Item>, RecordTraits<Item>, CompanionTraits<Item>>;
    RowWriter(db, Traits::table(), mode).write(item);
}

// Updates the rows matching where (a fixed condition with ? parameters, bound
// from args) with exactly the values the item holds; returns the rows changed.
// An item holding no value changes nothing.
template <typename Item, typename... Args>
int updateRows(platform::Database& db, const Item& item, std::string_view where,
               const Args&... args) {
    using Traits = std::conditional_t<RowRecord<Item>, RecordTraits<Item>, CompanionTraits<Item>>;
    const ColumnMap map = columnMap(item);
    checkInsert(item, map, false);
    if (map.isEmpty()) return 0;
    platform::Statement statement =
        db.cached(updateStatementSql(Traits::table(), map.mask(), where));
    bindColumns(statement, map);
    int index = int(map.entries().size()) + 1;
    (statement.bind(index++, args), ...);
    return statement.execute();
}

}  // namespace vornex::db

/*
 * Turns table descriptions into SQL text and converts values between the application's types and
 * what the database stores. A write passes from a column map through checkColumns to a statement
 * built from the map's mask, and bindColumns then fills its question marks; text and values agree
 * only because both follow ascending column order. A read first finds the result columns with
 * columnLookup, and the row readers use that table for each row. RowWriter keeps its prepared
 * statements between writes, so items with the same set of columns share one.
 */
#include "data/database/table_schema.h"

#include <QStringList>

#include "core/utils/number_format.h"

namespace vornex::db {
namespace {

// The quotes let a name that is also an SQL keyword stand as an identifier. The name is copied as
// it is, so it must hold no double quote.
QString quoted(std::string_view name) {
    return u'"' + QString::fromLatin1(name) + u'"';
}

// Booleans and date-times share INTEGER because toSql turns them into 0 or 1 and into whole
// seconds.
QString sqlType(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return QStringLiteral("TEXT");
        case ColumnKind::Real:
            return QStringLiteral("REAL");
        case ColumnKind::Integer:
        case ColumnKind::Bool:
        case ColumnKind::DateTime:
            break;
    }
    return QStringLiteral("INTEGER");
}

// Accepts one index past the last column: in a table of three columns, 0 to 2 give their names and
// 3 gives rowid.
QString columnName(const TableSchema& table, int index) {
    return index == int(table.columns.size()) ? QStringLiteral("\"rowid\"")
                                              : quoted(table.columns[index].name);
}

// The date-time range of the models: 100,000,000 days either side of the epoch.
constexpr qint64 maxStoredSeconds = 8'640'000'000'000;

}  // namespace

// The comparison is exact, including case. Callers must test for -1 before using the result as an
// index.
int TableSchema::indexOf(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == column) return int(i);
    }
    return -1;
}

QString columnDefinition(const ColumnSchema& column) {
    QString text = quoted(column.name) + u' ' + sqlType(column.kind) +
                   (column.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    if (!column.defaultSql.empty())
        text += QStringLiteral(" DEFAULT ") + QString::fromLatin1(column.defaultSql);
    // SQLite would accept other integers here, so the check holds the column to the two values
    // toSql writes. NULL still passes in a nullable column, since a CHECK fails only on a false
    // result.
    if (column.kind == ColumnKind::Bool) {
        text += QStringLiteral(" CHECK (") + quoted(column.name) + QStringLiteral(" IN (0, 1))");
    }
    return text;
}

// The table must name at least one key column, or the PRIMARY KEY list would be empty and the SQL
// invalid. Key columns follow the order of primaryKey, not that of the columns. A table that
// already exists keeps its present columns; new ones need addColumnStatement.
QString createTableStatement(const TableSchema& table) {
    QStringList definitions;
    for (const ColumnSchema& column : table.columns) definitions << columnDefinition(column);
    QStringList key;
    for (int index : table.primaryKey) key << quoted(table.columns[index].name);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(table.name) +
           QStringLiteral(" (") + definitions.join(QStringLiteral(", ")) +
           QStringLiteral(", PRIMARY KEY (") + key.join(QStringLiteral(", ")) +
           QStringLiteral("));");
}

QString addColumnStatement(const TableSchema& table, std::string_view column) {
    const int index = table.indexOf(column);
    // Stops here because -1 would index outside the columns below.
    if (index < 0) throw std::invalid_argument("no such column: " + std::string(column));
    return QStringLiteral("ALTER TABLE ") + quoted(table.name) + QStringLiteral(" ADD COLUMN ") +
           columnDefinition(table.columns[index]) + u';';
}

// The message is built inside the initializer because runtime_error takes its text only at
// construction. The base is initialized before _problems, so the list is read before it is moved.
InvalidDataError::InvalidDataError(const QString& itemText, std::string_view table,
                                   std::vector<Problem> problems)
    : std::runtime_error([&] {
          QStringList reasons;
          for (const Problem& p : problems) {
              reasons << p.field + (p.kind == Problem::Kind::MissingRequired
                                        ? QStringLiteral(": a required value is missing")
                                        : QStringLiteral(": null in a NOT NULL column"));
          }
          return (QStringLiteral("Invalid data: ") + itemText +
                  QStringLiteral(" cannot be written into ") + quoted(table) +
                  QStringLiteral(" because of: ") + reasons.join(QStringLiteral("; ")))
              .toStdString();
      }()),
      _problems(std::move(problems)) {}

// Walks the columns and the map's entries side by side, so the entries must be in ascending order.
// With entries for 0 and 2, the walk at column 1 already stands on 2, and 1 counts as absent. A
// rowid entry lies past the last column and is never examined. On an update a missing value is no
// problem, as the row keeps its old one.
std::vector<Problem> checkColumns(const TableSchema& table, const ColumnMap& map,
                                  bool isInserting) {
    std::vector<Problem> problems;
    auto entry = map.entries().begin();
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const ColumnSchema& column = table.columns[i];
        while (entry != map.entries().end() && entry->first < i) ++entry;
        if (entry != map.entries().end() && entry->first == i) {
            if (!column.nullable && std::holds_alternative<std::nullptr_t>(entry->second)) {
                problems.push_back(
                    {QString::fromLatin1(column.field), Problem::Kind::NullInNotNull});
            }
        } else if (isInserting && column.required) {
            problems.push_back({QString::fromLatin1(column.field), Problem::Kind::MissingRequired});
        }
    }
    return problems;
}

// Milliseconds are lost: 1999 becomes 1 and -1999 becomes -1.
qint64 toStoredSeconds(const QDateTime& value) {
    if (!value.isValid()) throw std::invalid_argument("an invalid date-time cannot be stored");
    // Integer division drops the remainder toward zero, before 1970 as well.
    return value.toMSecsSinceEpoch() / 1000;
}

QDateTime fromStoredSeconds(qint64 seconds, const TableSchema& table, const ColumnSchema& column) {
    // The limit also protects the multiplication below: the largest accepted value times 1000 is
    // 8.64e15, well within 64 bits.
    if (seconds > maxStoredSeconds || seconds < -maxStoredSeconds) {
        throw RowReadError(
            QStringLiteral("%1.%2: %3 is outside the range of date-times")
                .arg(QString::fromLatin1(table.name), QString::fromLatin1(column.name))
                .arg(seconds)
                .toStdString());
    }
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime);
}

QString valueText(const QString& value) {
    return value;
}
QString valueText(qint64 value) {
    return QString::number(value);
}
QString valueText(double value) {
    return numbers::realText(value);
}
QString valueText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString valueText(const QDateTime& value) {
    const bool utc = value.timeSpec() == Qt::UTC;
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           (utc ? QStringLiteral("Z") : QString());
}

namespace detail {
// Always throws, which lets decode call it in a branch that returns nothing.
void failNull(const TableSchema& table, const ColumnSchema& column) {
    throw RowReadError(QStringLiteral("%1.%2: a NOT NULL column is null or missing in the result")
                           .arg(QString::fromLatin1(table.name), QString::fromLatin1(column.name))
                           .toStdString());
}
}  // namespace detail

std::vector<int> columnLookup(const TableSchema& table, const platform::Statement& row,
                              QStringView prefix) {
    const std::string lead =
        prefix.isEmpty() ? std::string() : prefix.toString().toStdString() + '.';
    const int count = row.columnCount();
    std::vector<int> lookup(table.columns.size(), -1);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const std::string_view name = table.columns[i].name;
        for (int c = 0; c < count; ++c) {
            const std::string_view label = row.columnLabel(c);
            // Compares without joining strings: when the lengths add up, the two end tests cover
            // the whole label. Prefix "d" and name "id" match "d.id", while "d.uuid" already fails
            // on length. The first matching label wins.
            if (label.size() == lead.size() + name.size() && label.starts_with(lead) &&
                label.ends_with(name)) {
                lookup[i] = c;
                break;
            }
        }
    }
    return lookup;
}

// Bit i of the mask selects column i, so mask 5 on columns a, b, c gives ("a", "c") VALUES (?, ?).
// With the extra bit for rowid, a 64-bit mask has room for 63 columns.
QString insertStatementSql(const TableSchema& table, quint64 mask, WriteMode mode) {
    QStringList names;
    const int total = int(table.columns.size()) + 1;  // with rowid
    for (int i = 0; i < total; ++i) {
        if (mask & (quint64{1} << i)) names << columnName(table, i);
    }
    QString sql = QStringLiteral("INSERT INTO ") + quoted(table.name);
    if (names.isEmpty()) return sql + QStringLiteral(" DEFAULT VALUES");
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + u')';
    if (mode == WriteMode::Upsert) {
        QStringList key;
        for (int index : table.primaryKey) key << quoted(table.columns[index].name);
        QStringList sets;
        // The name excluded stands for the row that could not be inserted. Columns outside the
        // mask are not set, so the existing row keeps them.
        for (const QString& name : names) sets << name + QStringLiteral(" = \"excluded\".") + name;
        sql += QStringLiteral(" ON CONFLICT (") + key.join(QStringLiteral(", ")) +
               QStringLiteral(") DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    }
    return sql;
}

// Needs a mask with at least one bit set, which updateRows ensures by returning early. With two
// columns set, the first parameter of where is number 3.
QString updateStatementSql(const TableSchema& table, quint64 mask, std::string_view where) {
    QStringList sets;
    const int total = int(table.columns.size()) + 1;
    for (int i = 0; i < total; ++i) {
        if (mask & (quint64{1} << i)) sets << columnName(table, i) + QStringLiteral(" = ?");
    }
    return QStringLiteral("UPDATE ") + quoted(table.name) + QStringLiteral(" SET ") +
           sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + QString::fromLatin1(where);
}

// Parameters count from 1 and are matched by position alone. Entries added as 2 then 0 would be
// bound in the wrong places, since the statement lists column 0 first.
void bindColumns(platform::Statement& statement, const ColumnMap& map) {
    int index = 1;
    for (const auto& [column, value] : map.entries()) statement.bind(index++, value);
}

void RowWriter::writeMap(const ColumnMap& map) {
    // An empty map would produce DEFAULT VALUES, which carries no conflict clause.
    if (map.isEmpty() && _mode == WriteMode::Upsert) {
        throw std::invalid_argument("an upsert needs at least one value");
    }
    platform::Statement* statement = nullptr;
    for (auto& [mask, prepared] : _statements) {
        if (mask == map.mask()) statement = &prepared;
    }
    if (!statement) {
        _statements.emplace_back(map.mask(),
                                 _db.cached(insertStatementSql(_table, map.mask(), _mode)));
        // Taken after the insertion, because growing the vector may move its elements.
        statement = &_statements.back().second;
    }
    bindColumns(*statement, map);
    statement->execute();
}

}  // namespace vornex::db

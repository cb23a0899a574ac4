#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "platform/sql/database.h"

// Readable failures for the texts the store tests compare.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vornex::test {

// A database file in a folder of its own that goes with the test.
class TempDatabaseTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("vornex.db")) const {
        return _dir.filePath(name);
    }
    QString dir() const { return _dir.path(); }

    // One query's single integer.
    static qint64 scalar(platform::Database& db, const QString& sql) {
        platform::Statement s = db.prepare(sql);
        EXPECT_TRUE(s.step()) << sql.toStdString();
        return s.columnInt64(0);
    }

    // Names of one kind of schema object, sorted.
    static QStringList schemaNames(platform::Database& db, const QString& type) {
        QStringList names;
        platform::Statement s = db.query(
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' "
                "AND NOT (type = 'table' AND name LIKE 'messages_fts_%') ORDER BY name"),
            type);
        while (s.step()) names << s.columnText(0);
        return names;
    }

    static QStringList columnNames(platform::Database& db, const QString& table) {
        QStringList names;
        platform::Statement s =
            db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), table);
        while (s.step()) names << s.columnText(0);
        return names;
    }

    // A file as an earlier version of the app left it, from its script.
    void writeFixture(int version) const {
        QFile script(
            QStringLiteral(VORNEX_TESTS_SOURCE_DIR "/store/fixtures/schema_v%1.sql").arg(version));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
        platform::Database db(path());
        db.exec(QString::fromUtf8(script.readAll()));
    }

private:
    QTemporaryDir _dir;
};

}  // namespace vornex::test

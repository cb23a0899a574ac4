#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "platform/sql/database.h"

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

private:
    QTemporaryDir _dir;
};

}  // namespace vornex::test

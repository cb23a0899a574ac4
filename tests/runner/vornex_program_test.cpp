#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The program with its folders in `home`: the data folder follows XDG_DATA_HOME.
QProcess* startVornex(const QTemporaryDir& home) {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No keychain answers: the secure store stays in memory.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VORNEX_PROGRAM), {});
    return process;
}

TEST(VornexProgram, EndsWithStatusOneAndTheErrorWhenItsDatabaseCannotOpen) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A folder where the store's file belongs: SQLite cannot open it.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("data/Vornex/vornex.db"))));

    std::unique_ptr<QProcess> vornex(startVornex(home));
    ASSERT_TRUE(vornex->waitForFinished(60000)) << vornex->errorString().toStdString();

    EXPECT_EQ(vornex->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vornex->exitCode(), 1);
    const QString errors = QString::fromUtf8(vornex->readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("unable to open database file")))
        << errors.toStdString();
}

}  // namespace

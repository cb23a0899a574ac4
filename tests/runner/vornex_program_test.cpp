#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>

#include "support/fake_backend.h"

namespace {

// The program with its folders in `home`: the data folder follows XDG_DATA_HOME.
// `beforeStart` runs in the child before the program does.
QProcess* startVornex(const QTemporaryDir& home, const QString& backendUrl = {},
                      std::function<void()> beforeStart = {}) {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No keychain answers: the secure store stays in memory.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!backendUrl.isEmpty()) {
        QDir().mkpath(home.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        // Qt's own fallback for it is in the temporary folder.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("VORNEX_BACKEND_URL"), backendUrl);
        environment.insert(QStringLiteral("VORNEX_IMAGE_CDN_URL"), backendUrl);
        for (const char* emulator : {"FIRESTORE_EMULATOR_HOST", "FIREBASE_AUTH_EMULATOR_HOST",
                                     "FIREBASE_STORAGE_EMULATOR_HOST", "VORNEX_CONFIG_FILE"})
            environment.remove(QString::fromLatin1(emulator));
    }
    process->setProcessEnvironment(environment);
    if (beforeStart) process->setChildProcessModifier(beforeStart);
    process->start(QStringLiteral(VORNEX_PROGRAM), {});
    return process;
}

// Whether the running process `pid` ignores `signal` or has a handler for it.
bool signalIn(qint64 pid, const char* set, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(set))
            return (line.mid(qstrlen(set)).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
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

// A desktop session ending, `kill` or Ctrl+C ends the program as closing its
// window does. The sign that the shutdown ran: SQLite removes the store's
// write-ahead log as its last connection closes, and leaves it behind when the
// process just ends.
TEST(VornexProgram, EndsInOrderAtOnceOnTerminationInterruptAndHangUp) {
    const struct {
        const char* name;
        int signal;
        int ignoredAtStart;  // as nohup starts a program; 0 for none
    } cases[] = {
        {"SIGTERM", SIGTERM, 0},
        {"SIGINT", SIGINT, 0},
        {"SIGHUP", SIGHUP, 0},
        {"SIGTERM, started under nohup", SIGTERM, SIGHUP},
    };
    constexpr int count = std::size(cases);
    vornex::test::FakeBackend backend;
    // Started together, each in a home of its own.
    QTemporaryDir homes[count];
    std::unique_ptr<QProcess> runs[count];
    QByteArray errors[count];
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(homes[i].isValid());
        runs[i].reset(startVornex(homes[i], backend.baseUrl(), [ignored = cases[i].ignoredAtStart] {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
        }));
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString store = homes[i].filePath(QStringLiteral("data/Vornex/vornex.db"));
        // Up once the login screen is decided, its store open.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                errors[i] += runs[i]->readAllStandardError();
                return errors[i].contains("[AuthWrapper] _initializeAuth completed") ||
                       runs[i]->state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_EQ(runs[i]->state(), QProcess::Running) << errors[i].toStdString();
        ASSERT_TRUE(QFile::exists(store + QStringLiteral("-wal")));
        if (cases[i].ignoredAtStart) {
            EXPECT_TRUE(signalIn(runs[i]->processId(), "SigIgn:", cases[i].ignoredAtStart));
            EXPECT_TRUE(signalIn(runs[i]->processId(), "SigCgt:", cases[i].signal));
        }

        QElapsedTimer ending;
        ending.start();
        ASSERT_EQ(::kill(pid_t(runs[i]->processId()), cases[i].signal), 0);
        ASSERT_TRUE(runs[i]->waitForFinished(30000));
        const qint64 endedMs = ending.elapsed();
        errors[i] += runs[i]->readAllStandardError();

        EXPECT_EQ(runs[i]->exitStatus(), QProcess::NormalExit)
            << errors[i].right(2000).toStdString();
        EXPECT_EQ(runs[i]->exitCode(), 0);
        // A second as a rule; the bound leaves room for a loaded machine.
        EXPECT_LE(endedMs, 2000);
        EXPECT_TRUE(QFile::exists(store));
        EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal")));
        EXPECT_TRUE(QDir(homes[i].filePath(QStringLiteral("tmp")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

}  // namespace

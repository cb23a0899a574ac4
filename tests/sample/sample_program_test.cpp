#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "platform/files/file_dialog.h"
#include "sample/program/sample_program.h"
#include "support/async.h"

using namespace vornex::sample;

TEST(SampleProgram, ReadsItsOwnOptionsAndLeavesLinksToTheApp) {
    const struct {
        const char* name;
        QStringList arguments;
        QString dataFolder;
        bool help;
        QString error;
    } cases[] = {
        {"nothing", {}, {}, false, {}},
        {"a folder", {"--data", "/tmp/s"}, "/tmp/s", false, {}},
        {"a folder after =", {"--data=/tmp/s"}, "/tmp/s", false, {}},
        {"a link and a folder", {"vornex://pactora/1201", "--data", "d"}, "d", false, {}},
        {"help", {"-h"}, {}, true, {}},
        {"help, long", {"--help"}, {}, true, {}},
        {"no folder", {"--data"}, {}, false, "--data needs a folder"},
        {"an empty folder", {"--data="}, {}, false, "--data needs a folder"},
        {"two folders", {"--data", "a", "--data", "b"}, "a", false, "--data is given twice"},
        {"an unknown option", {"--backend", "x"}, {}, false, "Unknown option: --backend"},
    };
    for (const auto& c : cases) {
        const SampleProgramOptions options =
            parseSampleArguments(QStringList{QStringLiteral("vornex-sample")} + c.arguments);
        EXPECT_EQ(options.dataFolder, c.dataFolder) << c.name;
        EXPECT_EQ(options.help, c.help) << c.name;
        EXPECT_EQ(options.error, c.error) << c.name;
    }
}

TEST(SampleProgram, KeepsAGivenFolderAndRemovesItsOwn) {
    QTemporaryDir parent;
    const QString given = parent.filePath(QStringLiteral("runs/first"));
    {
        const SampleDataFolder folder(given);
        EXPECT_FALSE(folder.isTemporary());
        EXPECT_EQ(folder.path(), given);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_FALSE(QFile::permissions(given) & others);
        QFile(folder.folder(QStringLiteral("data")) + "/kept").open(QIODevice::WriteOnly);
    }
    EXPECT_TRUE(QFile::exists(given + "/data/kept"));
    EXPECT_EQ(SampleDataFolder(given).path(), given);  // an existing folder is used as it is

    QString temporary;
    {
        const SampleDataFolder folder;
        temporary = folder.path();
        EXPECT_TRUE(folder.isTemporary());
        EXPECT_TRUE(QDir(temporary).exists());
        EXPECT_TRUE(QDir(folder.folder(QStringLiteral("pictures"))).exists());
    }
    EXPECT_FALSE(QDir(temporary).exists());

    QFile file(parent.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(SampleDataFolder{file.fileName()}, std::runtime_error);
}

TEST(SampleProgram, PutsTheAppsFilesInTheDataFolder) {
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QStandardPaths::setTestModeEnabled(false);

    const SampleDataFolder folder;
    folder.applyToProcess();
    const auto inFolder = [&](const QString& path) { return path.startsWith(folder.path() + '/'); };
    EXPECT_TRUE(inFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_TRUE(inFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    EXPECT_TRUE(inFolder(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("org"), QStringLiteral("app"))
                             .fileName()));
    // Photos, a clip and a PDF of the run's own for the pickers.
    for (const char* file :
         {"Pictures/mini4_top.jpg", "Videos/hover_test.mp4", "Documents/invoice_mini4.pdf"})
        EXPECT_GT(
            QFileInfo(QDir(folder.folder("files")).filePath(QString::fromLatin1(file))).size(),
            1000)
            << file;
    // The pickers start there.
    for (const auto& [kind, sub] : {std::pair{QStandardPaths::PicturesLocation, "Pictures"},
                                    {QStandardPaths::MoviesLocation, "Videos"},
                                    {QStandardPaths::DocumentsLocation, "Documents"}})
        EXPECT_EQ(vornex::platform::startFolder(kind),
                  QDir(folder.folder("files")).filePath(QString::fromLatin1(sub)));

    QStandardPaths::setTestModeEnabled(testMode);
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", data}, {"XDG_CACHE_HOME", cache}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

// Each run's world is new, with the ids of the last: a deal or message cached
// by the last run would mix into this run's deals. The rest of the store stays.
TEST(SampleProgram, ARunStartsWithNoDealsCachedFromTheLastRun) {
    using namespace vornex;
    QTemporaryDir parent;
    const QString kept = parent.filePath(QStringLiteral("kept"));
    {
        SampleApp first(kept);
        test::await(first.services().databaseService().initialize());
        AppDatabase& db = first.services().databaseService().database();
        test::await(db.ensurePactoraTablesExist());
        test::await(db.cachePactoraGroup(db::PactoraGroupsCompanion::insert(
            QStringLiteral("1202"), QStringLiteral("1202"), QStringLiteral("b"),
            QStringLiteral("s"), QStringLiteral("B"), QStringLiteral("S"), QStringLiteral("p"),
            QStringLiteral("Kit"), 100, 3, QStringLiteral("active"), QStringLiteral("[]"),
            QStringLiteral("{}"))));
        test::await(db.cachePactoraMessages({db::PactoraMessagesCompanion::insert(
            QStringLiteral("peer-1202-1"), QStringLiteral("1202"), QStringLiteral("s"),
            QStringLiteral("S"), QStringLiteral("seller"),
            QStringLiteral("Waiting for payment"))}));
        test::await(db.insertOrUpdateUser(db::UsersCompanion{.id = QStringLiteral("u1"),
                                                             .email = QStringLiteral("e"),
                                                             .displayName = QStringLiteral("d")}));
        ASSERT_EQ(test::await(db.getCachedPactoraMessages(QStringLiteral("1202"))).size(), 1u);
    }
    SampleApp second(kept);
    test::await(second.services().databaseService().initialize());
    AppDatabase& db = second.services().databaseService().database();
    EXPECT_TRUE(test::await(db.getCachedPactoraMessages(QStringLiteral("1202"))).empty());
    EXPECT_FALSE(test::await(db.getCachedPactoraGroup(QStringLiteral("1202"))));
    EXPECT_TRUE(test::await(db.getUserById(QStringLiteral("u1")))) << "the rest of the store stays";
}

namespace {

// The program as scripts/run starts it, offscreen, with every folder it could
// touch inside `home`. Its standard output holds passwords: tests read it and
// never print it.
struct SampleRun {
    explicit SampleRun(const QTemporaryDir& home, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QDir().mkpath(home.filePath(QStringLiteral("tmp")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VORNEX_SAMPLE_PROGRAM), arguments);
    }
    // Until the root view has decided on the login screen.
    bool waitForLogin() {
        return QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                errors += process.readAllStandardError();
                return errors.contains("[AuthWrapper] _initializeAuth completed");
            },
            60000);
    }
    QString dataFolder() const {
        const QString text = QString::fromUtf8(output);
        const qsizetype at = text.indexOf(QStringLiteral("Its files are in "));
        if (at < 0) return {};
        return text.mid(at + 17, text.indexOf('\n', at) - at - 17)
            .section(QStringLiteral(" ("), 0, 0);
    }

    QProcess process;
    QByteArray output;
    QByteArray errors;
};

}  // namespace

TEST(SampleProgram, RunsUntilStoppedAndThenRemovesItsTemporaryFolder) {
    QTemporaryDir home;
    SampleRun run(home);
    ASSERT_TRUE(run.waitForLogin()) << "the program did not reach its login screen";
    for (const char* email : {"asha@vornex.test", "vikram@vornex.test", "meera@vornex.test"})
        EXPECT_TRUE(run.output.contains(email)) << email;
    const QString folder = run.dataFolder();
    EXPECT_TRUE(folder.startsWith(home.filePath(QStringLiteral("tmp/vornex-sample-"))));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/data/vornex.db")));

    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(30000));
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("tmp")))
                    .entryList({QStringLiteral("vornex-sample-*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

TEST(SampleProgram, KeepsTheFolderItIsGivenAndRefusesWhatItCannotRead) {
    QTemporaryDir home;
    const QString kept = home.filePath(QStringLiteral("kept"));
    SampleRun run(home, {QStringLiteral("--data"), kept});
    ASSERT_TRUE(run.waitForLogin());
    EXPECT_EQ(run.dataFolder(), kept);
    run.process.terminate();
    ASSERT_TRUE(run.process.waitForFinished(30000));
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/data/vornex.db")));
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/pictures/avatar-buyer.png")));

    SampleRun refused(home, {QStringLiteral("--data")});
    ASSERT_TRUE(refused.process.waitForFinished(30000));
    EXPECT_EQ(refused.process.exitCode(), 2);
    EXPECT_TRUE(refused.process.readAllStandardError().contains("--data needs a folder"));
    EXPECT_TRUE(refused.process.readAllStandardOutput().isEmpty());
}

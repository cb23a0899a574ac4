#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "sample/program/sample_program.h"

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

    QStandardPaths::setTestModeEnabled(testMode);
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", data}, {"XDG_CACHE_HOME", cache}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

/*
 * Runs the CMake script that generates the revision source as a child process, then reads the
 * generated C++ text back. Each fixture test has its own temporary folder, where run() produces
 * the file and holds() looks for the expected string literal in it. The last test stands apart: it
 * checks the revision built into the test program itself.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/config/source_revision.h"

namespace vornex::test {
namespace {

// The build step that writes the revision's source file.
class SourceRevisionStep : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the step over a folder that is no git checkout.
    void run(const QString& revision, const QString& environment = {}) {
        QProcess cmake;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A value inherited from the developer's shell or the build server would otherwise decide
        // the result. With an empty argument the variable stays unset.
        env.remove(QStringLiteral("VORNEX_SOURCE_REVISION"));
        if (!environment.isEmpty())
            env.insert(QStringLiteral("VORNEX_SOURCE_REVISION"), environment);
        cmake.setProcessEnvironment(env);
        // The definitions have to come before -P, since CMake passes a script only those given
        // ahead of it.
        cmake.start(
            QStringLiteral("cmake"),
            {QStringLiteral("-DSOURCE_DIR=") + dir.path(), QStringLiteral("-DOUTPUT=") + output(),
             QStringLiteral("-DREVISION=") + revision, QStringLiteral("-P"),
             QStringLiteral(VORNEX_TESTS_SOURCE_DIR "/../cmake/SourceRevision.cmake")});
        // This also fails when cmake could not be started. An assertion in this helper ends run()
        // alone, and the calling test goes on to its own checks.
        ASSERT_TRUE(cmake.waitForFinished(30000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    }
    QString output() const { return dir.filePath(QStringLiteral("source_revision.cpp")); }
    QString written() const {
        QFile file(output());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Looks for the whole literal with its quotes. An empty revision thus needs an empty literal
    // in the file, and a missing file, read as empty text, does not match.
    bool holds(const QString& revision) const {
        return written().contains(QStringLiteral("QStringLiteral(\"%1\")").arg(revision));
    }

    QTemporaryDir dir;
};

TEST_F(SourceRevisionStep, RewritesTheFileOnlyWhenTheRevisionChanges) {
    run(QStringLiteral("0123456789abcdef"));
    ASSERT_TRUE(holds(QStringLiteral("0123456789abcdef")));
    // Aged, so that a rewrite would show.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // The file must be open for its time to be set. ReadWrite keeps the contents, where
        // WriteOnly would truncate them, and the block closes the file before the next run.
        QFile file(output());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    run(QStringLiteral("0123456789abcdef"));
    // Compared in whole seconds because a file system may keep times more coarsely than QDateTime
    // does.
    EXPECT_EQ(QFileInfo(output()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    run(QStringLiteral("fedcba9876543210"));
    EXPECT_TRUE(holds(QStringLiteral("fedcba9876543210")));
    EXPECT_GT(QFileInfo(output()).lastModified(), old);
}

TEST_F(SourceRevisionStep, TheEnvironmentOrNothing) {
    // With no revision passed in, the environment variable supplies it.
    run({}, QStringLiteral("cafe0123"));
    EXPECT_TRUE(holds(QStringLiteral("cafe0123")));
    run({});
    EXPECT_TRUE(holds(QString())) << "not a git checkout";
    // Only a plain identifier reaches the source.
    run(QStringLiteral("x\\\");system(\\\"rm"));
    // The quoted text is not an identifier, so the result is the same empty literal as for no
    // revision at all.
    EXPECT_TRUE(holds(QString()));
}

TEST(SourceRevision, IsAFullCommitOrEmpty) {
    // Either forty lowercase hexadecimal digits or nothing, so an abbreviated hash fails.
    static const QRegularExpression commit(QStringLiteral("^([0-9a-f]{40})?$"));
    EXPECT_TRUE(commit.match(sourceRevision()).hasMatch()) << sourceRevision().toStdString();
}

}  // namespace
}  // namespace vornex::test

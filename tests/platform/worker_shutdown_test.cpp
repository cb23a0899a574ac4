#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/picture_bombs.h"

namespace {

struct Ending {
    int code = 0;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QByteArray errors;
    bool clean() const { return status == QProcess::NormalExit && code == 0; }
};

// `quitting_child <work> <ending> <file>` run `runs` times, a few at once,
// each with folders of its own under `home`.
std::vector<Ending> runChild(const QString& home, const QStringList& arguments, int runs) {
    constexpr int atOnce = 8;
    std::vector<Ending> endings;
    for (int first = 0; first < runs; first += atOnce) {
        std::vector<std::unique_ptr<QProcess>> batch;
        for (int run = first; run < std::min(runs, first + atOnce); ++run) {
            const QString own = QDir(home).filePath(QStringLiteral("run-%1").arg(run));
            QDir().mkpath(own);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            for (const char* folder : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
                environment.insert(QString::fromLatin1(folder), own);
            auto child = std::make_unique<QProcess>();
            child->setProcessEnvironment(environment);
            child->start(QStringLiteral(VORNEX_QUITTING_CHILD), arguments);
            batch.push_back(std::move(child));
        }
        for (const auto& child : batch) {
            if (!child->waitForFinished(60000)) child->kill();
            endings.push_back(
                {child->exitCode(), child->exitStatus(), child->readAllStandardError()});
        }
    }
    return endings;
}

}  // namespace

// A program that ends while its workers decode, read, compress, query or
// play ends with status 0: the workers are emptied and joined before the
// application and Qt's own statics go, whether the event loop ran or not.
TEST(WorkerShutdown, AProgramEndsCleanlyWhileItsWorkersAreBusy) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // An ordinary photo's size: decoding it takes long enough to be under
    // way when the program ends.
    const QString picture = home.filePath(QStringLiteral("photo.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(vornex::test::ordinaryPng({2500, 2500}));
    }
    const QString video = QStringLiteral(VORNEX_SAMPLE_FILES "/hover_test.mp4");
    ASSERT_TRUE(QFile::exists(video));

    const struct {
        const char* work;
        QString file;
        int runs;  // for each ending
    } cases[] = {
        {"pictures", picture, 40}, {"uploads", picture, 4},  {"stored", picture, 2},
        {"compress", picture, 2},  {"database", picture, 2}, {"thumbnails", video, 2},
    };
    for (const auto& c : cases) {
        for (const char* ending : {"quit", "return"}) {
            const std::vector<Ending> endings = runChild(
                home.filePath(QStringLiteral("%1-%2").arg(c.work, ending)),
                {QString::fromLatin1(c.work), QString::fromLatin1(ending), c.file}, c.runs);
            int failed = 0;
            std::string first;
            for (const Ending& e : endings) {
                if (e.clean()) continue;
                if (failed++ == 0)
                    first = QStringLiteral("status %1%2:\n%3")
                                .arg(QString::number(e.code),
                                     e.status == QProcess::CrashExit ? QStringLiteral(" (crashed)")
                                                                     : QString(),
                                     QString::fromLocal8Bit(e.errors.right(2000)))
                                .toStdString();
            }
            EXPECT_EQ(failed, 0) << c.work << ", " << ending << ": " << failed << " of " << c.runs
                                 << " runs failed, the first with " << first;
        }
    }
}

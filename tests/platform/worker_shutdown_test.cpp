#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/jpeg_files.h"
#include "support/picture_bombs.h"

namespace {

struct Ending {
    int code = 0;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QByteArray errors;
    bool clean() const { return status == QProcess::NormalExit && code == 0; }
    // How long the child ran, as it says last; -1 when it did not say.
    qint64 ranMs() const {
        const qsizetype at = errors.lastIndexOf("quitting_child: ran ");
        bool ok = false;
        const qint64 ms = at < 0 ? -1 : errors.mid(at + 20).split(' ').value(0).toLongLong(&ok);
        return ok ? ms : -1;
    }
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
// Pictures whose decode would run for seconds (scans hidden from the walk of
// the markers) hold none of it: a running decode ends at its next progress
// call, and the program within two seconds of its start.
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
    const QString bomb = home.filePath(QStringLiteral("hidden.jpg"));
    {
        QFile file(bomb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(vornex::test::hiddenScanBombJpeg({6000, 4000}, 1000));
    }
    const QString video = QStringLiteral(VORNEX_SAMPLE_FILES "/hover_test.mp4");
    ASSERT_TRUE(QFile::exists(video));

    const struct {
        const char* work;
        QString file;
        int runs;       // for each ending
        qint64 mostMs;  // how long a run may take, when bounded
    } cases[] = {
        {"pictures", picture, 40, 0}, {"pictures", bomb, 20, 2000}, {"uploads", picture, 4, 0},
        {"uploads", bomb, 20, 2000},  {"stored", picture, 2, 0},    {"compress", picture, 2, 0},
        {"database", picture, 2, 0},  {"thumbnails", video, 2, 0},
    };
    for (const auto& c : cases) {
        for (const char* ending : {"quit", "return"}) {
            const std::vector<Ending> endings = runChild(
                home.filePath(QStringLiteral("%1-%2").arg(c.work, ending)),
                {QString::fromLatin1(c.work), QString::fromLatin1(ending), c.file}, c.runs);
            int failed = 0;
            std::string first;
            for (const Ending& e : endings) {
                if (c.mostMs > 0) {
                    EXPECT_GE(e.ranMs(), 0) << c.work << ", " << ending;
                    EXPECT_LE(e.ranMs(), c.mostMs) << c.work << ", " << ending;
                }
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

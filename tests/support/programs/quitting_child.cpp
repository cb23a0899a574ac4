// A program that ends while its workers are busy:
// `quitting_child <work> <ending> <file>`. The work (started four times, the
// thumbnails twice) is one of
//   pictures    decoding the PNG `file` on the app's picture pool
//   uploads     the same on the sample service's upload pool
//   stored      reading `file` as a stored picture, then decoding it
//   compress    compressing `file` into JPEGs beside it
//   database    a long statement on the app's database
//   thumbnails  the first frame of the video `file`
// and the ending `quit` leaves a running event loop at its next turn (as the
// app does), `return` leaves main() without one (as a test program does).
// It ends with status 0 unless something fails on the way out, its last line
// on standard error `quitting_child: ran N ms`, said once everything is gone.
#include <QtConcurrent/QtConcurrentRun>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "data/database/app_database.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/images/image_cache.h"
#include "platform/images/image_compressor.h"
#include "platform/images/picture_pool.h"
#include "platform/sql/background_connection.h"
#include "platform/sql/database.h"
#include "platform/sql/statement.h"
#include "platform/video/video_thumbnailer.h"
#include "sample/sample_pictures.h"

using namespace vornex;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the work; what it returns lives to the end of main().
std::shared_ptr<void> start(const QString& work, const QString& file) {
    if (work == QLatin1String("pictures")) {
        const QByteArray bytes = contents(file);
        for (int i = 0; i < 4; ++i) (void)platform::decodePictureOffThread(bytes);
    } else if (work == QLatin1String("uploads")) {
        const QByteArray bytes = contents(file);
        for (int i = 0; i < 4; ++i)
            (void)QtConcurrent::run(&sample::uploadDecodePool(), sample::pictureDecodeProblem,
                                    bytes);
    } else if (work == QLatin1String("stored")) {
        auto storage =
            std::make_shared<firebase::LocalFirebaseStorage>(QFileInfo(file).absolutePath());
        firebase::FirebaseStorage::setInstance(storage.get());
        for (int i = 0; i < 4; ++i)
            (void)platform::ImageCache::shared().load(QUrl::fromLocalFile(file));
        return storage;
    } else if (work == QLatin1String("compress")) {
        for (int i = 0; i < 4; ++i)
            (void)platform::compressImage(file, file + QString::number(i) + ".jpg", {});
    } else if (work == QLatin1String("database")) {
        for (int i = 0; i < 4; ++i)
            (void)AppDatabase::instance().connection().run([](platform::Database& db) {
                platform::Statement counting = db.query(
                    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                   "WHERE x < 1000000) SELECT count(*) FROM c"));
                counting.step();
                return 0;
            });
    } else if (work == QLatin1String("thumbnails")) {
        for (int i = 0; i < 2; ++i) (void)platform::VideoThumbnailer::system().thumbnail(file);
    } else {
        return nullptr;
    }
    return std::make_shared<int>(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Destroyed after the application object, whose end joins the workers.
    static const struct RunTime {
        QElapsedTimer clock;
        RunTime() { clock.start(); }
        ~RunTime() { std::fprintf(stderr, "quitting_child: ran %lld ms\n", clock.elapsed()); }
    } runTime;
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: quitting_child <work> <quit|return> <file>\n");
        return 2;
    }
    const std::shared_ptr<void> running = start(arguments[1], arguments[3]);
    if (!running) {
        std::fprintf(stderr, "quitting_child: unknown work\n");
        return 2;
    }
    if (arguments[2] == QLatin1String("return")) return 0;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

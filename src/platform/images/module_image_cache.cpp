/*
 * Serves pictures from two sources: a file the Storage already holds on this computer is read on a
 * worker and, for an image, decoded off the thread, while other addresses go to a cache that lives
 * in a separately loaded module. Each request asks for a stored file first, so the module is
 * loaded only when the first address without one arrives. Failures reach the awaiting caller as
 * exceptions.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <exception>

#include "platform/async/off_thread.h"
#include "platform/async/worker_shutdown.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/images/image_cache.h"
#include "platform/images/picture_pool.h"
#include "platform/modules/platform_module.h"

namespace vornex::platform {

namespace {

// Reads on a worker; the bytes come back on the event loop, empty when the
// file cannot be read.
QCoro::Task<QByteArray> readOffThread(QString path) {
    std::function<QByteArray()> read = [path] {
        QFile file(path);
        // Past the gate's bound the picture would be refused unread anyway.
        const bool fits = file.size() <= PictureBounds().maxBytes;
        // A missing file has size 0 and so passes the bound; it is the failed open that then
        // yields the empty result.
        return fits && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Named: GCC 12 destroys temporaries inside a co_await expression twice.
    auto reading = runOnPool(sharedWorkerPool(), std::move(read));
    co_return co_await std::move(reading);
}

QCoro::Task<QByteArray> readStored(QString path) {
    QByteArray data = co_await readOffThread(std::move(path));
    // Empty bytes are the only sign of failure the read gives, so a file of zero length is refused
    // here as well.
    if (data.isEmpty()) throw ImageLoadError("The stored picture cannot be read");
    co_return data;
}

}  // namespace

bool ImageCache::accepts(const QUrl& url) {
    return acceptsRemote(url) || storedFile(url).has_value();
}

std::optional<QString> ImageCache::storedFile(const QUrl& url) {
    return firebase::FirebaseStorage::installedOwnFile(url);
}

ModuleImageCache::ModuleImageCache(QByteArray module, QString cacheFolder)
    : _module(std::move(module)), _cacheFolder(std::move(cacheFolder)) {}

ModuleImageCache::~ModuleImageCache() = default;

// Creates the module's cache on first use and keeps it. Nothing here locks, so calls must not
// overlap on several threads. After a failure `_loaded` stays empty, and the next call tries
// again.
ImageCache& ModuleImageCache::_cache() {
    if (!_loaded) {
        try {
            using Create = ImageCache* (*)(const QString&);
            // The function is found by name alone, so nothing checks this type: it must match the
            // signature the module exports.
            const auto create =
                reinterpret_cast<Create>(moduleFunction(_module.constData(), "vornexImageCache"));
            _loaded.reset(create(_cacheFolder));
        } catch (const std::exception& e) {
            throw ImageLoadError(std::string("Image cache could not start: ") + e.what());
        }
    }
    return *_loaded;
}

QCoro::Task<QImage> ModuleImageCache::load(QUrl url) {
    if (const std::optional<QString> file = storedFile(url)) {
        GatedPicture picture = co_await decodePictureOffThread(co_await readStored(*file));
        // A cancelled decode says nothing about the file itself, so it counts as passing; other
        // verdicts without an image mark the file as broken.
        if (picture.image.isNull())
            throw ImageLoadError(
                "The stored file is not a picture: " + picture.reason.toStdString(),
                picture.verdict == PictureVerdict::cancelled ? ImageLoadError::Kind::passing
                                                             : ImageLoadError::Kind::broken);
        co_return picture.image;
    }
    co_return co_await _cache().load(std::move(url));
}

QCoro::Task<QByteArray> ModuleImageCache::loadData(QUrl url) {
    if (const std::optional<QString> file = storedFile(url)) co_return co_await readStored(*file);
    co_return co_await _cache().loadData(std::move(url));
}

QCoro::Task<> ModuleImageCache::prefetch(QUrl url) {
    // The Storage's own files are on this computer already.
    if (storedFile(url)) co_return;
    co_await _cache().prefetch(std::move(url));
}

QCoro::Task<QImage> ModuleImageCache::loadWithProgress(QUrl url, Progress progress) {
    // A stored file has no download to report, so `progress` is never called for it.
    if (storedFile(url)) co_return co_await load(std::move(url));
    co_return co_await _cache().loadWithProgress(std::move(url), std::move(progress));
}

ImageCache& ImageCache::shared() {
    // Never destroyed: images may still load while the process ends.
    static auto* cache = new ModuleImageCache(
        "images", QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                      .filePath(QStringLiteral("images")));
    return *cache;
}

}  // namespace vornex::platform

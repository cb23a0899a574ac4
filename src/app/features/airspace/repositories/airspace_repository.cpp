/*
 * Serves zone texts from disk first and from the REST client on a miss. Single loads and the
 * prefetch both go through _loadZone(), which reads the cache, downloads if needed and stores the
 * text before returning it. The version is part of the path, so a new manifest version misses the
 * old files, and clearStaleCaches() removes their folders. The helpers that touch the disk block
 * and report failure by throwing; they are run on the shared worker pool in closures that own
 * copies of their data.
 */
#include "features/airspace/repositories/airspace_repository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtDebug>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/services/vorn_api_service.h"
#include "platform/async/off_thread.h"
#include "platform/async/worker_shutdown.h"

namespace vornex {
namespace {

// The cached text, or nothing when the zone has no file yet.
std::optional<QString> readCached(const QString& path) {
    // A missing file is a plain miss, but one that exists and cannot be opened throws instead of
    // being downloaded again. An empty file counts as cached and gives an empty text.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

// Whole or not at all: a crash or a full disk mid-write must not leave a cut
// file that later runs would take as cached.
void writeWhole(const QString& path, const QByteArray& bytes, const QString& zone) {
    // Always throws, so each step below runs only if the one before it succeeded.
    const auto fail = [&](const QString& why) {
        throw ApiException(QStringLiteral("Failed to save %1 zones: %2").arg(zone, why));
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot create ") + folder);
    // QSaveFile writes to a temporary file and puts it in place only in commit(); leaving early by
    // an exception discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is copied first because cancelWriting() sets an error of its own.
        const QString why = file.errorString();
        file.cancelWriting();
        fail(why);
    }
    // Data still buffered is flushed here, so a full disk may show up only at this point.
    if (!file.commit()) fail(file.errorString());
}

// With version 7, "v6" is deleted while "v7" and "vector" stay. Names are compared as numbers, so
// "v07" stays too, and digits too large for 64 bits do not parse and are left alone.
void removeStaleFolders(const QString& cacheFolder, qint64 version) {
    const QFileInfo info(cacheFolder);
    // Before the first download there is no folder, which is not an error.
    if (!info.exists()) return;
    if (!info.isDir() || !info.isReadable())
        throw std::runtime_error(
            QStringLiteral("%1 is not a readable folder").arg(cacheFolder).toStdString());
    const QFileInfoList entries =
        QDir(cacheFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1Char('v'))) continue;
        bool isNumber = false;
        const qint64 folderVersion = name.mid(1).toLongLong(&isNumber, 10);
        if (!isNumber || folderVersion == version) continue;
        // The first folder that cannot be deleted ends the pass, leaving the ones after it in
        // place.
        if (!QDir(entry.absoluteFilePath()).removeRecursively())
            throw std::runtime_error(
                QStringLiteral("cannot delete %1").arg(entry.absoluteFilePath()).toStdString());
    }
}

}  // namespace

AirspaceRepository::AirspaceRepository(VornApiService& api, QString cacheRoot)
    : _api(api), _cacheRoot(std::move(cacheRoot)) {}

QString AirspaceRepository::defaultCacheRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString AirspaceRepository::cacheFolder() const {
    return _cacheRoot + QStringLiteral("/airspace");
}

QString AirspaceRepository::zoneFilePath(ZoneColor zone, qint64 version) const {
    // A cache root of /tmp/c and version 12 put the file in /tmp/c/airspace/v12.
    return QStringLiteral("%1/v%2/%3.geojson").arg(cacheFolder()).arg(version).arg(zoneName(zone));
}

QCoro::Task<MapboxConfig> AirspaceRepository::getConfig() {
    return _api.getAirspaceConfig();
}

QCoro::Task<ZonesManifest> AirspaceRepository::getManifest() {
    return _api.getAirspaceZones();
}

QCoro::Task<QString> AirspaceRepository::loadZoneGeoJson(ZoneColor zone, ZonesManifest manifest) {
    // No keepGoing is passed, so this call does not get the empty text that stands for an
    // abandoned load.
    auto loading = _loadZone(zone, std::move(manifest), {});
    co_return co_await std::move(loading);
}

// Runs read, download and write in turn, suspending at each so that the event loop stays free. The
// empty text returned when keepGoing says no is not a zone's content, so a caller that passes
// keepGoing must ask it again before using the result.
QCoro::Task<QString> AirspaceRepository::_loadZone(ZoneColor zone, ZonesManifest manifest,
                                                   std::function<bool()> keepGoing) {
    const QString path = zoneFilePath(zone, manifest.version);
    // Named tasks: GCC 12 destroys temporaries inside a co_await expression twice.
    std::function<std::optional<QString>()> read = [path] { return readCached(path); };
    auto reading = platform::runOnPool(platform::sharedWorkerPool(), std::move(read));
    std::optional<QString> cached = co_await std::move(reading);
    if (cached) co_return *cached;
    // Nobody waits for this file any more: no download.
    if (keepGoing && !keepGoing()) co_return QString();

    const QString name = zoneName(zone);
    auto download = _api.getAirspaceZoneGeoJson(name);
    QString text = co_await std::move(download);
    // The closure carries its own path, bytes and name, sharing nothing with the coroutine while
    // on the worker. keepGoing is not asked again here: a finished download is stored even if its
    // run has ended. The true only gives runOnPool a value to return.
    std::function<bool()> write = [path, bytes = text.toUtf8(), name] {
        writeWhole(path, bytes, name);
        return true;
    };
    auto writing = platform::runOnPool(platform::sharedWorkerPool(), std::move(write));
    co_await std::move(writing);
    co_return text;
}

QCoro::Task<> AirspaceRepository::prefetchAllZones(
    ZonesManifest manifest, std::function<void(int done, int total)> onProgress,
    std::function<bool()> keepGoing) {
    const int total = static_cast<int>(prefetchOrder.size());
    int done = 0;
    // Files are loaded strictly one at a time, so progress runs (1, 4), (2, 4), (3, 4), (4, 4),
    // and cached files count as well.
    for (ZoneColor zone : prefetchOrder) {
        auto loading = _loadZone(zone, manifest, keepGoing);
        co_await std::move(loading);
        // Also catches the load that _loadZone() just abandoned, so its empty result is not
        // reported as a finished file.
        if (keepGoing && !keepGoing()) co_return;
        if (onProgress) onProgress(++done, total);
    }
}

QCoro::Task<> AirspaceRepository::clearStaleCaches(qint64 version) {
    // The folder path is copied into the closure so that the worker does not reach into the
    // repository.
    std::function<bool()> clean = [folder = cacheFolder(), version] {
        removeStaleFolders(folder, version);
        return true;
    };
    // Old folders only take up space, as lookups use the current version's path, so a failed
    // cleanup need not stop the caller from loading zones.
    try {
        auto cleaning = platform::runOnPool(platform::sharedWorkerPool(), std::move(clean));
        co_await std::move(cleaning);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[AirspaceRepository] cache cleanup failed: " +
                                  QString::fromUtf8(e.what());
    }
}

}  // namespace vornex

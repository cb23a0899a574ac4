#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace vornex::platform {

class ImageLoadError : public std::runtime_error {
public:
    // Whether asking for the picture again can help: not when its address is
    // refused, the server says it is not there for us (a 4xx other than a
    // time-out or too many requests) or its bytes are no picture; a passing
    // fault (no connection, a time-out, a server error) can pass.
    enum class Kind { passing, broken };

    explicit ImageLoadError(const std::string& what, Kind kind = Kind::passing)
        : std::runtime_error(what), _kind(kind) {}

    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// The app's cache of network pictures.
class ImageCache {
public:
    virtual ~ImageCache() = default;

    // The decoded picture, from the cache when it holds it; fails with
    // ImageLoadError when it can be neither fetched nor decoded, when the
    // picture gate (picture_gate.h) refuses it, or when the address is not
    // accepted. Decodes on the gate's own threads.
    virtual QCoro::Task<QImage> load(QUrl url) = 0;

    // The picture's encoded bytes, for callers that decode it themselves (at
    // a smaller size, off the UI thread). Fails as load does. The default
    // encodes what load gives as PNG.
    virtual QCoro::Task<QByteArray> loadData(QUrl url);

    // Fetches the picture's bytes into the cache without decoding them, for
    // warm-ups; it comes after the pictures being shown. Fails as loadData
    // does. The default asks loadData.
    virtual QCoro::Task<> prefetch(QUrl url);

    // Bytes received so far and the whole size, -1 while the reply names none.
    using Progress = std::function<void(qint64 received, qint64 total)>;
    // As load, telling `progress` (on the caller's thread) how far the
    // download is. The default tells nothing and loads.
    virtual QCoro::Task<QImage> loadWithProgress(QUrl url, Progress progress);

    // Whether pictures are loaded from this address at all: https, plain http
    // to this machine (the sample service, tests), or one of the Storage's
    // own files (storedFile). Addresses come from outside data, so anything
    // else (other schemes, other local files, inline data) is no picture.
    static bool accepts(const QUrl& url);
    // The network part of that rule: https, or plain http to this machine.
    static bool acceptsRemote(const QUrl& url);
    // The file to read for a local picture address: the real path of one of
    // the Storage's own files (FirebaseStorage::installedOwnFile); none for
    // any other address.
    static std::optional<QString> storedFile(const QUrl& url);

    // The process-wide cache, kept in the app's cache folder: a
    // ModuleImageCache of the module "images".
    static ImageCache& shared();
};

// The cache of a module (platform/modules), loaded with the first picture
// asked for, so that Qt Network stays out of start-up. When the module cannot
// be loaded, every network picture fails with ImageLoadError. The Storage's
// own files are read here, without the module.
class ModuleImageCache final : public ImageCache {
public:
    ModuleImageCache(QByteArray module, QString cacheFolder);
    ~ModuleImageCache() override;

    QCoro::Task<QImage> load(QUrl url) override;
    QCoro::Task<QByteArray> loadData(QUrl url) override;
    QCoro::Task<> prefetch(QUrl url) override;
    QCoro::Task<QImage> loadWithProgress(QUrl url, Progress progress) override;

private:
    ImageCache& _cache();

    QByteArray _module;
    QString _cacheFolder;
    std::unique_ptr<ImageCache> _loaded;
};

// Fetches through a network manager whose disk cache keeps every picture
// for later runs; a prefetch waits behind every other fetch for a connection.
// Lives in the module "images".
class NetworkImageCache final : public ImageCache {
public:
    explicit NetworkImageCache(const QString& cacheFolder,
                               std::unique_ptr<QNetworkAccessManager> network = nullptr);
    ~NetworkImageCache() override;

    QCoro::Task<QImage> load(QUrl url) override;
    QCoro::Task<QByteArray> loadData(QUrl url) override;
    QCoro::Task<> prefetch(QUrl url) override;
    QCoro::Task<QImage> loadWithProgress(QUrl url, Progress progress) override;

private:
    QCoro::Task<QByteArray> _fetch(QUrl url, Progress progress, bool warmUp);

    std::unique_ptr<QNetworkAccessManager> _network;
};

}  // namespace vornex::platform

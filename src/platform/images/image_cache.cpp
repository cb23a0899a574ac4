#include "platform/images/image_cache.h"

#include <qcoro/qcoronetworkreply.h>
#include <QBuffer>
#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

namespace vornex::platform {

bool ImageCache::accepts(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

NetworkImageCache::NetworkImageCache(const QString& cacheFolder,
                                     std::unique_ptr<QNetworkAccessManager> network)
    : _network(network ? std::move(network) : std::make_unique<QNetworkAccessManager>()) {
    auto* cache = new QNetworkDiskCache(_network.get());
    cache->setCacheDirectory(cacheFolder);
    _network->setCache(cache);
}

NetworkImageCache::~NetworkImageCache() = default;

QCoro::Task<QByteArray> ImageCache::loadData(QUrl url) {
    const QImage image = co_await load(std::move(url));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    co_return data;
}

QCoro::Task<QImage> NetworkImageCache::load(QUrl url) {
    const QByteArray data = co_await loadData(url);
    QImage image = QImage::fromData(data);
    if (image.isNull())
        throw ImageLoadError("Not a picture: " + url.toDisplayString().toStdString());
    co_return image;
}

QCoro::Task<QByteArray> NetworkImageCache::loadData(QUrl url) {
    if (!accepts(url)) throw ImageLoadError("Not an address pictures are loaded from");
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // The manager owns its replies; it may go first when the cache is torn down.
    QPointer<QNetworkReply> reply = _network->get(request);
    co_await reply.data();
    if (!reply) throw ImageLoadError("The image cache was closed");
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        throw ImageLoadError(reply->errorString().toStdString());
    }
    co_return reply->readAll();
}

ImageCache& ImageCache::shared() {
    // Never destroyed: images may still load while the process ends.
    static auto* cache =
        new NetworkImageCache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("images")));
    return *cache;
}

}  // namespace vornex::platform

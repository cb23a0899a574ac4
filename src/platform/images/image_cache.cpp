#include "platform/images/image_cache.h"

#include <qcoro/qcoronetworkreply.h>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>

namespace vornex::platform {

NetworkImageCache::NetworkImageCache(const QString& cacheFolder)
    : _network(std::make_unique<QNetworkAccessManager>()) {
    auto* cache = new QNetworkDiskCache(_network.get());
    cache->setCacheDirectory(cacheFolder);
    _network->setCache(cache);
}

NetworkImageCache::~NetworkImageCache() = default;

QCoro::Task<QImage> NetworkImageCache::load(QUrl url) {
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
    QImage image = QImage::fromData(reply->readAll());
    if (image.isNull())
        throw ImageLoadError("Not a picture: " + url.toDisplayString().toStdString());
    co_return image;
}

ImageCache& ImageCache::shared() {
    // Never destroyed: images may still load while the process ends.
    static auto* cache =
        new NetworkImageCache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("images")));
    return *cache;
}

}  // namespace vornex::platform

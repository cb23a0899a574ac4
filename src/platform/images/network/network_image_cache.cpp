#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

#include "platform/images/image_cache.h"
#include "platform/images/picture_pool.h"

namespace vornex::platform {

namespace {

// The server's word that this address gives no picture, whoever asks again
// and whenever; a time-out and too many requests pass.
bool refusedForGood(int status) {
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

}  // namespace

NetworkImageCache::NetworkImageCache(const QString& cacheFolder,
                                     std::unique_ptr<QNetworkAccessManager> network)
    : _network(network ? std::move(network) : std::make_unique<QNetworkAccessManager>()) {
    auto* cache = new QNetworkDiskCache(_network.get());
    cache->setCacheDirectory(cacheFolder);
    _network->setCache(cache);
}

NetworkImageCache::~NetworkImageCache() = default;

QCoro::Task<QImage> NetworkImageCache::load(QUrl url) {
    co_return co_await loadWithProgress(std::move(url), {});
}

QCoro::Task<QImage> NetworkImageCache::loadWithProgress(QUrl url, Progress progress) {
    GatedPicture picture =
        co_await decodePictureOffThread(co_await _fetch(url, std::move(progress), false));
    if (picture.image.isNull())
        throw ImageLoadError(
            picture.reason.toStdString() + ": " + url.toDisplayString().toStdString(),
            picture.verdict == PictureVerdict::cancelled ? ImageLoadError::Kind::passing
                                                         : ImageLoadError::Kind::broken);
    co_return picture.image;
}

QCoro::Task<QByteArray> NetworkImageCache::loadData(QUrl url) {
    co_return co_await _fetch(std::move(url), {}, false);
}

QCoro::Task<> NetworkImageCache::prefetch(QUrl url) {
    (void)co_await _fetch(std::move(url), {}, true);
}

QCoro::Task<QByteArray> NetworkImageCache::_fetch(QUrl url, Progress progress, bool warmUp) {
    using Kind = ImageLoadError::Kind;
    if (!acceptsRemote(url))
        throw ImageLoadError("Not an address pictures are loaded from", Kind::broken);
    QNetworkRequest request(url);
    // A connection that comes free takes a picture being shown before a
    // warm-up (Qt's HTTP/1 queue holds normal and low priority as one).
    request.setPriority(warmUp ? QNetworkRequest::LowPriority : QNetworkRequest::HighPriority);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Each hop of a redirect must be an address pictures are loaded from too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // The manager owns its replies; it may go first when the cache is torn down.
    QPointer<QNetworkReply> reply = _network->get(request);
    if (progress) QObject::connect(reply.data(), &QNetworkReply::downloadProgress, progress);
    auto refusedHop = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [hop = reply.data(), refusedHop](const QUrl& target) {
                         if (accepts(hop->url().resolved(target))) {
                             emit hop->redirectAllowed();
                             return;
                         }
                         *refusedHop = true;
                         hop->abort();
                     });
    // Past the picture gate's bound the bytes would be refused unread: the
    // download stops there rather than holding them all first.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [hop = reply.data(), tooLarge](qint64 received, qint64 total) {
                         const qint64 bound = PictureBounds().maxBytes;
                         if (received <= bound && total <= bound) return;
                         *tooLarge = true;
                         hop->abort();
                     });
    co_await reply.data();
    if (!reply) throw ImageLoadError("The image cache was closed");
    reply->deleteLater();
    if (*refusedHop)
        throw ImageLoadError("Redirected to an address pictures are not loaded from", Kind::broken);
    if (*tooLarge) throw ImageLoadError("The picture's file is too large", Kind::broken);
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        throw ImageLoadError(reply->errorString().toStdString(),
                             refusedForGood(status) ? Kind::broken : Kind::passing);
    }
    co_return reply->readAll();
}

}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::ImageCache* vornexImageCache(
    const QString& cacheFolder) {
    return new vornex::platform::NetworkImageCache(cacheFolder);
}

// Built into the module "images" too (the base of its cache), which so needs
// nothing from App.

#include "platform/images/image_cache.h"

#include <QBuffer>

#include "platform/http/http_client.h"

namespace vornex::platform {

// accepts and storedFile, which ask the Storage, live with ModuleImageCache:
// the module fetches network pictures only.
bool ImageCache::acceptsRemote(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

QCoro::Task<QByteArray> ImageCache::loadData(QUrl url) {
    const QImage image = co_await load(std::move(url));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    co_return data;
}

QCoro::Task<> ImageCache::prefetch(QUrl url) {
    (void)co_await loadData(std::move(url));
}

QCoro::Task<QImage> ImageCache::loadWithProgress(QUrl url, Progress) {
    co_return co_await load(std::move(url));
}

}  // namespace vornex::platform

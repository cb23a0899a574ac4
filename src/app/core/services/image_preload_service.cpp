#include "core/services/image_preload_service.h"

#include <QUrl>
#include <vector>

#include "platform/images/image_cache.h"

namespace vornex {
namespace {

constexpr qsizetype batchSize = 20;

QCoro::Task<> settle(platform::ImageCache& cache, QUrl url) {
    try {
        co_await cache.load(std::move(url));
    } catch (...) {
        // One picture that will not load must not hold up the others.
    }
}

}  // namespace

QCoro::Task<> ImagePreloadService::preloadImageUrls(const QWidget* context, QStringList urls) {
    return preloadImageUrls(context, std::move(urls), platform::ImageCache::shared());
}

QCoro::Task<> ImagePreloadService::preloadImageUrls(const QWidget*, QStringList urls,
                                                    platform::ImageCache& cache) {
    urls.removeAll(QString());
    for (qsizetype start = 0; start < urls.size(); start += batchSize) {
        std::vector<QCoro::Task<>> batch;
        for (qsizetype i = start; i < std::min(start + batchSize, urls.size()); ++i) {
            const QUrl url(urls[i]);
            batch.push_back(settle(cache, url));
        }
        for (const auto& load : batch) co_await load;
    }
}

}  // namespace vornex

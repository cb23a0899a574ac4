#include "core/services/image_preload_service.h"

#include <QUrl>
#include <vector>

#include "data/models/pactora_group.h"
#include "platform/images/image_cache.h"

namespace vornex {
namespace {

constexpr qsizetype batchSize = 20;

// The bytes only: a picture is decoded when it is shown, and a warm-up never
// holds the decoding threads that the pictures on screen wait for.
QCoro::Task<> settle(platform::ImageCache& cache, QUrl url) {
    try {
        co_await cache.prefetch(std::move(url));
    } catch (...) {
        // One picture that will not load must not hold up the others.
    }
}

}  // namespace

QCoro::Task<> ImagePreloadService::preloadPactoraImages(const QWidget* context,
                                                        QList<PactoraGroup> deals) {
    return preloadPactoraImages(context, std::move(deals), platform::ImageCache::shared());
}

QCoro::Task<> ImagePreloadService::preloadPactoraImages(const QWidget*, QList<PactoraGroup> deals,
                                                        platform::ImageCache& cache) {
    QList<QUrl> pictures;
    for (const PactoraGroup& deal : deals) {
        if (!deal.productImageUrl.isEmpty()) pictures << QUrl(deal.productImageUrl);
    }
    for (qsizetype start = 0; start < pictures.size(); start += batchSize) {
        std::vector<QCoro::Task<>> batch;
        for (qsizetype i = start; i < std::min(start + batchSize, pictures.size()); ++i) {
            const QUrl& url = pictures[i];
            batch.push_back(settle(cache, url));
        }
        for (const auto& load : batch) co_await load;
    }
}

}  // namespace vornex

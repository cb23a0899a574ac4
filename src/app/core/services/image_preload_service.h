#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>

class QWidget;

namespace vornex {

namespace platform {
class ImageCache;
}

// Warms the image cache with the product pictures of the user's deals.
class ImagePreloadService {
public:
    // Loads the pictures in batches of 20: every picture of a batch loads at
    // once, and the next batch starts when all of them have finished. A
    // picture that fails is skipped; preloading itself never fails.
    static QCoro::Task<> preloadImageUrls(const QWidget* context, QStringList urls);
    static QCoro::Task<> preloadImageUrls(const QWidget* context, QStringList urls,
                                          platform::ImageCache& cache);
};

}  // namespace vornex

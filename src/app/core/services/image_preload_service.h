#pragma once

#include <qcoro/qcorotask.h>
#include <QList>

class QWidget;

namespace vornex {

struct PactoraGroup;
namespace platform {
class ImageCache;
}

// Warms the image cache with the product pictures of the user's deals: their
// bytes are fetched into it, not decoded.
class ImagePreloadService {
public:
    // Loads the pictures in batches of 20: every picture of a batch loads at
    // once, and the next batch starts when all of them have finished. Deals
    // without a picture are skipped, a picture that fails is given up, and
    // preloading itself never fails.
    static QCoro::Task<> preloadPactoraImages(const QWidget* context, QList<PactoraGroup> deals);
    static QCoro::Task<> preloadPactoraImages(const QWidget* context, QList<PactoraGroup> deals,
                                              platform::ImageCache& cache);
};

}  // namespace vornex

#pragma once

#include "platform/images/image_cache.h"

namespace vornex::gallery {

// For the memory caches of scenes, which never reach the network: every
// fetch fails at once.
class NoNetwork final : public platform::ImageCache {
public:
    QCoro::Task<QImage> load(QUrl) override {
        throw platform::ImageLoadError("The gallery loads nothing");
        co_return QImage();
    }
};

}  // namespace vornex::gallery

#include "features/newsfeed/widgets/newsfeed_pictures.h"

#include "core/widgets/app_image.h"

namespace vornex {

NewsfeedPictures::NewsfeedPictures(QObject* receiver, std::function<void()> arrived)
    : _receiver(receiver), _arrived(std::move(arrived)) {}

NewsfeedPictures::Picture NewsfeedPictures::get(const QString& source, QSize target, qreal dpr) {
    const auto request = AppImageRequest::of(source, target, dpr);
    if (!request) return {};
    if (_failed.contains(request->key)) return {Status::failed, {}};
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (std::optional<QImage> hit = cache.find(request->key)) return {Status::loaded, *hit};
    if (_receiver) {
        cache.request(*request, _receiver, [this](const QString& key, const QImage& image) {
            if (image.isNull()) _failed.insert(key);
            if (_arrived) _arrived();
        });
    }
    return {Status::loading, {}};
}

}  // namespace vornex

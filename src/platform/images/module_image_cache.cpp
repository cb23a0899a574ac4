#include <QDir>
#include <QStandardPaths>
#include <exception>

#include "platform/images/image_cache.h"
#include "platform/modules/platform_module.h"

namespace vornex::platform {

ModuleImageCache::ModuleImageCache(QByteArray module, QString cacheFolder)
    : _module(std::move(module)), _cacheFolder(std::move(cacheFolder)) {}

ModuleImageCache::~ModuleImageCache() = default;

ImageCache& ModuleImageCache::_cache() {
    if (!_loaded) {
        try {
            using Create = ImageCache* (*)(const QString&);
            const auto create =
                reinterpret_cast<Create>(moduleFunction(_module.constData(), "vornexImageCache"));
            _loaded.reset(create(_cacheFolder));
        } catch (const std::exception& e) {
            throw ImageLoadError(std::string("Image cache could not start: ") + e.what());
        }
    }
    return *_loaded;
}

QCoro::Task<QImage> ModuleImageCache::load(QUrl url) {
    co_return co_await _cache().load(std::move(url));
}

QCoro::Task<QByteArray> ModuleImageCache::loadData(QUrl url) {
    co_return co_await _cache().loadData(std::move(url));
}

ImageCache& ImageCache::shared() {
    // Never destroyed: images may still load while the process ends.
    static auto* cache = new ModuleImageCache(
        "images", QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                      .filePath(QStringLiteral("images")));
    return *cache;
}

}  // namespace vornex::platform

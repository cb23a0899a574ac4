#include "platform/video/video_thumbnailer.h"

#include <exception>
#include <memory>

#include "platform/modules/platform_module.h"

namespace vornex::platform {

namespace {

// Qt Multimedia's thumbnailer, from the module "video" once the first
// thumbnail is asked for.
class LoadedVideoThumbnailer final : public VideoThumbnailer {
public:
    QCoro::Task<QByteArray> thumbnail(QString path) override {
        co_return co_await loaded().thumbnail(std::move(path));
    }

private:
    VideoThumbnailer& loaded() {
        if (!_loaded) {
            try {
                using Create = VideoThumbnailer* (*)(qint64);
                const auto create =
                    reinterpret_cast<Create>(moduleFunction("video", "vornexVideoThumbnailer"));
                _loaded.reset(create(MultimediaVideoThumbnailer::defaultLimit.count()));
            } catch (const std::exception& e) {
                throw VideoThumbnailError(std::string("No video decoder: ") + e.what());
            }
        }
        return *_loaded;
    }

    std::unique_ptr<VideoThumbnailer> _loaded;
};

}  // namespace

VideoThumbnailer& VideoThumbnailer::system() {
    // Never destroyed: a thumbnail may still be decoding while the process ends.
    static auto* thumbnailer = new LoadedVideoThumbnailer;
    return *thumbnailer;
}

}  // namespace vornex::platform

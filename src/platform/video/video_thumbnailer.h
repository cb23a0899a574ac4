#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <chrono>
#include <stdexcept>

namespace vornex::platform {

class VideoThumbnailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes the still picture that stands for a video.
class VideoThumbnailer {
public:
    virtual ~VideoThumbnailer() = default;

    // The first frame of the local video file, full size, as PNG bytes. Fails
    // with VideoThumbnailError when the file gives no frame.
    virtual QCoro::Task<QByteArray> thumbnail(QString path) = 0;

    // The desktop's thumbnailer, shared by the whole process.
    static VideoThumbnailer& system();
};

// Decodes with Qt Multimedia. A file that brings no frame within the limit
// fails, so a stream that never starts cannot hold its caller for ever. Lives
// in the module "video" (platform/modules), which system() loads on first use.
class MultimediaVideoThumbnailer final : public VideoThumbnailer {
public:
    static constexpr std::chrono::milliseconds defaultLimit = std::chrono::seconds(15);

    explicit MultimediaVideoThumbnailer(std::chrono::milliseconds limit = defaultLimit)
        : _limit(limit) {}

    QCoro::Task<QByteArray> thumbnail(QString path) override;

private:
    std::chrono::milliseconds _limit;
};

}  // namespace vornex::platform

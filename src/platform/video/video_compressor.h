#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "platform/async/clock.h"
#include "platform/async/completer.h"

namespace vornex::platform {

class VideoCompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class VideoQuality { medium = 2 };

struct VideoCompression {
    VideoQuality quality = VideoQuality::medium;
    int frameRate = 30;
};

// Shrinks a video before it is sent. One video at a time; the source file is
// never changed or removed.
class VideoCompressor {
public:
    VideoCompressor() = default;
    virtual ~VideoCompressor() = default;
    VideoCompressor(const VideoCompressor&) = delete;
    VideoCompressor& operator=(const VideoCompressor&) = delete;

    // The compressed copy, in the temporary folder, or none when the compressor
    // makes none. Fails with VideoCompressionError while another video is being
    // compressed.
    QCoro::Task<std::optional<QString>> compressVideo(QString path, VideoCompression options = {});
    bool isCompressing() const { return _compressing; }
    // Stops the running compression, which then gives none.
    void cancelCompression();

    // The desktop's compressor, shared by the whole process.
    static VideoCompressor& system();

protected:
    virtual QCoro::Task<std::optional<QString>> compress(QString path,
                                                         VideoCompression options) = 0;
    virtual void cancel() = 0;

private:
    bool _compressing = false;
};

// Runs ffmpeg as a child process: H.264 and AAC in MP4, the longest side at
// most 1280 pixels, the options' frame rate and x264 preset. A missing
// program, a failed run, a time-out or a cancellation give none, and leave no
// partial file behind.
class FfmpegVideoCompressor final : public VideoCompressor {
public:
    struct Options {
        QString program = QStringLiteral("ffmpeg");  // a name on the PATH or a path
        std::chrono::milliseconds limit = std::chrono::minutes(5);
        QString outputFolder;  // the temporary folder when empty
    };

    explicit FfmpegVideoCompressor(Clock& clock = Clock::system());
    FfmpegVideoCompressor(Clock& clock, Options options);
    ~FfmpegVideoCompressor() override;

    static constexpr int maxSide = 1280;

protected:
    QCoro::Task<std::optional<QString>> compress(QString path, VideoCompression options) override;
    void cancel() override;

private:
    Clock& _clock;
    Options _options;
    std::optional<Completer<bool>> _running;  // completed false to stop the run
    QPointer<QProcess> _process;
    QString _target;  // the running child's output file
};

}  // namespace vornex::platform

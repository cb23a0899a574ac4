/*
 * Decodes the first frame of a local video file and returns it as PNG bytes. Each call runs its
 * own player and waits on one Completer, which a frame, a player error, invalid media, the end of
 * the file or the deadline can settle. The player is then stopped before the image is encoded or
 * the error rethrown. A shared set tracks the running players, and whichever side takes a player
 * out of it, the finished call or the shutdown, deletes it.
 */
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <exception>
#include <utility>

#include "platform/async/completer.h"
#include "platform/async/worker_shutdown.h"
#include "platform/video/video_thumbnailer.h"

namespace vornex::platform {

namespace {

// The signal handlers cannot throw into the waiting coroutine, so they pass the error through the
// Completer, and co_await throws it there.
std::exception_ptr failure(const QString& text) {
    return std::make_exception_ptr(VideoThumbnailError(text.toStdString()));
}

// The players of the thumbnails under way, on the main thread: deleted when
// the application ends, so their decoding threads stop before Qt Multimedia's
// do.
QSet<QMediaPlayer*>& playersUnderWay() {
    // The initializer of a static runs once, so the shutdown hook is registered a single time, on
    // first use.
    static auto* players = [] {
        auto* set = new QSet<QMediaPlayer*>;
        // The set is emptied before the players are deleted, so a guard that runs later finds its
        // player gone and does not delete it again.
        runAtShutdown([set] { qDeleteAll(std::exchange(*set, {})); });
        return set;
    }();
    return *players;
}

}  // namespace

QCoro::Task<QByteArray> MultimediaVideoThumbnailer::thumbnail(QString path) {
    if (!QFileInfo(path).isFile())
        throw VideoThumbnailError(("No such file: " + path).toStdString());

    // No audio output is attached, so nothing is heard while the first frame decodes.
    QMediaPlayer* player = new QMediaPlayer;
    playersUnderWay().insert(player);
    // Covers every way out of the coroutine, exceptions included.
    const auto release = qScopeGuard([player] {
        if (playersUnderWay().remove(player)) delete player;
    });
    auto* sink = new QVideoSink(player);
    player->setVideoSink(sink);

    Completer<QImage> firstFrame;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, player,
                     [firstFrame](const QVideoFrame& frame) mutable {
                         if (!frame.isValid()) return;
                         QImage image = frame.toImage();
                         // A frame that cannot be converted is passed over, leaving the next one
                         // to settle the result.
                         if (!image.isNull()) firstFrame.complete(std::move(image));
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [firstFrame](QMediaPlayer::Error, const QString& text) mutable {
                         firstFrame.completeError(failure(text));
                     });
    QObject::connect(
        player, &QMediaPlayer::mediaStatusChanged, player,
        [firstFrame](QMediaPlayer::MediaStatus status) mutable {
            if (status == QMediaPlayer::InvalidMedia)
                firstFrame.completeError(failure(QStringLiteral("Not a video")));
            // Without this, a file that plays through without a picture would hold the caller
            // until the deadline: with the default 15 seconds, a 3-second file would wait some 12
            // seconds longer.
            if (status == QMediaPlayer::EndOfMedia)
                firstFrame.completeError(failure(QStringLiteral("The video has no frame")));
        });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, player, [firstFrame]() mutable {
        firstFrame.completeError(failure(QStringLiteral("No frame in time")));
    });
    // Started before the source is set, so the time spent opening the file counts towards the
    // limit.
    deadline.start(_limit);

    player->setSource(QUrl::fromLocalFile(path));
    player->play();

    std::exception_ptr error;
    QImage image;
    auto frame = firstFrame.future();
    try {
        image = co_await std::move(frame);
    } catch (...) {
        // Kept rather than thrown on at once, so that success and failure both pass through
        // stop().
        error = std::current_exception();
    }
    player->stop();
    if (error) std::rethrow_exception(error);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw VideoThumbnailError("The frame could not be encoded");
    co_return bytes;
}

}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::VideoThumbnailer* vornexVideoThumbnailer(
    qint64 limitMs) {
    // The limit crosses the module boundary as a plain count of milliseconds: 15000 stands for the
    // default 15 seconds.
    return new vornex::platform::MultimediaVideoThumbnailer(std::chrono::milliseconds(limitMs));
}

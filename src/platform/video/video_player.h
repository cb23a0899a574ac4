#pragma once

#include <qcoro/qcorotask.h>
#include <QImage>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vornex::platform {

class VideoPlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One video played from its address: prepared once, then played and paused.
// Its frames arrive as pictures, which the page draws. Deleting it stops the
// playback and frees the decoder.
class VideoPlayer : public QObject {
    Q_OBJECT

public:
    ~VideoPlayer() override = default;

    // Ends when the video is ready to play (its size known); fails with
    // VideoPlayerError when it cannot be loaded or decoded.
    virtual QCoro::Task<> initialize() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // The video's own size; empty until it is ready.
    virtual QSize videoSize() const = 0;
    // The frame to show now; null before the first.
    virtual QImage currentFrame() const = 0;
    // Called on every new frame and every start or stop of the playback.
    virtual void setOnChange(std::function<void()> onChange) = 0;
};

// Makes the players; the channel "video_player".
class VideoPlayers {
public:
    virtual ~VideoPlayers() = default;

    virtual std::unique_ptr<VideoPlayer> create(const QUrl& url) = 0;

    // Qt Multimedia's players, from the module "video" once the first video
    // is played. When the module cannot be loaded, the player's initialize
    // fails.
    static VideoPlayers& system();
};

}  // namespace vornex::platform

/*
 * Plays one video through QMediaPlayer and keeps its latest frame as an image. The constructor
 * starts the loading; once the media is loaded, a brief play and pause brings out a first frame,
 * which completes _ready and so ends initialize(). A failure before that makes initialize() throw
 * instead. Later frames and playback changes reach the page through the callback given to
 * setOnChange.
 */
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

#include "platform/async/completer.h"
#include "platform/video/video_player.h"

namespace vornex::platform {

namespace {

// Qt Multimedia's player drawing into a sink; the sound goes to the default output.
class MultimediaVideoPlayer final : public VideoPlayer {
public:
    explicit MultimediaVideoPlayer(const QUrl& url)
        : _owner(std::make_unique<QObject>()),
          _player(new QMediaPlayer(_owner.get())),
          _sink(new QVideoSink(_owner.get())) {
        _player->setVideoSink(_sink);
        _player->setAudioOutput(new QAudioOutput(_player));
        QObject::connect(_sink, &QVideoSink::videoFrameChanged, _owner.get(),
                         [this](const QVideoFrame& frame) {
                             // An invalid frame carries no picture; leaving here keeps the last
                             // good one in _frame.
                             if (!frame.isValid()) return;
                             _frame = frame.toImage();
                             // A null image does not count as ready, so videoSize() is not empty
                             // when initialize() returns.
                             if (!_ready.isCompleted() && !_frame.isNull()) _ready.complete();
                             if (_onChange) _onChange();
                         });
        // A broken file can be reported both here and as InvalidMedia below; the first report
        // settles _ready, and the check makes the second a no-op.
        QObject::connect(_player, &QMediaPlayer::errorOccurred, _owner.get(),
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (!_ready.isCompleted())
                                 _ready.completeError(
                                     std::make_exception_ptr(VideoPlayerError(text.toStdString())));
                         });
        QObject::connect(
            _player, &QMediaPlayer::mediaStatusChanged, _owner.get(),
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia && !_ready.isCompleted())
                    _ready.completeError(std::make_exception_ptr(VideoPlayerError("Not a video")));
                // Once _ready is settled this is skipped, so a later LoadedMedia cannot pause a
                // video already in use.
                if (status == QMediaPlayer::LoadedMedia && !_ready.isCompleted()) {
                    // Show the first frame without starting the sound.
                    _player->play();
                    _player->pause();
                }
            });
        QObject::connect(_player, &QMediaPlayer::playbackStateChanged, _owner.get(), [this] {
            if (_onChange) _onChange();
        });
        // Comes after the connections, so no signal of the loading is missed.
        _player->setSource(url);
    }
    ~MultimediaVideoPlayer() override {
        // Stopping changes the playback state, which would otherwise call back into a page that is
        // letting go of this player.
        _onChange = nullptr;
        _player->stop();
    }

    QCoro::Task<> initialize() override { co_await _ready.future(); }
    void play() override { _player->play(); }
    void pause() override { _player->pause(); }
    bool isPlaying() const override {
        return _player->playbackState() == QMediaPlayer::PlayingState;
    }
    QSize videoSize() const override { return _frame.size(); }
    QImage currentFrame() const override { return _frame; }
    void setOnChange(std::function<void()> onChange) override { _onChange = std::move(onChange); }

private:
    std::unique_ptr<QObject> _owner;  // first made, last gone: takes the player down
    QMediaPlayer* _player;
    QVideoSink* _sink;
    QImage _frame;
    Completer<> _ready;
    std::function<void()> _onChange;
};

}  // namespace

}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::VideoPlayer* vornexVideoPlayer(const QUrl& url) {
    // The caller owns the result; ModuleVideoPlayers puts it in a unique_ptr.
    return new vornex::platform::MultimediaVideoPlayer(url);
}

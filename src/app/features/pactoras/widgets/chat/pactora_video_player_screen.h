#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "platform/video/video_player.h"

namespace vornex {

// One deal-chat video full screen on black: a black bar with the back
// button, the loader until the video is ready, then the video at its own
// aspect ratio playing at once, and a round button (or Space) that pauses and
// plays it. A video that cannot be played says so and offers no button.
// Closing the page stops and frees the player. Only web addresses and the
// Storage's own files are played.
class PactoraVideoPlayerScreen : public QWidget {
    Q_OBJECT

public:
    // `players` makes the player: the desktop's when null.
    explicit PactoraVideoPlayerScreen(QString videoUrl, platform::VideoPlayers* players = nullptr,
                                      QWidget* parent = nullptr);
    ~PactoraVideoPlayerScreen() override;

    QString videoUrl() const { return _videoUrl; }
    bool isInitialized() const { return _isInitialized; }
    std::optional<QString> errorText() const { return _errorText; }
    // The floating button: shown once ready, pause while playing.
    bool showsButton() const { return _isInitialized && !_errorText; }
    bool showsPause() const;
    QRectF buttonRect() const;
    QRectF backButtonRect() const;
    // Pauses a playing video and plays a paused one.
    void togglePlayback();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> _initialize();
    QRectF _body() const;

    QString _videoUrl;
    std::unique_ptr<platform::VideoPlayer> _controller;
    bool _isInitialized = false;
    std::optional<QString> _errorText;
};

}  // namespace vornex

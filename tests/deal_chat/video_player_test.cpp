/*
 * Checks the video page's life from loading to playing, failing or being closed early. The fake
 * HeldPlayers hands out players that share a record with the test: the test completes the record's
 * ready to let loading end, and reads playing and freed to see what the page did. After such a
 * completion events are processed before the page is examined. The last test uses the real player
 * and looks at which libraries it loads.
 */
#include <gtest/gtest.h>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "features/pactoras/widgets/chat/pactora_video_player_screen.h"
#include "platform/async/completer.h"
#include "support/loaded_libraries.h"

using namespace vornex;

namespace {

// Players that get ready or fail when the test says; what became of each
// stays readable after the page let it go.
class HeldPlayers final : public platform::VideoPlayers {
public:
    // Held by both the player and the test, so it can be read after the player is destroyed.
    struct Record {
        Completer<> ready;
        bool playing = false;
        bool freed = false;
    };
    // In order of creation; an empty list means the page never asked for a player.
    std::vector<std::shared_ptr<Record>> made;

    std::unique_ptr<platform::VideoPlayer> create(const QUrl&) override {
        auto record = std::make_shared<Record>();
        made.push_back(record);
        return std::make_unique<Player>(record);
    }

private:
    class Player final : public platform::VideoPlayer {
    public:
        explicit Player(std::shared_ptr<Record> record) : _record(std::move(record)) {}
        // Leaves its last word in the record: a player that is gone no longer plays.
        ~Player() override {
            _record->playing = false;
            _record->freed = true;
        }
        // Waits until the test completes ready; an error given there is thrown into the page's own
        // waiting.
        QCoro::Task<> initialize() override { co_await _record->ready.future(); }
        void play() override { _record->playing = true; }
        void pause() override { _record->playing = false; }
        bool isPlaying() const override { return _record->playing; }
        QSize videoSize() const override { return {160, 90}; }
        // Has the size that videoSize() reports, so the two agree.
        QImage currentFrame() const override {
            QImage frame(160, 90, QImage::Format_RGB32);
            frame.fill(Qt::darkGreen);
            return frame;
        }
        void setOnChange(std::function<void()>) override {}

    private:
        std::shared_ptr<Record> _record;
    };
};

const QString video = QStringLiteral("https://cdn.example/clip.mp4");

TEST(VideoPlayerScreen, PlaysAtOnceWhenReadyAndTogglesWithTheButtonAndSpace) {
    HeldPlayers players;
    PactoraVideoPlayerScreen screen(video, &players);
    // Gives the page real measures, so that buttonRect() is a place that can be clicked.
    screen.resize(640, 480);
    screen.show();
    ASSERT_EQ(players.made.size(), 1u);
    // While loading there is nothing to play or pause yet.
    EXPECT_FALSE(screen.showsButton());
    players.made[0]->ready.complete();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.isInitialized());
    // Starts without a click, as the page calls play() once loading ends.
    EXPECT_TRUE(players.made[0]->playing);
    EXPECT_TRUE(screen.showsPause());
    QTest::mouseClick(&screen, Qt::LeftButton, {}, screen.buttonRect().center().toPoint());
    EXPECT_FALSE(players.made[0]->playing);
    // A paused video keeps its button, now offering to play.
    EXPECT_TRUE(screen.showsButton());
    EXPECT_FALSE(screen.showsPause());
    QTest::keyClick(&screen, Qt::Key_Space);
    EXPECT_TRUE(screen.showsPause());
}

TEST(VideoPlayerScreen, AFailureSaysSoWithoutAButton) {
    HeldPlayers players;
    PactoraVideoPlayerScreen screen(video, &players);
    // Reaches the page as an exception from initialize(), not as a returned value.
    players.made[0]->ready.completeError(
        std::make_exception_ptr(platform::VideoPlayerError("codec missing")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.errorText().has_value());
    EXPECT_FALSE(screen.showsButton());
    EXPECT_FALSE(players.made[0]->playing);
}

TEST(VideoPlayerScreen, ClosingWhileLoadingFreesThePlayerAndALateReadinessChangesNothing) {
    HeldPlayers players;
    auto screen = std::make_unique<PactoraVideoPlayerScreen>(video, &players);
    ASSERT_EQ(players.made.size(), 1u);
    // A copy of its own keeps the record independent of the page.
    std::shared_ptr<HeldPlayers::Record> record = players.made[0];
    // Destroying the page must destroy its player too, even though initialize() is still waiting.
    screen.reset();
    EXPECT_TRUE(record->freed);
    record->ready.complete();
    QCoreApplication::processEvents();
    // A late call to play() would have set this to true again.
    EXPECT_FALSE(record->playing);
}

TEST(VideoPlayerScreen, OnlyWebAddressesArePlayed) {
    // Covers a file address, a bare path and two other schemes. Each must show an error without a
    // player being made.
    for (const QString url : {"file:///usr/bin/xterm", "/home/u/clip.mp4", "ftp://x.example/a",
                              "rtsp://cam.example/live"}) {
        SCOPED_TRACE(url.toStdString());
        HeldPlayers players;
        PactoraVideoPlayerScreen screen(url, &players);
        EXPECT_TRUE(players.made.empty());
        EXPECT_TRUE(screen.errorText().has_value());
        EXPECT_FALSE(screen.showsButton());
    }
}

// Qt Multimedia comes with the first video played, not with the app.
TEST(VideoPlayerScreen, TheDesktopsPlayerBringsQtMultimediaOnlyWhenPlaying) {
    // If an earlier test already brought the library in, finding it loaded would prove nothing
    // about this page.
    if (test::loaded("libQt6Multimedia")) GTEST_SKIP() << "loaded earlier in this process";
    // Nothing listens there: the player fails at once.
    PactoraVideoPlayerScreen screen(QStringLiteral("http://127.0.0.1:9/clip.mp4"));
    // With no players passed, the page uses the desktop's own, which arrives as a library together
    // with Qt Multimedia.
    EXPECT_TRUE(test::loaded("libvornex_video"));
    EXPECT_TRUE(test::loaded("libQt6Multimedia"));
}

}  // namespace

/*
 * Hands out video players made by a function looked up by name in the module "video". When that
 * throws, the caller still gets a player, one whose initialize() fails with the reason, so a
 * missing module and an unplayable video are handled in the same place.
 */
#include "platform/video/video_player.h"

#include <exception>

#include "platform/modules/platform_module.h"

namespace vornex::platform {

namespace {

// Stands for a player the module could not give: it fails to prepare.
class MissingPlayer final : public VideoPlayer {
public:
    explicit MissingPlayer(std::string reason) : _reason(std::move(reason)) {}

    QCoro::Task<> initialize() override {
        throw VideoPlayerError("No video player: " + _reason);
        // Never reached, but it makes this function a coroutine: the error is kept in the task and
        // thrown when that is awaited, not by the call itself.
        co_return;
    }
    void play() override {}
    void pause() override {}
    bool isPlaying() const override { return false; }
    QSize videoSize() const override { return {}; }
    QImage currentFrame() const override { return {}; }
    void setOnChange(std::function<void()>) override {}

private:
    std::string _reason;
};

class ModuleVideoPlayers final : public VideoPlayers {
public:
    std::unique_ptr<VideoPlayer> create(const QUrl& url) override {
        try {
            using Create = VideoPlayer* (*)(const QUrl&);
            // The cast is unchecked, so Create must match the signature of the exported function.
            const auto create =
                reinterpret_cast<Create>(moduleFunction("video", "vornexVideoPlayer"));
            return std::unique_ptr<VideoPlayer>(create(url));
        } catch (const std::exception& e) {
            return std::make_unique<MissingPlayer>(e.what());
        }
    }
};

}  // namespace

VideoPlayers& VideoPlayers::system() {
    static auto* players = new ModuleVideoPlayers;
    return *players;
}

}  // namespace vornex::platform

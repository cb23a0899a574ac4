#pragma once

#include <QStringList>
#include <optional>

#include "core/services/platform_image_picker.h"
#include "platform/async/next_turn.h"
#include "platform/video/video_compressor.h"

namespace vornex::test {

// Answers what the test sets; counts its calls.
class FakeImagePicker final : public platform::ImagePicker {
public:
    QStringList images;
    std::optional<QString> video;
    std::optional<QString> failure;
    int calls = 0;
    platform::ImagePickerLimits asked;

    QCoro::Task<std::optional<QString>> pickImage(platform::ImageSource source,
                                                  platform::ImagePickerLimits limits) override {
        ++calls;
        asked = limits;
        if (source == platform::ImageSource::camera)
            throw platform::ImagePickerError("This platform offers no camera source");
        co_return images.isEmpty() ? std::nullopt : std::optional<QString>(images.first());
    }
    QCoro::Task<QStringList> pickMultiImage(platform::ImagePickerLimits limits) override {
        ++calls;
        asked = limits;
        if (failure) throw platform::ImagePickerError(failure->toStdString());
        co_return images;
    }
    QCoro::Task<std::optional<QString>> pickVideo() override {
        ++calls;
        co_return video;
    }
};

// A compressor that keeps a video's upload going while `hold` is set.
class HeldVideoCompressor final : public platform::VideoCompressor {
public:
    bool hold = false;

protected:
    QCoro::Task<std::optional<QString>> compress(QString, platform::VideoCompression) override {
        while (hold) co_await nextTurn();
        co_return std::nullopt;
    }
    void cancel() override {}
};

}  // namespace vornex::test

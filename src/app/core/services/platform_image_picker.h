#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/images/image_picker.h"

namespace vornex {

// The one entry through which the app asks the platform for images and videos.
// Limits go to the platform unchanged; cancelling gives nothing or an empty
// list, and the platform's failures reach the caller as they are.
class PlatformImagePicker {
public:
    using ImageSource = platform::ImageSource;
    using Limits = platform::ImagePickerLimits;

    explicit PlatformImagePicker(platform::ImagePicker& picker) : _picker(picker) {}

    static PlatformImagePicker& instance();

    QCoro::Task<std::optional<QString>> pickImage(ImageSource source, Limits limits = {});
    QCoro::Task<QStringList> pickMultiImage(Limits limits = {});
    QCoro::Task<std::optional<QString>> pickVideo();

private:
    platform::ImagePicker& _picker;
};

}  // namespace vornex

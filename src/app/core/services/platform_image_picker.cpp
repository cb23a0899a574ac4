#include "core/services/platform_image_picker.h"

namespace vornex {

PlatformImagePicker& PlatformImagePicker::instance() {
    static PlatformImagePicker picker(platform::ImagePicker::system());
    return picker;
}

QCoro::Task<std::optional<QString>> PlatformImagePicker::pickImage(ImageSource source,
                                                                   Limits limits) {
    return _picker.pickImage(source, limits);
}

QCoro::Task<QStringList> PlatformImagePicker::pickMultiImage(Limits limits) {
    return _picker.pickMultiImage(limits);
}

QCoro::Task<std::optional<QString>> PlatformImagePicker::pickVideo() {
    return _picker.pickVideo();
}

}  // namespace vornex

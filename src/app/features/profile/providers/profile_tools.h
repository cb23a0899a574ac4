#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

#include "core/services/platform_image_picker.h"
#include "platform/state/provider.h"

namespace vornex {

namespace platform {
class UrlLauncher;
}

// What the profile screens reach outside the app with: the image picker, the
// compression of a new photo, the launcher of social addresses and the
// public web address named under the photo sheet. Tests put fakes behind it.
struct ProfileTools {
    std::function<QCoro::Task<std::optional<QString>>(PlatformImagePicker::ImageSource source,
                                                      PlatformImagePicker::Limits limits)>
        pickImage;
    // The compressed copy, or the file itself when it cannot be compressed.
    std::function<QCoro::Task<QString>(QString file)> compressImage;
    platform::UrlLauncher* launcher = nullptr;
    QString publicWebUrl;

    // The platform's picker, the storage service, the system's launcher and
    // the configured address.
    static ProfileTools system();
};

inline const Provider<ProfileTools> profileToolsProvider([](Ref&) {
    return ProfileTools::system();
});

}  // namespace vornex

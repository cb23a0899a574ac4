/*
 * Binds the profile screens' outside calls to the app's shared services. The two lambdas look
 * their service up at each call, while the launcher pointer and the web address are taken once,
 * when system() runs.
 */
#include "features/profile/providers/profile_tools.h"

#include "core/config/app_config.h"
#include "core/services/storage_service.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

ProfileTools ProfileTools::system() {
    return {
        .pickImage =
            [](PlatformImagePicker::ImageSource source, PlatformImagePicker::Limits limits) {
                return PlatformImagePicker::instance().pickImage(source, limits);
            },
        .compressImage =
            [](QString file) {
                return StorageService::instance().compressImageForProfile(std::move(file));
            },
        .launcher = &platform::UrlLauncher::system(),
        .publicWebUrl = AppConfig::instance().publicWebUrl,
    };
}

}  // namespace vornex

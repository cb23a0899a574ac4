/*
 * Holds the channel names that plug-ins answer to and the order in which their kinds are
 * registered. A plug-in returns one of these names from channel(), and the registry finds it by
 * comparing that text with the requested name. The names are plain ASCII literals, which the
 * plug-ins turn into QString with fromLatin1. A new kind needs both a constant and an entry in the
 * order list, as neither follows from the other.
 */
#pragma once

#include <QString>
#include <array>

namespace vornex::platform::channels {

// Lookup compares whole names, case included: a name that differs in one letter finds no plug-in,
// and the call answers NotImplemented.
inline constexpr auto appLinks = "vornex.platform/app_links";
inline constexpr auto firestore = "vornex.platform/cloud_firestore";
inline constexpr auto filePicker = "vornex.platform/file_picker";
inline constexpr auto fileSelector = "vornex.platform/file_selector";
inline constexpr auto firebaseAuth = "vornex.platform/firebase_auth";
inline constexpr auto firebaseCore = "vornex.platform/firebase_core";
inline constexpr auto firebaseMessaging = "vornex.platform/firebase_messaging";
inline constexpr auto firebaseStorage = "vornex.platform/firebase_storage";
inline constexpr auto imageCompress = "vornex.platform/image_compress";
inline constexpr auto webView = "vornex.platform/web_view";
inline constexpr auto localNotifications = "vornex.platform/local_notifications";
inline constexpr auto secureStorage = "vornex.platform/secure_storage";
inline constexpr auto location = "vornex.platform/location";
// Answered by HostPackageInfo, and separate from the app's own version channel below.
inline constexpr auto packageInfo = "vornex.platform/package_info";
inline constexpr auto share = "vornex.platform/share";
inline constexpr auto preferences = "vornex.platform/preferences";
inline constexpr auto sqlite = "vornex.platform/sqlite";
inline constexpr auto urlLauncher = "vornex.platform/url_launcher";
inline constexpr auto videoCompress = "vornex.platform/video_compress";
inline constexpr auto videoPlayer = "vornex.platform/video_player";

// The app's own version channel; the host does not answer it.
inline constexpr auto version = "com.halvorwick.vornex/version";

// The host registers the plug-ins in this order of kinds.
inline constexpr std::array registrationOrder{
    appLinks,
    firestore,
    filePicker,
    fileSelector,
    firebaseAuth,
    firebaseCore,
    firebaseMessaging,
    firebaseStorage,
    imageCompress,
    webView,
    localNotifications,
    secureStorage,
    location,
    packageInfo,
    share,
    preferences,
    sqlite,
    urlLauncher,
    videoCompress,
    videoPlayer,
};

}  // namespace vornex::platform::channels

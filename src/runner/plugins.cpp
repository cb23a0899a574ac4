/*
 * Fills a plug-in registry with one object for each channel that has a factory here or in the
 * caller's replacements. registerPlugins walks the channels in registrationOrder, picks a factory
 * for each and hands what it makes to the registry, while factoryFor maps a channel to its
 * built-in factory. Some plug-ins keep a reference to the registry to find others later, so the
 * registry must outlive their use of it. The application object, with its version set, must exist
 * first, because two factories read from it.
 */
#include "plugins.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "platform/app_links/desktop_app_links.h"
#include "platform/files/document_picker.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_core.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/firebase/local_firestore.h"
#include "platform/firebase/rest_firebase_auth.h"
#include "platform/location/location.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/package_info/package_info.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "platform/share/share_sheet.h"
#include "platform/web_view/web_page_view.h"

namespace vornex {

using platform::Plugin;
using platform::PluginRegistry;

namespace {

// Factories by channel, for 13 of the 20 kinds. The other seven (file
// selector, image compression, preferences, SQLite, URL launcher, video
// compression, video player) are services that the app calls directly, so
// the host registers nothing for them.
PluginFactory factoryFor(const QString& channel) {
    namespace ch = platform::channels;
    if (channel == QLatin1String(ch::appLinks))
        return [](PluginRegistry&) {
            // Reads the command line when the factory runs, which needs the application object
            // that main() makes before it registers plug-ins.
            return std::make_unique<platform::DesktopAppLinks>(QCoreApplication::arguments());
        };
    if (channel == QLatin1String(ch::firestore))
        return [](PluginRegistry&) { return std::make_unique<firestore::LocalFirestore>(); };
    if (channel == QLatin1String(ch::filePicker))
        return [](PluginRegistry&) { return std::make_unique<platform::DesktopDocumentPicker>(); };
    if (channel == QLatin1String(ch::firebaseAuth))
        return [](PluginRegistry& registry) {
            // Passes a way to look up the secure storage instead of the storage itself, so this
            // factory does not depend on that channel being registered already.
            return std::make_unique<firebase::LocalFirebaseAuth>([&registry] {
                return registry.get<platform::SecureStorage>(
                    QString::fromLatin1(ch::secureStorage));
            });
        };
    if (channel == QLatin1String(ch::firebaseCore))
        return [](PluginRegistry& registry) {
            // The persisted sign-in is current once the app is initialised,
            // whichever Authentication the app was composed with.
            auto restoreSession = [&registry]() -> QCoro::Task<> {
                const QString channel = QString::fromLatin1(ch::firebaseAuth);
                // A replacement may have put the REST version on this channel, so both types are
                // tried; if neither is found, the step ends having done nothing. The captured
                // registry is read only before a co_await: captures live in the lambda object, not
                // in the coroutine's frame, so a read after suspension would need that object to
                // be still alive.
                if (auto* local = registry.get<firebase::LocalFirebaseAuth>(channel))
                    co_await local->restoreSession();
                else if (auto* rest = registry.get<firebase::RestFirebaseAuth>(channel))
                    co_await rest->restoreSession();
            };
            return std::make_unique<firebase::LocalFirebaseCore>(
                std::vector<firebase::LocalFirebaseCore::StartupStep>{restoreSession});
        };
    if (channel == QLatin1String(ch::firebaseMessaging))
        return [](PluginRegistry&) { return std::make_unique<firebase::LocalFirebaseMessaging>(); };
    if (channel == QLatin1String(ch::firebaseStorage))
        return [](PluginRegistry&) {
            return std::make_unique<firebase::LocalFirebaseStorage>(
                firebase::LocalFirebaseStorage::defaultRootFolder());
        };
    if (channel == QLatin1String(ch::webView))
        // Cheap: the engine's module loads when the first page is made.
        return [](PluginRegistry&) { return std::make_unique<platform::WebViewPlugin>(); };
    if (channel == QLatin1String(ch::localNotifications))
        return [](PluginRegistry&) { return std::make_unique<platform::DesktopNotifications>(); };
    if (channel == QLatin1String(ch::location))
        return [](PluginRegistry&) { return std::make_unique<platform::ModuleLocation>(); };
    if (channel == QLatin1String(ch::packageInfo))
        // The version the program was given; the build number the build was.
        return [](PluginRegistry&) {
            return std::make_unique<platform::HostPackageInfo>(platform::PackageInfoData{
                QCoreApplication::applicationVersion(), QStringLiteral(VORNEX_BUILD_NUMBER)});
        };
    if (channel == QLatin1String(ch::share))
        return [](PluginRegistry&) { return std::make_unique<platform::DesktopShareSheet>(); };
    if (channel == QLatin1String(ch::secureStorage))
        return [](PluginRegistry&) { return std::make_unique<platform::KeychainSecureStorage>(); };
    // An empty function tests false in registerPlugins, which then skips the channel.
    return {};
}

}  // namespace

void registerPlugins(PluginRegistry& registry,
                     const std::map<QString, PluginFactory>& replacements) {
    // Each plug-in is registered before the next factory runs, so a factory that looks another up
    // at once finds only channels earlier in this order.
    for (const char* name : platform::channels::registrationOrder) {
        const QString channel = QString::fromLatin1(name);
        const auto replacement = replacements.find(channel);
        // A replacement wins even when its function is empty: the channel then registers nothing
        // and does not fall back to the built-in factory. Replacements under a name outside
        // registrationOrder are never looked up.
        if (auto factory =
                replacement != replacements.end() ? replacement->second : factoryFor(channel))
            registry.registerPlugin(factory(registry));
    }
}

}  // namespace vornex

#include "support/local_plugins.h"

#include <memory>

#include "platform/app_links/desktop_app_links.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_core.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/firebase/local_firestore.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/share/share_sheet.h"

namespace vornex::test {

LocalPlugins registerLocalPlugins(platform::PluginRegistry& registry, Clock& clock,
                                  const QString& storageFolder) {
    LocalPlugins plugins;
    // The pointer is taken before the move, which leaves `plugin` empty. It keeps the concrete
    // type and is valid only while the registry keeps the plug-in.
    auto add = [&registry](auto plugin) {
        auto* raw = plugin.get();
        registry.registerPlugin(std::move(plugin));
        return raw;
    };
    plugins.appLinks = add(std::make_unique<platform::DesktopAppLinks>(QStringList()));
    plugins.firestore = add(std::make_unique<firestore::LocalFirestore>(clock));
    plugins.secureStorage = add(std::make_unique<MemorySecureStoragePlugin>());
    auto* storage = plugins.secureStorage;
    plugins.auth = add(std::make_unique<firebase::LocalFirebaseAuth>(
        [storage]() -> platform::SecureStorage* { return storage; }, clock));
    auto* auth = plugins.auth;
    plugins.core = add(std::make_unique<firebase::LocalFirebaseCore>(
        std::vector<firebase::LocalFirebaseCore::StartupStep>{
            [auth]() -> QCoro::Task<> { return auth->restoreSession(); }}));
    plugins.messaging = add(std::make_unique<firebase::LocalFirebaseMessaging>());
    plugins.storage = add(std::make_unique<firebase::LocalFirebaseStorage>(storageFolder));
    // Registered only; `LocalPlugins` has no field for it.
    add(std::make_unique<platform::DesktopNotifications>());
    plugins.share = add(std::make_unique<platform::DesktopShareSheet>());
    return plugins;
}

}  // namespace vornex::test

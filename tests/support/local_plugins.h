#pragma once

#include <QString>

#include "platform/async/clock.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace vornex::firebase {
class LocalFirebaseAuth;
class LocalFirebaseCore;
class LocalFirebaseMessaging;
class LocalFirebaseStorage;
}  // namespace vornex::firebase
namespace vornex::firestore {
class LocalFirestore;
}
namespace vornex::platform {
class DesktopAppLinks;
class DesktopShareSheet;
}  // namespace vornex::platform

namespace vornex::test {

// The secure store of the tests as a plug-in: values in memory only.
class MemorySecureStoragePlugin : public platform::Plugin, public platform::InMemorySecureStorage {
public:
    QString channel() const override {
        return QString::fromLatin1(platform::channels::secureStorage);
    }
};

// The stand-in plug-ins as the host registers them, on the test's clock, with
// the secure store in memory and uploads under `storageFolder`. The registry
// owns them.
struct LocalPlugins {
    MemorySecureStoragePlugin* secureStorage = nullptr;
    firebase::LocalFirebaseAuth* auth = nullptr;
    firebase::LocalFirebaseCore* core = nullptr;
    firestore::LocalFirestore* firestore = nullptr;
    firebase::LocalFirebaseMessaging* messaging = nullptr;
    firebase::LocalFirebaseStorage* storage = nullptr;
    platform::DesktopAppLinks* appLinks = nullptr;
    platform::DesktopShareSheet* share = nullptr;
};
LocalPlugins registerLocalPlugins(platform::PluginRegistry& registry, Clock& clock,
                                  const QString& storageFolder);

}  // namespace vornex::test

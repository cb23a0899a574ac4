#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/config/app_config.h"
#include "data/database/app_database.h"
#include "platform/firebase/firebase_core.h"
#include "platform/firebase/module_firestore.h"

// The composition root: the one place where the process-wide services are
// built and wired. A host calls it once, after registering its plug-ins:
//
//     platform::PluginRegistry registry;  // outlives the services
//     registerPlugins(registry);
//     AppEnvironment environment = AppEnvironment::fromConfiguration();
//     // A host with its own backend (the sample program) changes what it must:
//     //   environment.baseUrl = sample.baseUrl();
//     //   environment.dataFolder = <its own folder>;
//     //   environment.windowTitle += " — sample service";
//     std::unique_ptr<AppServices> services = composeApp(registry, environment);
//     MainWindow window;  // declared after the services, so it goes first
//     launchApp(window, *services);  // main.h: start-up, then the root view
//     return QApplication::exec();
//
// Tests call composeApp the same way, with local plug-ins, temporary folders,
// the fake backend's address and the manual clock.

class QSettings;

namespace vornex {

class AcademyRepository;
class AppDatabase;
class CallService;
class ChatDealSource;
class ChatRepository;
class Clock;
class DatabaseService;
class DeepLinkHandler;
class NotificationService;
class PactoraRepository;
class ProviderContainer;
class RetryQueueService;
class ShareService;
class UserRepository;
class VornApiService;
namespace firebase {
class FirebaseAuth;
class FirebaseMessaging;
class FirebaseStorage;
}  // namespace firebase
namespace firestore {
class FirebaseFirestore;
}
namespace platform {
class AppLinks;
class HttpClient;
class LocalNotifications;
class PluginRegistry;
class SecureStorage;
class ShareSheet;
class DocumentPicker;
class Location;
class PackageInfo;
}  // namespace platform

// Where and against what the app runs: everything the services take from
// outside the plug-ins.
struct AppEnvironment {
    QString baseUrl;  // the REST service, ending in "/"
    firebase::FirebaseOptions firebaseOptions;
    // Firebase Authentication and Cloud Storage: the emulator named here, or
    // else the project of the options when useFirebaseProject is set, or else
    // the registry's stand-ins (the sample, the tests, an unconfigured install).
    FirebaseEmulators firebaseEmulators;
    bool useFirebaseProject = false;
    // The app's own data: "vornex.db" lives here.
    QString dataFolder;
    // Where earlier versions kept the store; moved from once. Empty for none.
    QString formerDatabaseFile;
    // SQLite's temporary files; the system's temporary folder when empty.
    QString temporaryFolder;
    // The preferences (INI); the application's own file when empty.
    QString preferencesFile;
    QString windowTitle = QStringLiteral("Vornex");
    Clock* clock = nullptr;  // the system clock when none
    // The Cloud Firestore emulator's "host:port", as FIRESTORE_EMULATOR_HOST
    // names it for every Firebase SDK; empty for none.
    QString firestoreEmulatorHost;
    // The airspace page's map: the offline one unless the configuration names
    // the vendor's (it does by default).
    AirspaceMapLibrary airspaceMap;
    // The card payments' hosted checkout page in place of the configured one;
    // empty for the configuration's.
    QString checkoutUrl;

    // The installed app: the configuration (AppConfig), FIRESTORE_EMULATOR_HOST,
    // the platform's folders and the system clock.
    static AppEnvironment fromConfiguration();

    // The Cloud Firestore the app talks to: the emulator when one is named,
    // else the Firebase project when its project id and API key are set and
    // not the placeholders; nothing leaves the registry's plug-in (the local
    // stand-in) in charge.
    std::optional<firestore::FirestoreEndpoint> firestoreEndpoint() const;

    AppDatabase::Location databaseLocation() const;
    std::unique_ptr<QSettings> openPreferences() const;
};

// The process-wide services, built from the registry's plug-ins, the
// environment and the clock, and installed as the app's instances for as long
// as this object lives. Destroy it before the registry and after every window
// that shows the app.
class AppServices {
public:
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const AppEnvironment& environment() const { return _environment; }
    platform::PluginRegistry& registry() const { return _registry; }
    Clock& clock() const { return *_clock; }
    // The one provider container of the process.
    ProviderContainer& container() const { return *_container; }

    // Plug-ins. Those without a registered plug-in are null.
    firebase::FirebaseCore* firebaseCore() const { return _firebaseCore; }
    firebase::FirebaseAuth& auth() const { return *_auth; }
    firestore::FirebaseFirestore& firestore() const { return *_firestore; }
    firebase::FirebaseStorage* storage() const { return _storage; }
    firebase::FirebaseMessaging* messaging() const { return _messaging; }
    platform::LocalNotifications* localNotifications() const { return _localNotifications; }
    platform::AppLinks* appLinks() const { return _appLinks; }
    platform::ShareSheet* shareSheet() const { return _shareSheet; }
    platform::DocumentPicker* documentPicker() const { return _documentPicker; }
    platform::Location* location() const { return _location; }
    platform::SecureStorage& secureStorage() const { return *_secureStorage; }

    // Services.
    DatabaseService& databaseService() const { return *_databaseService; }
    AppDatabase& database() const { return *_database; }
    RetryQueueService& retryQueue() const { return *_retryQueue; }
    VornApiService& api() const { return *_api; }
    PactoraRepository& pactoras() const { return *_pactoras; }
    UserRepository& users() const { return *_users; }
    ChatRepository& chats() const { return *_chats; }
    NotificationService& notifications() const { return *_notifications; }
    DeepLinkHandler& deepLinks() const { return *_deepLinks; }
    ShareService& share() const { return *_share; }
    AcademyRepository& academy() const { return *_academy; }
    CallService& calls() const { return *_calls; }

private:
    AppServices(platform::PluginRegistry& registry, AppEnvironment environment);
    void _installInstances();
    void _overrideProviders();
    friend std::unique_ptr<AppServices> composeApp(platform::PluginRegistry&, AppEnvironment);

    platform::PluginRegistry& _registry;
    AppEnvironment _environment;
    Clock* _clock;

    firebase::FirebaseCore* _firebaseCore = nullptr;
    firebase::FirebaseAuth* _auth = nullptr;
    firestore::FirebaseFirestore* _firestore = nullptr;
    firebase::FirebaseStorage* _storage = nullptr;
    firebase::FirebaseMessaging* _messaging = nullptr;
    platform::LocalNotifications* _localNotifications = nullptr;
    platform::AppLinks* _appLinks = nullptr;
    platform::ShareSheet* _shareSheet = nullptr;
    platform::DocumentPicker* _documentPicker = nullptr;
    platform::Location* _location = nullptr;
    platform::PackageInfo* _packageInfo = nullptr;
    platform::SecureStorage* _secureStorage = nullptr;

    // Cloud Firestore over its own protocol, when the environment names it.
    std::unique_ptr<firestore::FirebaseFirestore> _remoteFirestore;
    std::unique_ptr<platform::HttpClient> _http;
    std::unique_ptr<AppDatabase> _database;
    std::unique_ptr<DatabaseService> _databaseService;
    std::unique_ptr<RetryQueueService> _retryQueue;
    std::unique_ptr<VornApiService> _api;
    std::unique_ptr<PactoraRepository> _pactoras;
    std::unique_ptr<UserRepository> _users;
    std::unique_ptr<ChatDealSource> _chatDeals;
    std::unique_ptr<ChatRepository> _chats;
    std::unique_ptr<NotificationService> _notifications;
    std::unique_ptr<DeepLinkHandler> _deepLinks;
    std::unique_ptr<ShareService> _share;
    std::unique_ptr<AcademyRepository> _academy;
    std::unique_ptr<CallService> _calls;
    std::unique_ptr<ProviderContainer> _container;
};

// Builds the process-wide services and the provider container; where the
// environment names a Firebase emulator or project, the REST clients of
// Authentication and Cloud Storage take the place of the registry's stand-ins
// first (the host's Firebase initialisation restores their session). Throws
// std::runtime_error when a plug-in the app cannot run without (secure
// storage, Firebase Authentication, Cloud Firestore) is not registered, or
// when the base URL is not an acceptable service address.
std::unique_ptr<AppServices> composeApp(platform::PluginRegistry& registry,
                                        AppEnvironment environment);

}  // namespace vornex

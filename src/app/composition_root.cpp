/*
 * Builds the app's services once and ties them together. An AppEnvironment settles addresses,
 * folders and back ends; composeApp hands it to the AppServices constructor, which picks the
 * plug-ins, builds each service from those made before it, publishes them as the classes' own
 * instances and then makes the providers return the same objects. So code with a Ref and code
 * without one reach the same service. The order of these steps matters both ways: the destructor
 * drops the provider container first, then the instances, and lets the services go last.
 */
#include "composition_root.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

#include "core/config/app_config.h"
#include "core/config/environment_config.h"
#include "core/navigation/screen_table.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/device_services_provider.h"
#include "core/providers/firebase_providers.h"
#include "core/providers/language_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/providers/repository_providers.h"
#include "core/providers/shell_services_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/call_service.h"
#include "core/services/deep_link_handler.h"
#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/share_service.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/design_kit.h"
#include "data/database/database_service.h"
#include "data/repositories/academy_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "features/academy/academy_screens.h"
#include "features/academy/providers/academy_providers.h"
#include "features/airspace/airspace_screens.h"
#include "features/airspace/providers/airspace_providers.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/chat_screens.h"
#include "features/chat/providers/chat_provider.h"
#include "features/chat/providers/chat_sources.h"
#include "features/home/home_screens.h"
#include "features/market/auction_screens.h"
#include "features/market/cards/market_card_commands.h"
#include "features/market/market_screens.h"
#include "features/newsfeed/newsfeed_screens.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/profile/profile_screens.h"
#include "features/settings/providers/settings_provider.h"
#include "features/settings/settings_screens.h"
#include "platform/app_links/app_links.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firebase_messaging.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/firebase/firestore.h"
#include "platform/firebase/rest_firebase_auth.h"
#include "platform/firebase/rest_firebase_storage.h"
#include "platform/http/http_client.h"
#include "platform/notifications/local_notifications.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/secure_storage.h"
#include "platform/share/share_sheet.h"
#include "platform/state/provider_container.h"
#include "platform/web_view/web_page_view.h"

namespace vornex {
namespace {

// Null when the registry has nothing under the channel; callers keep the bare pointer and do not
// own the plug-in.
template <typename T>
T* optionalPlugin(const platform::PluginRegistry& registry, const char* channel) {
    return registry.get<T>(QString::fromLatin1(channel));
}

// Turns a null lookup into an exception that names the channel, so the constructor can store the
// address of the result without a null check.
template <typename T>
T& requiredPlugin(const platform::PluginRegistry& registry, const char* channel) {
    if (T* plugin = optionalPlugin<T>(registry, channel)) return *plugin;
    throw std::runtime_error(QStringLiteral("The app cannot run without a plug-in on %1")
                                 .arg(QString::fromLatin1(channel))
                                 .toStdString());
}

// Leaves the app's instance alone when another composition installed its own since.
template <typename T>
void uninstall(const T* mine) {
    // Compares addresses, not contents. If composition A is built, then B, B's objects fill the
    // slots; destroying A finds another address and leaves B's in place. instance() reports an
    // empty slot by throwing, and the destructor calls this, so that exception must end here: one
    // leaving a destructor would terminate the program.
    try {
        if (&T::instance() == mine) T::setInstance(nullptr);
    } catch (const std::logic_error&) {
        // Nothing installed.
    }
}

// The REST clients in place of the stand-ins of Authentication and Cloud
// Storage, each where the environment names its emulator or the project.
void selectFirebaseServices(platform::PluginRegistry& registry, const AppEnvironment& environment,
                            Clock& clock) {
    namespace ch = platform::channels;
    const firebase::FirebaseOptions& options = environment.firebaseOptions;
    const FirebaseEmulators& emulators = environment.firebaseEmulators;
    // An emulator's address wins over the project, even with useFirebaseProject set. With neither,
    // the registered plug-in stays. The same test is made separately for storage below, so naming
    // only the Authentication emulator swaps Authentication and leaves storage alone.
    if (!emulators.auth.isEmpty() || environment.useFirebaseProject) {
        auto endpoints =
            emulators.auth.isEmpty()
                ? firebase::RestFirebaseAuth::Options{.apiKey = options.apiKey}
                : firebase::RestFirebaseAuth::Options::emulator(emulators.auth, options.apiKey);
        // Secure storage is looked up when the client asks for it, not now, so it gets whatever
        // the registry holds at that moment, or null. The lambda keeps a reference to the
        // registry, which must still exist whenever it runs.
        registry.registerPlugin(std::make_unique<firebase::RestFirebaseAuth>(
            std::move(endpoints),
            [&registry] {
                return optionalPlugin<platform::SecureStorage>(registry, ch::secureStorage);
            },
            clock));
    }
    if (!emulators.storage.isEmpty() || environment.useFirebaseProject) {
        auto endpoints =
            emulators.storage.isEmpty()
                ? firebase::RestFirebaseStorage::Options{.bucket = options.storageBucket}
                : firebase::RestFirebaseStorage::Options::emulator(emulators.storage,
                                                                   options.storageBucket);
        // As above, the sign-in service is fetched on demand. Because Authentication was settled
        // first, this lookup finds the REST client where one was registered, and the host's
        // plug-in otherwise.
        registry.registerPlugin(std::make_unique<firebase::RestFirebaseStorage>(
            std::move(endpoints),
            [&registry] {
                return optionalPlugin<firebase::FirebaseAuth>(registry, ch::firebaseAuth);
            },
            clock));
    }
}

}  // namespace

// Leaves preferencesFile, checkoutUrl and clock at their defaults, which later code reads as the
// application's own preferences, the configured checkout page and the system clock.
AppEnvironment AppEnvironment::fromConfiguration() {
    const AppConfig& config = AppConfig::instance();
    const AppDatabase::Location store = AppDatabase::defaultLocation();
    AppEnvironment environment;
    environment.baseUrl = EnvironmentConfig::baseUrl();
    environment.firebaseOptions = config.firebase;
    environment.firebaseEmulators = config.firebaseEmulators;
    environment.useFirebaseProject = config.namesFirebaseProject();
    // Keeps only the folder of the default store: "/data/app/vornex.db" gives "/data/app".
    // databaseLocation() adds the file name again, so a host can redirect the store by changing
    // the folder alone.
    environment.dataFolder = QFileInfo(store.file).absolutePath();
    environment.formerDatabaseFile = store.formerFile;
    environment.temporaryFolder = store.temporaryDirectory;
    // Trimmed so that a variable holding only spaces counts as unset in firestoreEndpoint().
    environment.firestoreEmulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
    environment.airspaceMap = config.airspaceMap();
    return environment;
}

// Decides in the order emulator, project, nothing. The built-in defaults serve as the
// placeholders, so a project id or key still equal to its default counts as not given.
std::optional<firestore::FirestoreEndpoint> AppEnvironment::firestoreEndpoint() const {
    const firebase::FirebaseOptions placeholders = AppConfig::defaults().firebase;
    const bool projectNamed =
        !firebaseOptions.projectId.isEmpty() && firebaseOptions.projectId != placeholders.projectId;
    const bool keyGiven =
        !firebaseOptions.apiKey.isEmpty() && firebaseOptions.apiKey != placeholders.apiKey;
    // The emulator needs no API key: a host with no project named yields "demo-vornex", and with a
    // project named yields that project's id, whether or not a key is set.
    if (!firestoreEmulatorHost.isEmpty())
        // The emulator keeps any project's documents apart; "demo-" projects are its own.
        return firestore::FirestoreEndpoint::forEmulator(
            firestoreEmulatorHost,
            projectNamed ? firebaseOptions.projectId : QStringLiteral("demo-vornex"));
    // Both are needed here. A real project id beside a placeholder key gives nullopt, and the
    // constructor then requires a Firestore plug-in from the registry.
    if (!projectNamed || !keyGiven) return std::nullopt;
    firestore::FirestoreEndpoint endpoint;
    // The API key only takes part in the decision above; it is not put into the endpoint.
    endpoint.projectId = firebaseOptions.projectId;
    return endpoint;
}

// The values fill the Location by position: store, temporary folder, former store. Changing the
// order here would put a path into the wrong field.
AppDatabase::Location AppEnvironment::databaseLocation() const {
    return {QDir(dataFolder).filePath(QStringLiteral("vornex.db")),
            temporaryFolder.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                : temporaryFolder,
            formerDatabaseFile};
}

// The caller owns the result. _overrideProviders() wraps this method in a factory, so it may be
// called many times.
std::unique_ptr<QSettings> AppEnvironment::openPreferences() const {
    if (preferencesFile.isEmpty()) return openAppPreferences();
    return std::make_unique<QSettings>(preferencesFile, QSettings::IniFormat);
}

// _clock is initialised from _environment, not from the parameter, which has been moved from by
// then. This relies on _environment being declared before _clock in the class.
AppServices::AppServices(platform::PluginRegistry& registry, AppEnvironment environment)
    : _registry(registry),
      _environment(std::move(environment)),
      _clock(_environment.clock ? _environment.clock : &Clock::system()) {
    namespace ch = platform::channels;
    // Checked before anything is registered or built, so a refused address leaves the registry as
    // the host filled it.
    if (!isAcceptableServiceUrl(_environment.baseUrl))
        throw std::runtime_error(
            QStringLiteral("Not a service address the app may use: \"%1\" (https, or http "
                           "for this machine only)")
                .arg(_environment.baseUrl)
                .toStdString());
    // An address ending in "/api" becomes "/api/"; one already ending in a slash stays as it is.
    // This must happen before the address is passed to VornApiService below.
    if (!_environment.baseUrl.endsWith('/')) _environment.baseUrl += '/';
    // An empty folder would make databaseLocation() resolve "vornex.db" against the process's
    // working directory.
    if (_environment.dataFolder.isEmpty()) throw std::runtime_error("The app needs a data folder");

    // Must come before the lookups below: they keep bare pointers, which would otherwise point at
    // the plug-ins this call replaces.
    selectFirebaseServices(registry, _environment, *_clock);

    _secureStorage = &requiredPlugin<platform::SecureStorage>(registry, ch::secureStorage);
    _auth = &requiredPlugin<firebase::FirebaseAuth>(registry, ch::firebaseAuth);
    // _firestore points either at the client owned here or at the registry's plug-in, and the rest
    // of the class need not know which. With an endpoint, the registry needs no Firestore plug-in
    // at all. The client takes _auth, so that must be set first.
    if (auto endpoint = _environment.firestoreEndpoint()) {
        _remoteFirestore = std::make_unique<firestore::ModuleFirestore>(*endpoint, _auth, *_clock);
        _firestore = _remoteFirestore.get();
    } else {
        _firestore = &requiredPlugin<firestore::FirebaseFirestore>(registry, ch::firestore);
    }
    // From here on a missing plug-in is no error: the pointer stays null, and is passed on as null
    // to the services and providers that take it.
    _firebaseCore = optionalPlugin<firebase::FirebaseCore>(registry, ch::firebaseCore);
    _storage = optionalPlugin<firebase::FirebaseStorage>(registry, ch::firebaseStorage);
    _messaging = optionalPlugin<firebase::FirebaseMessaging>(registry, ch::firebaseMessaging);
    _localNotifications =
        optionalPlugin<platform::LocalNotifications>(registry, ch::localNotifications);
    _appLinks = optionalPlugin<platform::AppLinks>(registry, ch::appLinks);
    _shareSheet = optionalPlugin<platform::ShareSheet>(registry, ch::share);
    _documentPicker = optionalPlugin<platform::DocumentPicker>(registry, ch::filePicker);
    _location = optionalPlugin<platform::Location>(registry, ch::location);
    _packageInfo = optionalPlugin<platform::PackageInfo>(registry, ch::packageInfo);

    // Each service below receives references to earlier ones. The members are declared in this
    // same order, so they are destroyed in reverse and no service outlives what it refers to;
    // moving a line here means moving its member too.
    _http = std::make_unique<platform::HttpClient>();
    _database = std::make_unique<AppDatabase>(_environment.databaseLocation(), *_clock);
    // The lambda holds the database's address, which stays valid because _database is destroyed
    // after _databaseService.
    _databaseService = std::make_unique<DatabaseService>(
        [database = _database.get()]() -> AppDatabase& { return *database; }, *_clock);
    _retryQueue = std::make_unique<RetryQueueService>(*_clock);
    _api = std::make_unique<VornApiService>(VornApiService::Collaborators{
        *_http, *_secureStorage, *_auth, *_clock, _environment.baseUrl});
    _pactoras = std::make_unique<PactoraRepository>(PactoraRepository::Collaborators{
        *_firestore, *_auth, *_database, *_api, *_retryQueue, *_clock});
    _users = std::make_unique<UserRepository>(UserRepository::Collaborators{
        *_auth, *_firestore, *_databaseService, *_api, *_pactoras, *_clock});
    // Held as a member because ChatRepository takes it by reference; it must exist before _chats
    // and outlast it.
    _chatDeals = ChatRepository::dealsOf(*_pactoras);
    _chats = std::make_unique<ChatRepository>(ChatRepository::Collaborators{
        *_databaseService, *_firestore, *_auth, *_chatDeals, *_clock});
    _notifications = std::make_unique<NotificationService>(
        NotificationService::Collaborators{_messaging, _localNotifications, _auth, *_api, *_clock});
    _deepLinks = std::make_unique<DeepLinkHandler>(_appLinks);
    _share = std::make_unique<ShareService>(_shareSheet);
    _academy = std::make_unique<AcademyRepository>(*_api);
    _calls =
        std::make_unique<CallService>(CallService::Collaborators{*_firestore, *_auth, *_clock});

    // Done only once every service exists. If a constructor above throws, ~AppServices does not
    // run, and an instance installed earlier would be left pointing at a destroyed service.
    _installInstances();
    _container = std::make_unique<ProviderContainer>(*_clock);
    _overrideProviders();
}

// The body runs before any member is destroyed, so the instances are withdrawn while the services
// they name still exist.
AppServices::~AppServices() {
    // The state holders go first: they hold subscriptions to the services.
    _container.reset();
    uninstall<firestore::FirebaseFirestore>(_firestore);
    if (_storage) uninstall<firebase::FirebaseStorage>(_storage);
    uninstall<VornApiService>(_api.get());
    uninstall<PactoraRepository>(_pactoras.get());
    uninstall<UserRepository>(_users.get());
    uninstall<ChatRepository>(_chats.get());
    uninstall<NotificationService>(_notifications.get());
    uninstall<DeepLinkHandler>(_deepLinks.get());
    uninstall<AcademyRepository>(_academy.get());
    uninstall<CallService>(_calls.get());
}

// For code without a Ref: the bucket's own-file check (image cache, file opener), MyApp's start-up.
void AppServices::_installInstances() {
    // Each call takes over the slot from an earlier composition. The classes get bare pointers and
    // ownership stays here, so every instance set in this method needs its uninstall in the
    // destructor.
    firestore::FirebaseFirestore::setInstance(_firestore);
    if (_storage) firebase::FirebaseStorage::setInstance(_storage);
    VornApiService::setInstance(_api.get());
    PactoraRepository::setInstance(_pactoras.get());
    UserRepository::setInstance(_users.get());
    ChatRepository::setInstance(_chats.get());
    NotificationService::setInstance(_notifications.get());
    DeepLinkHandler::setInstance(_deepLinks.get());
    AcademyRepository::setInstance(_academy.get());
    CallService::setInstance(_calls.get());
}

// The callbacks capture bare pointers or this and own nothing. That holds because the container
// storing them is the first thing the destructor drops. Those returning a service share the single
// object; those returning a unique_ptr make a new notifier.
void AppServices::_overrideProviders() {
    ProviderContainer& c = *_container;
    // Points at the member, whose address is stable since AppServices cannot be copied or moved.
    const AppEnvironment* environment = &_environment;
    const PreferencesFactory preferences = [environment] { return environment->openPreferences(); };
    c.overrideWith(firestoreProvider, [firestore = _firestore](Ref&) { return firestore; });
    // Without storage the provider keeps its own default, unlike the document picker, location and
    // package info below, which are overridden even when null.
    if (_storage)
        c.overrideWith(firebaseStorageProvider, [storage = _storage](Ref&) { return storage; });
    c.overrideWith(vornApiServiceProvider, [api = _api.get()](Ref&) { return api; });
    c.overrideWith(userRepositoryProvider, [users = _users.get()](Ref&) { return users; });
    c.overrideWith(chatRepositoryProvider, [chats = _chats.get()](Ref&) { return chats; });
    c.overrideWith(academyRepositoryProvider, [academy = _academy.get()](Ref&) { return academy; });
    c.overrideWith(notificationServiceProvider,
                   [notifications = _notifications.get()](Ref&) { return notifications; });
    c.overrideWith(deepLinkHandlerProvider,
                   [deepLinks = _deepLinks.get()](Ref&) { return deepLinks; });
    c.overrideWith(shareServiceProvider, [share = _share.get()](Ref&) { return share; });
    c.overrideWith(callServiceProvider, [calls = _calls.get()](Ref&) { return calls; });
    c.overrideWith(documentPickerProvider, [picker = _documentPicker](Ref&) { return picker; });
    c.overrideWith(locationProvider, [location = _location](Ref&) { return location; });
    c.overrideWith(packageInfoProvider, [info = _packageInfo](Ref&) { return info; });
    c.overrideWith(pactoraRepositoryProvider,
                   [pactoras = _pactoras.get()](Ref&) { return pactoras; });
    // Hands out the factory itself, not an open QSettings; the reader opens one when it needs it.
    c.overrideWith(appPreferencesProvider, [preferences](Ref&) { return preferences; });
    c.overrideWith(themeProvider,
                   [preferences](Ref&) { return std::make_unique<ThemeNotifier>(preferences); });
    c.overrideWith(languageProvider,
                   [preferences](Ref&) { return std::make_unique<LanguageNotifier>(preferences); });
    c.overrideWith(quickLaunchProvider, [preferences](Ref&) {
        return std::make_unique<QuickLaunchNotifier>(preferences);
    });
    c.overrideWith(authProvider, [this](Ref&) {
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{*_users, *_api, *_notifications});
    });
    // Looked up when the callback runs rather than in the constructor, so a page factory
    // registered after composition can still be found.
    c.overrideWith(webPageFactoryProvider, [registry = &_registry](Ref&) {
        return registry->get<platform::WebPageFactory>(
            QString::fromLatin1(platform::channels::webView));
    });
    c.overrideWith(airspaceMapLibraryProvider,
                   [environment](Ref&) { return environment->airspaceMap; });
    // Whether to override is decided once, here.
    if (!environment->checkoutUrl.isEmpty())
        c.overrideWith(razorpayCheckoutConfigProvider, [environment](Ref&) {
            // Starts from the configured values and replaces only the page's address, so the other
            // settings stay as configured.
            RazorpayCheckoutConfig config = RazorpayCheckoutConfig::fromAppConfig();
            config.checkoutUrl = environment->checkoutUrl;
            return config;
        });
    c.overrideWith(chatProvider,
                   [this](Ref&) { return std::make_unique<ChatNotifier>(*_chats, *_users); });
    // The chat's info page and its other member read the store this app opened.
    c.overrideWith(chatDatabaseServiceProvider,
                   [service = _databaseService.get()](Ref&) { return service; });
}

namespace {

// Every feature's real screens replace their empty places, before the first
// screen opens.
void registerFeatureScreens(ScreenTable& table) {
    // All features register before the check below, which reads the shared card commands and would
    // report as missing any that a later call fills.
    registerHomeScreens(table);
    registerPactoraScreens(table);
    registerMarketScreens(table);
    registerAuctionScreens(table);
    registerChatScreens(table);
    registerNewsfeedScreens(table);
    registerAcademyScreens(table);
    registerAirspaceScreens(table);
    registerProfileScreens(table);
    registerSettingsScreens(table);
    // A card command left empty would fail only when a card's menu ran it.
    if (const QStringList missing = MarketCardCommands::shared().unfilled(); !missing.isEmpty())
        throw std::logic_error("Market card commands left unfilled: " +
                               missing.join(QStringLiteral(", ")).toStdString());
}

}  // namespace

std::unique_ptr<AppServices> composeApp(platform::PluginRegistry& registry,
                                        AppEnvironment environment) {
    // The constructor is private and only composeApp is a friend, so std::make_unique could not
    // call it. Holding the result at once means that an exception from the steps below still runs
    // ~AppServices and withdraws the instances.
    auto services = std::unique_ptr<AppServices>(new AppServices(registry, std::move(environment)));
    registerFeatureScreens(ScreenTable::shared());
    // The stored payment test-mode override is in force from the start, not
    // only once the settings screen has opened.
    services->container().read(settingsProvider);
    // The kit's fonts load while the services start.
    prepareDesignKit();
    return services;
}

}  // namespace vornex

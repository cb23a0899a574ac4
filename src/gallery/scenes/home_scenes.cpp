#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_provider.h"
#include "features/home/screens/home_screen.h"
#include "features/home/widgets/home_app_bar.h"
#include "features/home/widgets/hub_sheet.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

constexpr int sceneWidth = 1100;
constexpr int sceneHeight = 640;

struct HomeLook {
    int tab = 0;
    qint64 badge = 0;
    bool admin = false;
    bool search = false;
    bool hubSheet = false;
};

void tap(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// The home screen on a container of its own over the world, under an English
// catalogue, with a navigator and an overlay host as the window has them.
class HomeScene : public QWidget {
public:
    explicit HomeScene(const HomeLook& look) {
        setFixedSize(sceneWidth, sceneHeight);
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        OfflineWorld& world = OfflineWorld::shared();
        ProviderContainer& c = _container;
        c.overrideWith(authProvider, [&world](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{world.users, world.api, world.notifications});
        });
        c.overrideWith(chatProvider,
                       [&world](Ref&) { return std::make_unique<ChatNotifier>(world.users); });
        c.overrideWith(pactoraRepositoryProvider, [&world](Ref&) { return &world.pactoras; });
        c.overrideWith(vornApiServiceProvider, [&world](Ref&) { return &world.api; });
        c.overrideWith(appPreferencesProvider, [&world](Ref&) {
            return PreferencesFactory([&world] { return world.preferences(); });
        });
        c.overrideWith(quickLaunchProvider, [&world](Ref&) {
            return std::make_unique<QuickLaunchNotifier>([&world] { return world.preferences(); });
        });
        c.overrideWith(pactoraImagePreloaderProvider,
                       [](Ref&) { return PactoraImagePreloader([](auto, auto) {}); });
        c.overrideWith(notificationServiceProvider,
                       [](Ref&) -> NotificationService* { return nullptr; });
        c.overrideWith(deepLinkHandlerProvider, [](Ref&) -> DeepLinkHandler* { return nullptr; });
        c.overrideWith(pactorasUnreadCountProvider, [badge = look.badge](Ref&) { return badge; });
        c.overrideWith(isAdminProvider,
                       [admin = look.admin](Ref&) -> QCoro::Task<bool> { co_return admin; });

        const auto [navigator, host] = fillStage(this);
        _home = new HomeScreen(_container);
        navigator->push(_home);
        ensurePolished();
        _home->ensurePolished();
        _home->chooseTab(look.tab);
        if (look.search) {
            tap(_home->appBar()->action(QStringLiteral("home_search_toggle")));
            _home->appBar()->searchField()->setText(QStringLiteral("quad"));
        }
        if (look.hubSheet)
            (void)host->showModalBottomSheet(new HubSheet(HomeScreen::hubDestinations()));
    }
    ~HomeScene() override {
        // The screen watches the container: it goes first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    ProviderContainer _container;
    HomeScreen* _home;
};

QWidget* scene(HomeLook look) {
    return new HomeScene(look);
}

const SceneRegistration market{"home-market", sceneWidth,
                               [] { return scene({.tab = 0, .badge = 7}); }};
const SceneRegistration deals{"home-deals", sceneWidth,
                              [] { return scene({.tab = 1, .badge = 150}); }};
const SceneRegistration academy{"home-academy", sceneWidth, [] { return scene({.tab = 2}); }};
const SceneRegistration academyAdmin{"home-academy-admin", sceneWidth,
                                     [] { return scene({.tab = 2, .admin = true}); }};
const SceneRegistration airspace{"home-airspace", sceneWidth, [] { return scene({.tab = 3}); }};
const SceneRegistration newsfeed{"home-newsfeed", sceneWidth, [] { return scene({.tab = 4}); }};
const SceneRegistration search{"home-search", sceneWidth,
                               [] { return scene({.tab = 1, .badge = 3, .search = true}); }};
const SceneRegistration hub{"home-hub-sheet", sceneWidth,
                            [] { return scene({.tab = 0, .badge = 7, .hubSheet = true}); }};

}  // namespace
}  // namespace vornex::gallery

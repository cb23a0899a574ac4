#include <QCoreApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <deque>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/listings/providers/my_store_provider.h"
#include "features/market/listings/providers/seller_profile_provider.h"
#include "features/market/listings/screens/my_store_screen.h"
#include "features/market/listings/screens/seller_levels_screen.h"
#include "features/market/listings/screens/seller_store_screen.h"
#include "features/market/listings/widgets/store_row_gestures.h"
#include "features/market/models/market_listing_item.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/feed_list_model.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "market_world.h"
#include "offline_world.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"
#include "screen_stage.h"

// The user's store (loading, a list, an empty tab, a failure, a row dragged
// halfway, the row actions, the delete question) on fixed states; seller
// stores from the sample service (loading, a seller with level and rating,
// one without listings) and signed out (the error); the levels page for
// "Gold", no level and "diamond". As the 1280 × 820 window shows them.
namespace vornex::gallery {
namespace {

constexpr QSize windowSize{1280, 820};

// Listings of the sample world without their pictures (the cards show their
// fallbacks; nothing is fetched).
QList<MarketListingItem> items(int count, int from) {
    QList<MarketListingItem> found;
    const auto& all = marketWorld().listings();
    for (int i = from; found.size() < count; ++i) {
        Json json = marketWorld().listingJson(all[size_t(i) % all.size()]);
        json.erase("imgURL");
        json["images"] = Json::array();
        json["_id"] = "store-" + std::to_string(i);
        found << MarketListingItem::fromApi(MarketListing::fromJson(json, marketClock()));
    }
    return found;
}

// The store holder showing a fixed state; signed out, nothing loads over it.
class SceneStore : public MyStoreNotifier {
public:
    explicit SceneStore(MyStoreState state) : _state(std::move(state)) {}

protected:
    MyStoreState build() override { return _state; }

private:
    MyStoreState _state;
};

QWidget* stage(QWidget* screen) {
    return stageScreen(screen, windowSize);
}

QWidget* settled(QWidget* root) {
    return settleScreen(root);
}

enum class After { nothing, drag, actions, confirm };

QWidget* myStore(MyStoreState state, After after = After::nothing) {
    ProviderContainer& container = signedOutContainer();
    container.overrideWith(myStoreProvider,
                           [state](Ref&) { return std::make_unique<SceneStore>(state); });
    auto* screen = new MyStoreScreen(container);
    QWidget* root = settled(stage(screen));
    const QList<MarketListingItem> shown = state.activeListings;
    if (after == After::drag) {
        screen->list()->list()->doItemsLayout();
        const QString key = screen->list()->model()->rows().at(1).key;
        screen->gestures()->setDrag(key, -screen->list()->width() / 2.0);
    } else if (after == After::actions) {
        FutureExtensions::logIgnored(screen->_showRowActions(shown.at(0)),
                                     QStringLiteral("gallery row actions"), LoggerService());
    } else if (after == After::confirm) {
        FutureExtensions::logIgnored(
            [](MyStoreScreen* s, QString name) -> QCoro::Task<> {
                co_await s->_confirmDelete(name);
            }(screen, shown.at(0).name),
            QStringLiteral("gallery delete question"), LoggerService());
    }
    return settled(root);
}

MyStoreState listed() {
    return {.activeListings = items(5, 0), .inactiveListings = items(2, 20)};
}

QWidget* sellerStore(ProviderContainer& container, const QString& slug, bool waitForLoad) {
    auto* screen = new SellerStoreScreen(container, slug);
    QWidget* root = stage(screen);
    if (waitForLoad) {
        waitUntil(
            [&container, slug] {
                const SellerProfileState s = container.read(sellerProfileProvider(slug));
                return !s.isLoading && (s.error || !s.listings.isEmpty() || s.callSign);
            },
            "loaded the seller store");
        return settled(root);
    }
    // The load runs; the sample service has not answered yet.
    QCoreApplication::sendPostedEvents();
    for (auto* scan : root->findChildren<ZuvaLoadingScan*>()) scan->pin(0.5);
    return root;
}

QWidget* levels(std::optional<QString> level) {
    return settled(stage(new SellerLevelsScreen(std::move(level))));
}

const SceneRegistration storeLoading{"store-my-loading", windowSize.width(),
                                     [] { return myStore({.isLoading = true}); }};
const SceneRegistration storeActive{"store-my-active", windowSize.width(),
                                    [] { return myStore(listed()); }};
const SceneRegistration storeInactiveEmpty{
    "store-my-inactive-empty", windowSize.width(),
    [] { return myStore({.activeListings = items(3, 0), .activeTab = MyStoreTab::inactive}); }};
const SceneRegistration storeError{
    "store-my-error", windowSize.width(),
    [] { return myStore({.error = QStringLiteral("Network error: Connection refused")}); }};
const SceneRegistration storeDragged{"store-my-row-dragged", windowSize.width(),
                                     [] { return myStore(listed(), After::drag); }};
const SceneRegistration storeActions{"store-my-row-actions", windowSize.width(),
                                     [] { return myStore(listed(), After::actions); }};
const SceneRegistration storeConfirm{"store-my-delete-dialog", windowSize.width(),
                                     [] { return myStore(listed(), After::confirm); }};

const SceneRegistration sellerLoading{"store-seller-loading", windowSize.width(), [] {
                                          return sellerStore(SampleSession::shared().container(),
                                                             QStringLiteral("propwash"), false);
                                      }};
const SceneRegistration sellerHeader{"store-seller-header", windowSize.width(), [] {
                                         return sellerStore(SampleSession::shared().container(),
                                                            QStringLiteral("rotorvik"), true);
                                     }};
const SceneRegistration sellerEmpty{"store-seller-no-listings", windowSize.width(), [] {
                                        return sellerStore(SampleSession::shared().container(),
                                                           QStringLiteral("freshprop"), true);
                                    }};
const SceneRegistration sellerError{
    "store-seller-error", windowSize.width(),
    [] { return sellerStore(signedOutContainer(), QStringLiteral("rotorvik"), true); }};

const SceneRegistration levelsGold{"store-levels-gold", windowSize.width(),
                                   [] { return levels(QStringLiteral("Gold")); }};
const SceneRegistration levelsNone{"store-levels-none", windowSize.width(),
                                   [] { return levels(std::nullopt); }};
const SceneRegistration levelsDiamond{"store-levels-diamond", windowSize.width(),
                                      [] { return levels(QStringLiteral("diamond")); }};

}  // namespace
}  // namespace vornex::gallery

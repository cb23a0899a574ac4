/*
 * Registers scenes for the four market feed bodies, each in six states, and three more for the
 * carousel above the All feed. A scene first makes a feed state, then feedScene() gives it a
 * container of its own whose providers are overridden with fixed answers, and builds the real body
 * on that container. Posted events are run by hand so that the first loads happen before the
 * loaders are pinned. Items come from the sample world as JSON and go through the same parsing and
 * tab filter as the feed's own types offer. The containers are kept for the whole run because the
 * bodies refer to them.
 */
#include <QCoreApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>
#include <deque>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/widgets/ending_soon_carousel.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/ending_soon_provider.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "market_world.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "sample/sample_world.h"

// The market hub's four feed bodies in their states (first load, empty,
// offline and other errors, twenty cards, a further page loading) and the
// All body's ending-soon carousel loading, filled and absent, on fixed feed
// states at a fixed time, as the 1280 × 820 window shows them.
namespace vornex::gallery {
namespace {

// Sets the registered width, the root's height and, through the carousel's card width, the size at
// which its pictures are cached.
constexpr QSize windowSize{1280, 820};

ManualClock& clock() {
    return marketClock();
}

const sample::SampleWorld& world() {
    return marketWorld();
}

// A feed that is what the scene says, whatever is asked of it.
class FixedFeed : public CombinedFeedNotifier {
public:
    explicit FixedFeed(CombinedFeedState state) : _state(std::move(state)) {}

protected:
    // Gives back the stored state on each build, so a rebuilt provider returns to what the scene
    // asked for.
    CombinedFeedState build() override { return _state; }

private:
    CombinedFeedState _state;
};

QCoro::Task<bool> notAdmin() {
    co_return false;
}

// Twenty items of the sample world, listings and auctions in turn, without
// their pictures (the cards show their fallbacks; nothing is fetched).
QList<MarketFeedItem> twentyItems(const char* prefix = "") {
    QList<MarketFeedItem> items;
    const auto& listings = world().listings();
    const auto& auctions = world().auctions();
    // Counts accepted items and not attempts: when an entry cannot be parsed, the next i takes its
    // place, so the list still reaches twenty.
    for (int i = 0; items.size() < 20; ++i) {
        // Every third place is an auction while there are any: i = 2 takes auction 0 and i = 5
        // takes auction 1. Once they run out, a listing fills the place. Listings wrap around, so
        // with ten of them i = 12 takes listing 2.
        const bool auction = i % 3 == 2 && size_t(i / 3) < auctions.size();
        Json data = auction ? world().auctionJson(auctions[size_t(i / 3)], {}, clock().now())
                            : world().listingJson(listings[size_t(i) % listings.size()]);
        data.erase("imgURL");
        data["images"] = Json::array();
        // The sample's own id is replaced in both the entry and its data, because a listing that
        // comes round again would otherwise repeat its id.
        const std::string id = prefix + std::to_string(i);
        data["_id"] = id;
        const Json json{{"itemType", auction ? "auction" : "listing"}, {"_id", id}, {"data", data}};
        if (const auto item = CombinedFeedItem::tryFromJson(json, clock()))
            items << MarketFeedItem::read(*item, clock());
    }
    return items;
}

// Any key other than the three named ones means the All tab.
CombinedFeedTab tabOf(const QString& key) {
    if (key == QLatin1String("market")) return CombinedFeedTab::market;
    if (key == QLatin1String("auctions")) return CombinedFeedTab::auctions;
    if (key == QLatin1String("vezazazev")) return CombinedFeedTab::vezazazev;
    return CombinedFeedTab::all;
}

// Items the tab shows: listings as VezazAzev ones on that tab, auctions on
// the auctions tab.
QList<MarketFeedItem> itemsFor(CombinedFeedTab tab) {
    QList<MarketFeedItem> items = twentyItems();
    if (tab == CombinedFeedTab::all) return items;
    QList<MarketFeedItem> shown;
    // One round of twenty seldom holds enough items for a single tab, so rounds repeat until
    // twenty are shown. If six of a round's items are auctions, the auctions tab gets 6, 12, 18
    // and then 20 in the fourth round.
    for (int round = 0; shown.size() < 20; ++round) {
        for (const MarketFeedItem& entry : twentyItems(round ? "r" : "")) {
            MarketFeedItem copy = entry;
            // The round number keeps ids apart between rounds: entry 5 is "0-5" in the first round
            // and "1-r5" in the second.
            copy.item.id = QString::number(round) + u'-' + entry.item.id;
            // The type has to change before the filter runs, as the filter judges the copy by the
            // type it has then.
            if (tab == CombinedFeedTab::vezazazev && copy.item.isMarketListing())
                copy.item.itemType = CombinedFeedItemType::vezazazev;
            if (!CombinedFeedNotifier::filterForTab({copy}, tab).isEmpty() && shown.size() < 20)
                shown << copy;
        }
    }
    return shown;
}

enum class Carousel { absent, loading, filled };

// The sample auctions of the next day as the strip shows them, their first
// further picture in the image cache at the strip's size.
QCoro::Task<AuctionListingsResponse> endingSoonReply(QString) {
    AuctionListingsResponse reply;
    reply.success = true;
    // Creates the list even when no auction qualifies, so a successful reply carries an empty list
    // and not a missing one.
    reply.auctions.emplace();
    const int width = EndingSoonCarousel::cardWidth(windowSize.width());
    // The picture is three quarters as high as it is wide: a card 200 wide gets one of 200 × 150.
    const QSize picture(width, int(std::lround(width * 0.75)));
    int n = 0;
    for (const sample::SampleAuction& a : world().auctions()) {
        // n counts the auctions taken, not those looked at, so skipped ones do not use up the
        // limit of eight.
        if (a.endDate > clock().now().addSecs(24 * 3600) || n >= 8) continue;
        Json json = world().auctionJson(a, {}, clock().now());
        json["images"] = Json::array();
        // Of the auctions taken, numbers 1, 4 and 7 go without a picture, so the strip shows its
        // fallback among the pictures.
        if (!a.pictures.isEmpty() && n % 3 != 1) {
            const QString url = QStringLiteral("https://cdn.example.invalid/ending/") + a.key;
            const QUrl address(a.pictures.first());
            const QImage source =
                QImageReader(address.isLocalFile() ? address.toLocalFile() : a.pictures.first())
                    .read();
            for (qreal dpr : {1.0, 2.0}) {
                const auto request = AppImageRequest::of(url, picture, dpr);
                if (request && !source.isNull())
                    AppImageMemoryCache::shared().insert(
                        request->key,
                        source.scaled(request->decodeSize, Qt::KeepAspectRatioByExpanding,
                                      Qt::SmoothTransformation));
            }
            // The nested braces make an array with one object in it, {"uri": address}; the
            // innermost pair is the key and its value.
            json["images"] = Json::array({{{"uri", url.toStdString()}}});
        }
        reply.auctions->push_back(json);
        ++n;
    }
    co_return reply;
}

QCoro::Task<AuctionListingsResponse> neverAnswers(QString) {
    // Nothing completes this completer, so the caller stays suspended at the await and its loading
    // state lasts. It is static so that the future it gave out does not lose its source.
    static Completer<> never;
    co_await never.future();
    co_return AuctionListingsResponse{};
}

QWidget* feedScene(const QString& key, CombinedFeedState state,
                   Carousel carousel = Carousel::absent) {
    // A deque leaves its elements in place when another is added at the end, so bodies of earlier
    // scenes keep a valid reference. A vector could move them.
    static std::deque<ProviderContainer> containers;
    ProviderContainer& container = containers.emplace_back(clock());
    // The overrides are set before the notifier is read and the body is built, so neither starts
    // on the ordinary providers. The state is captured by value and outlives this call.
    container.overrideWith(combinedFeedProvider,
                           [state](Ref&) { return std::make_unique<FixedFeed>(state); });
    container.overrideWith(isAdminProvider, [](Ref&) { return notAdmin(); });
    container.overrideWith(authProvider, [](Ref&) {
        OfflineWorld& world = OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    container.overrideWith(endingSoonProvider, [carousel](Ref&) {
        return std::make_unique<EndingSoonNotifier>(
            carousel == Carousel::loading ? EndingSoonNotifier::Fetch(neverAnswers)
                                          : EndingSoonNotifier::Fetch(endingSoonReply));
    });
    // The absent scene still has the filled reply installed; what sets it apart is that no user is
    // put into the auth state.
    if (carousel != Carousel::absent) {
        UserModel user;
        user.id = QStringLiteral("gallery-viewer");
        container.notifier(authProvider).setState(AuthState{.user = user});
    }
    auto* root = new QWidget;
    root->setFixedHeight(windowSize.height());
    AppLocalizations::install(*root, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    // The key must be one of the four below. Unlike tabOf(), this has no fallback, and body would
    // stay null.
    MarketFeedBodyBase* body = nullptr;
    if (key == QLatin1String("all")) body = new AllFeedBody(container);
    if (key == QLatin1String("market")) body = new MarketFeedBody(container);
    if (key == QLatin1String("auctions")) body = new AuctionsFeedBody(container);
    if (key == QLatin1String("vezazazev")) body = new VezazAzevFeedBody(container);
    layout->addWidget(body);
    // The first load and the carousel's run now, as on the first turn of the loop.
    for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
    // Pinning comes after the events because findChildren() sees only widgets that exist by now; a
    // loader made during the first load would otherwise keep moving.
    for (auto* loader : root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.35);
    for (auto* scan : root->findChildren<ZuvaLoadingScan*>()) scan->pin(0.5);
    return root;
}

// A feed that has finished loading and has no further page. The first-load scenes do not use it
// and keep the state's defaults instead.
CombinedFeedState stateOf(CombinedFeedTab tab) {
    return {.isLoading = false, .hasMore = false, .feedTab = tab};
}

// Every state of one body, as scenes "feed-<key>-<state>".
struct BodyScenes {
    explicit BodyScenes(const char* key) {
        const QString name = QString::fromLatin1(key);
        const CombinedFeedTab tab = tabOf(name);
        // The stored function copies the name and the maker, since the constructor's locals are
        // gone when the scene is built. The maker runs only then, so registering a scene does not
        // yet read the sample world.
        const auto add = [&](const char* state, std::function<CombinedFeedState()> make) {
            registrations.emplace_back(QStringLiteral("feed-%1-%2").arg(name, QLatin1String(state)),
                                       windowSize.width(),
                                       [name, make] { return feedScene(name, make()); });
        };
        add("first-load", [tab] { return CombinedFeedState{.feedTab = tab}; });
        add("empty", [tab] { return stateOf(tab); });
        add("error-offline", [tab] {
            CombinedFeedState s = stateOf(tab);
            // The two error scenes differ in this text alone; the state has no other mark for
            // being offline.
            s.error = QStringLiteral("Network error: Connection refused");
            return s;
        });
        add("error-generic", [tab] {
            CombinedFeedState s = stateOf(tab);
            s.error = QStringLiteral("Failed to load feed");
            return s;
        });
        add("cards", [tab] {
            CombinedFeedState s = stateOf(tab);
            s.items = itemsFor(tab);
            return s;
        });
        add("loading-more", [tab] {
            CombinedFeedState s = stateOf(tab);
            s.items = itemsFor(tab);
            s.isLoadingMore = true;
            s.hasMore = true;
            return s;
        });
    }
    // Registrations are built in place at the end and keep their addresses as more are added.
    std::deque<SceneRegistration> registrations;
};

const BodyScenes allBody("all");
const BodyScenes marketBody("market");
const BodyScenes auctionsBody("auctions");
const BodyScenes vezazAzevBody("vezazazev");

CombinedFeedState allCards() {
    CombinedFeedState s = stateOf(CombinedFeedTab::all);
    s.items = itemsFor(CombinedFeedTab::all);
    return s;
}

const SceneRegistration carouselLoading{
    "feed-all-carousel-loading", windowSize.width(),
    [] { return feedScene(QStringLiteral("all"), allCards(), Carousel::loading); }};
const SceneRegistration carouselFilled{
    "feed-all-carousel-filled", windowSize.width(),
    [] { return feedScene(QStringLiteral("all"), allCards(), Carousel::filled); }};
const SceneRegistration carouselAbsent{
    "feed-all-carousel-absent", windowSize.width(),
    [] { return feedScene(QStringLiteral("all"), allCards(), Carousel::absent); }};

}  // namespace
}  // namespace vornex::gallery

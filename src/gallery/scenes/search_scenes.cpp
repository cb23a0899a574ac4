/*
 * Builds pictures of the search and bookmarks pages from prepared answers. A scene's setup picks
 * an answer for each data source; sceneContainer turns it into provider overrides, the screen is
 * built on that container and pushed in a stage, and settled runs the queued work before the
 * loaders are pinned. Waiting states come from tasks that stay suspended, not from timing, so a
 * loading picture holds for as long as it is looked at. The containers and the preferences folder
 * are static, so they outlive the builder whose screen refers to them.
 */
#include <QCoreApplication>
#include <QLayout>
#include <QListView>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>

#include "core/navigation/navigator.h"
#include "core/providers/app_services_provider.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/providers/search_history_provider.h"
#include "features/market/browse/providers/unified_search.h"
#include "features/market/browse/screens/bookmarks_screen.h"
#include "features/market/browse/screens/unified_search_screen.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/widgets/card_row_list.h"
#include "gallery.h"
#include "market_world.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"

// Unified search (the discovery panel with its trending terms loading, empty
// and filled, the skeleton, results of the unified and the market scope, no
// results, a failure) and the bookmarks page (first load, empty, a failure,
// a list, a further page loading), on fixed answers at the market's fixed
// time, as the 1280 × 820 window shows them.
namespace vornex::gallery {
namespace {

constexpr QSize windowSize{1280, 820};

QCoro::Task<bool> notAdmin() {
    co_return false;
}

// There is one completer per T and nothing completes it, so whoever awaits this stays suspended
// for good. The co_return is not reached, but it still asks that T be default constructible.
template <typename T>
QCoro::Task<T> never() {
    static Completer<> unanswered;
    co_await unanswered.future();
    co_return T{};
}

// Listings and auctions of the sample world without their pictures (the
// cards show their fallbacks; nothing is fetched).
QList<MarketListing> listings(int count, int from = 0) {
    QList<MarketListing> found;
    const auto& all = marketWorld().listings();
    // Wraps round the sample's listings when more are asked for than it has, so the sample must
    // hold at least one.
    for (int i = from; found.size() < count; ++i) {
        Json json = marketWorld().listingJson(all[size_t(i) % all.size()]);
        json.erase("imgURL");
        json["images"] = Json::array();
        // The id comes from the running index, not from the record, so a listing used twice still
        // gets two ids: listings(3) gives search-0 to search-2, listings(6, 3) gives search-3 to
        // search-8.
        json["_id"] = "search-" + std::to_string(i);
        found << MarketListing::fromJson(json, marketClock());
    }
    return found;
}

// Unlike listings, this does not wrap: a sample with fewer auctions than `count` gives a shorter
// list. The records keep the ids they have.
QList<AuctionPublicView> auctions(int count) {
    QList<AuctionPublicView> found;
    for (const sample::SampleAuction& a : marketWorld().auctions()) {
        if (found.size() >= count) break;
        Json json = marketWorld().auctionJson(a, {}, marketClock().now());
        json["images"] = Json::array();
        found << AuctionPublicView::fromJson(json, marketClock());
    }
    return found;
}

enum class Answer { never, empty, failed, found };

// The defaults give filled pages, and a scene names just what differs. The designated initialisers
// used below must follow the order of these fields.
struct SceneSetup {
    Answer search = Answer::found;
    Answer trending = Answer::found;
    Answer bookmarks = Answer::found;
    int bookmarkCount = 10;
    bool history = false;
};

// The bookmarks of the scene: a first page of ten (or fewer), a second that never comes.
class SceneBookmarks : public BookmarksApiClient {
public:
    explicit SceneBookmarks(SceneSetup setup) : _setup(setup) {}

    QCoro::Task<MarketListingsResponse> getBookmarkedListings(int page, QString) override {
        // The page is tested before the failed and empty answers, so a second page hangs whatever
        // the first one gave, and a further load stays in progress.
        if (_setup.bookmarks == Answer::never || page > 1)
            co_return co_await never<MarketListingsResponse>();
        if (_setup.bookmarks == Answer::failed)
            co_return MarketListingsResponse::failed(
                QStringLiteral("Network error: Connection refused"));
        const int count = _setup.bookmarks == Answer::empty ? 0 : _setup.bookmarkCount;
        // The flag after the listings is true from ten up: the default ten leave a next page to
        // ask for, while six or none do not. The listings start at index 3, so ten bookmarks are
        // search-3 to search-12.
        co_return MarketListingsResponse{true, listings(count, 3), count >= 10, std::nullopt};
    }

private:
    SceneSetup _setup;
};

// The name also names the preferences file, so two scenes given the same name would share that
// file.
ProviderContainer& sceneContainer(const QString& name, SceneSetup setup) {
    // A deque keeps references to its elements valid when it grows at the end; in a vector, a
    // later scene could move the containers that earlier screens refer to.
    static std::deque<ProviderContainer> containers;
    static QTemporaryDir folder;
    ProviderContainer& container = containers.emplace_back(marketClock());
    container.overrideWith(isAdminProvider, [](Ref&) { return notAdmin(); });
    container.overrideWith(authProvider, [](Ref&) {
        OfflineWorld& world = OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    const QString file = folder.filePath(name + QStringLiteral(".ini"));
    // This hands over a way to open the store, not an open one. The path is captured by value
    // because the override outlives this call.
    container.overrideWith(appPreferencesProvider, [file](Ref&) {
        return PreferencesFactory(
            [file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
    });
    container.overrideWith(marketSearchProvider, [setup](Ref&) {
        return MarketSearch([setup](ProviderContainer&, SearchHistoryScope scope, QString,
                                    QString) -> QCoro::Task<UnifiedSearchResult> {
            if (setup.search == Answer::never) co_return co_await never<UnifiedSearchResult>();
            if (setup.search == Answer::failed)
                co_return UnifiedSearchResult{.error = QStringLiteral("Failed to load listings")};
            if (setup.search == Answer::empty) co_return UnifiedSearchResult{.success = true};
            UnifiedSearchResult found{.success = true};
            // The scope decides the mix: unified gets three listings and two auctions, auction
            // gets the auctions alone, and the other scopes get the listings alone. The two
            // strings are not looked at, so the terms in the scenes do not change these results.
            if (scope != SearchHistoryScope::auction) found.listings = listings(3);
            if (scope == SearchHistoryScope::unified || scope == SearchHistoryScope::auction)
                found.auctions = auctions(2);
            co_return found;
        });
    });
    container.overrideWith(trendingSearchProvider, [setup](Ref&) {
        return TrendingSearch(
            [setup](ProviderContainer&, SearchHistoryScope) -> QCoro::Task<QStringList> {
                if (setup.trending == Answer::never) co_return co_await never<QStringList>();
                if (setup.trending == Answer::empty) co_return QStringList();
                co_return QStringList{"avata", "o3",      "tx16s", "walksnail",
                                      "lipo",  "goggles", "elrs",  "cinewhoop"};
            });
    });
    container.overrideWith(bookmarksApiClientProvider, [setup](Ref&) {
        return std::shared_ptr<BookmarksApiClient>(std::make_shared<SceneBookmarks>(setup));
    });
    UserModel user;
    user.id = QStringLiteral("gallery-viewer");
    // Signs the viewer in by setting the state directly, with no sign-in call. It follows the
    // overrides so that the state goes to the notifier built over the offline world.
    container.notifier(authProvider).setState(AuthState{.user = user});
    if (setup.history) {
        SearchHistoryNotifier& history = container.notifier(searchHistoryProvider);
        for (const char* term : {"frame", "radiomaster", "gnb 6s", "caddx", "hdzero goggles"})
            FutureExtensions::logIgnored(
                history.addSearch(QString::fromLatin1(term), SearchHistoryScope::unified),
                QStringLiteral("gallery history"), LoggerService());
    }
    return container;
}

// The screen pushed in a window of the app's size.
QWidget* stage(QWidget* screen) {
    auto* root = new QWidget;
    root->setFixedSize(windowSize);
    // fillStage comes before the lines below because it gives the root the layout they activate.
    // Activating it ahead of showing gives the screen its size before the first paint.
    fillStage(root).navigator->push(screen);
    root->ensurePolished();
    root->layout()->activate();
    return root;
}

// Queued work done, loaders and scans standing still.
QWidget* settled(QWidget* root) {
    // Events run first because findChildren sees just the loaders that exist by then, and answers
    // arriving here may bring or remove some. The rounds are counted, not run until all is idle,
    // so a page that goes on loading cannot hold up the scene.
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    for (auto* loader : root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.35);
    for (auto* scan : root->findChildren<ZuvaLoadingScan*>()) scan->pin(0.5);
    return root;
}

QWidget* search(const char* name, MarketTab tab, SceneSetup setup, const char* term = nullptr) {
    ProviderContainer& container = sceneContainer(QString::fromLatin1(name), setup);
    auto* screen = new UnifiedSearchScreen(container, tab);
    QWidget* root = stage(screen);
    root->show();
    // The search starts on a screen already shown; without a term the discovery panel stays.
    if (term) screen->searchTerm(QString::fromUtf8(term));
    return settled(root);
}

QWidget* bookmarks(const char* name, SceneSetup setup, bool scrollToEnd = false) {
    ProviderContainer& container = sceneContainer(QString::fromLatin1(name), setup);
    auto* screen = new BookmarksScreen(container);
    QWidget* root = stage(screen);
    root->show();
    settled(root);
    // The settling above brings in page one, so there are rows to scroll. doItemsLayout brings the
    // scroll range up to date, and reaching its end leads to the request for page two, which stays
    // unanswered. After the next settling the range may have grown, so the second scroll goes to
    // the new end.
    if (scrollToEnd) {
        QListView* list = screen->list()->list();
        list->doItemsLayout();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settled(root);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    }
    return settled(root);
}

const SceneRegistration discovery{"search-discovery", windowSize.width(), [] {
                                      return search("discovery", MarketTab::all, {.history = true});
                                  }};
const SceneRegistration trendingLoading{
    "search-discovery-trending-loading", windowSize.width(),
    [] { return search("trending-loading", MarketTab::all, {.trending = Answer::never}); }};
const SceneRegistration trendingEmpty{
    "search-discovery-trending-empty", windowSize.width(),
    [] { return search("trending-empty", MarketTab::all, {.trending = Answer::empty}); }};
// A term is needed even though no answer comes: without one the page would stay at discovery.
const SceneRegistration searching{
    "search-searching", windowSize.width(),
    [] { return search("searching", MarketTab::all, {.search = Answer::never}, "avata"); }};
const SceneRegistration unifiedResults{
    "search-results-unified", windowSize.width(),
    [] { return search("results-unified", MarketTab::all, {}, "dji"); }};
const SceneRegistration marketResults{
    "search-results-market", windowSize.width(),
    [] { return search("results-market", MarketTab::listings, {}, "goggles"); }};
const SceneRegistration noResults{"search-no-results", windowSize.width(), [] {
                                      return search("no-results", MarketTab::auctions,
                                                    {.search = Answer::empty}, "zeppelin");
                                  }};
const SceneRegistration searchError{
    "search-error", windowSize.width(),
    [] { return search("error", MarketTab::vezazazev, {.search = Answer::failed}, "esc"); }};
const SceneRegistration bookmarksFirstLoad{
    "bookmarks-first-load", windowSize.width(),
    [] { return bookmarks("bookmarks-first-load", {.bookmarks = Answer::never}); }};
const SceneRegistration bookmarksEmpty{
    "bookmarks-empty", windowSize.width(),
    [] { return bookmarks("bookmarks-empty", {.bookmarks = Answer::empty}); }};
const SceneRegistration bookmarksError{
    "bookmarks-error", windowSize.width(),
    [] { return bookmarks("bookmarks-error", {.bookmarks = Answer::failed}); }};
const SceneRegistration bookmarksList{"bookmarks-list", windowSize.width(), [] {
                                          return bookmarks("bookmarks-list", {.bookmarkCount = 6});
                                      }};
// Both parts are needed for the second request: the default ten bookmarks, which announce a
// further page, and `true`, which scrolls to their end.
const SceneRegistration bookmarksLoadingMore{
    "bookmarks-loading-more", windowSize.width(),
    [] { return bookmarks("bookmarks-loading-more", {}, true); }};

}  // namespace
}  // namespace vornex::gallery

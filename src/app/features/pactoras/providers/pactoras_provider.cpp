/*
 * Supplies the deal lists, the unread count, the search and the money totals. One realtime stream,
 * preceded by the cached list where that comes first, drives both PactorasListNotifier and the set
 * of deals whose changes make the totals ask again. The paged lists run apart from it: each holds
 * one subscription and replaces it with a wider one for a further page. Totals come from the
 * preference cache when it has them, while a fetch behind them corrects the entry. The live list
 * and the paged lists watch the signed-in user's id and open no query without one.
 */
#include "features/pactoras/providers/pactoras_provider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "core/services/image_preload_service.h"
#include "core/utils/app_exception.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "platform/json/json.h"

namespace vornex {

namespace {

using Deals = std::vector<PactoraGroup>;
using Page = PactoraRepository::PactoraPage;

// The one slot every PactorasListNotifier shares.
QPointer<QWidget>& preloadContext() {
    // The QPointer turns null when the widget is destroyed, so the reader tests it before every
    // use.
    static QPointer<QWidget> context;
    return context;
}

// The realtime list, preceded by the cache when the list gives nothing first.
struct SeededList {
    Subscription live;
    // Set by the first live list and not reset after, which is how a slow cache read learns that
    // it came too late.
    bool heard = false;
};

// The list and the weak controller are held by value in the coroutine's frame across the wait, and
// the weak one does not keep the stream open. The repository is only a reference, so it has to
// outlive the read.
QCoro::Task<> seedFromCache(PactoraRepository& repository, std::shared_ptr<SeededList> list,
                            StreamController<Deals>::Weak out) {
    Deals cached = co_await repository.getCachedPactoras();
    // The live list may have arrived during the wait, and the older cached one must not replace
    // it.
    if (list->heard) co_return;
    if (auto controller = out.lock(); controller && !controller->isClosed()) {
        controller->add(std::move(cached));
    }
}

// Nothing is queried until the stream gets its listener. The callbacks hold the controller weakly,
// because it stores them itself: a strong hold would be a cycle that keeps both alive.
Stream<Deals> userPactoras(PactoraRepository& repository) {
    StreamController<Deals> out;
    auto list = std::make_shared<SeededList>();
    const auto weak = out.weak();
    out.setOnListen([&repository, list, weak] {
        list->live = repository.watchUserPactorasRealtime().listen(
            [list, weak](const Deals& deals) {
                list->heard = true;
                if (auto controller = weak.lock()) controller->add(deals);
            },
            [weak](const std::exception_ptr& error) {
                if (auto controller = weak.lock()) controller->addError(error);
            },
            [weak] {
                if (auto controller = weak.lock()) controller->close();
            });
        // Started after the live query is opened, so a list that arrives at once has already set
        // heard and the cached one stays back.
        seedFromCache(repository, list, weak);
    });
    out.setOnCancel([list] { list->live.cancel(); });
    return out.stream();
}

// Goes by these two exact strings, so an empty or unfamiliar status counts as open.
bool isOpen(const PactoraGroup& deal) {
    return deal.status != QLatin1String("completed") && deal.status != QLatin1String("cancelled");
}

// The Firebase user's uid, the one the deal documents list as members.
std::optional<QString> signedInUid(Ref& ref) {
    const auto user = ref.notifier(authProvider).userRepository().auth().currentUser();
    return user ? std::optional(user->uid) : std::nullopt;
}

// The later of the two times: a message at 10:05 on a deal updated at 10:00 gives 10:05. With no
// message time, or an earlier one, the update time stands.
QDateTime recency(const ChatModel& entry) {
    if (entry.lastMessageAt && *entry.lastMessageAt > entry.updatedAt) return *entry.lastMessageAt;
    return entry.updatedAt;
}

// Totals in the preference cache.

std::optional<PaTotalsResponse> decodeTotals(const QString& text) {
    // Text that does not parse to a JSON object counts as no cache, which makes buildPaTotals wait
    // for a fetch.
    const std::optional<Json> json = parseJson(text.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    PaTotalsResponse totals;
    // A missing or null key leaves the field at its default and still succeeds; only a value of
    // another type fails.
    const auto real = [&](const char* key, double& into) {
        const auto it = json->find(key);
        if (it == json->end() || it->is_null()) return true;
        if (!it->is_number()) return false;
        into = it->get<double>();
        return true;
    };
    const auto count = [&](const char* key, std::optional<qint64>& into) {
        const auto it = json->find(key);
        if (it == json->end() || it->is_null()) return true;
        if (!it->is_number()) return false;
        // A count written as a real number is accepted and cut to its whole part, so 12.0 gives
        // 12.
        into = it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
        return true;
    };
    // One field of the wrong type discards the whole record, so totals that were only partly read
    // are not given out.
    if (!real("dealTotal", totals.dealTotal) || !real("dealPaidTotal", totals.dealPaidTotal) ||
        !real("profitTotal", totals.profitTotal) || !count("activeCount", totals.activeCount) ||
        !count("closedCount", totals.closedCount)) {
        return std::nullopt;
    }
    return totals;
}

QString encodeTotals(const PaTotalsResponse& totals) {
    // An absent count is written as null, which decodeTotals reads back as absent, so "not known"
    // stays apart from 0.
    const auto count = [](const std::optional<qint64>& n) { return n ? Json(*n) : Json(nullptr); };
    const Json json{{"dealTotal", totals.dealTotal},
                    {"dealPaidTotal", totals.dealPaidTotal},
                    {"profitTotal", totals.profitTotal},
                    {"activeCount", count(totals.activeCount)},
                    {"closedCount", count(totals.closedCount)}};
    return QString::fromUtf8(dumpJson(json));
}

std::optional<PaTotalsResponse> readCachedTotals(const PreferencesFactory& preferences,
                                                 const QString& key) {
    const auto store = preferences();
    const QVariant value = store->value(key);
    if (!value.isValid()) return std::nullopt;
    return decodeTotals(value.toString());
}

// A write that throws a std::exception is logged and goes no further: the totals in hand are still
// good, and only the cache entry is lost.
void storeTotals(const PreferencesFactory& preferences, const QString& key,
                 const PaTotalsResponse& totals) {
    try {
        const auto store = preferences();
        store->setValue(key, encodeTotals(totals));
        savePreferences(*store);
    } catch (const std::exception& e) {
        qDebug().noquote() << "paTotals cache write failed:" << e.what();
    }
}

// Turns a std::exception into none, so callers test one result instead of catching. The id is
// taken by value because the coroutine can outlast the caller's string.
QCoro::Task<std::optional<PaTotalsResponse>> fetchTotals(VornApiService* api, QString mongoUserId) {
    try {
        co_return co_await api->getPaTotals(mongoUserId);
    } catch (const std::exception& e) {
        qDebug().noquote() << "paTotals fetch failed:" << e.what();
        co_return std::nullopt;
    }
}

// The path without a cached value: the provider waits for this answer. A failed fetch gives none
// and leaves the store as it was.
QCoro::Task<std::optional<PaTotalsResponse>> fetchAndStore(VornApiService* api,
                                                           PreferencesFactory preferences,
                                                           QString mongoUserId) {
    std::optional<PaTotalsResponse> fresh = co_await fetchTotals(api, mongoUserId);
    if (fresh) storeTotals(preferences, paTotalsKey(mongoUserId), *fresh);
    co_return fresh;
}

// Runs detached: the provider has already given the cached value.
QCoro::Task<> refreshTotals(std::shared_ptr<Ref> ref, VornApiService* api,
                            PreferencesFactory preferences, QString mongoUserId,
                            PaTotalsResponse given) {
    const std::optional<PaTotalsResponse> fresh = co_await fetchTotals(api, mongoUserId);
    if (!fresh) co_return;
    // Stored before the invalidation, because the rebuild reads this entry as its cached value.
    // With 100 cached and 120 fetched, the rebuild gives 120, fetches 120 again, finds them equal
    // and stops. In the other order it could read 100 once more and repeat the round.
    storeTotals(preferences, paTotalsKey(mongoUserId), *fresh);
    if (*fresh != given && ref->mounted()) ref->invalidateSelf();
}

// Wraps a value already at hand in a task, so that buildPaTotals returns one type on all its
// paths.
QCoro::Task<std::optional<PaTotalsResponse>> given(std::optional<PaTotalsResponse> totals) {
    co_return totals;
}

// Each of the user's deals by id with whether it is closed, as the totals
// count them; none until the list is first heard.
using PaDealSet = std::vector<std::pair<QString, bool>>;

const Provider<std::optional<PaDealSet>> paDealSetProvider(
    [](Ref& ref) -> std::optional<PaDealSet> {
        // Outlives the totals' rebuild: started afresh, it would hear the
        // cached list and then the live one as a change, and ask again, forever.
        ref.keepAliveFor(std::chrono::seconds(5));
        const AsyncValue<Deals> deals = ref.watch(userPactorasStreamProvider);
        const Deals* list = deals.valueOrNull();
        if (!list) return std::nullopt;
        PaDealSet set;
        set.reserve(list->size());
        for (const PactoraGroup& deal : *list) set.emplace_back(deal.id, deal.closed);
        // Sorted so that a mere change of order gives an equal value: (a, open), (b, open) and the
        // same two reversed end up alike. What differs is then an id or a closed flag.
        std::sort(set.begin(), set.end());
        return set;
    },
    {.autoDispose = true});

// A deal closing, coming or going changes the counts: the totals are asked
// again. The first list heard is the one they were asked with.
void askAgainWhenTheDealsChange(Ref& ref) {
    // The callback holds the Ref weakly, as the queued call can run after the provider is gone;
    // mounted is tested for the same reason.
    ref.listen(paDealSetProvider,
               [weak = std::weak_ptr<Ref>(ref.shared_from_this())](
                   const std::optional<PaDealSet>* previous, const std::optional<PaDealSet>& next) {
                   // Only a step from one known set to another counts. From none to a set is the
                   // first load, and from a set to none is a reset; neither asks again.
                   if (!previous || !*previous || !next) return;
                   // Not while the container tells its listeners.
                   QMetaObject::invokeMethod(
                       QCoreApplication::instance(),
                       [weak] {
                           if (const std::shared_ptr<Ref> ref = weak.lock(); ref && ref->mounted())
                               ref->invalidateSelf();
                       },
                       Qt::QueuedConnection);
               });
}

// Not a coroutine itself: it makes its watches and reads at once, while the Ref is surely valid,
// and leaves the waiting to the tasks it starts.
QCoro::Task<std::optional<PaTotalsResponse>> buildPaTotals(Ref& ref) {
    const AuthState auth = ref.watch(authProvider);
    const std::optional<QString> mongoUserId = auth.user ? auth.user->mongoUserId : std::nullopt;
    if (!mongoUserId || mongoUserId->isEmpty()) return given(std::nullopt);
    askAgainWhenTheDealsChange(ref);
    VornApiService* api = ref.read(vornApiServiceProvider);
    const PreferencesFactory preferences = ref.read(appPreferencesProvider);
    const std::optional<PaTotalsResponse> cached =
        readCachedTotals(preferences, paTotalsKey(*mongoUserId));
    if (!cached) return fetchAndStore(api, preferences, *mongoUserId);
    // Gets the cached value along, so that it can tell whether the fetched one differs. The shared
    // pointer keeps the Ref object alive through the wait.
    refreshTotals(ref.shared_from_this(), api, preferences, *mongoUserId, *cached);
    return given(cached);
}

// Picks the entry that moves into the removed one's place, or the new last one if the removed
// entry stood at the end. An id that is not in the list, or a list with no other id, gives none.
// The list must still contain the removed entry.
template <typename T, typename Id>
std::optional<QString> pickNext(const std::vector<T>& list, const QString& removedId, Id idOf) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const T& t) { return idOf(t) == removedId; });
    if (found == list.end()) return std::nullopt;
    const auto position = size_t(found - list.begin());
    QStringList remaining;
    for (const T& t : list) {
        if (idOf(t) != removedId) remaining << idOf(t);
    }
    if (remaining.isEmpty()) return std::nullopt;
    // From a, b, c, removing b (position 1) leaves a, c and picks index 1, which is c. Removing c
    // (position 2) leaves two entries, so min(2, 1) picks b.
    return remaining[std::min<qsizetype>(qsizetype(position), remaining.size() - 1)];
}

}  // namespace

const Provider<PactoraImagePreloader> pactoraImagePreloaderProvider([](Ref&) {
    return PactoraImagePreloader([](const QWidget* context, QList<PactoraGroup> deals) {
        // Dropping the task leaves it running to its end.
        ImagePreloadService::preloadPactoraImages(context, std::move(deals));
    });
});

const StreamProvider<std::vector<PactoraGroup>> userPactorasStreamProvider(
    [](Ref& ref) {
        // One session's deals. Sign-out resets the list while its screens still
        // watch it: without a user it must not start a live query of its own,
        // which nothing would end before the next session.
        if (!ref.watch(currentUserIdProvider))
            return StreamController<Deals>::seeded(Deals{}).stream();
        return userPactoras(*ref.watch(pactoraRepositoryProvider));
    },
    {.autoDispose = true});

// The user's deals.

void PactorasListNotifier::registerPreloadContext(QPointer<QWidget> context) {
    // Replaces the widget for all notifiers of this class at once; a null pointer stops the
    // preloading.
    preloadContext() = std::move(context);
}

PactorasState PactorasListNotifier::build() {
    // Listened to, not watched: a new list goes through the handlers into setState, while a watch
    // would run build again for each one.
    ref().listen(userPactorasStreamProvider,
                 [this](const AsyncValue<Deals>*, const AsyncValue<Deals>& next) {
                     if (next.hasError()) {
                         _onError(next.error());
                     } else if (next.hasValue()) {
                         _onDeals(next.value());
                     }
                 });
    // Reset while the live list runs on for others, the list tells only of
    // changes from here: the deals it last gave are the list until then.
    const AsyncValue<Deals> live = ref().read(userPactorasStreamProvider);
    if (const Deals* deals = live.valueOrNull())
        return {.pactoras = *deals, .hasMore = deals->size() >= liveLimit};
    return {};
}

void PactorasListNotifier::_onDeals(const std::vector<PactoraGroup>& deals) {
    // hasMore is inferred from a full window: a list that reaches liveLimit may have deals behind
    // it, a shorter one is complete. A list of exactly that length says true even if nothing
    // follows.
    setState({.pactoras = deals, .error = std::nullopt, .hasMore = deals.size() >= liveLimit});
    if (const QPointer<QWidget> context = preloadContext()) {
        ref().read(pactoraImagePreloaderProvider)(context.data(),
                                                  QList<PactoraGroup>(deals.begin(), deals.end()));
    }
}

void PactorasListNotifier::_onError(const std::exception_ptr& error) {
    PactorasState next = state();
    // The message is kept only when there are no deals to show. With deals on screen they stay,
    // and an earlier message is dropped.
    next.error = next.pactoras.empty() ? std::optional(failureMessage(error)) : std::nullopt;
    setState(std::move(next));
}

const Provider<qint64> pactorasUnreadCountProvider([](Ref& ref) {
    const PactorasState deals = ref.watch(pactorasProvider);
    const AuthState auth = ref.watch(authProvider);
    // A reply in the room the user reads would count for the moment until
    // the room marks it read.
    const QStringList onScreen = ref.watch(shownPactoraRoomsProvider);
    if (!auth.user) return qint64(0);
    qint64 unread = 0;
    for (const PactoraGroup& deal : deals.pactoras) {
        // With open deals of 2 and 3 unread, a completed one of 4 and an open one of 6 on screen,
        // the sum is 5.
        if (isOpen(deal) && !onScreen.contains(deal.id))
            unread += deal.getUnreadCountFor(auth.user->id);
    }
    return unread;
});

// Paged lists.

PaListState PaListState::copyWith(Changes changes) const {
    PaListState next = *this;
    if (changes.items) next.items = std::move(*changes.items);
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) next.isLoadingMore = *changes.isLoadingMore;
    if (changes.isSyncing) next.isSyncing = *changes.isSyncing;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    // An optional within an optional: unset keeps the old error, set but empty clears it, and set
    // with a text replaces it.
    if (changes.error) next.error = std::move(*changes.error);
    if (changes.started) next.started = *changes.started;
    return next;
}

PaListState PaListNotifier::build() {
    // The subscription's handlers use this notifier, so it has to end with it.
    ref().onDispose([this] { _subscription.cancel(); });
    // One session's list: sign-out resets it while the deals tab still watches
    // it, and without a user it must not subscribe for the leaving one.
    if (!ref().watch(currentUserIdProvider) || !startsAtOnce()) return {};
    _subscribe();
    // The two flags end at different times: isLoading with the first page of either kind,
    // isSyncing only with a live page or an error.
    return {.isLoading = true, .isSyncing = true, .started = true};
}

void PaListNotifier::ensureStarted() {
    if (state().started || !ref().read(currentUserIdProvider)) return;
    // The state is set before subscribing, so a page that arrives at once is not overwritten by
    // the loading flags. With started set, a second call does nothing.
    setState(state().copyWith({.isLoading = true, .isSyncing = true, .started = true}));
    _subscribe();
}

void PaListNotifier::refresh() {
    if (!state().started) return;
    // Drops back to one page, however many were added. The old rows stay until a page replaces
    // them, so isLoading is set only when there are none.
    _limit = pageSize;
    setState(state().copyWith(
        {.isLoading = state().items.empty(), .isLoadingMore = false, .isSyncing = true}));
    _subscribe();
}

void PaListNotifier::loadMore() {
    const PaListState& current = state();
    if (!current.started || current.isLoadingMore || !current.hasMore) return;
    // A further page widens the window instead of continuing from the last row. If pageSize were
    // 20, the limit would go 20, 40, 60, and each answer replaces the whole list. The
    // isLoadingMore test above keeps a second call from widening it twice.
    _limit += pageSize;
    setState(current.copyWith({.isLoadingMore = true, .isSyncing = true}));
    _subscribe();
}

void PaListNotifier::_subscribe() {
    // The old subscription ends first, so a page for the former limit cannot land after one for
    // the new limit.
    _subscription.cancel();
    PactoraRepository& repository = *ref().read(pactoraRepositoryProvider);
    _subscription = watch(repository, _limit)
                        .listen([this](const Page& page) { _onPage(page); },
                                [this](const std::exception_ptr& error) { _onError(error); });
}

void PaListNotifier::_onPage(const Page& page) {
    const std::optional<QString> uid = signedInUid(ref());
    std::vector<ChatModel> items;
    items.reserve(page.deals.size());
    // Deals already seen as exchanges: a cached copy, read again on every
    // refresh and further page, must not count them as sales meanwhile.
    QSet<QString> exchanges;
    for (const ChatModel& known : state().items)
        if (known.paIsExchange) exchanges.insert(known.id);
    for (const PactoraGroup& deal : page.deals) {
        // The rows preview the deal's newest message; only search results go without.
        ChatModel item = ChatModel::fromPactoraGroup(deal, uid, deal.lastMessageContent,
                                                     deal.lastMessageSenderType);
        // Only a cached copy is corrected; what a live page says about the deal's kind stands.
        if (deal.fromCache && exchanges.contains(item.id)) item.paIsExchange = true;
        items.push_back(std::move(item));
    }
    // Newest first; the stable sort leaves deals with equal times in the repository's order, so
    // rows do not swap places between pages.
    std::stable_sort(items.begin(), items.end(), [](const ChatModel& a, const ChatModel& b) {
        return recency(a) > recency(b);
    });
    PaListState::Changes changes{
        .items = std::move(items), .isLoading = false, .error = std::optional<QString>()};
    // Only a live page settles hasMore and ends isLoadingMore, as a cached one may be shorter than
    // what the server holds. At a limit of 20, a live page of 20 deals means there may be more and
    // one of 19 means the end.
    if (page.live) {
        changes.isSyncing = false;
        changes.isLoadingMore = false;
        changes.hasMore = page.deals.size() >= size_t(_limit);
    } else {
        changes.isSyncing = true;
    }
    setState(state().copyWith(std::move(changes)));
}

void PaListNotifier::_onError(const std::exception_ptr& error) {
    const QString text = failureMessage(error);
    qDebug().noquote() << "PaListNotifier stream error: " + text;
    // With rows on screen the error is only logged and they stay; without them its text goes into
    // the state. started is left true, so refresh can subscribe again.
    const bool empty = state().items.empty();
    setState(state().copyWith(
        {.isLoading = false,
         .isLoadingMore = false,
         .isSyncing = false,
         .error = empty ? std::optional<QString>(text) : std::optional<QString>()}));
}

// Search.

PaSearchState PaSearchNotifier::build() {
    // The timer's callback uses this notifier, so it must not fire after disposal.
    ref().onDispose([this] { _timer.cancel(); });
    return {};
}

void PaSearchNotifier::setQuery(const QString& text) {
    const QString query = text.trimmed();
    // Each change drops the search still waiting, so letters typed faster than the debounce lead
    // to one search, for the last text. Blank text leads to none.
    _timer.cancel();
    if (query.isEmpty()) {
        setState({});
        return;
    }
    // The query is stored now, as _search compares its answer with it. The earlier results stay on
    // show until the new ones arrive.
    setState({.query = query, .results = state().results, .isSearching = true});
    _timer = ref().clock().schedule(debounce, [this, query] { _search(query); });
}

void PaSearchNotifier::clear() {
    _timer.cancel();
    setState({});
}

QCoro::Task<> PaSearchNotifier::_search(QString query) {
    // Taken before the wait, because the notifier may be gone after it; that is also why the token
    // is tested before state() is touched.
    const AliveToken alive = aliveToken();
    PactoraRepository& repository = *ref().read(pactoraRepositoryProvider);
    std::vector<PactoraGroup> results = co_await repository.searchPactoras(query);
    // A newer query or a clear since then makes this answer stale.
    if (!alive || state().query != query) co_return;
    setState({.query = query, .results = std::move(results), .isSearching = false});
}

// Totals.

QString paTotalsKey(const QString& mongoUserId) {
    // One entry per user: the id "u1" gives "pa_totals_u1", so totals cached for one user are not
    // read for another.
    return QStringLiteral("pa_totals_") + mongoUserId;
}

const FutureProvider<std::optional<PaTotalsResponse>> paTotalsProvider(buildPaTotals,
                                                                       {.autoDispose = true});

// Selection.

std::optional<QString> pickNextSelectedPaID(const std::vector<PactoraGroup>& deals,
                                            const QString& removedId) {
    return pickNext(deals, removedId, [](const PactoraGroup& deal) { return deal.id; });
}

std::optional<QString> pickNextSelectedPaID(const std::vector<ChatModel>& entries,
                                            const QString& removedId) {
    // An entry goes by its paID if it has one, else by its own id. The removed id must follow the
    // same rule to be found, and the result follows it too.
    return pickNext(entries, removedId,
                    [](const ChatModel& entry) { return entry.paID.value_or(entry.id); });
}

void prewarmPactora(Ref& ref, const QString& paID) {
    prewarmPactora(ref.container(), paID);
}

void prewarmPactora(ProviderContainer& container, const QString& paID) {
    // Reading builds each provider and so opens its stream; the returned values are dropped, as
    // only that effect is wanted.
    container.read(pactoraMessagesProvider(paID));
    container.read(pactoraGroupProvider(paID));
}

namespace {

// These objects do their work in their constructors at program start, which is why nothing refers
// to them by name.
const UserScopedRegistration pactorasRegistration(UserScopedSlot::pactorasProvider,
                                                  pactorasProvider);
const UserScopedRegistration selectedRegistration(UserScopedSlot::selectedPactoraIdProvider,
                                                  selectedPactoraIdProvider);
const UserScopedRegistration activeRegistration(UserScopedSlot::activePaListProvider,
                                                activePaListProvider);
const UserScopedRegistration completedRegistration(UserScopedSlot::completedPaListProvider,
                                                   completedPaListProvider);
const UserScopedRegistration searchRegistration(UserScopedSlot::paSearchProvider, paSearchProvider);

}  // namespace

}  // namespace vornex

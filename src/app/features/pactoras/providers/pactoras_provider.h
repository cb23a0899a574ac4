#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/services/vorn_api_pactora_types.h"
#include "data/models/chat_model.h"
#include "data/models/pactora_group.h"
#include "data/repositories/pactora_repository.h"
#include "platform/state/notifier.h"

namespace vornex {

// The app's deal repository; tests put one of their own behind it.
inline const Provider<PactoraRepository*> pactoraRepositoryProvider([](Ref&) {
    return &PactoraRepository::instance();
});

// Warms the image cache with the deals' pictures for a widget; tests record the calls.
using PactoraImagePreloader =
    std::function<void(const QWidget* context, QList<PactoraGroup> deals)>;
extern const Provider<PactoraImagePreloader> pactoraImagePreloaderProvider;

// The signed-in user's deals. The repository's live list replays nothing, so
// a listener arriving after it started is seeded from the cache until the next
// live list comes.
extern const StreamProvider<std::vector<PactoraGroup>> userPactorasStreamProvider;

struct PactorasState {
    std::vector<PactoraGroup> pactoras;
    std::optional<QString> error;
    bool hasMore = true;

    bool operator==(const PactorasState&) const = default;
};

// The user's live deal list, as the home screen and the unread badge see it.
class PactorasListNotifier : public Notifier<PactorasState> {
public:
    // The live query stops at this many deals.
    static constexpr size_t liveLimit = 100;

    // The home screen hands in its widget after each build; every instance shares
    // the one slot, and pictures are warmed only while that widget exists.
    void registerPreloadContext(QPointer<QWidget> context);

protected:
    PactorasState build() override;

private:
    void _onDeals(const std::vector<PactoraGroup>& deals);
    void _onError(const std::exception_ptr& error);
};

inline const NotifierProvider<PactorasListNotifier> pactorasProvider;

// The deals whose rooms are on screen, once per room shown (one deal may be
// in two rooms at once): what arrives there is being read.
class ShownPactoraRoomsNotifier : public Notifier<QStringList> {
public:
    void roomShown(const QString& paID) { setState(state() + QStringList{paID}); }
    void roomHidden(const QString& paID) {
        QStringList next = state();
        next.removeOne(paID);
        setState(std::move(next));
    }

protected:
    QStringList build() override { return {}; }
};

inline const NotifierProvider<ShownPactoraRoomsNotifier> shownPactoraRoomsProvider;

// The signed-in user's unread messages over the deals still open, leaving out
// the deals whose rooms are on screen; 0 when signed out.
extern const Provider<qint64> pactorasUnreadCountProvider;

// One paged list of the deals tab.
struct PaListState {
    std::vector<ChatModel> items;  // newest activity first
    bool isLoading = false;
    bool isLoadingMore = false;
    bool isSyncing = false;
    bool hasMore = false;
    std::optional<QString> error;  // kept only while the list is empty
    bool started = false;

    // Each given field replaces its own; error set to an empty optional clears it.
    struct Changes {
        std::optional<std::vector<ChatModel>> items;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingMore;
        std::optional<bool> isSyncing;
        std::optional<bool> hasMore;
        std::optional<std::optional<QString>> error;
        std::optional<bool> started;
    };
    PaListState copyWith(Changes changes) const;

    bool operator==(const PaListState&) const = default;
};

// A deals-tab list that grows by re-subscribing with a larger limit.
class PaListNotifier : public Notifier<PaListState> {
public:
    static constexpr int pageSize = 20;

    void ensureStarted();
    // Back to the first page.
    void refresh();
    void loadMore();

    int limit() const { return _limit; }

protected:
    PaListState build() override;
    virtual bool startsAtOnce() const = 0;
    virtual Stream<PactoraRepository::PactoraPage> watch(PactoraRepository& repository,
                                                         int limit) const = 0;

private:
    void _subscribe();
    void _onPage(const PactoraRepository::PactoraPage& page);
    void _onError(const std::exception_ptr& error);

    Subscription _subscription;
    int _limit = pageSize;
};

// The deals not closed; subscribes as soon as it is built.
class ActivePaListNotifier final : public PaListNotifier {
protected:
    bool startsAtOnce() const override { return true; }
    Stream<PactoraRepository::PactoraPage> watch(PactoraRepository& repository,
                                                 int limit) const override {
        return repository.watchActivePactoras(limit);
    }
};

// The closed deals; subscribes on its first ensureStarted().
class CompletedPaListNotifier final : public PaListNotifier {
protected:
    bool startsAtOnce() const override { return false; }
    Stream<PactoraRepository::PactoraPage> watch(PactoraRepository& repository,
                                                 int limit) const override {
        return repository.watchCompletedPactoras(limit);
    }
};

inline const NotifierProvider<ActivePaListNotifier> activePaListProvider;
inline const NotifierProvider<CompletedPaListNotifier> completedPaListProvider;

struct PaSearchState {
    QString query;  // trimmed; a search is active while it is not empty
    std::vector<PactoraGroup> results;
    bool isSearching = false;

    bool operator==(const PaSearchState&) const = default;
};

class PaSearchNotifier : public Notifier<PaSearchState> {
public:
    static constexpr std::chrono::milliseconds debounce{350};

    void setQuery(const QString& text);
    void clear();

protected:
    PaSearchState build() override;

private:
    QCoro::Task<> _search(QString query);

    Subscription _timer;
};

inline const NotifierProvider<PaSearchNotifier> paSearchProvider;

// The money totals strip: answered from the preference cache at once, then
// refreshed from the REST service in the background; none when signed out.
extern const FutureProvider<std::optional<PaTotalsResponse>> paTotalsProvider;

// The preference key of a backend user's cached totals.
QString paTotalsKey(const QString& mongoUserId);

class SelectedPactoraIdNotifier : public Notifier<std::optional<QString>> {
protected:
    std::optional<QString> build() override { return std::nullopt; }
};

// The deal selected in the home split view; callers set the state themselves.
inline const NotifierProvider<SelectedPactoraIdNotifier> selectedPactoraIdProvider;

// The deal to select once removedId leaves the list: the one taking its place,
// else the last; none when nothing remains or the id is not listed.
std::optional<QString> pickNextSelectedPaID(const std::vector<PactoraGroup>& deals,
                                            const QString& removedId);
std::optional<QString> pickNextSelectedPaID(const std::vector<ChatModel>& entries,
                                            const QString& removedId);

// Starts a deal's live document and messages before its deal room opens.
void prewarmPactora(Ref& ref, const QString& paID);
void prewarmPactora(ProviderContainer& container, const QString& paID);

}  // namespace vornex

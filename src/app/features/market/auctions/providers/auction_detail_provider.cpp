#include "features/market/auctions/providers/auction_detail_provider.h"

#include <exception>

#include "core/providers/app_services_provider.h"
#include "core/providers/firebase_providers.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/future_extensions.h"
#include "core/utils/iso_date.h"
#include "core/utils/logger_service.h"
#include "platform/firebase/firestore.h"

namespace vornex {

namespace {

const QString logPrefix = QStringLiteral("[AuctionDetail] ");
const QString auctionsCollection = QStringLiteral("auctions");

template <typename T>
void keepOr(T& field, std::optional<T>& given) {
    if (given) field = std::move(*given);
}

QString failureText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// A field of the live document read as T; none when it is missing or null.
// A value of another kind makes the whole snapshot unreadable.
struct FieldReader {
    const firestore::DocumentSnapshot& snapshot;
    QString fault;

    const firestore::Value* present(const char* name) {
        const firestore::Value* value = snapshot.field(QString::fromLatin1(name));
        return value && !value->isNull() ? value : nullptr;
    }
    void wrongKind(const char* name) {
        if (fault.isEmpty()) fault = QString::fromLatin1(name);
    }
    template <typename T>
    std::optional<T> read(const char* name) {
        const firestore::Value* value = present(name);
        if (!value) return std::nullopt;
        if (const T* typed = value->get<T>()) return *typed;
        wrongKind(name);
        return std::nullopt;
    }
    std::optional<double> number(const char* name) {
        const firestore::Value* value = present(name);
        if (!value) return std::nullopt;
        if (const auto* whole = value->get<qint64>()) return double(*whole);
        if (const auto* real = value->get<double>()) return *real;
        wrongKind(name);
        return std::nullopt;
    }
};

// What a snapshot changes of the record; none when a field has the wrong kind.
std::optional<AuctionPublicView::Changes> changesOf(const firestore::DocumentSnapshot& snapshot,
                                                    QString& fault) {
    FieldReader fields{snapshot, {}};
    AuctionPublicView::Changes changes;
    changes.bidCount = fields.read<qint64>("bidCount");
    changes.currentBid = fields.number("currentBid");
    if (const auto status = fields.read<QString>("status"))
        changes.status = auctionStatusFromString(status);
    // An end that does not parse keeps the one shown.
    if (const auto end = fields.read<QString>("endDate")) changes.endDate = isodate::parse(*end);
    changes.extended = fields.read<bool>("extended");
    changes.extensionCount = fields.read<qint64>("extensionCount");
    changes.buyNowAvailable = fields.read<bool>("buyNowAvailable");
    changes.buyNowPending = fields.read<bool>("buyNowPending");
    changes.isCurrentLeadingBidder = fields.read<bool>("isCurrentLeadingBidder");
    if (!fields.fault.isEmpty()) {
        fault = fields.fault;
        return std::nullopt;
    }
    return changes;
}

}  // namespace

AuctionDetailState AuctionDetailState::copyWith(Changes c) const {
    AuctionDetailState next = *this;
    if (c.auction) next.auction = std::move(c.auction);
    keepOr(next.bids, c.bids);
    keepOr(next.isLoading, c.isLoading);
    keepOr(next.isPlacingBid, c.isPlacingBid);
    keepOr(next.isWithdrawingBid, c.isWithdrawingBid);
    next.error = std::move(c.error);
    next.bidError = std::move(c.bidError);
    next.bidsError = std::move(c.bidsError);
    return next;
}

AuctionDetailState AuctionDetailNotifier::build() {
    ref().onDispose([this] { _live = {}; });
    return {};
}

QCoro::Task<> AuctionDetailNotifier::loadAuction(QString userId) {
    const quint64 generation = ++_auctionLoads;
    const AliveToken alive = aliveToken();
    _lastUserId = userId;
    setState(state().copyWith({.isLoading = true}));
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->getAuctionDetails(_auctionId, userId);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(failureText(e));
    }
    // A load started meanwhile owns the page now.
    if (!alive || generation != _auctionLoads) co_return;
    std::optional<AuctionPublicView> record;
    if (reply.success && reply.data) {
        try {
            record = AuctionPublicView::fromJson(*reply.data, ref().clock());
        } catch (const std::exception& e) {
            LoggerService().warning(logPrefix + QStringLiteral("Unreadable auction ") + _auctionId +
                                    QStringLiteral(": ") + failureText(e));
            reply = ApiResponse::failed(std::nullopt);
        }
    }
    if (!record) {
        setState(state().copyWith(
            {.isLoading = false,
             .error = reply.error.value_or(QStringLiteral("Failed to load auction"))}));
        co_return;
    }
    _lastBidCount = record->bidCount;
    setState(state().copyWith({.auction = std::move(record), .isLoading = false}));
    startLiveDocument(userId);
    co_await loadBidHistory(userId);
}

void AuctionDetailNotifier::startLiveDocument(const QString& userId) {
    _live = {};
    firestore::FirebaseFirestore* store = ref().read(auctionDetailFirestoreProvider);
    const AliveToken alive = aliveToken();
    _live = store->collection(auctionsCollection)
                .doc(_auctionId)
                .snapshots()
                .listen(
                    [this, alive, userId](const firestore::DocumentSnapshot& snapshot) {
                        if (alive) merge(snapshot, userId);
                    },
                    [this, alive](const std::exception_ptr&) {
                        if (!alive) return;
                        LoggerService().warning(logPrefix + QStringLiteral("Live updates of ") +
                                                _auctionId + QStringLiteral(" failed"));
                        setState(state().copyWith(
                            {.error = QStringLiteral("Live auction updates unavailable")}));
                    });
}

void AuctionDetailNotifier::merge(const firestore::DocumentSnapshot& snapshot,
                                  const QString& userId) {
    if (!snapshot.exists || !state().auction) return;
    QString fault;
    std::optional<AuctionPublicView::Changes> changes = changesOf(snapshot, fault);
    if (!changes) {
        LoggerService().warning(logPrefix + QStringLiteral("Live update of ") + _auctionId +
                                QStringLiteral(" dropped: \"") + fault +
                                QStringLiteral("\" has the wrong kind"));
        return;
    }
    const AuctionPublicView& shown = *state().auction;
    const qint64 bidCount = changes->bidCount.value_or(shown.bidCount);
    AuctionPublicView next = shown.copyWith(*changes);
    setState(state().copyWith({.auction = std::move(next)}));
    const bool moreBids = _lastBidCount && bidCount > *_lastBidCount;
    _lastBidCount = bidCount;
    if (moreBids)
        FutureExtensions::logIgnored(loadBidHistory(userId),
                                     logPrefix + QStringLiteral("Bid history after a new bid"),
                                     LoggerService());
}

QCoro::Task<> AuctionDetailNotifier::loadBidHistory(QString userId) {
    const quint64 generation = ++_bidLoads;
    const AliveToken alive = aliveToken();
    _lastUserId = userId;
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->getBidHistory(_auctionId, userId);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(failureText(e));
    }
    // A newer history is on its way, or already shown.
    if (!alive || generation != _bidLoads) co_return;
    if (!reply.success) {
        setState(state().copyWith(
            {.bidsError = reply.error.value_or(QStringLiteral("Failed to load bid history"))}));
        co_return;
    }
    QList<AuctionBid> bids;
    const Json* list = reply.data ? jsonMember(*reply.data, "bids") : nullptr;
    if (list && list->is_array()) {
        for (const Json& element : *list) {
            try {
                bids << AuctionBid::fromJson(element, ref().clock());
            } catch (const std::exception& e) {
                LoggerService().warning(logPrefix + QStringLiteral("Unreadable bid left out: ") +
                                        failureText(e));
            }
        }
    }
    setState(state().copyWith({.bids = std::move(bids)}));
}

QCoro::Task<> AuctionDetailNotifier::retryBidHistory() {
    if (!_lastUserId) co_return;
    co_await loadBidHistory(*_lastUserId);
}

QCoro::Task<bool> AuctionDetailNotifier::placeBid(QString userId, double amount) {
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isPlacingBid = true}));
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->placeBid(_auctionId, userId, amount);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(failureText(e));
    }
    if (!alive) co_return false;
    if (!reply.success) {
        setState(state().copyWith({.isPlacingBid = false, .bidError = reply.error}));
        co_return false;
    }
    setState(state().copyWith({.isPlacingBid = false}));
    co_await loadBidHistory(userId);
    co_return true;
}

QCoro::Task<bool> AuctionDetailNotifier::withdrawBid(QString userId, QString bidId) {
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isWithdrawingBid = true}));
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->withdrawBid(bidId, _auctionId, userId);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(failureText(e));
    }
    if (!alive) co_return false;
    if (!reply.success) {
        setState(state().copyWith({.isWithdrawingBid = false, .bidError = reply.error}));
        co_return false;
    }
    setState(state().copyWith({.isWithdrawingBid = false}));
    co_await loadAuction(userId);
    co_return true;
}

std::optional<AuctionBid> AuctionDetailNotifier::withdrawableBid() const {
    const std::optional<AuctionPublicView>& auction = state().auction;
    if (!auction || !auction->isBiddable(ref().clock()) || auction->isCurrentLeadingBidder)
        return std::nullopt;
    const AuctionBid* best = nullptr;
    for (const AuctionBid& bid : state().bids) {
        const bool active = !bid.status || *bid.status == QLatin1String("active");
        if (!bid.isOwnBid || !active || bid.isHighest) continue;
        if (!best || bid.amount > best->amount) best = &bid;
    }
    if (!best) return std::nullopt;
    return *best;
}

const Provider<firestore::FirebaseFirestore*> auctionDetailFirestoreProvider([](Ref& ref) {
    return ref.read(firestoreProvider);
});

const NotifierProviderFamily<QString, AuctionDetailNotifier> auctionDetailProvider(ProviderOptions{
    .autoDispose = true});

}  // namespace vornex

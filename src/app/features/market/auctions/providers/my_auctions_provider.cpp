#include "features/market/auctions/providers/my_auctions_provider.h"

#include <QHash>
#include <QtDebug>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/providers/operation_outcome.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::myAuctionsProvider, myAuctionsProvider);
const UserScopedRegistration bidsRegistration(UserScopedSlot::myBidsProvider, myBidsProvider);

// Each id once, at the place it first appeared, with the record read last for it.
QList<AuctionPublicView> eachIdOnce(const QList<AuctionPublicView>& auctions) {
    QList<AuctionPublicView> kept;
    QHash<QString, qsizetype> placeOf;
    for (const AuctionPublicView& auction : auctions) {
        const auto place = placeOf.constFind(auction.id);
        if (place != placeOf.constEnd()) {
            kept[*place] = auction;
            continue;
        }
        placeOf.insert(auction.id, kept.size());
        kept << auction;
    }
    return kept;
}

}  // namespace

QString myAuctionsTabName(MyAuctionsTab tab) {
    switch (tab) {
        case MyAuctionsTab::active:
            return QStringLiteral("active");
        case MyAuctionsTab::scheduled:
            return QStringLiteral("scheduled");
        case MyAuctionsTab::ended:
            return QStringLiteral("ended");
    }
    return QStringLiteral("active");
}

MyAuctionsState MyAuctionsState::copyWith(Changes changes) const {
    MyAuctionsState next = *this;
    if (changes.auctions) next.auctions = std::move(*changes.auctions);
    if (changes.activeTab) next.activeTab = *changes.activeTab;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) next.isLoadingMore = *changes.isLoadingMore;
    if (changes.currentPage) next.currentPage = *changes.currentPage;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    next.error = std::move(changes.error);
    return next;
}

std::optional<QString> MyAuctionsNotifier::_userId() const {
    if (userId && !userId->isEmpty()) return userId;
    return std::nullopt;
}

// The claim as it is known now; unknown counts as none.
bool MyAuctionsNotifier::_isAdmin() const {
    const AsyncValue<bool> admin = ref().read(isAdminProvider);
    return admin.valueOrNull() && *admin.valueOrNull();
}

// An auction that does not read is left out of its page rather than ending the load.
QList<AuctionPublicView> MyAuctionsNotifier::_readPage(const std::vector<Json>& auctions) const {
    QList<AuctionPublicView> read;
    for (const Json& json : auctions) {
        try {
            read << AuctionPublicView::fromJson(json, ref().clock());
        } catch (const std::exception& e) {
            const char* key = modelread::present(json, "_id") ? "_id" : "id";
            qDebug().noquote() << QStringLiteral("[MyAuctions] skipped unreadable auction ") +
                                      modelread::textFormAt(json, key) + QStringLiteral(": ") +
                                      QString::fromUtf8(e.what());
        }
    }
    return read;
}

QCoro::Task<> MyAuctionsNotifier::loadAuctions(bool append) {
    const std::optional<QString> uid = _userId();
    if (!uid) co_return;
    // A further page waits for the first page that loads now: it would
    // belong to the list that page replaces.
    if (append && (!state().hasMore || state().isLoadingMore || state().isLoading)) co_return;
    if (!append) ++_generation;
    const quint64 generation = _generation;
    const int page = append ? state().currentPage + 1 : 1;
    setState(state().copyWith({.isLoading = !append,
                               .isLoadingMore = append,
                               .currentPage = append ? state().currentPage : 1}));

    const AliveToken alive = aliveToken();
    AuctionListingsResponse reply;
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        reply = co_await api.getMyAuctions(page, myAuctionsTabName(state().activeTab), *uid);
    } catch (const std::exception& e) {
        reply = AuctionListingsResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive || generation != _generation) co_return;
    if (!reply.success || !reply.auctions) {
        setState(state().copyWith(
            {.isLoading = false,
             .isLoadingMore = false,
             .error = reply.error.value_or(QStringLiteral("Failed to load auctions"))}));
        co_return;
    }
    QList<AuctionPublicView> auctions = append ? state().auctions : QList<AuctionPublicView>();
    auctions << _readPage(*reply.auctions);
    setState(state().copyWith({.auctions = eachIdOnce(auctions),
                               .isLoading = false,
                               .isLoadingMore = false,
                               .currentPage = page,
                               .hasMore = reply.hasMore}));
}

QCoro::Task<> MyAuctionsNotifier::loadMore() {
    return loadAuctions(true);
}

QCoro::Task<> MyAuctionsNotifier::refresh() {
    co_await loadAuctions();
}

QCoro::Task<> MyAuctionsNotifier::setTab(MyAuctionsTab tab) {
    setState(state().copyWith({.activeTab = tab}));
    co_await loadAuctions();
}

QCoro::Task<bool> MyAuctionsNotifier::deleteAuction(QString auctionId) {
    const std::optional<QString> uid = _userId();
    if (!uid) co_return false;
    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const bool cancelled =
        co_await operationSucceeded([&] { return api->cancelAuction(auctionId, *uid); });
    if (!cancelled) co_return false;
    if (alive) co_await loadAuctions();
    co_return true;
}

QCoro::Task<bool> MyAuctionsNotifier::triggerAuctionHousekeeping() {
    if (!_isAdmin()) co_return false;
    VornApiService* api = ref().read(vornApiServiceProvider);
    co_return co_await operationSucceeded([&] { return api->triggerAuctionHousekeeping(); });
}

QCoro::Task<bool> MyAuctionsNotifier::resetAuctionEndDate(QString auctionId) {
    const std::optional<QString> uid = _userId();
    if (!uid || !_isAdmin()) co_return false;
    VornApiService* api = ref().read(vornApiServiceProvider);
    co_return co_await operationSucceeded(
        [&] { return api->resetAuctionEndDate(*uid, auctionId); });
}

QCoro::Task<bool> MyAuctionsNotifier::setAuctionTo1Min(QString auctionId) {
    const std::optional<QString> uid = _userId();
    if (!uid || !_isAdmin()) co_return false;
    VornApiService* api = ref().read(vornApiServiceProvider);
    co_return co_await operationSucceeded([&] { return api->setAuctionTo1Min(*uid, auctionId); });
}

QCoro::Task<bool> MyAuctionsNotifier::endAuctionAdmin(QString auctionId) {
    const std::optional<QString> uid = _userId();
    if (!uid || !_isAdmin()) co_return false;
    VornApiService* api = ref().read(vornApiServiceProvider);
    co_return co_await operationSucceeded([&] { return api->endAuctionAdmin(*uid, auctionId); });
}

}  // namespace vornex

#include "features/market/listings/providers/my_store_provider.h"

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "features/market/providers/operation_outcome.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::myStoreProvider, myStoreProvider);

}  // namespace

MyStoreState MyStoreState::copyWith(Changes changes) const {
    MyStoreState next = *this;
    if (changes.activeListings) next.activeListings = std::move(*changes.activeListings);
    if (changes.inactiveListings) next.inactiveListings = std::move(*changes.inactiveListings);
    if (changes.activeTab) next.activeTab = *changes.activeTab;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.hasMoreActive) next.hasMoreActive = *changes.hasMoreActive;
    if (changes.hasMoreInactive) next.hasMoreInactive = *changes.hasMoreInactive;
    if (changes.activeCurrentPage) next.activeCurrentPage = *changes.activeCurrentPage;
    if (changes.inactiveCurrentPage) next.inactiveCurrentPage = *changes.inactiveCurrentPage;
    next.error = std::move(changes.error);
    return next;
}

// No request ever carries an empty "uid".
std::optional<QString> MyStoreNotifier::_userId() const {
    if (userId && !userId->isEmpty()) return userId;
    return std::nullopt;
}

QCoro::Task<> MyStoreNotifier::loadAll() {
    QCoro::Task<> active = loadActive();
    QCoro::Task<> inactive = loadInactive();
    co_await std::move(active);
    co_await std::move(inactive);
}

QCoro::Task<> MyStoreNotifier::loadActive() {
    return _load(MyStoreTab::active);
}

QCoro::Task<> MyStoreNotifier::loadInactive() {
    return _load(MyStoreTab::inactive);
}

QCoro::Task<> MyStoreNotifier::_load(MyStoreTab tab) {
    const std::optional<QString> uid = _userId();
    if (!uid) co_return;
    const bool active = tab == MyStoreTab::active;
    setState(state().copyWith({.isLoading = true}));

    const AliveToken alive = aliveToken();
    MarketListingsResponse reply;
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        // One co_await per call: a conditional over two tasks miscompiles in GCC 12.
        if (active)
            reply = co_await api.getMyStoreActive(*uid);
        else
            reply = co_await api.getMyStoreInactive(*uid);
    } catch (const std::exception& e) {
        reply = MarketListingsResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive) co_return;
    if (!reply.success || !reply.listings) {
        const QString fallback = active ? QStringLiteral("Failed to load active listings")
                                        : QStringLiteral("Failed to load inactive listings");
        setState(state().copyWith({.isLoading = false, .error = reply.error.value_or(fallback)}));
        co_return;
    }
    QList<MarketListingItem> items;
    items.reserve(reply.listings->size());
    for (const MarketListing& listing : *reply.listings)
        items << MarketListingItem::fromApi(listing);
    if (active)
        setState(state().copyWith({.activeListings = std::move(items),
                                   .isLoading = false,
                                   .hasMoreActive = reply.hasMore,
                                   .activeCurrentPage = 1}));
    else
        setState(state().copyWith({.inactiveListings = std::move(items),
                                   .isLoading = false,
                                   .hasMoreInactive = reply.hasMore,
                                   .inactiveCurrentPage = 1}));
}

QCoro::Task<bool> MyStoreNotifier::deleteListing(QString listingId) {
    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const bool deleted = co_await operationSucceeded([&] { return api->deleteListing(listingId); });
    if (!deleted || !alive) co_return deleted;
    const auto without = [&](QList<MarketListingItem> listings) {
        listings.removeIf([&](const MarketListingItem& l) { return l.id == listingId; });
        return listings;
    };
    setState(state().copyWith({.activeListings = without(state().activeListings),
                               .inactiveListings = without(state().inactiveListings)}));
    co_return true;
}

QCoro::Task<bool> MyStoreNotifier::repostListing(QString listingId) {
    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const bool reposted =
        co_await operationSucceeded([&] { return api->repostListing(listingId); });
    if (!reposted) co_return false;
    if (alive) co_await loadAll();
    co_return true;
}

QCoro::Task<bool> MyStoreNotifier::markListingSold(QString listingId, bool sold) {
    const std::optional<QString> uid = _userId();
    if (!uid) co_return false;
    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const bool changed =
        co_await operationSucceeded([&] { return api->markListingSold(listingId, sold, *uid); });
    if (!changed) co_return false;
    if (alive) co_await loadAll();
    co_return true;
}

void MyStoreNotifier::setTab(MyStoreTab tab) {
    setState(state().copyWith({.activeTab = tab}));
}

}  // namespace vornex

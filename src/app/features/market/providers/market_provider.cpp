#include "features/market/providers/market_provider.h"

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "features/auth/providers/auth_provider.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::marketProvider, marketProvider);
const UserScopedRegistration userIdRegistration(UserScopedSlot::marketUserId,
                                                [](ProviderContainer& container) {
                                                    container.notifier(marketProvider).userId =
                                                        QString();
                                                });

}  // namespace

MarketState MarketState::copyWith(Changes changes) const {
    MarketState next = *this;
    if (changes.listings) next.listings = std::move(*changes.listings);
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    if (changes.error) next.error = std::move(changes.error);
    if (changes.clearError) next.error.reset();
    return next;
}

std::optional<QString> marketEffectiveUserId(const std::optional<QString>& stored,
                                             const AuthState& auth) {
    if (stored && !stored->isEmpty()) return stored;
    if (auth.user && !auth.user->id.isEmpty()) return auth.user->id;
    return std::nullopt;
}

std::optional<QString> MarketNotifier::_effectiveUserId() const {
    return marketEffectiveUserId(userId, ref().read(authProvider));
}

QCoro::Task<> MarketNotifier::loadListings() {
    const std::optional<QString> uid = _effectiveUserId();
    if (!uid) {
        setState(state().copyWith({.error = QStringLiteral("User not authenticated")}));
        co_return;
    }
    userId = uid;
    const quint64 generation = ++_generation;
    setState(state().copyWith({.isLoading = true, .clearError = true}));

    const AliveToken alive = aliveToken();
    MarketListingsResponse page;
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        page = co_await api.getMarketListings(1, std::nullopt, false, *uid);
    } catch (const std::exception& e) {
        page = MarketListingsResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive || generation != _generation) co_return;
    if (page.success && page.listings) {
        QList<MarketListingItem> listings;
        listings.reserve(page.listings->size());
        for (const MarketListing& listing : *page.listings)
            listings << MarketListingItem::fromApi(listing);
        setState(state().copyWith(
            {.listings = std::move(listings), .isLoading = false, .hasMore = page.hasMore}));
    } else {
        setState(state().copyWith(
            {.isLoading = false,
             .error = page.error.value_or(QStringLiteral("Failed to load listings"))}));
    }
}

QCoro::Task<> MarketNotifier::refresh() {
    co_await loadListings();
}

void MarketNotifier::setBookmarked(const QString& listingId, bool bookmarked) {
    QList<MarketListingItem> listings = state().listings;
    for (MarketListingItem& listing : listings) {
        if (listing.id != listingId) continue;
        listing = listing.copyWith(bookmarked);
        setState(state().copyWith({.listings = std::move(listings)}));
        return;
    }
}

}  // namespace vornex

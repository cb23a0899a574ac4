#include "features/market/providers/bookmarks_provider.h"

#include <exception>

#include "core/providers/user_scoped_providers.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::bookmarksProvider, bookmarksProvider);

const QString loadFailed = QStringLiteral("Failed to load bookmarks");

QList<MarketListingItem> itemsOf(const MarketListingsResponse& reply) {
    QList<MarketListingItem> items;
    if (!reply.listings) return items;
    items.reserve(reply.listings->size());
    for (const MarketListing& listing : *reply.listings)
        items << MarketListingItem::fromApi(listing);
    return items;
}

}  // namespace

BookmarksState BookmarksState::copyWith(Changes changes) const {
    BookmarksState next = *this;
    if (changes.listings) next.listings = std::move(*changes.listings);
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) next.isLoadingMore = *changes.isLoadingMore;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    if (changes.currentPage) next.currentPage = *changes.currentPage;
    next.error = std::move(changes.error);
    return next;
}

QCoro::Task<MarketListingsResponse> VornBookmarksApiClient::getBookmarkedListings(int page,
                                                                                  QString uid) {
    return _api.getBookmarkedListings(page, std::move(uid));
}

// No request ever carries an empty "uid".
std::optional<QString> BookmarksNotifier::_userId() const {
    if (userId && !userId->isEmpty()) return userId;
    return std::nullopt;
}

QCoro::Task<MarketListingsResponse> BookmarksNotifier::_page(int page, QString uid) {
    try {
        const std::shared_ptr<BookmarksApiClient> client = ref().read(bookmarksApiClientProvider);
        co_return co_await client->getBookmarkedListings(page, std::move(uid));
    } catch (const std::exception& e) {
        co_return MarketListingsResponse::failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> BookmarksNotifier::load() {
    const std::optional<QString> uid = _userId();
    if (!uid) co_return;
    // Whatever an earlier load or further page still brings back is out of date.
    const quint64 generation = ++_generation;
    setState(state().copyWith({.listings = QList<MarketListingItem>(),
                               .isLoading = true,
                               .isLoadingMore = false,
                               .hasMore = true,
                               .currentPage = 1}));
    const AliveToken alive = aliveToken();
    const MarketListingsResponse reply = co_await _page(1, *uid);
    if (!alive || generation != _generation) co_return;
    if (!reply.success) {
        setState(state().copyWith({.isLoading = false, .error = reply.error.value_or(loadFailed)}));
        co_return;
    }
    setState(state().copyWith({.listings = itemsOf(reply),
                               .isLoading = false,
                               .hasMore = reply.hasMore,
                               .currentPage = 1}));
}

QCoro::Task<> BookmarksNotifier::loadMore() {
    const std::optional<QString> uid = _userId();
    if (!uid || state().isLoadingMore || !state().hasMore) co_return;
    const quint64 generation = _generation;
    const int page = state().currentPage + 1;
    setState(state().copyWith({.isLoadingMore = true}));
    const AliveToken alive = aliveToken();
    const MarketListingsResponse reply = co_await _page(page, *uid);
    if (!alive || generation != _generation) co_return;
    if (!reply.success) {
        setState(state().copyWith({.isLoadingMore = false}));
        co_return;
    }
    setState(state().copyWith({.listings = state().listings + itemsOf(reply),
                               .isLoadingMore = false,
                               .hasMore = reply.hasMore,
                               .currentPage = page}));
}

}  // namespace vornex

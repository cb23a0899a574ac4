#include "features/market/providers/combined_feed_provider.h"

#include <QSet>
#include <QtDebug>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/providers/market_provider.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::combinedFeedProvider,
                                          combinedFeedProvider);

std::optional<bool> typeOf(MarketTypeFilter filter) {
    switch (filter) {
        case MarketTypeFilter::sell:
            return true;
        case MarketTypeFilter::buy:
            return false;
        case MarketTypeFilter::all:
            break;
    }
    return std::nullopt;
}

// A card that would not read is left out of its page rather than thrown from
// the view that shows it.
void skipped(CombinedFeedItemType type, const QString& id) {
    qDebug().noquote() << QStringLiteral("[Market] skipped unreadable feed item: ") +
                              combinedFeedItemTypeName(type) + u' ' + id;
}

// Reads one item's card; false when it does not read.
bool readInto(QList<MarketFeedItem>& into, const CombinedFeedItem& item, const Clock& clock) {
    try {
        into << MarketFeedItem::read(item, clock);
        return true;
    } catch (const std::exception&) {
        skipped(item.itemType, item.id);
        return false;
    }
}

}  // namespace

MarketTypeFilter marketTypeFilterFromIndex(int typeIndex) {
    if (typeIndex == 1) return MarketTypeFilter::sell;
    if (typeIndex == 2) return MarketTypeFilter::buy;
    return MarketTypeFilter::all;
}

CombinedFeedState CombinedFeedState::copyWith(Changes changes) const {
    CombinedFeedState next = *this;
    if (changes.items) next.items = std::move(*changes.items);
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) next.isLoadingMore = *changes.isLoadingMore;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    if (changes.currentPage) next.currentPage = *changes.currentPage;
    if (changes.typeFilter) next.typeFilter = *changes.typeFilter;
    if (changes.feedTab) next.feedTab = *changes.feedTab;
    if (changes.category) next.category = std::move(*changes.category);
    next.error = std::move(changes.error);
    return next;
}

QList<MarketFeedItem> CombinedFeedState::visibleItems() const {
    return CombinedFeedNotifier::filterForTab(items, feedTab);
}

QList<MarketFeedItem> CombinedFeedNotifier::filterForTab(const QList<MarketFeedItem>& items,
                                                         CombinedFeedTab tab) {
    if (tab == CombinedFeedTab::all) return items;
    QList<MarketFeedItem> shown;
    for (const MarketFeedItem& entry : items) {
        const bool vezazAzev = CombinedFeedItem::isVezazAzevListing(entry.item);
        const bool show =
            tab == CombinedFeedTab::market     ? entry.item.isMarketListing() && !vezazAzev
            : tab == CombinedFeedTab::auctions ? entry.itemType() == CombinedFeedItemType::auction
                                               : vezazAzev;
        if (show) shown << entry;
    }
    return shown;
}

std::optional<QString> CombinedFeedNotifier::_effectiveUserId() const {
    return marketEffectiveUserId(userId, ref().read(authProvider));
}

QCoro::Task<> CombinedFeedNotifier::configureForTab(CombinedFeedTab tab, MarketTypeFilter filter) {
    const CombinedFeedState before = state();
    setState(before.copyWith({.typeFilter = filter, .feedTab = tab}));
    if (before.feedTab == tab && before.typeFilter == filter && !before.items.isEmpty()) co_return;
    co_await loadItems();
}

QCoro::Task<> CombinedFeedNotifier::setTypeFilter(MarketTypeFilter filter) {
    setState(state().copyWith({.typeFilter = filter}));
    co_await loadItems();
}

QCoro::Task<> CombinedFeedNotifier::setCategory(std::optional<QString> category) {
    setState(state().copyWith({.category = std::move(category)}));
    co_await loadItems();
}

QCoro::Task<> CombinedFeedNotifier::loadItems() {
    // Whatever an earlier load still brings back is out of date from here on.
    const quint64 generation = ++_generation;
    const std::optional<QString> uid = _effectiveUserId();
    if (!uid) {
        setState(state().copyWith({.isLoading = false, .isLoadingMore = false}));
        co_return;
    }
    userId = uid;
    setState(state().copyWith({.isLoading = true, .currentPage = 1}));
    co_await _loadPage(generation, *uid, 1, false);
}

QCoro::Task<> CombinedFeedNotifier::refresh() {
    co_await loadItems();
}

QCoro::Task<> CombinedFeedNotifier::loadMore() {
    const std::optional<QString> uid = _effectiveUserId();
    if (!uid || state().isLoadingMore || !state().hasMore) co_return;
    setState(state().copyWith({.isLoadingMore = true}));
    co_await _loadPage(_generation, *uid, state().currentPage + 1, true);
}

void CombinedFeedNotifier::setBookmarked(const QString& listingId, bool bookmarked) {
    QList<MarketFeedItem> items = state().items;
    bool changed = false;
    for (MarketFeedItem& entry : items) {
        if (!entry.item.isMarketListing() || entry.item.id != listingId) continue;
        entry.item.data["bookmarked"] = bookmarked;
        if (auto* listing = std::get_if<MarketListingItem>(&entry.card))
            *listing = listing->copyWith(bookmarked);
        changed = true;
    }
    if (changed) setState(state().copyWith({.items = std::move(items), .error = state().error}));
}

void CombinedFeedNotifier::changeAuction(const QString& auctionId,
                                         const AuctionPublicView::Changes& changes) {
    QList<MarketFeedItem> items = state().items;
    bool changed = false;
    for (MarketFeedItem& entry : items) {
        auto* auction = std::get_if<AuctionPublicView>(&entry.card);
        if (!auction || auction->id != auctionId) continue;
        *auction = auction->copyWith(changes);
        changed = true;
    }
    if (changed) setState(state().copyWith({.items = std::move(items), .error = state().error}));
}

QCoro::Task<> CombinedFeedNotifier::_loadPage(quint64 generation, QString uid, int page,
                                              bool append) {
    const AliveToken alive = aliveToken();
    const auto current = [&] { return alive && generation == _generation; };
    // The feed, type and category in force when the request leaves.
    const CombinedFeedState request = state();
    const std::optional<bool> type = typeOf(request.typeFilter);
    try {
        VornApiService& api = *ref().read(vornApiServiceProvider);
        switch (request.feedTab) {
            case CombinedFeedTab::all: {
                const AsyncValue<bool> admin = ref().read(isAdminProvider);
                const bool isAdmin = admin.valueOrNull() && *admin.valueOrNull();
                const ApiResponse reply = co_await api.getCombinedFeed(isAdmin, page, std::nullopt,
                                                                       uid, type, request.category);
                if (!current()) co_return;
                if (!reply.success)
                    co_return _applyPageError(
                        append, reply.error.value_or(QStringLiteral("Failed to load feed")));
                const Json* items = reply.data ? jsonMember(*reply.data, "items") : nullptr;
                if (!items || !items->is_array())
                    co_return _applyPageResult(append, false, {}, page);
                const bool hasMore = jsonBool(*reply.data, "hasMore").value_or(false);
                co_return _applyPageResult(append, hasMore, _readCombinedItems(*items), page);
            }
            case CombinedFeedTab::market:
            case CombinedFeedTab::vezazazev: {
                const MarketListingsResponse reply = co_await api.getMarketListings(
                    page, std::nullopt, request.feedTab == CombinedFeedTab::vezazazev, uid, type,
                    request.category);
                if (!current()) co_return;
                if (!reply.success || !reply.listings)
                    co_return _applyPageError(
                        append, reply.error.value_or(QStringLiteral("Failed to load listings")));
                QList<MarketFeedItem> items;
                for (const MarketListing& listing : *reply.listings)
                    items << MarketFeedItem::fromListing(listing);
                co_return _applyPageResult(append, reply.hasMore, std::move(items), page);
            }
            case CombinedFeedTab::auctions: {
                const AuctionListingsResponse reply =
                    co_await api.getAuctions(request.category.value_or(QString()), page, type, uid);
                if (!current()) co_return;
                if (!reply.success || !reply.auctions)
                    co_return _applyPageError(
                        append, reply.error.value_or(QStringLiteral("Failed to load auctions")));
                const Clock& clock = ref().clock();
                QList<MarketFeedItem> items;
                for (const Json& auction : *reply.auctions) {
                    CombinedFeedItem item;
                    try {
                        item = CombinedFeedItem::fromAuctionMap(auction, clock);
                    } catch (const std::exception&) {
                        skipped(CombinedFeedItemType::auction,
                                modelread::textFormAt(
                                    auction, modelread::present(auction, "_id") ? "_id" : "id"));
                        continue;
                    }
                    readInto(items, item, clock);
                }
                co_return _applyPageResult(append, reply.hasMore, std::move(items), page);
            }
        }
    } catch (const std::exception& e) {
        if (current()) _applyPageError(append, QString::fromUtf8(e.what()));
    }
}

QList<MarketFeedItem> CombinedFeedNotifier::_readCombinedItems(const Json& items) const {
    const Clock& clock = ref().clock();
    QList<MarketFeedItem> read;
    for (const Json& element : items) {
        // Items of a kind the market does not show, and what is no object, drop out unsaid.
        if (auto item = CombinedFeedItem::tryFromJson(element, clock)) readInto(read, *item, clock);
    }
    return read;
}

void CombinedFeedNotifier::_applyPageResult(bool append, bool hasMore,
                                            QList<MarketFeedItem> newItems, int page) {
    QList<MarketFeedItem> items;
    if (append) {
        // The service's pages shift while new items arrive: an item loaded
        // already keeps its first place. Items without an id are never merged.
        items = state().items;
        QSet<QString> loaded;
        for (const MarketFeedItem& entry : items)
            if (!entry.id().isEmpty()) loaded.insert(entry.rowKey());
        for (MarketFeedItem& entry : newItems) {
            if (!entry.id().isEmpty()) {
                const QString key = entry.rowKey();
                if (loaded.contains(key)) continue;
                loaded.insert(key);
            }
            items << std::move(entry);
        }
    } else {
        items = std::move(newItems);
    }
    setState(state().copyWith({.items = std::move(items),
                               .isLoading = false,
                               .isLoadingMore = false,
                               .hasMore = hasMore,
                               .currentPage = page}));
}

void CombinedFeedNotifier::_applyPageError(bool append, QString message) {
    setState(state().copyWith({.isLoading = append ? state().isLoading : false,
                               .isLoadingMore = false,
                               .error = std::move(message)}));
}

}  // namespace vornex

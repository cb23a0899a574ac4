#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

#include "features/market/models/market_feed_item.h"
#include "platform/state/notifier.h"

namespace vornex {

// The feed whose pages load.
enum class CombinedFeedTab { all, market, auctions, vezazazev };

// The listing type of a feed: all sends no type, sell true ("sell" for
// auctions), buy false ("buy").
enum class MarketTypeFilter { all, sell, buy };

// The hub's type index: 1 sell, 2 buy, anything else all.
MarketTypeFilter marketTypeFilterFromIndex(int typeIndex);

struct CombinedFeedState {
    QList<MarketFeedItem> items;  // the loaded pages, in page order
    bool isLoading = true;        // a first-page load runs
    bool isLoadingMore = false;   // a further page loads
    bool hasMore = true;          // the last page applied said more may follow
    int currentPage = 1;          // the last page applied, counted from 1
    MarketTypeFilter typeFilter = MarketTypeFilter::all;
    CombinedFeedTab feedTab = CombinedFeedTab::all;
    std::optional<QString> category;  // the category label of the loaded items
    std::optional<QString> error;     // the last load's failure

    // A field left out keeps its value, except `error`, which every copy
    // replaces (left out: cleared). `category` tells left out (kept) from an
    // explicit none (cleared).
    struct Changes {
        std::optional<QList<MarketFeedItem>> items;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingMore;
        std::optional<bool> hasMore;
        std::optional<int> currentPage;
        std::optional<MarketTypeFilter> typeFilter;
        std::optional<CombinedFeedTab> feedTab;
        std::optional<std::optional<QString>> category;
        std::optional<QString> error;
    };
    CombinedFeedState copyWith(Changes changes) const;

    // What the feed's tab shows of the items.
    QList<MarketFeedItem> visibleItems() const;

    bool operator==(const CombinedFeedState&) const = default;
};

// Loads the feed the hub's active tab shows, page by page: the combined feed
// for All, market listings for Market and VezazAzev, auctions for Auctions.
// Nothing is thrown to the bodies: every failure ends in `error`. Every
// first-page load starts a new generation, and a reply of an older generation
// (first or further page) changes nothing.
class CombinedFeedNotifier : public Notifier<CombinedFeedState> {
public:
    // The signed-in user's id, which the feed bodies store before they configure.
    std::optional<QString> userId;

    // Loads page 1 unless the tab and filter are the loaded ones and items are there.
    QCoro::Task<> configureForTab(CombinedFeedTab tab, MarketTypeFilter filter);
    QCoro::Task<> setTypeFilter(MarketTypeFilter filter);
    // None clears the category.
    QCoro::Task<> setCategory(std::optional<QString> category);
    QCoro::Task<> loadItems();
    QCoro::Task<> refresh();
    // The next page, unless one loads already or the last said there is no more.
    QCoro::Task<> loadMore();
    // Sets the flag in the data and the record of every listing with that id;
    // publishes only when one had it.
    void setBookmarked(const QString& listingId, bool bookmarked);
    // What an action did to an auction (its end moved, or it ended), on every
    // card of it, so they show it before the next load; publishes only when
    // one had it.
    void changeAuction(const QString& auctionId, const AuctionPublicView::Changes& changes);

    // The items a tab shows: every item for all; listings that are not
    // VezazAzev for market; auctions; VezazAzev listings.
    static QList<MarketFeedItem> filterForTab(const QList<MarketFeedItem>& items,
                                              CombinedFeedTab tab);

protected:
    CombinedFeedState build() override { return {}; }

private:
    std::optional<QString> _effectiveUserId() const;
    QCoro::Task<> _loadPage(quint64 generation, QString uid, int page, bool append);
    QList<MarketFeedItem> _readCombinedItems(const Json& items) const;
    void _applyPageResult(bool append, bool hasMore, QList<MarketFeedItem> newItems, int page);
    void _applyPageError(bool append, QString message);

    quint64 _generation = 0;  // of the first-page load started last
};

inline const NotifierProvider<CombinedFeedNotifier> combinedFeedProvider;

}  // namespace vornex

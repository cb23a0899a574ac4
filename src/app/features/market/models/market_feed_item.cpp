#include "features/market/models/market_feed_item.h"

namespace vornex {

QString combinedFeedItemTypeName(CombinedFeedItemType type) {
    switch (type) {
        case CombinedFeedItemType::listing:
            return QStringLiteral("listing");
        case CombinedFeedItemType::auction:
            return QStringLiteral("auction");
        case CombinedFeedItemType::vezazazev:
            return QStringLiteral("vezazazev");
        case CombinedFeedItemType::sellerGroup:
            return QStringLiteral("sellerGroup");
    }
    return {};
}

MarketFeedItem MarketFeedItem::read(CombinedFeedItem item, const Clock& clock) {
    switch (item.itemType) {
        case CombinedFeedItemType::auction: {
            AuctionPublicView auction = AuctionPublicView::fromJson(item.data, clock);
            return {std::move(item), std::move(auction)};
        }
        case CombinedFeedItemType::sellerGroup: {
            SellerGroupData group = SellerGroupData::fromJson(item.data);
            return {std::move(item), std::move(group)};
        }
        case CombinedFeedItemType::listing:
        case CombinedFeedItemType::vezazazev:
            break;
    }
    MarketListingItem listing =
        MarketListingItem::fromApi(MarketListing::fromJson(item.data, clock));
    return {std::move(item), std::move(listing)};
}

MarketFeedItem MarketFeedItem::fromListing(const MarketListing& listing) {
    const CombinedFeedItemType type = listing.vezazAzev.value_or(false)
                                          ? CombinedFeedItemType::vezazazev
                                          : CombinedFeedItemType::listing;
    return {{type, listing.id, listing.date, listing.toJson()},
            MarketListingItem::fromApi(listing)};
}

QString MarketFeedItem::rowKey() const {
    return combinedFeedItemTypeName(item.itemType) + u'_' + item.id;
}

}  // namespace vornex

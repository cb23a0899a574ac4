#pragma once

#include <QString>
#include <variant>

#include "data/models/auction_listing.h"
#include "data/models/combined_feed_item.h"
#include "features/market/models/market_listing_item.h"

namespace vornex {

// "listing", "auction", "vezazazev" or "sellerGroup": the kind's name in row keys.
QString combinedFeedItemTypeName(CombinedFeedItemType type);

// One item of a market feed with the record its card shows, read once when
// the item's page arrives, so that no view reads JSON.
struct MarketFeedItem {
    using Card = std::variant<MarketListingItem, AuctionPublicView, SellerGroupData>;

    CombinedFeedItem item;  // kind, id, date and data as the service sent them
    Card card;

    // Reads the card out of the item's data: a listing for the kinds listing
    // and vezazazev, an auction, or a seller group. Throws ModelReadError when
    // the data does not read.
    static MarketFeedItem read(CombinedFeedItem item, const Clock& clock = Clock::system());
    // A listing the service already read.
    static MarketFeedItem fromListing(const MarketListing& listing);

    CombinedFeedItemType itemType() const { return item.itemType; }
    const QString& id() const { return item.id; }
    // The kind's name, "_" and the id; the feed's rows are kept by it.
    QString rowKey() const;

    // The card's record when it is of that kind, else null.
    const MarketListingItem* listing() const { return std::get_if<MarketListingItem>(&card); }
    const AuctionPublicView* auction() const { return std::get_if<AuctionPublicView>(&card); }
    const SellerGroupData* sellerGroup() const { return std::get_if<SellerGroupData>(&card); }

    bool operator==(const MarketFeedItem&) const = default;
};

}  // namespace vornex

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/cards/market_card_actions.h"
#include "features/market/models/market_feed_item.h"

namespace vornex {

class Clock;

// One row of a card list: a listing (with the more-from-seller chip under it
// when it has one), an auction or a seller group, kept by its key.
struct MarketCardRow {
    QString key;  // the kind's name, "_" and the id
    CombinedFeedItemType kind = CombinedFeedItemType::listing;
    QString id;  // the item's id; an auction's tap opens it
    MarketFeedItem::Card card;
    bool allowVezazAzev = false;  // the listing card may show "VEZAZAZEV"

    static MarketCardRow listing(MarketListingItem listing, bool allowVezazAzev = true);
    static MarketCardRow auction(AuctionPublicView auction);
    static MarketCardRow sellerGroup(QString id, SellerGroupData group);

    bool operator==(const MarketCardRow&) const = default;
};

// One row per feed item, in order, keyed by the item's row key. The
// VEZAZAZEV badge is allowed for a VezazAzev item and, for a listing item,
// when the listing itself is VezazAzev.
QList<MarketCardRow> buildCombinedFeedRows(const QList<MarketFeedItem>& items);

// Who looks at the cards: the signed-in user's id (none when signed out),
// the administrator flag (false while unknown) and the clock.
struct MarketCardContext {
    std::optional<QString> viewerId;
    bool isAdmin = false;
    Clock* clock = nullptr;  // the system clock when none

    Clock& clockOrSystem() const;
    bool operator==(const MarketCardContext&) const = default;
};

// The colour family of a card badge.
enum class MarketCardTone { voltage, honor, mint, magma, muted };

struct MarketCardBadge {
    ZuvaIcon icon;
    QString label;
    MarketCardTone tone = MarketCardTone::muted;

    bool operator==(const MarketCardBadge&) const = default;
};

// The listing card, as what it shows of a listing.
struct ZuvaMarketCard {
    struct View {
        QString name;
        QString price;     // _formatPrice of the listing's price
        QString quantity;  // "× 2", or empty
        QString location;  // empty: no pin
        QString timeAgo;
        QString callSign;  // empty: no name in the seller row
        QString slug;
        std::optional<QString> sellerLevel;
        QList<MarketCardBadge> badges;
        QString imageUrl;  // empty: the fallback
        MarketCardActions actions;
        std::optional<MoreFromSellerMarker> moreFromSeller;  // only when the chip shows

        bool operator==(const View&) const = default;
    };
    static View viewOf(const MarketListingItem& listing, bool allowVezazAzev, const Clock& clock);

    // "—" for an empty text; else the text without "₹", commas and blanks,
    // read as a number and written "₹" and its whole rupees (1,500.4 gives
    // "₹1500"; "Invalid amount" for a number that is no amount, such as -1 or
    // "NaN"), or the text unchanged when it does not read as a number.
    static QString _formatPrice(const QString& price);
    static bool _showCondition(const QString& condition);
    static bool _showCategory(const QString& category);
    // `imgURL` when not empty, else the first image's picture address.
    static std::optional<QString> _imageUrl(const MarketListingItem& listing);
    static QString _timeAgo(const QDateTime& time, const Clock& clock);
};

// The auction card, as what it shows of an auction to a viewer.
struct ZuvaAuctionCard {
    struct View {
        QString name;
        QString priceLabel;  // "Starting" or "Current bid"
        QString amount;      // "₹" and the whole rupees, or "Invalid amount"
        QDateTime endDate;
        bool closingSoon = false;   // more than nothing and under an hour left when laid out
        bool revealSeller = false;  // the seller's own auction, or an administrator looking
        QString callSign;           // empty unless revealed
        QString slug;
        std::optional<QString> sellerLevel;
        QList<MarketCardBadge> badges;
        QString imageUrl;
        MarketCardActions actions;

        bool operator==(const View&) const = default;
    };
    static View viewOf(const AuctionPublicView& auction, const MarketCardContext& context);
    static std::optional<QString> _imageUrl(const AuctionPublicView& auction);
};

// A seller's group of listings, compact or as a carousel.
struct SellerGroupCard {
    struct Tile {
        QString imageUrl;
        QString price;  // as the tile shows it; empty without one
    };
    struct View {
        bool carousel = false;
        QString callSign;
        QString slug;
        QString avatarUrl;
        QString countLine;          // "3 more listings →" (compact)
        QList<QString> thumbnails;  // the compact layout's first three pictures
        QList<Tile> tiles;          // the carousel's, one per item
    };
    static View viewOf(const SellerGroupData& group);
    // "₹" and the rounded number for a number, the text for anything else,
    // empty without a price.
    static QString tilePrice(const std::optional<Json>& price);
    // What a tap on a carousel item opens: an auction by its id, or a
    // listing made of what the group knows of it.
    static std::variant<QString, MarketListingItem> _openItem(const SellerGroupOverflowItem& item,
                                                              const SellerGroupData& group,
                                                              const Clock& clock);
};

// The chip under a listing card that points to the seller's other listings.
struct MoreFromSellerChip {
    static bool shows(const MoreFromSellerMarker& marker);
    static QString text(const MoreFromSellerMarker& marker);  // "4 more from @skyhawk"
};

// What one row shows.
using MarketCardView = std::variant<std::monostate, ZuvaMarketCard::View, ZuvaAuctionCard::View,
                                    SellerGroupCard::View>;
MarketCardView marketCardViewOf(const MarketCardRow& row, const MarketCardContext& context);

}  // namespace vornex

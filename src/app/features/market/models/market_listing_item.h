#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/market_listing.h"

namespace vornex {

// The market's record of one listing, as every list, card and detail view
// holds it. Made from the service's MarketListing; the rating figures are not
// carried.
struct MarketListingItem {
    QString id;
    QString author;  // the seller's user id
    QString callSign;
    QString slug;  // the seller's store handle
    std::optional<QString> dpURL;
    bool type = true;  // true: a sale; false: a buy request
    bool isExchange = false;
    bool vezazAzev = false;
    QString name;
    QString desc;
    std::optional<QString> imgURL;
    std::optional<QList<ListingImage>> images;
    QString price = QStringLiteral("0");
    std::optional<qint64> qty;
    QString category = QStringLiteral("Other");
    QString condition = QStringLiteral("Used");
    QString location;
    QString shipping;
    bool sold = false;
    bool bookmarked = false;  // by the signed-in user
    std::optional<QString> wa;
    std::optional<QString> phone;
    std::optional<QString> sellerLevel;
    bool allowDirectContact = true;
    bool test = false;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<MoreFromSellerMarker> moreFromSeller;

    // Field for field; an exchange, VezazAzev or test flag the listing lacks is
    // false, a missing direct-contact permission true.
    static MarketListingItem fromApi(const MarketListing& listing);
    MarketListingItem copyWith(bool bookmarked) const;

    bool operator==(const MarketListingItem&) const = default;
};

}  // namespace vornex

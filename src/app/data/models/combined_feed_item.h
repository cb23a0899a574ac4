#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

struct SellerGroupOverflowItem {
    QString id;
    QString name;
    std::optional<Json> price;  // kept as the service sent it
    QString imgURL;
    QString itemType = QStringLiteral("listing");

    static SellerGroupOverflowItem fromJson(const Json& map);
    bool operator==(const SellerGroupOverflowItem&) const = default;
};

// A feed card grouping listings of one seller. These readers only take text
// forms and never fail.
struct SellerGroupData {
    QString sellerID;
    QString callSign;
    QString dpURL;
    QString slug;
    qint64 stype = 0;  // 1: a carousel when there are overflow items
    qint64 overflowCount = 0;
    QList<SellerGroupOverflowItem> overflowItems;

    static SellerGroupData fromJson(const Json& map);
    bool operator==(const SellerGroupData&) const = default;
};

enum class CombinedFeedItemType { listing, auction, vezazazev, sellerGroup };

// One item of the combined market feed; the listing, auction or seller group
// is read out of `data` by whoever shows it.
struct CombinedFeedItem {
    CombinedFeedItemType itemType = CombinedFeedItemType::listing;
    QString id;
    QDateTime date;
    Json data = Json::object();

    // An item of a kind it does not know reads as a listing; none only when the
    // item is not an object or its date lies outside the date range.
    static std::optional<CombinedFeedItem> tryFromJson(const Json& map,
                                                       const Clock& clock = Clock::system());
    // A plain auction object, dated by its end. Throws ModelReadError when that
    // date lies outside the date range.
    static CombinedFeedItem fromAuctionMap(const Json& map, const Clock& clock = Clock::system());
    // As the listing date rule, but the clock's time where that gives none.
    static QDateTime parseFeedDate(const Json& value, const Clock& clock = Clock::system());

    bool isMarketListing() const;
    static bool isVezazAzevListing(const CombinedFeedItem& item);
    // Read anew from `data` at each call; none unless a seller group.
    std::optional<SellerGroupData> sellerGroupData() const;

    bool operator==(const CombinedFeedItem&) const = default;
};

}  // namespace vornex

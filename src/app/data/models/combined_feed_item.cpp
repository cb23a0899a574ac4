/*
 * Reads the mixed market feed into items that share a kind, an id and a date, and leaves the rest
 * as JSON in `data`. tryFromJson sorts an entry by its "itemType" text, while fromAuctionMap takes
 * a plain auction and needs no such key. Seller group details are built later from `data`, through
 * text forms, so an odd value there ends as text, a default or 0 instead of an error. A date
 * outside the range is what makes an entry fail.
 */
#include "data/models/combined_feed_item.h"

#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

QString idOf(const Json& map) {
    return textFormAt(map, present(map, "_id") ? "_id" : "id");
}

// Reads 12 and "12" alike as 12 and "0x1F" as 31; a missing key, null or a text such as "true"
// gives 0.
qint64 wholeNumberAt(const Json& map, std::string_view key) {
    const Json* v = present(map, key);
    if (!v) return 0;
    if (auto i = integerOf(*v)) return *i;
    return parseWholeNumber(textForm(*v).value_or(QString()), true).value_or(0);
}

}  // namespace

SellerGroupOverflowItem SellerGroupOverflowItem::fromJson(const Json& map) {
    SellerGroupOverflowItem item;
    item.id = idOf(map);
    item.name = textFormAt(map, "name");
    if (const Json* price = present(map, "price")) item.price = *price;
    item.imgURL = textFormAt(map, "imgURL");
    // Without this check a missing or null key would replace the default "listing" with empty
    // text.
    if (present(map, "itemType")) item.itemType = textFormAt(map, "itemType");
    return item;
}

SellerGroupData SellerGroupData::fromJson(const Json& map) {
    SellerGroupData group;
    group.sellerID = textFormAt(map, "sellerID");
    group.callSign = textFormAt(map, "callSign");
    group.dpURL = textFormAt(map, "dpURL");
    group.slug = textFormAt(map, "slug");
    group.stype = wholeNumberAt(map, "stype");
    group.overflowCount = wholeNumberAt(map, "overflowCount");
    // Entries that are not objects are skipped, so the list can be shorter than overflowCount,
    // which is kept as sent.
    if (const Json* items = present(map, "overflowItems"); items && items->is_array())
        for (const Json& item : *items)
            if (item.is_object()) group.overflowItems << SellerGroupOverflowItem::fromJson(item);
    return group;
}

QDateTime CombinedFeedItem::parseFeedDate(const Json& value, const Clock& clock) {
    return parseEpochOrIsoDate(value).value_or(clock.now());
}

std::optional<CombinedFeedItem> CombinedFeedItem::tryFromJson(const Json& map, const Clock& clock) {
    if (!map.is_object()) return std::nullopt;
    CombinedFeedItem item;
    const QString kind =
        present(map, "itemType") ? textFormAt(map, "itemType") : QStringLiteral("listing");
    if (kind == QLatin1String("auction"))
        item.itemType = CombinedFeedItemType::auction;
    else if (kind == QLatin1String("vezazazev"))
        item.itemType = CombinedFeedItemType::vezazazev;
    else if (kind == QLatin1String("seller_group"))
        item.itemType = CombinedFeedItemType::sellerGroup;
    else
        item.itemType = CombinedFeedItemType::listing;
    item.id = idOf(map);
    // An out-of-range date drops this one entry instead of throwing into the caller. With neither
    // date key the value is null and the clock's time is used.
    try {
        item.date =
            parseFeedDate(valueOrNull(map, present(map, "date") ? "date" : "createdAt"), clock);
    } catch (const ModelReadError&) {
        return std::nullopt;
    }
    const Json* data = present(map, "data");
    // An entry without a nested object carries its fields at its own level, so the whole map
    // stands in and later readers find them there.
    item.data = data && data->is_object() ? *data : map;
    return item;
}

CombinedFeedItem CombinedFeedItem::fromAuctionMap(const Json& map, const Clock& clock) {
    return {CombinedFeedItemType::auction, idOf(map),
            parseFeedDate(valueOrNull(map, "endDate"), clock), map};
}

bool CombinedFeedItem::isMarketListing() const {
    return itemType == CombinedFeedItemType::listing || itemType == CombinedFeedItemType::vezazazev;
}

bool CombinedFeedItem::isVezazAzevListing(const CombinedFeedItem& item) {
    if (item.itemType == CombinedFeedItemType::vezazazev) return true;
    return item.itemType == CombinedFeedItemType::listing &&
           jsonBool(item.data, "vezazAzev").value_or(false);
}

std::optional<SellerGroupData> CombinedFeedItem::sellerGroupData() const {
    if (itemType != CombinedFeedItemType::sellerGroup) return std::nullopt;
    return SellerGroupData::fromJson(data);
}

}  // namespace vornex

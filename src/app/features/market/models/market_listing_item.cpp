#include "features/market/models/market_listing_item.h"

namespace vornex {

MarketListingItem MarketListingItem::fromApi(const MarketListing& l) {
    return {.id = l.id,
            .author = l.author,
            .callSign = l.callSign,
            .slug = l.slug,
            .dpURL = l.dpURL,
            .type = l.type,
            .isExchange = l.isExchange.value_or(false),
            .vezazAzev = l.vezazAzev.value_or(false),
            .name = l.name,
            .desc = l.desc,
            .imgURL = l.imgURL,
            .images = l.images,
            .price = l.price,
            .qty = l.qty,
            .category = l.category,
            .condition = l.condition,
            .location = l.location,
            .shipping = l.shipping,
            .sold = l.sold,
            .bookmarked = l.bookmarked,
            .wa = l.wa,
            .phone = l.phone,
            .sellerLevel = l.sellerLevel,
            .allowDirectContact = l.allowDirectContact.value_or(true),
            .test = l.test.value_or(false),
            .createdAt = l.date,
            .updatedAt = l.updatedAt,
            .moreFromSeller = l.moreFromSeller};
}

MarketListingItem MarketListingItem::copyWith(bool bookmarked) const {
    MarketListingItem copy = *this;
    copy.bookmarked = bookmarked;
    return copy;
}

}  // namespace vornex

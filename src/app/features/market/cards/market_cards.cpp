/*
 * Turns market feed data into plain view values: texts, badges in display order and what the
 * card's actions need. A row pairs a kind with a variant holding the card's data; marketCardViewOf
 * picks a branch by the kind, checks the variant and hands over to one of three viewOf builders.
 * Time comes from the clock passed in or named by the context. Nothing here is remembered between
 * calls, so a view reflects the moment it was built and has to be built again when the row or the
 * viewer changes.
 */
#include "features/market/cards/market_cards.h"

#include "core/utils/number_format.h"
#include "core/utils/time_ago.h"
#include "platform/async/clock.h"

namespace vornex {

namespace {

// The kind goes in front so that items of different kinds that share an id still get different
// keys in one list.
QString keyOf(CombinedFeedItemType kind, const QString& id) {
    return combinedFeedItemTypeName(kind) + u'_' + id;
}

MarketCardBadge badge(ZuvaIcon icon, QString label, MarketCardTone tone) {
    return {icon, std::move(label), tone};
}

}  // namespace

MarketCardRow MarketCardRow::listing(MarketListingItem listing, bool allowVezazAzev) {
    // The id is taken as a copy because the listing itself is moved into the row.
    const QString id = listing.id;
    return {keyOf(CombinedFeedItemType::listing, id), CombinedFeedItemType::listing, id,
            std::move(listing), allowVezazAzev};
}

MarketCardRow MarketCardRow::auction(AuctionPublicView auction) {
    const QString id = auction.id;
    // The closing false has no effect on an auction: marketCardViewOf reads that flag only for
    // listing kinds, and the auction card goes by the auction's own field.
    return {keyOf(CombinedFeedItemType::auction, id), CombinedFeedItemType::auction, id,
            std::move(auction), false};
}

MarketCardRow MarketCardRow::sellerGroup(QString id, SellerGroupData group) {
    return {keyOf(CombinedFeedItemType::sellerGroup, id), CombinedFeedItemType::sellerGroup, id,
            std::move(group), false};
}

QList<MarketCardRow> buildCombinedFeedRows(const QList<MarketFeedItem>& items) {
    QList<MarketCardRow> rows;
    rows.reserve(items.size());
    for (const MarketFeedItem& item : items) {
        // True here only permits the badge. ZuvaMarketCard::viewOf also asks the listing's own
        // flag, so an item of this kind whose listing has the flag off still shows no badge.
        bool allow = item.itemType() == CombinedFeedItemType::vezazazev;
        if (item.itemType() == CombinedFeedItemType::listing)
            if (const MarketListingItem* listing = item.listing()) allow = listing->vezazAzev;
        rows.push_back({item.rowKey(), item.itemType(), item.id(), item.card, allow});
    }
    return rows;
}

// The context only borrows its clock through a bare pointer, so a clock set there has to outlive
// every copy of the context.
Clock& MarketCardContext::clockOrSystem() const {
    return clock ? *clock : Clock::system();
}

// The listing card.

QString ZuvaMarketCard::_formatPrice(const QString& price) {
    if (price.isEmpty()) return QStringLiteral("—");
    QString bare;
    bare.reserve(price.size());
    // Strips what sellers type around the digits: "₹ 1,500.4" becomes "1500.4", which can then be
    // read as a number.
    for (const QChar c : price)
        if (c != u'₹' && c != u',' && !c.isSpace()) bare.append(c);
    const std::optional<double> number = numbers::parseReal(bare);
    // Gives back the original text and not the stripped one, so that wording such as "Ask me"
    // keeps its spaces.
    if (!number) return price;
    return numbers::price(*number);
}

bool ZuvaMarketCard::_showCondition(const QString& condition) {
    // Trimming and lower-casing happen for the comparison only: " None " counts as no condition,
    // while "Used" is shown.
    const QString c = condition.trimmed().toLower();
    return !c.isEmpty() && c != QLatin1String("select condition") && c != QLatin1String("none") &&
           c != QLatin1String("na");
}

// Decides for the auction card as well as the listing card, so a change here affects both.
bool ZuvaMarketCard::_showCategory(const QString& category) {
    const QString c = category.trimmed().toLower();
    return !c.isEmpty() && c != QLatin1String("other") && c != QLatin1String("select category");
}

std::optional<QString> ZuvaMarketCard::_imageUrl(const MarketListingItem& listing) {
    // An address that is present but empty counts as missing and lets the first image take over.
    if (listing.imgURL && !listing.imgURL->isEmpty()) return listing.imgURL;
    // This address may itself be empty. viewOf turns a missing address into an empty text too, so
    // both cases end at the fallback picture.
    if (listing.images && !listing.images->isEmpty()) return listing.images->first().picture.uri;
    return std::nullopt;
}

QString ZuvaMarketCard::_timeAgo(const QDateTime& time, const Clock& clock) {
    return timeAgo(time, clock);
}

ZuvaMarketCard::View ZuvaMarketCard::viewOf(const MarketListingItem& l, bool allowVezazAzev,
                                            const Clock& clock) {
    View v;
    v.name = l.name;
    v.price = _formatPrice(l.price);
    // A missing quantity, or one of 1 or less, leaves the text empty; 2 gives "× 2".
    if (l.qty && *l.qty > 1) v.quantity = QStringLiteral("× ") + QString::number(*l.qty);
    v.location = l.location;
    v.timeAgo = _timeAgo(l.createdAt, clock);
    v.callSign = l.callSign;
    v.slug = l.slug;
    v.sellerLevel = l.sellerLevel;
    v.imageUrl = _imageUrl(l).value_or(QString());

    if (allowVezazAzev && l.vezazAzev)
        v.badges << badge(ZuvaIcons::completed, QStringLiteral("VEZAZAZEV"), MarketCardTone::mint);
    // The badges appear in the order they are appended, and this one is present on every listing
    // card.
    v.badges << (l.type
                     ? badge(ZuvaIcons::sellTag, QStringLiteral("SELL"), MarketCardTone::voltage)
                     : badge(ZuvaIcons::buyRequest, QStringLiteral("BUY"), MarketCardTone::honor));
    if (_showCondition(l.condition))
        v.badges << badge(ZuvaIcons::condition, l.condition.trimmed().toUpper(),
                          MarketCardTone::muted);
    if (l.isExchange)
        v.badges << badge(ZuvaIcons::exchange, QStringLiteral("EXCHANGE"), MarketCardTone::honor);
    if (l.sold)
        v.badges << badge(ZuvaIcons::checkCircle, QStringLiteral("SOLD"), MarketCardTone::magma);
    if (_showCategory(l.category))
        v.badges << badge(ZuvaIcons::category, l.category.trimmed().toUpper(),
                          MarketCardTone::muted);

    // Designated initialisers must follow the order in which the fields are declared. The price
    // label is the text already formatted for the card, so the two agree, and hasBids is fixed
    // because bids belong to auctions.
    v.actions = {.id = l.id,
                 .title = l.name,
                 .callSign = l.callSign,
                 .priceLabel = v.price,
                 .ownerId = l.author,
                 .kind = MarketCardKind::listing,
                 .isSell = l.type,
                 .hasBids = false,
                 .sold = l.sold};
    // The marker is copied only when the chip has something to show, so whoever reads the view can
    // take its presence as the whole test.
    if (l.moreFromSeller && MoreFromSellerChip::shows(*l.moreFromSeller))
        v.moreFromSeller = l.moreFromSeller;
    return v;
}

// The auction card.

std::optional<QString> ZuvaAuctionCard::_imageUrl(const AuctionPublicView& a) {
    if (a.imgURL && !a.imgURL->isEmpty()) return a.imgURL;
    if (a.images && !a.images->isEmpty()) return a.images->first().uri;
    return std::nullopt;
}

ZuvaAuctionCard::View ZuvaAuctionCard::viewOf(const AuctionPublicView& a,
                                              const MarketCardContext& context) {
    View v;
    v.name = a.name;
    // Label and amount hang on the same field and must stay together: a starting price of 500 with
    // a bid of 900 gives "Current bid" and 900, without a bid "Starting" and 500.
    v.priceLabel = a.currentBid ? QStringLiteral("Current bid") : QStringLiteral("Starting");
    v.amount = numbers::price(a.currentBid.value_or(a.startingPrice));
    v.endDate = a.endDate;
    const auto left = a.timeRemaining(context.clockOrSystem());
    // Both ends are excluded: 59 minutes left gives true, exactly 60 minutes or nothing left gives
    // false. The value is fixed when the view is built and does not follow the countdown.
    v.closingSoon = left > std::chrono::milliseconds(0) && left < std::chrono::minutes(60);
    // An empty viewer id is refused, as it would otherwise equal an empty listerID and make the
    // viewer the owner.
    const bool ownAuction =
        context.viewerId && !context.viewerId->isEmpty() && *context.viewerId == a.listerID;
    v.revealSeller = !a.listerCallSign.isEmpty() && (context.isAdmin || ownAuction);
    if (v.revealSeller) v.callSign = a.listerCallSign;
    v.slug = a.listerSlug;
    v.sellerLevel = a.sellerLevel;
    v.imageUrl = _imageUrl(a).value_or(QString());

    // A missing flag counts as false. Unlike the listing card, no permission from the row is asked
    // for.
    if (a.vezazAzev.value_or(false))
        v.badges << badge(ZuvaIcons::completed, QStringLiteral("VEZAZAZEV"), MarketCardTone::mint);
    // Zero bids read "0 BIDS" in the muted tone, one reads "1 BID" and two "2 BIDS", both in the
    // voltage tone.
    v.badges << badge(ZuvaIcons::gavel,
                      QString::number(a.bidCount) +
                          (a.bidCount == 1 ? QStringLiteral(" BID") : QStringLiteral(" BIDS")),
                      a.bidCount >= 1 ? MarketCardTone::voltage : MarketCardTone::muted);
    if (a.buyNowPrice)
        v.badges << badge(ZuvaIcons::bolt,
                          QStringLiteral("BUY NOW %1").arg(numbers::price(*a.buyNowPrice)),
                          MarketCardTone::honor);
    if (a.extended)
        v.badges << badge(ZuvaIcons::extended, QStringLiteral("EXTENDED"), MarketCardTone::honor);
    // The auction view has no location field of its own, so the place is shown as a badge.
    if (!a.location.isEmpty())
        v.badges << badge(ZuvaIcons::mapPin, a.location.toUpper(), MarketCardTone::muted);
    if (ZuvaMarketCard::_showCategory(a.category))
        v.badges << badge(ZuvaIcons::category, a.category.trimmed().toUpper(),
                          MarketCardTone::muted);

    // The call sign comes from the view and not from the auction, so it stays empty here unless
    // the seller is revealed. The price label joins both parts, as in "Current bid ₹900".
    v.actions = {.id = a.id,
                 .title = a.name,
                 .callSign = v.callSign,
                 .priceLabel = v.priceLabel + u' ' + v.amount,
                 .ownerId = a.listerID,
                 .kind = MarketCardKind::auction,
                 .isSell = a.type,
                 .hasBids = a.bidCount > 0,
                 .sold = false};
    return v;
}

// Seller groups.

QString SellerGroupCard::tilePrice(const std::optional<Json>& price) {
    if (!price || price->is_null()) return {};
    if (price->is_number()) return numbers::price(price->get<double>());
    if (price->is_string()) return toQString(price->get<std::string>());
    return QString::fromUtf8(dumpJson(*price));
}

SellerGroupCard::View SellerGroupCard::viewOf(const SellerGroupData& g) {
    View v;
    // A group marked for the carousel but without items falls back to the compact layout.
    v.carousel = g.stype == 1 && !g.overflowItems.isEmpty();
    v.callSign = g.callSign;
    v.slug = g.slug;
    v.avatarUrl = g.dpURL;
    // The count is the group's own figure and not the length of the item list, which may differ: 1
    // gives "1 more listing →", 3 gives "3 more listings →".
    v.countLine = QString::number(g.overflowCount) + QStringLiteral(" more listing") +
                  (g.overflowCount == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" →");
    if (v.carousel) {
        // One tile per item in the same order, even without a picture or price, so a tile's index
        // is also its item's index.
        for (const SellerGroupOverflowItem& item : g.overflowItems)
            v.tiles.push_back({item.imgURL, tilePrice(item.price)});
    } else {
        // first() must not be asked for more entries than the list holds, hence the minimum: two
        // items give two thumbnails, five give three.
        for (const SellerGroupOverflowItem& item :
             g.overflowItems.first(std::min<qsizetype>(g.overflowItems.size(), 3)))
            v.thumbnails.push_back(item.imgURL);
    }
    return v;
}

std::variant<QString, MarketListingItem> SellerGroupCard::_openItem(
    const SellerGroupOverflowItem& item, const SellerGroupData& group, const Clock& clock) {
    // The text alternative of the result means an auction id; everything below builds the listing
    // alternative.
    if (item.itemType == QLatin1String("auction")) return item.id;
    MarketListing listing;
    listing.id = item.id;
    listing.author = group.sellerID;
    listing.callSign = group.callSign;
    listing.slug = group.slug;
    listing.type = true;
    listing.name = item.name;
    listing.desc = QString();
    // Brings the loosely typed price into the text form a listing carries, with "0" for none. The
    // integer test has to precede the general number test, which integers also pass; whole numbers
    // thus keep their exact digits and do not go through a double.
    if (!item.price || item.price->is_null())
        listing.price = QStringLiteral("0");
    else if (item.price->is_string())
        listing.price = toQString(item.price->get<std::string>());
    else if (item.price->is_number_integer())
        listing.price = QString::fromUtf8(dumpJson(*item.price));
    else if (item.price->is_number())
        listing.price = numbers::realText(item.price->get<double>());
    else
        listing.price = QString::fromUtf8(dumpJson(*item.price));
    // These stand in for details not taken from the group. By the rules above "Other" gives no
    // category badge, while "Used" does give a condition badge.
    listing.category = QStringLiteral("Other");
    listing.condition = QStringLiteral("Used");
    listing.location = QString();
    listing.shipping = QString();
    listing.sold = false;
    listing.bookmarked = false;
    // The date is the moment of this call and says nothing about the listing's real age.
    listing.date = clock.now();
    return MarketListingItem::fromApi(listing);
}

bool MoreFromSellerChip::shows(const MoreFromSellerMarker& marker) {
    return !marker.slug.isEmpty() && marker.count > 0;
}

QString MoreFromSellerChip::text(const MoreFromSellerMarker& marker) {
    return QString::number(marker.count) + QStringLiteral(" more from @") + marker.callSign;
}

MarketCardView marketCardViewOf(const MarketCardRow& row, const MarketCardContext& context) {
    switch (row.kind) {
        case CombinedFeedItemType::listing:
        case CombinedFeedItemType::vezazazev:
            // get_if yields null when the card does not match the row's kind. The row then ends in
            // the empty view below, where std::get would throw.
            if (const auto* listing = std::get_if<MarketListingItem>(&row.card))
                return ZuvaMarketCard::viewOf(*listing, row.allowVezazAzev,
                                              context.clockOrSystem());
            break;
        case CombinedFeedItemType::auction:
            if (const auto* auction = std::get_if<AuctionPublicView>(&row.card))
                return ZuvaAuctionCard::viewOf(*auction, context);
            break;
        case CombinedFeedItemType::sellerGroup:
            if (const auto* group = std::get_if<SellerGroupData>(&row.card))
                return SellerGroupCard::viewOf(*group);
            break;
    }
    return std::monostate{};
}

}  // namespace vornex

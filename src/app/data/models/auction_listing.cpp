/*
 * Reads auctions, their images and their bids from JSON, and answers questions about price, time
 * left and pictures from the stored fields. Each reader first requires an object, then takes its
 * fields one by one; most fields throw on a value of the wrong kind, while those read through
 * exactlyTrue just become false. The clock is passed in because it fills missing or unparsable
 * dates and later decides whether an auction is still open. Live changes go through copyWith,
 * which returns a new record and leaves the old one as it was.
 */
#include "data/models/auction_listing.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

// Must follow the declaration order of AuctionStatus, since names pair with values by position.
// They must also stay lower case, because auctionStatusFromString lowers its input before
// matching.
const char* const statusNames[] = {"scheduled", "active", "ended", "sold", "cancelled", "expired"};

// The first of two keys that is not missing; its value must be text.
std::optional<QString> eitherText(const Json& map, std::string_view first,
                                  std::string_view second) {
    // Presence alone picks the key, not whether its value is usable: {"_id": 5, "id": "x"} throws
    // instead of falling back to "id".
    if (present(map, first)) return optionalText(map, first);
    return optionalText(map, second);
}

// True only for the JSON literal true; anything else, of any kind, is false.
bool exactlyTrue(const Json& map, std::string_view key) {
    const Json* value = jsonMember(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

// ISO-8601 text; missing or unparsable text gives now, any other kind throws.
QDateTime dateAt(const Json& map, std::string_view key, const Clock& clock) {
    // This test must come before the read below, which dereferences the optional without checking
    // it. The clock is asked anew on each call, so two missing dates in one record may differ
    // slightly.
    if (!present(map, key)) return clock.now();
    const QString text = *optionalText(map, key);
    return isodate::parse(text).value_or(clock.now());
}

// An integer as it is; any other value's text read as a decimal integer.
std::optional<qint64> relistLimit(const Json& map) {
    const Json* value = present(map, "maxRelists");
    if (!value) return std::nullopt;
    // Text is accepted here, unlike for the counts read with optionalInteger: both 3 and "3" give
    // 3.
    if (auto integer = integerOf(*value)) return integer;
    return parseWholeNumber(textForm(*value).value_or(QString()), false);
}

}  // namespace

AuctionStatus auctionStatusFromString(const std::optional<QString>& text) {
    if (!text) return AuctionStatus::active;
    return enumFromString(text->toLower(), statusNames, AuctionStatus::active);
}

QString storedString(AuctionStatus status) {
    return enumToString(status, statusNames);
}

AuctionImage AuctionImage::fromJson(const Json& map) {
    requireObject(map, "images");
    optionalBool(map, "cpr");  // not kept, but only a truth value is accepted
    // jsonMember is used so that an explicit null can be seen. {"picture": null, "uri": "x"} gives
    // an image with an empty uri and never looks at the outer "uri".
    if (const Json* picture = jsonMember(map, "picture")) {
        if (picture->is_null()) return {};
        requireObject(*picture, "picture");
        return {optionalText(*picture, "uri").value_or(QString())};
    }
    return {optionalText(map, "uri").value_or(QString())};
}

AuctionBid AuctionBid::fromJson(const Json& map, const Clock& clock) {
    requireObject(map, "bid");
    optionalText(map, "bidderID");  // not kept, but only text is accepted
    AuctionBid bid;
    bid.id = eitherText(map, "_id", "id").value_or(QString());
    // The fallback is the field's own initial value, so the default name is written only in the
    // struct. The minimum increment, category and condition of an auction work the same way.
    bid.bidderCallSign = eitherText(map, "bidderCallSign", "callSign").value_or(bid.bidderCallSign);
    bid.bidderDP = optionalText(map, "bidderDP");
    bid.amount = optionalNumber(map, "amount").value_or(0);
    bid.timestamp = dateAt(map, "timestamp", clock);
    bid.isAutoBid = optionalBool(map, "isAutoBid").value_or(false);
    // Either key is enough. Neither can throw, and a 1 or "true" counts as false.
    bid.isHighest = exactlyTrue(map, "isHighest") || exactlyTrue(map, "isWinning");
    bid.status = optionalText(map, "status");
    bid.isOwnBid = exactlyTrue(map, "isOwnBid");
    return bid;
}

AuctionPublicView AuctionPublicView::fromJson(const Json& map, const Clock& clock) {
    requireObject(map, "auction");
    AuctionPublicView a;
    a.id = eitherText(map, "_id", "id").value_or(QString());
    a.listerID = eitherText(map, "author", "listerID").value_or(QString());
    a.listerCallSign = eitherText(map, "callSign", "listerCallSign").value_or(QString());
    a.listerSlug = eitherText(map, "slug", "listerSlug").value_or(QString());
    a.listerDpURL = eitherText(map, "dpURL", "listerDpURL");
    a.type = optionalBool(map, "type").value_or(true);
    a.name = optionalText(map, "name").value_or(QString());
    a.desc = optionalText(map, "desc").value_or(QString());
    a.imgURL = optionalText(map, "imgURL");
    // Without "images" the field stays unset, while an empty array gives an empty list; the two
    // compare as different records. One malformed image throws and so rejects the whole auction.
    if (const Json* images = present(map, "images")) {
        if (!images->is_array())
            throw ModelReadError(QStringLiteral("\"images\" is not a list of objects"));
        QList<AuctionImage> list;
        for (const Json& image : *images) list << AuctionImage::fromJson(image);
        a.images = std::move(list);
    }
    a.startingPrice = optionalNumber(map, "startingPrice").value_or(0);
    a.currentBid = optionalNumber(map, "currentBid");
    a.bidCount = optionalInteger(map, "bidCount").value_or(0);
    a.buyNowPrice = optionalNumber(map, "buyNowPrice");
    a.buyNowAvailable = exactlyTrue(map, "buyNowAvailable");
    a.buyNowPending = exactlyTrue(map, "buyNowPending");
    a.minIncrement = optionalNumber(map, "minIncrement").value_or(a.minIncrement);
    a.category = optionalText(map, "category").value_or(a.category);
    a.condition = optionalText(map, "condition").value_or(a.condition);
    a.location = optionalText(map, "location").value_or(QString());
    a.shipping = optionalText(map, "shipping").value_or(QString());
    // Unknown text becomes active, but a status that is not text throws before the conversion is
    // reached.
    a.status = auctionStatusFromString(optionalText(map, "status"));
    a.startDate = dateAt(map, "startDate", clock);
    a.endDate = dateAt(map, "endDate", clock);
    a.extended = optionalBool(map, "extended").value_or(false);
    a.extensionCount = optionalInteger(map, "extensionCount").value_or(0);
    a.sellerLevel = optionalText(map, "seller_level");
    a.vezazAzev = optionalBool(map, "vezazAzev");
    a.wa = optionalText(map, "wa");
    a.createdAt = dateAt(map, "createdAt", clock);
    a.isCurrentLeadingBidder = exactlyTrue(map, "isCurrentLeadingBidder");
    a.autoRelist = optionalBool(map, "autoRelist");
    a.maxRelists = relistLimit(map);
    return a;
}

// An unset field in the changes means "keep", so Changes{bidCount = 4} alters the count and
// nothing else.
AuctionPublicView AuctionPublicView::copyWith(const Changes& changes) const {
    AuctionPublicView copy = *this;
    if (changes.bidCount) copy.bidCount = *changes.bidCount;
    if (changes.buyNowAvailable) copy.buyNowAvailable = *changes.buyNowAvailable;
    if (changes.buyNowPending) copy.buyNowPending = *changes.buyNowPending;
    // Copied as an optional, since the target is one too. As unset means "keep", this can replace
    // a bid but cannot clear it.
    if (changes.currentBid) copy.currentBid = changes.currentBid;
    if (changes.endDate) copy.endDate = *changes.endDate;
    if (changes.extended) copy.extended = *changes.extended;
    if (changes.extensionCount) copy.extensionCount = *changes.extensionCount;
    if (changes.isCurrentLeadingBidder)
        copy.isCurrentLeadingBidder = *changes.isCurrentLeadingBidder;
    if (changes.status) copy.status = *changes.status;
    return copy;
}

// The comparison is strict, so bidding closes at the exact end moment. An auction read without an
// end date holds the time of reading as its end, and is therefore not biddable afterwards.
bool AuctionPublicView::isBiddable(const Clock& clock) const {
    return status == AuctionStatus::active && endDate > clock.now();
}

// With a starting price of 100, an increment of 50 and no bid, this gives 150; once the current
// bid is 400 it gives 450. The increment applies to the first bid as well.
double AuctionPublicView::minimumBid() const {
    return currentBid.value_or(startingPrice) + minIncrement;
}

std::chrono::milliseconds AuctionPublicView::timeRemaining(const Clock& clock) const {
    // msecsTo turns negative after the end: 2000 ms past it gives -2000, which is returned as 0.
    // The status plays no part, so a cancelled auction can still have time remaining.
    const qint64 left = clock.now().msecsTo(endDate);
    return std::chrono::milliseconds(left > 0 ? left : 0);
}

// Images read from a null "picture" have an empty uri and drop out here.
QStringList AuctionPublicView::allImageUrls() const {
    QStringList urls;
    if (imgURL && !imgURL->isEmpty()) urls << *imgURL;
    if (images)
        for (const AuctionImage& image : *images)
            if (!image.uri.isEmpty()) urls << image.uri;
    return urls;
}

}  // namespace vornex

/*
 * Turns the REST service's listing JSON into MarketListing values and back.
 * MarketListing::fromJson hands each nested part to that part's own fromJson, and a ModelReadError
 * from there ends the whole read. Most plain fields are strict about their kind, while price,
 * quantity and the seller marker go through text forms and accept a number or a text. Missing and
 * null read the same, as unset or as a default. Writing mirrors this, with null for an unset
 * optional field, apart from the seller marker, which is left out.
 */
#include "data/models/market_listing.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json();
}

template <typename T>
Json optionalToJson(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

QString textOr(const Json& map, std::string_view key, const QString& fallback) {
    return optionalText(map, key).value_or(fallback);
}

// A value's text form read as a whole number.
std::optional<qint64> wholeNumberOf(const Json* value) {
    if (!value) return std::nullopt;
    // Going through the text form makes 5 and "5" both give 5, and "0x10" give 16. Text that is no
    // whole number gives none, not an error.
    return parseWholeNumber(textForm(*value).value_or(QString()), true);
}

}  // namespace

std::optional<QDateTime> parseListingDate(const Json& value) {
    return parseEpochOrIsoDate(value);
}

PictureInfo PictureInfo::fromJson(const Json& map) {
    requireObject(map, "picture");
    return {textOr(map, "uri", QString())};
}

Json PictureInfo::toJson() const {
    return Json{{"uri", toStd(uri)}};
}

ImageProps ImageProps::fromJson(const Json& map) {
    requireObject(map, "props");
    return {optionalInteger(map, "width"), optionalInteger(map, "height"),
            optionalNumber(map, "aspectRatio")};
}

Json ImageProps::toJson() const {
    Json json = Json::object();
    json["width"] = optionalToJson(width);
    json["height"] = optionalToJson(height);
    json["aspectRatio"] = optionalToJson(aspectRatio);
    return json;
}

ListingImage ListingImage::fromJson(const Json& map) {
    requireObject(map, "image");
    const Json* picture = jsonMember(map, "picture");
    // The picture is required, unlike `props`: a missing key throws here, and a null one throws in
    // PictureInfo::fromJson, which accepts objects alone.
    if (!picture) throw ModelReadError(QStringLiteral("\"picture\" is not an object"));
    ListingImage image{PictureInfo::fromJson(*picture), std::nullopt, optionalBool(map, "cpr")};
    if (const Json* props = present(map, "props")) image.props = ImageProps::fromJson(*props);
    return image;
}

Json ListingImage::toJson() const {
    Json json = Json::object();
    json["picture"] = picture.toJson();
    json["props"] = props ? props->toJson() : Json();
    json["cpr"] = optionalToJson(cpr);
    return json;
}

MoreFromSellerMarker MoreFromSellerMarker::fromJson(const Json& map) {
    const Json* count = present(map, "count");
    // The integer is tried directly first; a text such as "7" is then parsed, and whatever still
    // does not read counts as 0. This reader therefore does not throw over a value's kind.
    const auto integer = count ? integerOf(*count) : std::nullopt;
    return {integer ? *integer : wholeNumberOf(count).value_or(0), textFormAt(map, "sellerID"),
            textFormAt(map, "callSign"), textFormAt(map, "slug")};
}

Json MoreFromSellerMarker::toJson() const {
    Json json = Json::object();
    json["count"] = count;
    json["sellerID"] = toStd(sellerID);
    json["callSign"] = toStd(callSign);
    json["slug"] = toStd(slug);
    return json;
}

MarketListing MarketListing::fromJson(const Json& map, const Clock& clock) {
    requireObject(map, "listing");
    MarketListing l;
    // "_id" wins when both are there; a null "_id" counts as absent and lets "id" through.
    l.id = optionalText(map, present(map, "_id") ? "_id" : "id").value_or(QString());
    l.author = textOr(map, "author", QString());
    l.callSign = textOr(map, "callSign", QString());
    l.slug = textOr(map, "slug", QString());
    l.dpURL = optionalText(map, "dpURL");
    l.type = optionalBool(map, "type").value_or(true);
    l.isExchange = optionalBool(map, "isExchange");
    l.vezazAzev = optionalBool(map, "vezazAzev");
    l.name = textOr(map, "name", QString());
    l.desc = textOr(map, "desc", QString());
    l.imgURL = optionalText(map, "imgURL");
    // A missing or null list stays unset, while an empty one is kept as an empty list; toJson
    // writes them back as null and []. One malformed image fails the whole listing.
    if (const Json* images = present(map, "images")) {
        if (!images->is_array()) throw ModelReadError(QStringLiteral("\"images\" is not a list"));
        QList<ListingImage> list;
        for (const Json& image : *images) list << ListingImage::fromJson(image);
        l.images = list;
    }
    // present has ruled out null, which has no text form, so the result can be dereferenced. A
    // price sent as the number 25 is stored as "25".
    if (const Json* price = present(map, "price")) l.price = *textForm(*price);
    l.qty = wholeNumberOf(present(map, "qty"));
    l.category = textOr(map, "category", QStringLiteral("Other"));
    l.condition = textOr(map, "condition", QStringLiteral("Used"));
    l.location = textOr(map, "location", QString());
    l.shipping = textOr(map, "shipping", QString());
    l.sold = optionalBool(map, "sold").value_or(false);
    l.bookmarked = optionalBool(map, "bookmarked").value_or(false);
    l.wa = optionalText(map, "wa");
    l.phone = optionalText(map, "phone");
    l.sellerLevel = optionalText(map, "seller_level");
    l.avgRating = optionalNumber(map, "avg_rating");
    // optionalNumber checks the kind, but its double would round large integers (9007199254740993
    // becomes 9007199254740992), so an integer is read again from the JSON itself. A fraction is
    // cut: 4.7 gives 4.
    if (auto total = optionalNumber(map, "total_ratings"))
        l.totalRatings =
            integerOf(*present(map, "total_ratings")).value_or(truncateToInteger(*total));
    l.allowDirectContact = optionalBool(map, "allowDirectContact");
    l.test = optionalBool(map, "test");
    // The key is chosen by presence, not by whether it reads: a "date" that gives no date falls
    // back to the clock's time, even beside a good "createdAt".
    const char* dateKey = present(map, "date") ? "date" : "createdAt";
    l.date = parseListingDate(valueOrNull(map, dateKey)).value_or(clock.now());
    l.updatedAt = parseListingDate(valueOrNull(map, "updatedAt"));
    // A marker that is not an object is ignored, where a wrong kind in `images` would throw.
    if (const Json* marker = present(map, "moreFromSeller"); marker && marker->is_object())
        l.moreFromSeller = MoreFromSellerMarker::fromJson(*marker);
    return l;
}

Json MarketListing::toJson() const {
    Json json = Json::object();
    json["_id"] = toStd(id);
    json["author"] = toStd(author);
    json["callSign"] = toStd(callSign);
    json["slug"] = toStd(slug);
    json["dpURL"] = textOrNull(dpURL);
    json["type"] = type;
    json["isExchange"] = optionalToJson(isExchange);
    json["vezazAzev"] = optionalToJson(vezazAzev);
    json["name"] = toStd(name);
    json["desc"] = toStd(desc);
    json["imgURL"] = textOrNull(imgURL);
    if (images) {
        Json list = Json::array();
        for (const ListingImage& image : *images) list.push_back(image.toJson());
        json["images"] = list;
    } else {
        json["images"] = nullptr;
    }
    json["price"] = toStd(price);
    json["qty"] = optionalToJson(qty);
    json["category"] = toStd(category);
    json["condition"] = toStd(condition);
    json["location"] = toStd(location);
    json["shipping"] = toStd(shipping);
    json["sold"] = sold;
    json["bookmarked"] = bookmarked;
    json["wa"] = textOrNull(wa);
    json["phone"] = textOrNull(phone);
    json["seller_level"] = textOrNull(sellerLevel);
    json["allowDirectContact"] = optionalToJson(allowDirectContact);
    json["test"] = optionalToJson(test);
    // Written under "createdAt", which fromJson reads when there is no "date", so the date
    // survives a round trip through this JSON.
    json["createdAt"] = toStd(isodate::write(date));
    json["updatedAt"] = updatedAt ? Json(toStd(isodate::write(*updatedAt))) : Json();
    if (moreFromSeller) json["moreFromSeller"] = moreFromSeller->toJson();
    return json;
}

QStringList MarketListing::allImageUrls() const {
    QStringList urls;
    // `imgURL` is not compared with the list, so an address found in both appears twice.
    if (imgURL && !imgURL->isEmpty()) urls << *imgURL;
    if (images)
        for (const ListingImage& image : *images)
            if (!image.picture.uri.isEmpty()) urls << image.picture.uri;
    return urls;
}

}  // namespace vornex

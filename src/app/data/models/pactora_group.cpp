/*
 * Builds one deal model from either of two sources, a Firestore document or an item of the REST
 * deal search, and works out the fee and the agreed total. Each source has its own set of small
 * field readers, since the two differ in key names, in time formats and in what an unusable value
 * becomes. Both factories fill a default-made group field by field, and some later fields take
 * their fallback from earlier ones, so the order of those assignments matters. The readers keep no
 * state; the image address comes from the app configuration and the current time from the clock
 * passed in.
 */
#include "data/models/pactora_group.h"

#include <algorithm>
#include <cmath>

#include "core/config/app_config.h"
#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"
#include "data/models/model_reading.h"

namespace vornex {

using firestore::Map;
using firestore::Timestamp;
using firestore::Value;
using namespace modelread;

// The two arms meet at a price of 1000: a price of 500 gives the minimum of 20, while 2000 gives
// 40. The result is not rounded here; agreedDealTotal rounds after adding everything up.
double vornFeeOn(double price) {
    return std::max(0.02 * price, 20.0);
}

std::optional<double> vornFee(double agreedPrice) {
    if (!numbers::isAmount(agreedPrice)) return std::nullopt;
    return vornFeeOn(agreedPrice);
}

std::optional<double> agreedDealTotal(double agreedPrice, double agreedShipping) {
    if (!numbers::isAmount(agreedPrice) || !numbers::isAmount(agreedShipping)) return std::nullopt;
    // std::round halves away from zero.
    return std::round(agreedPrice + agreedShipping + vornFeeOn(agreedPrice));
}

// The slash is added when missing because callers append a relative path directly, without a
// separator of their own.
QString publicImageBaseUrl() {
    QString base = AppConfig::instance().imageCdnUrl;
    if (!base.endsWith('/')) base += '/';
    return base;
}

namespace {

bool isAbsoluteWebAddress(const QString& url) {
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

// Document readers: a value of the wrong kind never makes these fail.

QString textOr(const Map& d, const QString& key, const QString& fallback) {
    // The fallback covers an absent key, a null and a map. Other kinds go through textForm, so an
    // id stored as the integer 42 still reads as "42".
    const Value* v = present(d, key);
    if (!v || v->is<Map>()) return fallback;
    return textForm(*v);
}

// An integer and its decimal text both count, so 42 and "42" give 42. A real gives 0, unlike in
// parseReturnStep, which truncates it, and so does hexadecimal text.
qint64 parseInt(const Map& d, const QString& key) {
    const Value* v = present(d, key);
    if (!v) return 0;
    if (auto i = v->get<qint64>()) return *i;
    if (auto s = v->get<QString>()) return parseWholeNumber(*s, false).value_or(0);
    return 0;
}

// Numbers pass through unchanged; text is treated as a price typed by a person and is cut down
// step by step to a plain decimal. The order of those steps matters. What cannot be read becomes
// 0.0, so callers cannot tell it from a real zero.
double parseDouble(const Value* v) {
    if (!v) return 0.0;
    if (auto d = v->get<double>()) return *d;
    if (auto i = v->get<qint64>()) return double(*i);
    const QString* s = v->get<QString>();
    if (!s) return 0.0;

    QString text = s->toLower();
    // This cut must come before the letters r and s are removed, which would turn "onwards" into
    // "onwad" and hide it from the search. "₹1,500 onwards" is left as "₹1,500 " here and as
    // "1500" after the removal.
    if (const auto at = text.indexOf(QLatin1String("onwards")); at >= 0) text.truncate(at);
    text.removeIf([](QChar c) {
        return c == QChar(0x20B9) || c == 'r' || c == 's' || c == ',' || c.isSpace();
    });
    // The suffix stands for thousands and is replaced by three zeros as text: "2k" becomes "2000".
    // White space is already gone, so "2 k" works too.
    if (text.endsWith('k')) text = text.chopped(1) + QStringLiteral("000");
    if (const auto at = text.indexOf(QLatin1String("fixed")); at >= 0) text.truncate(at);
    // A price range keeps its first figure: "500-700" reads as 500.
    if (const auto at = text.indexOf('-'); at >= 0) text.truncate(at);
    return parseDecimal(text).value_or(0.0);
}

// The value is either plain text, returned as it stands, or a nested map whose picture.uri holds
// the address. Only the nested form is resolved against the image CDN when it is relative. A
// missing level or a value of another kind on the way gives an empty address.
QString extractImageUrl(const Map& d) {
    const Value* v = present(d, QStringLiteral("productImageUrl"));
    if (!v) return {};
    if (auto s = v->get<QString>()) return *s;
    const Map* outer = v->get<Map>();
    if (!outer) return {};
    const Value* picture = present(*outer, QStringLiteral("picture"));
    const Map* pictureMap = picture ? picture->get<Map>() : nullptr;
    if (!pictureMap) return {};
    const Value* uri = present(*pictureMap, QStringLiteral("uri"));
    const QString* uriText = uri ? uri->get<QString>() : nullptr;
    if (!uriText || uriText->isEmpty()) return {};
    return isAbsoluteWebAddress(*uriText) ? *uriText : publicImageBaseUrl() + *uriText;
}

// An unusable "agreedPrice" reads as 0.0 rather than falling back to "agreed".
std::optional<double> parseAgreed(const Map& d, const QString& key, const QString& nestedKey) {
    // The nested "agreed" map is consulted only when the direct key is absent or null. None means
    // that neither place holds a value, which totalAgreedPrice relies on to tell a deal without an
    // agreed price from one agreed at 0.
    if (const Value* v = present(d, key)) return parseDouble(v);
    const Value* agreed = present(d, QStringLiteral("agreed"));
    const Map* agreedMap = agreed ? agreed->get<Map>() : nullptr;
    if (!agreedMap) return std::nullopt;
    if (const Value* v = present(*agreedMap, nestedKey)) return parseDouble(v);
    return std::nullopt;
}

std::map<QString, qint64> parseUnreadCounts(const Map& d) {
    std::map<QString, qint64> counts;
    const Value* v = present(d, QStringLiteral("unreadCounts"));
    const Map* map = v ? v->get<Map>() : nullptr;
    if (!map) return counts;
    for (const auto& [user, count] : *map) {
        // Counts stored as reals are truncated, so 2.0 becomes 2. Entries of other kinds are left
        // out, and getUnreadCountFor then answers 0 for that user.
        if (auto i = count.get<qint64>())
            counts[user] = *i;
        else if (auto r = count.get<double>())
            counts[user] = truncateToInteger(*r);
    }
    return counts;
}

// Only a stored timestamp counts. Text and numbers give none, which lets the caller's value_or
// chain move on to the next source.
std::optional<QDateTime> timestampAt(const Map& d, const QString& key) {
    const Value* v = present(d, key);
    const Timestamp* t = v ? v->get<Timestamp>() : nullptr;
    if (!t) return std::nullopt;
    return t->toDateTime();
}

bool isTrue(const Map& d, const QString& key) {
    const Value* v = present(d, key);
    // Only a stored boolean true passes; the text "true" or the number 1 reads as false.
    return v && v->get<bool>() && *v->get<bool>();
}

std::optional<QDateTime> parseDeletionAt(const Map& d) {
    const Value* v = present(d, QStringLiteral("deletionAt"));
    if (!v) return std::nullopt;
    if (auto t = v->get<Timestamp>()) return t->toDateTime();
    if (auto s = v->get<QString>(); s && !s->isEmpty()) return isodate::parse(*s);
    return std::nullopt;
}

std::optional<qint64> parseReturnStep(const Map& d) {
    const QString key = QStringLiteral("returnStep");
    const Value* v = present(d, key);
    if (!v) return std::nullopt;
    if (auto i = v->get<qint64>()) return *i;
    if (auto r = v->get<double>()) return truncateToInteger(*r);
    // A value that is neither an integer nor a real stops the reading of the whole deal, whereas
    // an absent or null step simply gives none.
    throw ModelReadError(QStringLiteral("\"returnStep\" is not a number"));
}

// The value is epoch milliseconds here, not a document timestamp as in timestampAt; a timestamp or
// text gives none. A number outside the representable date range throws.
std::optional<QDateTime> parseLastActivityAt(const Map& d) {
    const Value* v = present(d, QStringLiteral("lastActivityAt"));
    if (!v) return std::nullopt;
    if (auto i = v->get<qint64>()) return localFromEpochMilliseconds(*i);
    if (auto r = v->get<double>()) return localFromEpochMilliseconds(truncateToInteger(*r));
    return std::nullopt;
}

// Search-item readers.

std::optional<double> apiAmount(const Json* v) {
    // Text goes to parseDecimal without the price clean-up of parseDouble, and an unusable value
    // stays none instead of becoming 0.0.
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) return parseDecimal(toQString(v->get_ref<const std::string&>()));
    return std::nullopt;
}

std::optional<double> apiAgreed(const Json& item, std::string_view key,
                                std::string_view nestedKey) {
    // Unlike in parseAgreed, an unusable direct value does not decide: with "agreedPrice" set to
    // "abc" and a nested price of 500, the result is 500.
    if (auto amount = apiAmount(present(item, key))) return amount;
    const Json* agreed = present(item, "agreed");
    if (!agreed || !agreed->is_object()) return std::nullopt;
    return apiAmount(present(*agreed, nestedKey));
}

qint64 apiInteger(const Json& item, std::string_view key) {
    const Json* v = present(item, key);
    if (!v) return 0;
    // The exact integer read comes first because a double cannot hold every integer above 2^53.
    // Reals follow and lose their fraction, so 7.9 gives 7.
    if (auto i = integerOf(*v)) return *i;
    if (v->is_number()) return truncateToInteger(v->get<double>());
    if (v->is_string())
        return parseWholeNumber(toQString(v->get_ref<const std::string&>()), false).value_or(0);
    return 0;
}

std::optional<QDateTime> apiTime(const Json& item, std::string_view key) {
    const Json* v = present(item, key);
    if (!v) return std::nullopt;
    // Numbers are epoch milliseconds and throw when outside the date range; non-empty text is
    // parsed as an ISO date. Empty text counts as no time.
    if (auto i = integerOf(*v)) return localFromEpochMilliseconds(*i);
    if (v->is_number()) return localFromEpochMilliseconds(truncateToInteger(v->get<double>()));
    if (v->is_string() && !v->get_ref<const std::string&>().empty())
        return isodate::parse(toQString(v->get_ref<const std::string&>()));
    return std::nullopt;
}

// The first present key of the pair decides, even when its value is unusable.
const Json* firstPresent(const Json& item, std::string_view key, std::string_view otherKey) {
    if (const Json* v = present(item, key)) return v;
    // An empty otherKey means there is no second key to try; callers pass {} for fields known
    // under a single name.
    return otherKey.empty() ? nullptr : present(item, otherKey);
}

QString apiText(const Json& item, std::string_view key, std::string_view otherKey,
                const QString& fallback) {
    const Json* v = firstPresent(item, key, otherKey);
    // Numbers are not converted to text here, unlike in textOr, and empty text also gives the
    // fallback. That holds even when the second key has usable text, because firstPresent has
    // already settled on the first.
    if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) return fallback;
    return toQString(v->get_ref<const std::string&>());
}

std::map<QString, qint64> apiUnreadCounts(const Json& item) {
    std::map<QString, qint64> counts;
    const Json* v = present(item, "unreadCounts");
    if (!v || !v->is_object()) return counts;
    for (const auto& [user, count] : v->items()) {
        if (auto i = integerOf(count))
            counts[toQString(user)] = *i;
        else if (count.is_number())
            counts[toQString(user)] = truncateToInteger(count.get<double>());
    }
    return counts;
}

}  // namespace

// Mixes two kinds of read. Fields read through textOr, parseInt, parseDouble, timestampAt or
// isTrue fall back on a value of the wrong kind, while optionalText and textList throw, so one
// such field fails the whole deal.
PactoraGroup PactoraGroup::fromFirestore(const firestore::DocumentSnapshot& snapshot,
                                         const Clock& clock) {
    if (!snapshot.exists) throw ModelReadError(QStringLiteral("deal document without data"));
    const Map& d = snapshot.data;
    const QString empty;

    PactoraGroup g;
    g.id = snapshot.id;
    g.paID = parseInt(d, QStringLiteral("paID"));
    g.buyerMongoId = textOr(d, QStringLiteral("buyerMongoId"), empty);
    g.sellerMongoId = textOr(d, QStringLiteral("sellerMongoId"), empty);
    g.buyerCallSign = textOr(d, QStringLiteral("buyerCallSign"), empty);
    g.sellerCallSign = textOr(d, QStringLiteral("sellerCallSign"), empty);
    g.productMongoId = textOr(d, QStringLiteral("productMongoId"), empty);
    g.productTitle = textOr(d, QStringLiteral("productTitle"), QStringLiteral("Unknown Product"));
    g.productPrice = parseDouble(present(d, QStringLiteral("productPrice")));
    g.productImageUrl = extractImageUrl(d);
    g.step = parseInt(d, QStringLiteral("step"));
    g.status = textOr(d, QStringLiteral("status"), QStringLiteral("active"));
    // Must be set before the next two times, which fall back to it. For updatedAt the key "date"
    // wins over "updatedAt".
    g.createdAt = timestampAt(d, QStringLiteral("createdAt")).value_or(clock.now());
    g.lastMessageAt = timestampAt(d, QStringLiteral("lastMessageAt")).value_or(g.createdAt);
    g.updatedAt = timestampAt(d, QStringLiteral("date"))
                      .value_or(timestampAt(d, QStringLiteral("updatedAt")).value_or(g.createdAt));
    g.lastMessageContent = optionalText(d, QStringLiteral("lastMessageContent"));
    g.lastMessageSenderType = optionalText(d, QStringLiteral("lastMessageSenderType"));
    g.agreedPrice = parseAgreed(d, QStringLiteral("agreedPrice"), QStringLiteral("price"));
    g.agreedShipping = parseAgreed(d, QStringLiteral("agreedShipping"), QStringLiteral("shipping"));
    g.members = textList(d, QStringLiteral("members"));
    g.unreadCounts = parseUnreadCounts(d);
    g.closed = isTrue(d, QStringLiteral("closed"));
    g.complete = isTrue(d, QStringLiteral("complete"));
    g.deletionAt = parseDeletionAt(d);
    g.deletionBy = textList(d, QStringLiteral("deletionBy"));
    g.mutedBy = textList(d, QStringLiteral("mutedBy"));
    g.returnStatus = optionalText(d, QStringLiteral("returnStatus"));
    g.returnStep = parseReturnStep(d);
    g.returnReason = optionalText(d, QStringLiteral("returnReason"));
    g.returnTracking = optionalText(d, QStringLiteral("returnTracking"));
    g.returnInitiatedBy = optionalText(d, QStringLiteral("returnInitiatedBy"));
    g.returnRejectReason = optionalText(d, QStringLiteral("returnRejectReason"));
    g.isExchange = isTrue(d, QStringLiteral("isExchange"));
    g.pinnedMessageIds = textList(d, QStringLiteral("pinnedMessageIds"));
    g.lastActivityAt = parseLastActivityAt(d);
    return g;
}

// Fields that are not assigned here, such as the return details, the last message and the pinned
// messages, keep their defaults, so a deal from the search holds less than one from its document.
PactoraGroup PactoraGroup::fromApiDoc(const Json& item, const Clock& clock) {
    requireObject(item, "deal search item");

    PactoraGroup g;
    g.agreedPrice = apiAgreed(item, "agreedPrice", "price");
    g.agreedShipping = apiAgreed(item, "agreedShipping", "shipping");
    // The agreed price doubles as the product price, and 0.0 stands in when none is agreed.
    g.productPrice = g.agreedPrice.value_or(0.0);
    g.paID = apiInteger(item, "paID");
    // The id is derived from the number, so paID has to be read first; an item without a usable
    // number gets the id "0".
    g.id = QString::number(g.paID);

    const auto created = apiTime(item, "created");
    const auto date = apiTime(item, "date");
    g.lastActivityAt = apiTime(item, "lastActivityAt");
    g.createdAt = created ? *created : date ? *date : clock.now();
    g.updatedAt = date.value_or(g.createdAt);
    g.lastMessageAt = g.lastActivityAt.value_or(g.createdAt);

    const QString empty;
    g.buyerMongoId = apiText(item, "buyerID", "buyerMongoId", empty);
    g.sellerMongoId = apiText(item, "sellerID", "sellerMongoId", empty);
    g.buyerCallSign = apiText(item, "buyerCallSign", {}, QStringLiteral("Unknown"));
    g.sellerCallSign = apiText(item, "sellerCallSign", {}, QStringLiteral("Unknown"));
    g.productMongoId = apiText(item, "productID", "productMongoId", empty);
    g.productTitle =
        apiText(item, "listingName", "productTitle", QStringLiteral("Unknown Product"));
    const QString image = apiText(item, "listingImgURL", "productImageUrl", empty);
    // An empty address stays empty; joining it to the base would give the CDN root in place of an
    // image.
    g.productImageUrl =
        image.isEmpty() || isAbsoluteWebAddress(image) ? image : publicImageBaseUrl() + image;
    g.step = apiInteger(item, "step");
    g.status = apiText(item, "status", {}, QStringLiteral("active"));
    g.unreadCounts = apiUnreadCounts(item);
    g.closed = jsonBool(item, "closed").value_or(false);
    g.deletionBy = textList(item, "deletionBy");
    g.mutedBy = textList(item, "mutedBy");
    g.isExchange = jsonBool(item, "isExchange").value_or(false);
    // The member list is put together from the two party ids, buyer first, and an empty id is
    // skipped so that it never counts as a member.
    if (!g.buyerMongoId.isEmpty()) g.members << g.buyerMongoId;
    if (!g.sellerMongoId.isEmpty()) g.members << g.sellerMongoId;
    return g;
}

// The copy is closed whatever the arguments say; complete and status only tell how it ended. The
// group it is called on stays unchanged.
PactoraGroup PactoraGroup::copyWith(bool complete, const QString& status) const {
    PactoraGroup copy = *this;
    copy.closed = true;
    copy.complete = complete;
    copy.status = status;
    return copy;
}

qint64 PactoraGroup::getUnreadCountFor(const QString& userId) const {
    const auto it = unreadCounts.find(userId);
    return it == unreadCounts.end() ? 0 : it->second;
}

bool PactoraGroup::isMutedFor(const QString& userId) const {
    return mutedBy.contains(userId);
}

std::optional<double> PactoraGroup::totalAgreedPrice() const {
    // Without an agreed price the product price is returned as it is, with no fee or shipping
    // added. With one, missing shipping counts as 0: a price of 500 gives 500 + 20 = 520.
    if (!agreedPrice)
        return numbers::isAmount(productPrice) ? std::optional(productPrice) : std::nullopt;
    return agreedDealTotal(*agreedPrice, agreedShipping.value_or(0.0));
}

bool PactoraGroup::hasAnyReturn() const {
    // Absent, empty and "none" all mean that there is no return; other text counts as one,
    // whatever stage it names.
    return returnStatus && !returnStatus->isEmpty() && *returnStatus != QLatin1String("none");
}

}  // namespace vornex

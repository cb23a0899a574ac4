/*
 * Builds a review from JSON that may name the same value in several ways, and makes changed copies
 * of a review list's state. Lookups try the accepted keys in a fixed order, then check the kind of
 * what they found.
 */
#include "data/models/review.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

const Json* firstPresent(const Json& map, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (const Json* v = present(map, key)) return v;
    return nullptr;
}

// The first present of the two keys, else the key inside "reviewer".
const Json* reviewerValue(const Json& map, std::string_view key, std::string_view flatKey) {
    // The nested object is looked at only when both flat keys fail. A malformed "reviewer"
    // therefore goes unnoticed if the flat keys supply both the call sign and the picture URL.
    if (const Json* v = firstPresent(map, {key, flatKey})) return v;
    const Json* reviewer = present(map, "reviewer");
    if (!reviewer) return nullptr;
    requireObject(*reviewer, "reviewer");
    return present(*reviewer, key);
}

// The key serves only the error message. Through textAt it is the first of the alternatives, so a
// number found under "comment" is reported as "review".
std::optional<QString> textOf(const Json* value, std::string_view key) {
    if (!value) return std::nullopt;
    if (!value->is_string())
        throw ModelReadError(QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
    return toQString(value->get_ref<const std::string&>());
}

// The first present of the keys; it must be text.
std::optional<QString> textAt(const Json& map, std::initializer_list<std::string_view> keys) {
    return textOf(firstPresent(map, keys), *keys.begin());
}

}  // namespace

Review Review::fromJson(const Json& map, const Clock& clock) {
    requireObject(map, "review");
    Review r;
    r.callSign =
        textOf(reviewerValue(map, "callSign", "reviewerCallSign"), "callSign").value_or(QString());
    r.dpURL = textOf(reviewerValue(map, "dpURL", "reviewerDpURL"), "dpURL");
    // The result is dropped on purpose of the check alone: a value here that is not text makes the
    // whole read throw.
    textAt(map, {"sellerSlug", "seller", "raterSlug"});
    if (const Json* rating = present(map, "rating")) {
        if (!rating->is_number())
            throw ModelReadError(QStringLiteral("\"rating\" is not a number"));
        // A number that integerOf gives no value for is read as a double and truncated, so 4.7
        // counts as 4.
        r.rating = integerOf(*rating).value_or(truncateToInteger(rating->get<double>()));
    }
    r.review = textAt(map, {"review", "comment"});
    r.courierName = textAt(map, {"courierName", "courier"});
    r.trackingNum = textAt(map, {"trackingNum", "trackingNumber"});
    r.reply = textAt(map, {"reply"});
    std::optional<QDateTime> date;
    if (const Json* value = firstPresent(map, {"date", "createdAt"}))
        date = isodate::parse(textForm(*value).value_or(QString()));
    // The clock's time stands in when the review has neither date key.
    r.date = date.value_or(clock.now());
    return r;
}

ReviewState ReviewState::copyWith(const Changes& changes) const {
    ReviewState copy = *this;
    if (changes.reviews) copy.reviews = *changes.reviews;
    if (changes.stats) copy.stats = changes.stats;
    if (changes.isLoading) copy.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) copy.isLoadingMore = *changes.isLoadingMore;
    copy.error = changes.error;
    if (changes.currentPage) copy.currentPage = *changes.currentPage;
    if (changes.hasMore) copy.hasMore = *changes.hasMore;
    return copy;
}

}  // namespace vornex

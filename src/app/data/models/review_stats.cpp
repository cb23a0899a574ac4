/*
 * Reads a seller's rating summary from JSON, accepting two spellings for the average and the
 * total, and leaves the defaults in place for whatever it cannot use.
 */
#include "data/models/review_stats.h"

#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

// The number under key, or under otherKey when key is absent.
const Json* numberAt(const Json& map, std::string_view key, std::string_view otherKey) {
    // The second spelling is tried only when the first is absent. Text under "avgRating" gives 0
    // even if "avg_rating" holds 4.5.
    const Json* v = present(map, key);
    if (!v) v = present(map, otherKey);
    return v && v->is_number() ? v : nullptr;
}

qint64 wholeNumber(const Json& number) {
    return integerOf(number).value_or(truncateToInteger(number.get<double>()));
}

}  // namespace

ReviewStats ReviewStats::fromJson(const Json& map) {
    ReviewStats stats;
    if (const Json* avg = numberAt(map, "avgRating", "avg_rating"))
        stats.avgRating = avg->get<double>();
    if (const Json* total = numberAt(map, "totalRatings", "total_ratings"))
        stats.totalRatings = wholeNumber(*total);
    if (const Json* breakdown = present(map, "ratingBreakdown");
        breakdown && breakdown->is_object()) {
        for (const auto& [key, count] : breakdown->items()) {
            // JSON object keys are text, so the star value has to be parsed: an entry "5": 12 is
            // stored as 12 ratings under 5.
            const auto star = parseWholeNumber(toQString(key), true);
            if (star && count.is_number()) stats.ratingBreakdown[*star] = wholeNumber(count);
        }
    }
    return stats;
}

}  // namespace vornex

#pragma once

#include <map>

#include "platform/json/json.h"

namespace vornex {

// The rating summary of one seller that the review list reply carries.
struct ReviewStats {
    double avgRating = 0.0;
    qint64 totalRatings = 0;
    std::map<qint64, qint64> ratingBreakdown;  // star value to number of ratings

    // Lenient: what is missing or not a number counts 0, and breakdown entries
    // whose key is no whole number or whose value is no number are skipped.
    static ReviewStats fromJson(const Json& map);

    bool operator==(const ReviewStats&) const = default;
};

}  // namespace vornex

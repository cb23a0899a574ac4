#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "data/models/review_stats.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

// One seller review.
struct Review {
    QString callSign;  // the reviewer's
    std::optional<QString> dpURL;
    qint64 rating = 0;
    std::optional<QString> review;  // the comment
    std::optional<QString> courierName;
    std::optional<QString> trackingNum;
    std::optional<QString> reply;  // the seller's answer
    QDateTime date;

    // Throws ModelReadError for a value of the wrong kind and for a "reviewer"
    // that is consulted and is not an object.
    static Review fromJson(const Json& map, const Clock& clock = Clock::system());

    bool operator==(const Review&) const = default;
};

// The state of one seller's review list; a default value is the empty state a
// list starts from.
struct ReviewState {
    QList<Review> reviews;
    std::optional<ReviewStats> stats;
    bool isLoading = false;
    bool isLoadingMore = false;
    std::optional<QString> error;
    qint64 currentPage = 1;
    bool hasMore = true;

    // Unset fields keep their value, except `error`: a copy always takes the
    // given error, so leaving it unset clears it.
    struct Changes {
        std::optional<QList<Review>> reviews;
        std::optional<ReviewStats> stats;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingMore;
        std::optional<QString> error;
        std::optional<qint64> currentPage;
        std::optional<bool> hasMore;
    };
    ReviewState copyWith(const Changes& changes) const;

    bool operator==(const ReviewState&) const = default;
};

}  // namespace vornex

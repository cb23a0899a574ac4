/*
 * Turns the "reviews" list of the sample data into records kept in _reviews, then answers queries
 * over them as pointers, as JSON and as rating statistics. The pilots must be in place before
 * readReviews runs, because it resolves both sides of a review by key. reviewsOf does the
 * filtering and ordering, and reviewStatsJson builds on it. The pointers handed out lead into the
 * world's own containers, so they must not outlive it or a change to those.
 */
#include <algorithm>
#include <cmath>

#include "core/utils/iso_date.h"
#include "sample/sample_data.h"
#include "sample/sample_world.h"

namespace vornex::sample {

using namespace data;

void SampleWorld::readReviews(const Json& reviews, const QDateTime& now) {
    int number = 0;
    for (const Json& item : list(reviews, "reviews", QStringLiteral("reviews"))) {
        // Counted from 1 and also used for the id: the third review reports its errors as "review
        // 3" and becomes "rev-0003".
        const QString where = QStringLiteral("review %1").arg(++number);
        const SamplePilot* seller = pilotByKey(text(item, "seller", where));
        const SamplePilot* rater = pilotByKey(text(item, "rater", where));
        // The lines below dereference both pointers, so fail must not return.
        if (!seller || !rater) fail(where, QStringLiteral("names an unknown pilot"));
        SampleReview review;
        review.id = QStringLiteral("rev-%1").arg(number, 4, 10, QLatin1Char('0'));
        // The rated side is stored by review key, the rater by plain id, so each needs its own
        // lookup later.
        review.ratedID = seller->reviewKey();
        review.raterId = rater->id;
        review.rating = integer(item, "rating", where);
        if (review.rating < 1 || review.rating > 5)
            fail(where, QStringLiteral("\"rating\" must be 1 to 5"));
        review.comment = optionalText(item, "comment", where);
        review.courierName = text(item, "courier", where);
        review.trackingNum = optionalText(item, "tracking", where).value_or(QString());
        review.reply = optionalText(item, "reply", where);
        review.createdAt = now.addDays(-integer(item, "daysAgo", where));
        _reviews.push_back(std::move(review));
    }
}

const SamplePilot* SampleWorld::pilotBySlug(const QString& slug) const {
    auto it = std::find_if(_pilots.begin(), _pilots.end(), [&](const SamplePilot& p) {
        return p.slug.compare(slug, Qt::CaseInsensitive) == 0;
    });
    return it == _pilots.end() ? nullptr : &*it;
}

const SamplePilot* SampleWorld::pilotByReviewKey(const QString& ratedID) const {
    auto it = std::find_if(_pilots.begin(), _pilots.end(),
                           [&](const SamplePilot& p) { return p.reviewKey() == ratedID; });
    return it == _pilots.end() ? nullptr : &*it;
}

std::vector<const SampleReview*> SampleWorld::reviewsOf(const QString& ratedID) const {
    std::vector<const SampleReview*> found;
    for (const SampleReview& review : _reviews)
        if (review.ratedID == ratedID) found.push_back(&review);
    // Newest first. Reviews with equal daysAgo share the same createdAt, and the stable sort keeps
    // those in file order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto* a, const auto* b) { return a->createdAt > b->createdAt; });
    return found;
}

Json SampleWorld::reviewJson(const SampleReview& review) const {
    const SamplePilot* rater = pilotById(review.raterId);
    Json json{{"_id", toStd(review.id)},
              {"rater", toStd(review.raterId)},
              {"ratedID", toStd(review.ratedID)},
              {"rating", review.rating},
              {"courierName", toStd(review.courierName)},
              {"trackingNum", toStd(review.trackingNum)},
              {"createdAt", toStd(isodate::write(review.createdAt.toUTC()))},
              {"reviewer",
               {{"callSign", rater ? toStd(rater->callSign) : std::string()},
                {"dpURL", rater ? toStd(rater->photoUrl) : std::string()}}}};
    // An absent comment or reply leaves its key out, whereas a missing tracking number is written
    // as empty text.
    if (review.comment) json["comment"] = toStd(*review.comment);
    if (review.reply) json["reply"] = toStd(*review.reply);
    return json;
}

Json SampleWorld::reviewStatsJson(const QString& ratedID) const {
    Json breakdown = Json::object();
    qint64 total = 0;
    qint64 sum = 0;
    // All five stars appear, at 0 without reviews. The range check in readReviews keeps ratings
    // within these keys.
    for (int star = 1; star <= 5; ++star) breakdown[std::to_string(star)] = 0;
    for (const SampleReview* review : reviewsOf(ratedID)) {
        breakdown[std::to_string(review->rating)] =
            breakdown[std::to_string(review->rating)].get<qint64>() + 1;
        ++total;
        sum += review->rating;
    }
    // Rounded to one decimal: ratings 5, 4 and 4 sum to 13, 130 / 3 rounds to 43, giving 4.3. No
    // reviews give 0.0 without dividing.
    const double average = total ? std::round(10.0 * double(sum) / double(total)) / 10.0 : 0.0;
    return {{"avgRating", average}, {"totalRatings", total}, {"ratingBreakdown", breakdown}};
}

}  // namespace vornex::sample

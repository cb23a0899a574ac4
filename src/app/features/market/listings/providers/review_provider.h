#pragma once

#include <qcorotask.h>
#include <QString>
#include <optional>

#include "data/models/review.h"
#include "platform/json/json.h"
#include "platform/state/notifier.h"

namespace vornex {

// One seller's reviews and rating summary, paged as the list scrolls. The
// review service knows the seller by a rated id, worked out from the slug when
// the opener did not give it.
class ReviewNotifier : public Notifier<ReviewState> {
public:
    explicit ReviewNotifier(QString slug) : _slug(std::move(slug)) {}

    const QString& slug() const { return _slug; }
    const std::optional<QString>& ratedID() const { return _ratedID; }

    // The first page (pages count from 0) and the statistics. The load started
    // last wins: an earlier one's reply is dropped.
    QCoro::Task<> loadReviews(std::optional<QString> ratedID = std::nullopt);
    // The next page; a failure is silent and the next call asks for it again.
    QCoro::Task<> loadMore();
    // Sends a review and, once the service took it, reloads the first page.
    QCoro::Task<bool> createReview(Json body);
    // The seller's rated id, for the write-review sheet.
    QCoro::Task<std::optional<QString>> resolveRatedID();

    // The reviews of a list reply ("docs", else "reviews"); an unreadable
    // review is left out and logged.
    static QList<Review> reviewsFromResponse(const Json& map, const Clock& clock);

protected:
    ReviewState build() override { return {}; }

private:
    QCoro::Task<std::optional<QString>> _resolveRatedID();

    QString _slug;
    std::optional<QString> _ratedID;
    quint64 _generation = 0;    // counts first-page loads
    quint64 _furtherPages = 0;  // counts further-page requests
};

// Keyed by the seller's slug; gone when no screen watches it, so reopening a
// seller's reviews starts afresh.
extern const NotifierProviderFamily<QString, ReviewNotifier> reviewProvider;

}  // namespace vornex

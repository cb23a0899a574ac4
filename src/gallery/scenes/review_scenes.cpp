#include <QTimeZone>
#include <QVBoxLayout>

#include "features/market/screens/review_screen.h"
#include "features/market/widgets/seller_rating_bar.h"
#include "gallery.h"

// A seller's rating summaries and review rows, from fixed reviews.
namespace vornex::gallery {
namespace {

Review review(const char* callSign, int rating, const char* text, const char* courier,
              const char* tracking, const char* reply, int day) {
    Review r;
    r.callSign = QString::fromUtf8(callSign);
    r.rating = rating;
    if (*text) r.review = QString::fromUtf8(text);
    if (*courier) r.courierName = QString::fromUtf8(courier);
    if (*tracking) r.trackingNum = QString::fromUtf8(tracking);
    if (*reply) r.reply = QString::fromUtf8(reply);
    r.date = QDateTime(QDate(2025, 3, day), QTime(10, 0), QTimeZone::utc());
    return r;
}

QWidget* buildReviewList() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SellerRatingBar({.avgRating = 4.5,
                                           .totalRatings = 25,
                                           .ratingBreakdown = {{5, 16}, {4, 6}, {3, 2}, {1, 1}}}));
    column->addWidget(
        new SellerRatingBar({.avgRating = 4.4, .totalRatings = 1, .ratingBreakdown = {{4, 1}}}));
    auto* list = new ReviewList;
    list->setReviews({review("kite", 5, "Quick delivery, the motors were exactly as described.",
                             "Delhivery", "AWB123", "Thanks for buying!", 7),
                      review("", 4, "Good packing.", "BlueDart", "", "", 9),
                      review("aero", 3, "", "", "", "", 12)},
                     false);
    column->addWidget(list);
    return scene;
}

const SceneRegistration reviewList{"review-list", 480, buildReviewList};

}  // namespace
}  // namespace vornex::gallery

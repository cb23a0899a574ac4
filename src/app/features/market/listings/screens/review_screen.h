#pragma once

#include <QWidget>

#include "data/models/review.h"
#include "platform/async/subscription.h"

class QScrollArea;
class QStackedWidget;

namespace vornex {

class NearEndGuard;
class ProviderContainer;
class ReviewList;
class SellerRatingBar;

// One seller's reviews: the rating summary and the list, paged as it
// scrolls, and the button that opens the write-review sheet.
class ReviewScreen : public QWidget {
public:
    ReviewScreen(ProviderContainer& container, QString slug, QString callSign, QString ratedID,
                 QWidget* parent = nullptr);

    // Runs loadReviews again, keeping shown reviews on screen.
    void refresh();
    // Opens the write-review sheet.
    void showCreateReviewSheet();

    QScrollArea* scrollArea() const { return _scroll; }
    ReviewList* list() const { return _list; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _show(const ReviewState& state);
    void _maybeLoadMore();
    void _placeButton();

    ProviderContainer& _container;
    QString _slug;
    QString _ratedID;
    Subscription _watch;
    QStackedWidget* _stack = nullptr;
    QWidget* _errorPlace = nullptr;
    QWidget* _error = nullptr;
    QScrollArea* _scroll = nullptr;
    NearEndGuard* _guard = nullptr;
    SellerRatingBar* _ratingBar = nullptr;
    QWidget* _empty = nullptr;
    ReviewList* _list = nullptr;
    QWidget* _loadingMore = nullptr;
    QWidget* _writeReview = nullptr;
};

}  // namespace vornex

#pragma once

#include <QWidget>

#include "data/models/review.h"
#include "platform/async/subscription.h"

class QScrollArea;
class QStackedWidget;
class QLabel;

namespace vornex {

class ProviderContainer;
class SellerRatingBar;

// The painted list of review cards: a seller may have thousands, so only the
// rows in view are drawn.
class ReviewList : public QWidget {
public:
    explicit ReviewList(QWidget* parent = nullptr);

    void setReviews(QList<Review> reviews, bool loadingMore);
    const QList<Review>& reviews() const { return _reviews; }
    // The top of each row, and the end of the last.
    const QList<int>& rowTops() const { return _tops; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _rowHeight(const Review& review, int width) const;
    void _layOut(int width);

    QList<Review> _reviews;
    QList<int> _tops;
    bool _loadingMore = false;
    int _laidOutWidth = -1;
};

// One seller's reviews: the rating summary and the list, paged as it scrolls.
class ReviewScreen : public QWidget {
public:
    ReviewScreen(ProviderContainer& container, QString slug, QString callSign, QString ratedID,
                 QWidget* parent = nullptr);

    // Runs loadReviews again, keeping shown reviews on screen.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _show(const ReviewState& state);
    void _maybeLoadMore();

    ProviderContainer& _container;
    QString _slug;
    QString _ratedID;
    Subscription _watch;
    QStackedWidget* _stack = nullptr;
    QWidget* _errorPlace = nullptr;
    QWidget* _error = nullptr;
    QScrollArea* _scroll = nullptr;
    SellerRatingBar* _ratingBar = nullptr;
    QWidget* _empty = nullptr;
    ReviewList* _list = nullptr;
};

}  // namespace vornex

#pragma once

#include <QWidget>

#include "data/models/review.h"

namespace vornex {

// The painted list of review cards: a seller may have thousands, so each
// row is measured once per width and only the rows in view are drawn.
class ReviewList : public QWidget {
public:
    explicit ReviewList(QWidget* parent = nullptr);

    void setReviews(QList<Review> reviews);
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
    void _layOut(int width);

    QList<Review> _reviews;
    QList<int> _tops;
    int _laidOutWidth = -1;
};

}  // namespace vornex

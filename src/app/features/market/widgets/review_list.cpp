/*
 * Lays out and paints a column of review cards in one widget. `_layOut` stores the top of each row
 * for one width, and the height, the size hint and the painting all read from that cache. New
 * reviews or a new width rebuild it, and painting uses it to go straight to the rows in view.
 */
#include "features/market/widgets/review_list.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "core/widgets/app_image.h"
#include "features/market/widgets/market_card_painter.h"
#include "features/market/widgets/review_card.h"

namespace vornex {

ReviewList::ReviewList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReviewList"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ReviewList::setReviews(QList<Review> reviews) {
    _reviews = std::move(reviews);
    // The width may not have changed, and `_layOut` returns early on an equal one; -1 forces the
    // new rows to be measured.
    _laidOutWidth = -1;
    _layOut(width());
    updateGeometry();
    update();
}

void ReviewList::_layOut(int width) {
    if (width == _laidOutWidth) return;
    _laidOutWidth = width;
    _tops.clear();
    _tops.reserve(_reviews.size() + 1);
    int y = 0;
    for (const Review& review : _reviews) {
        _tops << y;
        y += ReviewCard::height(review, width, this);
    }
    // The closing entry gives the last row its height and the list its total; with no reviews it
    // is the only entry, 0, so `back()` stays valid.
    _tops << y;
}

int ReviewList::heightForWidth(int width) const {
    // Layouts may ask about widths other than the current one; those are summed afresh and leave
    // the cache alone.
    if (width == _laidOutWidth && !_tops.isEmpty()) return _tops.back();
    int total = 0;
    for (const Review& review : _reviews) total += ReviewCard::height(review, width, this);
    return total;
}

QSize ReviewList::sizeHint() const {
    return {400, heightForWidth(width() > 0 ? width() : 400)};
}

void ReviewList::resizeEvent(QResizeEvent*) {
    const int before = _tops.isEmpty() ? 0 : _tops.back();
    _layOut(width());
    if (_tops.back() != before) updateGeometry();
}

void ReviewList::paintEvent(QPaintEvent* event) {
    _layOut(width());
    QPainter p(this);
    const QRect clip = event->rect();
    const qreal dpr = AppImagePainting::pixelRatio(p);
    // A picture may arrive after the list is gone, so its callback checks this pointer before
    // asking for a repaint.
    const QPointer<ReviewList> self(this);
    const ReviewCard::PictureSource picture = [this, dpr, self](const QString& url,
                                                                const QSizeF& size) {
        return MarketCardPainter::cachedImage(url, size, dpr, this, [self] {
            if (self) self->update();
        });
    };
    // The first row that reaches into view.
    const auto first = std::upper_bound(_tops.begin(), _tops.end() - 1, clip.top());
    // `first` is the first row that starts below the clip's top, so the row before it is the one
    // that reaches into view. With tops 0, 100, 250 and a clip from 120, `first` is row 2 and
    // painting starts at row 1.
    for (qsizetype i = std::max<qsizetype>(0, (first - _tops.begin()) - 1); i < _reviews.size();
         ++i) {
        const int top = _tops[i];
        if (top > clip.bottom()) break;
        ReviewCard::paint(p, QRect(0, top, width(), _tops[i + 1] - top), _reviews[i], this,
                          picture);
    }
}

}  // namespace vornex

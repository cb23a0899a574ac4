/*
 * Fills one-pixel strips with the theme's line colour, in a widget that stretches along its
 * orientation and keeps its one-pixel hint across it.
 */
#include "core/widgets/zuva/zuva_hairline.h"

#include <QPainter>

#include "core/theme/zuva_tokens.h"

namespace vornex {

ZuvaHairline::ZuvaHairline(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), _orientation(orientation) {
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ZuvaHairline::paint(QPainter& painter, const QRectF& rect, const ZuvaTokens& tokens) {
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), tokens.line.color());
}

// Extra thickness stays unpainted: a vertical line laid out 5 px wide fills only column 0.
void ZuvaHairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_orientation == Qt::Horizontal)
        paint(painter, rect(), zuva(this));
    else
        painter.fillRect(QRect(0, 0, 1, height()), zuva(this).line.color());
}

}  // namespace vornex

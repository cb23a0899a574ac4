#include "core/widgets/zuva/zuva_hairline.h"

#include <QPainter>

#include "core/theme/zuva_tokens.h"

namespace vornex {

ZuvaHairline::ZuvaHairline(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZuvaHairline::paint(QPainter& painter, const QRectF& rect, const ZuvaTokens& tokens) {
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), tokens.line.color());
}

void ZuvaHairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), zuva(this));
}

}  // namespace vornex

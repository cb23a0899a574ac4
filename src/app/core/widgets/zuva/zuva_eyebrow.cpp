/*
 * Shows one line of upper-cased text in the theme's eyebrow style, as a widget or through static
 * helpers that paint into any rectangle. The widget measures and paints with the same shown text
 * and the same freshly resolved style, so its size hint matches what it draws.
 */
#include "core/widgets/zuva/zuva_eyebrow.h"

#include <QPainter>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"

namespace vornex {

ZuvaEyebrow::ZuvaEyebrow(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ZuvaEyebrow::setText(const QString& text) {
    if (_text == text) return;
    _text = text;
    updateGeometry();
    update();
}

// A colour does not change the measured size, so a repaint is enough; setFontSize also has to ask
// for a new layout.
void ZuvaEyebrow::setColor(std::optional<ZuvaColor> color) {
    _color = color;
    update();
}

void ZuvaEyebrow::setFontSize(std::optional<double> size) {
    _fontSize = size;
    updateGeometry();
    update();
}

QSize ZuvaEyebrow::sizeHint() const {
    return measureText(shownText(), textStyle()).toSize();
}

QSize ZuvaEyebrow::minimumSizeHint() const {
    // Narrower than the text cuts it with an ellipsis.
    return {0, sizeHint().height()};
}

ZuvaTextStyle ZuvaEyebrow::style(const QWidget* themeSource, std::optional<ZuvaColor> color,
                                 std::optional<double> fontSize) {
    ZuvaTextStyle style = zuvaText(themeSource).eyebrow;
    // The chosen colour goes through roleInk with the current tokens, so it is resolved anew for
    // each theme.
    if (color) style.color = zuva_contrast::roleInk(zuva(themeSource), *color);
    if (fontSize) style.size = *fontSize;
    return style;
}

void ZuvaEyebrow::paint(QPainter& painter, const QRectF& rect, const QString& text,
                        const ZuvaTextStyle& style, Qt::Alignment alignment) {
    // Upper-casing happens here, so callers may pass raw text; text already in upper case comes
    // out unchanged.
    drawText(painter, rect, shown(text), style, alignment, 1);
}

bool ZuvaEyebrow::event(QEvent* event) {
    // Another theme may bring another font size, which changes the hint.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void ZuvaEyebrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), _text, textStyle());
}

}  // namespace vornex

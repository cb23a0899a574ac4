/*
 * Measures and paints one string in a theme's number style. The size hints and paintEvent ask
 * textStyle() afresh each time, so no style is cached that a theme change could leave stale.
 * Setters that alter the measured size call updateGeometry as well as update; colour and overflow
 * only repaint.
 */
#include "core/widgets/zuva/zuva_numeric.h"

#include <QPainter>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"

namespace vornex {

ZuvaNumeric::ZuvaNumeric(const QString& text, ZuvaNumSize size, QWidget* parent)
    : QWidget(parent), _text(text), _size(size) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZuvaNumeric::setText(const QString& text) {
    if (_text == text) return;
    _text = text;
    updateGeometry();
    update();
}

void ZuvaNumeric::setColor(std::optional<ZuvaColor> color) {
    _color = color;
    update();
}

void ZuvaNumeric::setWeight(std::optional<int> weight) {
    _weight = weight;
    updateGeometry();
    update();
}

void ZuvaNumeric::setMaxLines(int maxLines) {
    // A negative limit becomes 0, which is no limit.
    _maxLines = qMax(0, maxLines);
    updateGeometry();
    update();
}

void ZuvaNumeric::setOverflow(ZuvaTextOverflow overflow) {
    _overflow = overflow;
    update();
}

int ZuvaNumeric::heightForWidth(int width) const {
    return measureText(_text, textStyle(), width, _maxLines).toSize().height();
}

QSize ZuvaNumeric::sizeHint() const {
    return measureText(_text, textStyle(), -1, _maxLines).toSize();
}

QSize ZuvaNumeric::minimumSizeHint() const {
    // The width may shrink to nothing, but the height of one line is kept even when the text is
    // empty.
    return {0, measureText(QStringLiteral("0"), textStyle()).toSize().height()};
}

ZuvaTextStyle ZuvaNumeric::style(const QWidget* themeSource, ZuvaNumSize size,
                                 std::optional<ZuvaColor> color, std::optional<int> weight) {
    const ZuvaTextStyles& styles = zuvaText(themeSource);
    ZuvaTextStyle style = size == ZuvaNumSize::lg   ? styles.numLg
                          : size == ZuvaNumSize::md ? styles.numMd
                                                    : styles.numSm;
    // The colour is adapted to the theme of themeSource, so the ink painted may differ from the
    // one passed in.
    if (color) style.color = zuva_contrast::roleInk(zuva(themeSource), *color);
    if (weight) style.weight = *weight;
    return style;
}

bool ZuvaNumeric::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void ZuvaNumeric::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    if (_overflow == ZuvaTextOverflow::ellipsis) {
        drawText(painter, rect(), _text, textStyle(), alignment, _maxLines);
        return;
    }
    // Clipping leaves the line limit to the widget's height, which heightForWidth has already
    // worked out from _maxLines; only the ellipsis needs the limit while drawing.
    painter.setClipRect(rect());
    drawText(painter, rect(), _text, textStyle(), alignment);
}

}  // namespace vornex

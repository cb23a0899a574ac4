/*
 * Draws a themed text that wraps to its width and keeps its minimum height in step with the
 * wrapped lines. Text, theme and width changes all lead to fittedHeight, whose result the
 * surrounding layout then respects.
 */
#include "features/auth/widgets/auth_text.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"

namespace vornex {

AuthText::AuthText(const QString& text, Tone tone, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), _text(text), _tone(tone), _alignment(alignment) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void AuthText::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    setMinimumHeight(fittedHeight());
    updateGeometry();
    update();
}

ZuvaTextStyle AuthText::style() const {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaTextStyle& body = zuvaText(this).body;
    switch (_tone) {
        case Tone::mute:
            return body.withColor(tokens.inkMute);
        case Tone::error:
            return body.withColor(tokens.magma);
        case Tone::body:
            break;
    }
    return body.withColor(tokens.ink);
}

// The larger of two heights: a text 20 high on one line that wraps to three lines needs 60.
int AuthText::fittedHeight() const {
    // Before the layout has given a width, one line per line break.
    if (!isVisible()) return sizeHint().height();
    return std::max(wrappedHeight(width()), sizeHint().height());
}

// An empty text takes no height, as in sizeHint, instead of leaving a blank line.
int AuthText::wrappedHeight(int width) const {
    if (_text.isEmpty()) return 0;
    return int(std::ceil(measureText(_text, style(), width).height()));
}

QSize AuthText::sizeHint() const {
    const QSizeF size = measureText(_text, style());
    return {int(std::ceil(size.width())), _text.isEmpty() ? 0 : int(std::ceil(size.height()))};
}

// The zero width lets a layout make the text narrower than its longest line, which is what causes
// wrapping.
QSize AuthText::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

// A new theme can change the font as well as the colours, so the height is measured again before
// repainting.
bool AuthText::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        setMinimumHeight(fittedHeight());
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void AuthText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int height = fittedHeight();
    // Setting the minimum can cause another layout pass and resize; skipping equal values ends
    // that cycle.
    if (height != minimumHeight()) setMinimumHeight(height);
}

void AuthText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, rect(), _text, style(), _alignment | Qt::AlignTop);
}

}  // namespace vornex

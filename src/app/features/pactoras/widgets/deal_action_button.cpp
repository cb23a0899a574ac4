/*
 * Draws a filled button and works out its size from its label and icon. sizeHint and paintEvent
 * use the same paddings, icon size, gap and text style, so a change to one has to be made in the
 * other or the label no longer fits. The colours are picked afresh at each paint from the theme,
 * the tone and whether the button can be pressed.
 */
#include "features/pactoras/widgets/deal_action_button.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/pactoras_style.h"

namespace vornex {

namespace st = pactoras_style;

ZuvaTextStyle DealActionButton::textStyle(const QWidget* widget, Argb colour) {
    return zuvaSansText(zuvaText(widget), st::actionButtonTextSize, 600, colour);
}

DealActionButton::DealActionButton(const QString& label, ZuvaIcon icon, Tone tone, QWidget* parent)
    : ZuvaInkWell(parent), _label(label), _icon(icon), _tone(tone) {
    setAccessibleName(label);
    // Both directions are fixed, so a layout keeps the button at its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DealActionButton::setLabel(const QString& label) {
    if (_label == label) return;
    _label = label;
    setAccessibleName(label);
    // A new label can change the width, so the layout is told to ask for sizeHint again; the
    // repaint is also needed for when the size stays the same.
    updateGeometry();
    update();
}

void DealActionButton::setAvailable(bool available) {
    setEnabled(available);
    update();
}

QSize DealActionButton::sizeHint() const {
    // The colour is there only because the style needs one; just the width of the measured text is
    // used.
    const QSizeF text = measureText(_label, textStyle(this, zuva(this).ink));
    // Without an icon the gap goes too, so the label sits evenly between the paddings.
    const double icon = _icon.isNull() ? 0 : st::actionButtonIconSize + st::actionButtonIconGap;
    return {int(std::ceil(2 * st::actionButtonPadding + icon + text.width())),
            st::actionButtonHeight};
}

void DealActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = appTheme(this).colorScheme;
    const bool on = isInteractive();
    Argb fill = _tone == Tone::error ? scheme.error : scheme.primary;
    Argb ink = _tone == Tone::error ? scheme.onError : scheme.onPrimary;
    // The muted colours replace those of either tone, so a destructive button that can't be
    // pressed looks like any other.
    if (!on) {
        fill = zuva(this).line;
        ink = zuva(this).inkSoft;
    }
    const QRectF box = rect();
    QPainterPath shape;
    shape.addRoundedRect(box, st::actionButtonRadius, st::actionButtonRadius);
    p.fillPath(shape, fill.color());
    // Painted over the fill but under the icon and label, which stay clear while the button is
    // pressed.
    paintInk(p, box, st::actionButtonRadius);
    paintFocusRing(p, box, st::actionButtonRadius, fill);
    double left = st::actionButtonPadding;
    if (!_icon.isNull()) {
        const QRectF icon(left, (height() - st::actionButtonIconSize) / 2, st::actionButtonIconSize,
                          st::actionButtonIconSize);
        paintZuvaIcon(p, icon, _icon, st::actionButtonIconSize, ink.color());
        left = icon.right() + st::actionButtonIconGap;
    }
    // At the hinted width, which is rounded up, the extra pixel leaves the label at least one more
    // than it measured.
    drawText(p, QRectF(left, 0, width() - left - st::actionButtonPadding + 1, height()), _label,
             textStyle(this, ink), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

}  // namespace vornex

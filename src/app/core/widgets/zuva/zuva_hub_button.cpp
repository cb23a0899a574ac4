/*
 * Draws a round button whose look runs between two decorations, rest and pressed, driven by two
 * tweens. A change of the press state arrives in downChanged, which gives both tweens new targets,
 * and paintEvent reads their present values for the scale and the blended shadows. The room around
 * the circle is measured from both looks together, at construction and on a theme change, and
 * sizeHint adds it to the diameter.
 */
#include "core/widgets/zuva/zuva_hub_button.h"

#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/widgets/zuva/zuva_accessible.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

constexpr qreal pressedScale = 0.92;
constexpr qreal borderWidth = 1.5;
constexpr int markSize = 22;
constexpr std::chrono::milliseconds scaleDuration(110);
constexpr std::chrono::milliseconds decorationDuration(150);

ZuvaDecoration restLook(const ZuvaTokens& t) {
    return {t.voltage,
            t.voltageDeep,
            borderWidth,
            {{t.voltageDeep.withOpacity(0.3), {0, 2}, 0, 0},
             {Argb(0xFF000000).withOpacity(0.12), {0, 3}, 6, 0}}};
}

// The first three values equal the rest look's, so blending the two changes only the shadows: two
// at rest, one glow when pressed.
ZuvaDecoration pressedLook(const ZuvaTokens& t) {
    return {t.voltage, t.voltageDeep, borderWidth, {{t.voltageGlow.withOpacity(0.45), {}, 10, 0}}};
}

}  // namespace

ZuvaCenterHubButton::ZuvaCenterHubButton(std::function<void()> onTap, QWidget* parent)
    : ZuvaInkWell(parent),
      _scale(new ZuvaTween(this, scaleDuration, 1, ZuvaCurves::easeOut())),
      _decoration(new ZuvaTween(this, decorationDuration, 0, ZuvaCurves::easeOut())) {
    setZuvaAccessibleButton(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Vornex hub"));
    setOnTap(std::move(onTap));
    updateOverflow();
}

qreal ZuvaCenterHubButton::scale() const {
    return _scale->value();
}

ZuvaDecoration ZuvaCenterHubButton::decoration() const {
    const ZuvaTokens& tokens = zuva(this);
    return ZuvaDecoration::lerp(restLook(tokens), pressedLook(tokens), _decoration->value());
}

void ZuvaCenterHubButton::setCircleDiameter(int diameter) {
    if (_diameter == diameter) return;
    _diameter = diameter;
    updateGeometry();
    update();
}

QSize ZuvaCenterHubButton::sizeHint() const {
    return QSize(_diameter, _diameter).grownBy(layoutOverflow(this));
}

bool ZuvaCenterHubButton::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateOverflow();
    return ZuvaInkWell::event(event);
}

void ZuvaCenterHubButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    // Shrinks about its centre; the hit box stays the whole circle.
    painter.translate(box.center());
    // Between the two translates a point p lands at c + s(p - c), so at 0.92 a 46 px circle is
    // painted 42.32 px wide and its centre stays put.
    painter.scale(scale(), scale());
    painter.translate(-box.center());
    const qreal radius = box.width() / 2;
    const ZuvaDecoration look = decoration();
    look.paintBox(painter, box, radius);
    look.paintBorder(painter, box, radius);
    // The image is requested for the screen's pixel ratio but drawn into a 22 px logical square;
    // if it is null, the circle is painted without a mark.
    const QImage mark = ZuvaBrandMark::image(markSize, tokens.voltageInk, devicePixelRatioF());
    if (!mark.isNull())
        painter.drawImage(
            QRectF(box.center() - QPointF(markSize, markSize) / 2, QSizeF(markSize, markSize)),
            mark);
}

void ZuvaCenterHubButton::downChanged(bool down) {
    _scale->animateTo(down ? pressedScale : 1);
    _decoration->animateTo(down ? 1 : 0);
}

void ZuvaCenterHubButton::updateOverflow() {
    const ZuvaTokens& tokens = zuva(this);
    const QMarginsF rest = zuvaShadowExtent(restLook(tokens).shadows);
    const QMarginsF pressed = zuvaShadowExtent(pressedLook(tokens).shadows);
    const auto reach = [](qreal a, qreal b) { return int(std::ceil(qMax(a, b))); };
    setLayoutOverflow(
        this,
        QMargins(reach(rest.left(), pressed.left()), reach(rest.top(), pressed.top()),
                 reach(rest.right(), pressed.right()), reach(rest.bottom(), pressed.bottom())));
    updateGeometry();
}

}  // namespace vornex

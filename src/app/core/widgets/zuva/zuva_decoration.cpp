/*
 * Blends two box looks into an in-between frame and paints a look with QPainter: shadows first,
 * then the fill, then the border as a ring. A blend marks itself as passing, and paintBox turns
 * that flag into the caching mode it hands to the shadow painter.
 */
#include "core/widgets/zuva/zuva_decoration.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Shrinks the geometry and leaves the colour: a blur of 20 at factor 0.25 becomes 5.
BoxShadow scaled(const BoxShadow& shadow, double factor) {
    return {shadow.color, shadow.offset * factor, shadow.blurRadius * factor,
            shadow.spreadRadius * factor};
}

}  // namespace

// The blur is held at 0 or more even for a t outside 0 to 1; the spread is not, as it may be
// negative.
BoxShadow lerpShadow(const BoxShadow& a, const BoxShadow& b, double t) {
    return {Argb::lerp(a.color, b.color, t), a.offset + (b.offset - a.offset) * t,
            std::max(0.0, mix(a.blurRadius, b.blurRadius, t)),
            mix(a.spreadRadius, b.spreadRadius, t)};
}

ZuvaDecoration ZuvaDecoration::lerp(const ZuvaDecoration& a, const ZuvaDecoration& b, double t) {
    // The ends give back the given look itself, with its own passing flag, not a blend.
    if (t <= 0) return a;
    if (t >= 1) return b;
    ZuvaDecoration blend;
    blend.passing = true;
    blend.fill = Argb::lerp(a.fill, b.fill, t);
    // A side without a border lends the colour of the other, so only the width moves.
    const Argb fromBorder = a.borderWidth > 0 ? a.borderColor : b.borderColor;
    const Argb toBorder = b.borderWidth > 0 ? b.borderColor : a.borderColor;
    blend.borderColor = Argb::lerp(fromBorder, toBorder, t);
    // From no border to one of 2 px, t = 0.25 gives 0.5 px.
    blend.borderWidth = mix(a.borderWidth, b.borderWidth, t);
    const size_t count = std::max(a.shadows.size(), b.shadows.size());
    for (size_t i = 0; i < count; ++i) {
        // Shadows pair up by index: with one in a and three in b, the first is blended and the
        // other two grow by t.
        if (i < a.shadows.size() && i < b.shadows.size())
            blend.shadows.push_back(lerpShadow(a.shadows[i], b.shadows[i], t));
        else if (i < a.shadows.size())
            blend.shadows.push_back(scaled(a.shadows[i], 1 - t));
        else
            blend.shadows.push_back(scaled(b.shadows[i], t));
    }
    return blend;
}

void ZuvaDecoration::paintBox(QPainter& painter, const QRectF& box, qreal radius) const {
    paintZuvaShadows(painter, box, radius, shadows,
                     passing ? ShadowCaching::paintOnly : ShadowCaching::keep);
    if (fill.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, fill.color());
    painter.restore();
}

void ZuvaDecoration::paintBorder(QPainter& painter, const QRectF& box, qreal radius) const {
    if (borderWidth <= 0 || borderColor.alpha() == 0) return;
    // The ring between the box's edge and the edge moved in by the width.
    const qreal w = std::min(borderWidth, std::min(box.width(), box.height()) / 2);
    QPainterPath ring;
    ring.addRoundedRect(box, radius, radius);
    // A radius of 12 and a width of 2 give inner corners of 10, which keeps the ring even round
    // the corner; a radius below the width gives square ones.
    const qreal inner = std::max(0.0, radius - w);
    ring.addRoundedRect(box.adjusted(w, w, -w, -w), inner, inner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, borderColor.color());  // odd-even fill leaves the inside out
    painter.restore();
}

}  // namespace vornex

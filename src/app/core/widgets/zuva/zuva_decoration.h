#pragma once

#include <vector>

#include "core/theme/zuva_tokens.h"

class QPainter;
class QRectF;

namespace vornex {

// The look of a kit box: fill, a border inside its edge and shadows under it.
// Components resolve the records of their states from the theme when
// painting and blend them by a ZuvaTween's value, which is how the Parts'
// "the decoration animates over N ms" is built.
struct ZuvaDecoration {
    Argb fill = 0x00000000;
    Argb borderColor = 0x00000000;
    double borderWidth = 0;
    std::vector<BoxShadow> shadows;
    // A frame between two states: its shadows are painted once, so they are
    // not kept in the shadow cache, where each frame would take a new entry.
    bool passing = false;

    // Colours, widths and shadows move from a to b by t. A border or shadow
    // that one side lacks grows from (or shrinks to) nothing, in its colour.
    static ZuvaDecoration lerp(const ZuvaDecoration& a, const ZuvaDecoration& b, double t);

    // The shadows, then the fill of the rounded rectangle.
    void paintBox(QPainter& painter, const QRectF& box, qreal radius) const;
    // The border, inside the box's edge. Apart from paintBox so that an ink
    // overlay can go between the two.
    void paintBorder(QPainter& painter, const QRectF& box, qreal radius) const;
    void paint(QPainter& painter, const QRectF& box, qreal radius) const {
        paintBox(painter, box, radius);
        paintBorder(painter, box, radius);
    }

    friend bool operator==(const ZuvaDecoration&, const ZuvaDecoration&) = default;
};

BoxShadow lerpShadow(const BoxShadow& a, const BoxShadow& b, double t);

}  // namespace vornex

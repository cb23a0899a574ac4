/*
 * Splits a fractional pixel size into a whole font size and a scale that brings the drawn text
 * back to the size asked for.
 */
#include "platform/fonts/font_size.h"

#include <QFont>
#include <cmath>

namespace vornex::platform {

namespace {

int wholePixels(qreal pixels) {
    // 9.5 gives 10, hence a scale of 0.95; the small subtraction keeps a computed 12.0000000001 at
    // 12 instead of 13.
    return std::isfinite(pixels) ? qMax(1, int(std::ceil(pixels - 1e-9))) : 1;
}

}  // namespace

qreal fontSizeScale(qreal pixels) {
    return std::isfinite(pixels) && pixels > 0 ? pixels / wholePixels(pixels) : 1;
}

qreal setFontPixelSize(QFont& font, qreal pixels) {
    font.setPixelSize(wholePixels(pixels));
    return fontSizeScale(pixels);
}

}  // namespace vornex::platform

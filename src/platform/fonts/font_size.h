#pragma once

#include <QtGlobal>

class QFont;

namespace vornex::platform {

// Qt 6.4 loads every font at a whole number of pixels: QFont::setPixelSize
// takes an int, and a size given in points (setPointSizeF) is rounded to whole
// pixels when the font is loaded. A real size (9.5, 12.5, a size computed
// from a diameter) is therefore made as the next whole size, and text drawn
// with it is scaled by the returned factor (at most 1) to the exact size.
qreal setFontPixelSize(QFont& font, qreal pixels);

// The factor setFontPixelSize returns for `pixels`.
qreal fontSizeScale(qreal pixels);

}  // namespace vornex::platform

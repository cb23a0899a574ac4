#pragma once

class QAbstractScrollArea;
class QScrollBar;

namespace vornex {

// Lays `area`'s vertical scroll bar over the right edge of the area instead
// of beside its viewport, so the viewport (and the column painted in it)
// keeps one width whether or not the bar shows. The bar follows the area's
// own, which keeps the range and the value; it shows while there is
// somewhere to scroll. Gives the floating bar.
QScrollBar* floatVerticalScrollBar(QAbstractScrollArea* area);

}  // namespace vornex

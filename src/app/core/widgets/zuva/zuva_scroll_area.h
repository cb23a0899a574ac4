#pragma once

#include <qnamespace.h>

class QScrollArea;
class QWidget;

namespace vornex {

// Sets `area` up as the kit's scrolling column: no frame, its widget kept as
// wide as the area, no horizontal bar unless `horizontal` asks for one, and
// the page behind showing through the viewport. `content`, when given,
// becomes the area's widget and lets the page through too (setWidget turns
// the widget's own fill on).
void setUpZuvaScrollArea(QScrollArea* area, QWidget* content = nullptr,
                         Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);

// A new scroll area, set up as above.
QScrollArea* newZuvaScrollArea(QWidget* content = nullptr,
                               Qt::ScrollBarPolicy horizontal = Qt::ScrollBarAlwaysOff);

}  // namespace vornex

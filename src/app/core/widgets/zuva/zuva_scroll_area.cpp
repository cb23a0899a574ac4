/*
 * Sets up a scroll area, either given or newly made without a parent, so that the page behind it
 * shows through.
 */
#include "core/widgets/zuva/zuva_scroll_area.h"

#include <QScrollArea>

namespace vornex {

void setUpZuvaScrollArea(QScrollArea* area, QWidget* content, Qt::ScrollBarPolicy horizontal) {
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(horizontal);
    area->viewport()->setAutoFillBackground(false);
    if (!content) return;
    area->setWidget(content);
    // Has to follow setWidget(), which would otherwise turn the fill back on.
    content->setAutoFillBackground(false);
}

QScrollArea* newZuvaScrollArea(QWidget* content, Qt::ScrollBarPolicy horizontal) {
    auto* area = new QScrollArea;
    setUpZuvaScrollArea(area, content, horizontal);
    return area;
}

}  // namespace vornex

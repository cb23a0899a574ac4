/*
 * Applies the common view settings for delegate-painted lists, and changes the current row without
 * letting the view scroll.
 */
#include "core/widgets/zuva/zuva_painted_list.h"

#include <QListView>

namespace vornex {

void setUpPaintedList(QListView* list, ZuvaPaintedListOptions options) {
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(options.horizontalBar ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(options.selectable ? QAbstractItemView::SingleSelection
                                              : QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!options.seeThrough) return;
    // Both the list and its viewport must stop filling, as either one would cover the page behind.
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
}

void setCurrentInPlace(QAbstractItemView* view, const QModelIndex& index) {
    // The earlier setting is put back, so a view with auto-scroll already off keeps it off.
    const bool scrolls = view->hasAutoScroll();
    view->setAutoScroll(false);
    view->setCurrentIndex(index);
    view->setAutoScroll(scrolls);
}

}  // namespace vornex

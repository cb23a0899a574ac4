#include "features/newsfeed/widgets/newsfeed_list_setup.h"

#include <QListView>
#include <QScrollBar>

namespace vornex {

void setUpNewsfeedList(QListView& list, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                       int scrollStep) {
    list.setModel(model);
    list.setItemDelegate(delegate);
    list.setFrameShape(QFrame::NoFrame);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setResizeMode(QListView::Adjust);
    list.setUniformItemSizes(false);
    list.setAutoFillBackground(false);
    list.viewport()->setAutoFillBackground(false);
    list.verticalScrollBar()->setSingleStep(scrollStep);
}

}  // namespace vornex

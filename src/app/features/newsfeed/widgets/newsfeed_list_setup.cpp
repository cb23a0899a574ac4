/*
 * Joins a list view to its model and delegate, then applies the shared painted-list setup, a new
 * layout on each resize and the caller's scroll step.
 */
#include "features/newsfeed/widgets/newsfeed_list_setup.h"

#include <QListView>
#include <QScrollBar>

#include "core/widgets/zuva/zuva_painted_list.h"

namespace vornex {

void setUpNewsfeedList(QListView& list, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                       int scrollStep) {
    list.setModel(model);
    list.setItemDelegate(delegate);
    setUpPaintedList(&list);
    list.setResizeMode(QListView::Adjust);
    list.verticalScrollBar()->setSingleStep(scrollStep);
}

}  // namespace vornex

#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;

namespace vornex {

// Makes `list` one of the news feed's lists of painted rows: no frame,
// selection or editing, pixel-smooth vertical scrolling only, rows of their
// own heights laid out again on a resize, the window showing through.
void setUpNewsfeedList(QListView& list, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                       int scrollStep);

}  // namespace vornex

#pragma once

class QAbstractItemView;
class QListView;
class QModelIndex;

namespace vornex {

// Where a painted list keeps more of the view's own ways.
struct ZuvaPaintedListOptions {
    // One row selected at a time (rows the keyboard walks to and picks).
    bool selectable = false;
    // A horizontal bar as needed, for rows wider than the list.
    bool horizontalBar = false;
    // The page shows through the list; off keeps the viewport's own fill.
    bool seeThrough = true;
};

// Sets `list` up for rows its delegate paints: no frame, no editing or
// selection, pixel-smooth vertical scrolling, no horizontal bar, the page
// behind showing through.
void setUpPaintedList(QListView* list, ZuvaPaintedListOptions options = {});

// Makes `index` the current row without scrolling to it, as Qt's own press
// does: a row the pointer is on is in view already, and a scroll between
// press and release would move another row, or another part of it, under
// the pointer. The keys still scroll to the current row.
void setCurrentInPlace(QAbstractItemView* view, const QModelIndex& index);

}  // namespace vornex

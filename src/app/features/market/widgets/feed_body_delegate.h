#pragma once

#include <QListView>
#include <functional>

#include "features/market/cards/market_card_delegate.h"

namespace vornex {

class FeedListModel;
struct FeedRow;

// The list of a feed, able to finish a pending layout of its rows at once.
class FeedListView : public QListView {
public:
    using QListView::QListView;
    void layOutPendingRows() { executeDelayedItemsLayout(); }
    // Room at the end of every row that the rows leave free.
    void setEndRoom(int room) { setViewportMargins(0, 0, room, 0); }
    int endRoom() const { return viewportMargins().right(); }
};

// The card delegate of a FeedListModel's list, giving the rows around the
// cards the height of the widget they show (or of their space) and painting
// nothing for them.
class FeedBodyDelegate : public MarketCardDelegate {
public:
    FeedBodyDelegate(QListView* list, ProviderContainer& container, FeedListModel* model);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // A row widget asks for another height.
    void rowResized(const QModelIndex& index);
    // The row showing `widget` asks for its new height; false when no row shows it.
    bool rowWidgetResized(const QObject* widget);
    // Gives each row that is neither a card nor a space the widget `make`
    // makes for it, unless it has one, watched by `filter` (which calls
    // rowWidgetResized when the widget's layout changes).
    void placeRowWidgets(const std::function<QWidget*(const FeedRow&)>& make, QObject* filter);

private:
    QListView* _list;
    FeedListModel* _model;
};

// Fills `host` with `list`, a painted list of `model`'s rows drawn by
// `delegate`, whose cards act as the market's cards do.
void fillWithFeedList(QWidget* host, QListView* list, FeedListModel* model,
                      FeedBodyDelegate* delegate, ProviderContainer& container);

}  // namespace vornex

#pragma once

#include "features/market/widgets/market_card_delegate.h"

class QListView;

namespace vornex {

class FeedListModel;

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

private:
    QListView* _list;
    FeedListModel* _model;
};

}  // namespace vornex

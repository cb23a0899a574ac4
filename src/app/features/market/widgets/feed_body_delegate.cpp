/*
 * Sizes and paints the rows of a feed's list. Card rows go to the base delegate; the parts around
 * them show real widgets, set on the list by `placeRowWidgets`, and `sizeHint` reads their height
 * back from the list. When such a widget changes its layout, `rowWidgetResized` finds its row and
 * `rowResized` makes the list measure it again.
 */
#include "features/market/widgets/feed_body_delegate.h"

#include <QVBoxLayout>
#include <algorithm>

#include "core/widgets/zuva/zuva_painted_list.h"
#include "features/market/cards/market_card_action_runner.h"
#include "features/market/widgets/feed_list_model.h"

namespace vornex {

FeedBodyDelegate::FeedBodyDelegate(QListView* list, ProviderContainer& container,
                                   FeedListModel* model)
    : MarketCardDelegate(list, container,
                         [model](const QModelIndex& index) -> const MarketCardRow* {
                             // The pointer leads into the model's own rows, so it holds only until
                             // they next change.
                             const FeedRow* row = model->rowAt(index);
                             return row && row->card ? &*row->card : nullptr;
                         }),
      _list(list),
      _model(model) {}

QSize FeedBodyDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const FeedRow* row = _model->rowAt(index);
    if (!row || row->card) return MarketCardDelegate::sizeHint(option, index);
    const int width = _list->viewport()->width();
    if (row->kind == FeedRowKind::space) return {width, row->height};
    QWidget* widget = _list->indexWidget(index);
    // A row whose widget is not placed yet takes no height; `placeRowWidgets` reports the change
    // once it is.
    if (!widget) return {width, 0};
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // A plain widget without a layout hints a height of -1, which is raised to 0.
    return {width, std::max(0, height)};
}

void FeedBodyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const FeedRow* row = _model->rowAt(index);
    if (row && row->card) MarketCardDelegate::paint(painter, option, index);
}

void FeedBodyDelegate::rowResized(const QModelIndex& index) {
    if (index.isValid()) emit sizeHintChanged(index);
}

bool FeedBodyDelegate::rowWidgetResized(const QObject* widget) {
    for (int i = 0; i < int(_model->rows().size()); ++i) {
        const QModelIndex index = _model->index(i);
        if (_list->indexWidget(index) != widget) continue;
        rowResized(index);
        return true;
    }
    return false;
}

void FeedBodyDelegate::placeRowWidgets(const std::function<QWidget*(const FeedRow&)>& make,
                                       QObject* filter) {
    for (int i = 0; i < int(_model->rows().size()); ++i) {
        const FeedRow& row = _model->rows()[i];
        if (row.card || row.kind == FeedRowKind::space) continue;
        const QModelIndex index = _model->index(i);
        // Rows that already have a widget keep it, so a call after a change of rows fills in just
        // the new ones.
        if (_list->indexWidget(index)) continue;
        QWidget* widget = make(row);
        widget->installEventFilter(filter);
        // The list takes ownership of the widget here.
        _list->setIndexWidget(index, widget);
        rowResized(index);
    }
}

void fillWithFeedList(QWidget* host, QListView* list, FeedListModel* model,
                      FeedBodyDelegate* delegate, ProviderContainer& container) {
    setUpPaintedList(list);
    // Neither this call nor the next takes ownership, so `model` and `delegate` must live as long
    // as the list uses them.
    list->setModel(model);
    list->setItemDelegate(delegate);
    delegate->setOnAction(marketCardActionHandler(list, container));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
}

}  // namespace vornex

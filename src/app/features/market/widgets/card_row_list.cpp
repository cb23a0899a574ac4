#include "features/market/widgets/card_row_list.h"

#include <QEvent>
#include <QListView>
#include <QScrollBar>

#include "core/widgets/near_end_guard.h"
#include "features/market/widgets/feed_body_delegate.h"

namespace vornex {
CardRowList::CardRowList(ProviderContainer& container, MakeRow makeRow, QWidget* parent)
    : QWidget(parent),
      _makeRow(std::move(makeRow)),
      _list(new FeedListView(this)),
      _model(new FeedListModel(this)),
      _delegate(new FeedBodyDelegate(_list, container, _model)) {
    _delegate->setParent(this);
    _list->setObjectName(QStringLiteral("card_list"));
    fillWithFeedList(this, _list, _model, _delegate, container);

    _guard = new NearEndGuard(_list, [this] { checkNearEnd(false); });
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { scheduleNearEndCheck(); });
}

CardRowList::~CardRowList() {
    // The list and its row widgets go before the delegate and the model.
    delete _list;
}

void CardRowList::setRows(QList<FeedRow> rows) {
    _model->apply(std::move(rows));
    if (_placed) ensureRowWidgets();
    scheduleNearEndCheck();
}

void CardRowList::setOnNearEnd(int distance, std::function<void()> onNearEnd) {
    _nearEndDistance = distance;
    _onNearEnd = std::move(onNearEnd);
}

void CardRowList::followPages(bool loadingMore, qsizetype loaded) {
    _guard->follow(loadingMore, loaded);
}

QWidget* CardRowList::rowWidget(const QString& key) const {
    for (qsizetype i = 0; i < _model->rows().size(); ++i)
        if (_model->rows()[i].key.startsWith(key)) return _list->indexWidget(_model->index(int(i)));
    return nullptr;
}

int CardRowList::cardCount() const {
    int count = 0;
    for (const FeedRow& row : _model->rows()) count += row.card ? 1 : 0;
    return count;
}

void CardRowList::ensureRowWidgets() {
    _delegate->placeRowWidgets([this](const FeedRow& row) { return _makeRow(row.key); }, this);
}

void CardRowList::scheduleNearEndCheck() {
    if (!_onNearEnd || _checkQueued) return;
    _checkQueued = true;
    // After the list laid its rows out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _checkQueued = false;
            checkNearEnd(true);
        },
        Qt::QueuedConnection);
}

void CardRowList::checkNearEnd(bool afterLayout) {
    if (!_onNearEnd || !isVisible() || _guard->stalled()) return;
    if (afterLayout) static_cast<FeedListView*>(_list)->layOutPendingRows();
    // Only a list of cards: a page that does not fill it asks for the next.
    if (cardCount() == 0) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    if (bar->value() < bar->maximum() - _nearEndDistance) return;
    _onNearEnd();
}

bool CardRowList::eventFilter(QObject* watched, QEvent* event) {
    // A row widget whose size changed gets a row of its new height.
    if (event->type() == QEvent::LayoutRequest) _delegate->rowWidgetResized(watched);
    return QWidget::eventFilter(watched, event);
}

void CardRowList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleNearEndCheck();
    if (_placed) return;
    // Row widgets read their texts from the catalogue above the list, which
    // is there once the list is placed and shown.
    _placed = true;
    ensureRowWidgets();
    static_cast<FeedListView*>(_list)->layOutPendingRows();
}

void CardRowList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scheduleNearEndCheck();
}

}  // namespace vornex

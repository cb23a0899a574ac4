#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "features/market/widgets/feed_list_model.h"

class QListView;

namespace vornex {

class FeedBodyDelegate;
class NearEndGuard;
class ProviderContainer;

// A painted list of market cards and the parts around them: card rows are
// painted by the card delegate (a click opens the listing or auction, the
// buttons run the card actions), each other row shows the widget `makeRow`
// makes for its key (or its space), made once the list is shown. With a
// near-end handler, it runs when the list is scrolled within that distance of
// its end, and after rows change or the list is resized while cards do not
// fill it; after a further page that brought nothing, only the user's next
// approach to the end runs it (the owner reports its pages with followPages).
class CardRowList : public QWidget {
public:
    using MakeRow = std::function<QWidget*(const QString& key)>;

    CardRowList(ProviderContainer& container, MakeRow makeRow, QWidget* parent = nullptr);
    ~CardRowList() override;

    void setRows(QList<FeedRow> rows);
    void setOnNearEnd(int distance, std::function<void()> onNearEnd);
    // Each state shown: whether a further page loads and how many items are
    // loaded. Before the state's rows are set.
    void followPages(bool loadingMore, qsizetype loaded);

    QListView* list() const { return _list; }
    FeedListModel* model() const { return _model; }
    FeedBodyDelegate* delegate() const { return _delegate; }
    // The widget of the first row whose key starts with `key`, if shown.
    QWidget* rowWidget(const QString& key) const;
    int cardCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ensureRowWidgets();
    void scheduleNearEndCheck();
    void checkNearEnd(bool afterLayout);

    MakeRow _makeRow;
    QListView* _list;
    FeedListModel* _model;
    FeedBodyDelegate* _delegate;
    NearEndGuard* _guard;
    std::function<void()> _onNearEnd;
    int _nearEndDistance = 0;
    bool _placed = false;
    bool _checkQueued = false;
};

}  // namespace vornex

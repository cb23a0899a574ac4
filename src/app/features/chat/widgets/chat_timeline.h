#pragma once

#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/span_list_model.h"
#include "core/widgets/zuva/zuva_message_list.h"
#include "features/chat/widgets/message_bubble.h"

namespace vornex {

// The rules of the open chat's timeline, over the messages newest first.
namespace chat_timeline {

// Above the oldest loaded message, and above a message whose calendar day
// differs from the next older one's.
bool shouldShowDateSeparator(int index, const std::vector<MessageModel>& messages);
// "Today", "Yesterday", else d/M/yyyy.
QString formatDate(const QDateTime& timestamp, const QDateTime& now);
// The last message of a run of incoming messages: the newest, one whose
// newer neighbour has another sender, or a gap of more than 5 whole minutes.
bool shouldShowAvatar(int index, const std::vector<MessageModel>& messages, bool isMe);

}  // namespace chat_timeline

// One row of the timeline: the bubble and, when it heads a day, its date.
struct TimelineItem {
    BubbleItem bubble;
    std::optional<QString> separator;
};

// The timeline's rows, oldest first. A new list of messages is applied by
// id: rows are inserted, changed or removed, the list is never rebuilt
// unless its order changed.
class ChatTimelineModel final : public SpanListModel<TimelineItem> {
    Q_OBJECT

public:
    using SpanListModel::SpanListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // `items` oldest first.
    void apply(std::vector<TimelineItem> items);
    // The `count` rows from `first` become `items`: the ones at either end
    // that keep their ids change in place, the others are removed and inserted.
    void replace(int first, int count, std::vector<TimelineItem> items);
    const TimelineItem* itemAt(int row) const;
    int rowOf(const QString& messageId) const;
    int resets() const { return _resets; }

private:
    std::vector<TimelineItem> _items;
    int _resets = 0;
};

// Paints a row: the date chip between two lines, above the message bubble.
class ChatTimelineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ChatTimelineDelegate(QListView* view, const ChatTimelineModel* model);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    MessageBubbleDelegate& bubbles() { return _bubbles; }
    // The row's "Read more" in the viewport; empty where its text shows whole.
    QRectF readMoreBox(const QModelIndex& index) const;

private:
    QListView* _view;
    const ChatTimelineModel* _model;
    MessageBubbleDelegate _bubbles;
};

// The timeline's list: exposes its delayed layout so the screen can keep the
// rows in view in place, and reports a right-click or a long press on a row,
// or the menu key and Enter on the row the user chose.
class ChatTimelineView final : public ZuvaMessageList {
    Q_OBJECT

public:
    explicit ChatTimelineView(QWidget* parent = nullptr);
    using QListView::executeDelayedItemsLayout;

    std::function<void(const QModelIndex&)> onOptions;
    // A click on the "Read more" under a cut text.
    std::function<void(const QModelIndex&)> onReadMore;
    // After the list or its viewport changed size.
    std::function<void()> onResized;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void openChosen(const QModelIndex& index) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row whose "Read more" is under a point of the viewport.
    QModelIndex _readMoreAt(const QPoint& point) const;
    QModelIndex _pressedMore;
};

}  // namespace vornex

/*
 * Feeds and draws the rows of an open chat and turns mouse, key and resize events into callbacks.
 * Free functions over the messages, newest first, decide which row carries a date or an avatar;
 * the model holds the finished rows oldest first and edits them by message id, so the view hears
 * only of rows that differ. The delegate stacks an optional date band on a bubble drawn by
 * MessageBubbleDelegate. Painting, row height and the "Read more" hit test all shift the bubble by
 * the same separatorHeight and must change together. The view finds the pressed row through the
 * delegate and reports it by its index.
 */
#include "features/chat/widgets/chat_timeline.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <utility>

#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "features/chat/chat_style.h"

namespace vornex {

namespace cs = chat_style;

namespace chat_timeline {

bool shouldShowDateSeparator(int index, const std::vector<MessageModel>& messages) {
    if (index < 0 || index >= int(messages.size())) return false;
    // The oldest message has no older neighbour; returning here also keeps index + 1 below inside
    // the vector.
    if (index == int(messages.size()) - 1) return true;
    return messages[index].timestamp.toLocalTime().date() !=
           messages[index + 1].timestamp.toLocalTime().date();
}

// Both times are turned to local time before their dates are compared, so a message from 23:50
// reads "Yesterday" twenty minutes later. Day and month are not padded: 5 March 2024 gives
// "5/3/2024". A day after today also falls through to the numbers.
QString formatDate(const QDateTime& timestamp, const QDateTime& now) {
    const QDate day = timestamp.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today) return QStringLiteral("Today");
    if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

// Index 0 answers true before the range check, so it holds even for an empty list; the other
// indexes are checked before index - 1, the newer neighbour, is read.
bool shouldShowAvatar(int index, const std::vector<MessageModel>& messages, bool isMe) {
    if (isMe) return false;
    if (index == 0) return true;
    if (index < 0 || index >= int(messages.size())) return false;
    const MessageModel& newer = messages[index - 1];
    const MessageModel& message = messages[index];
    if (newer.senderId != message.senderId) return true;
    // Whole minutes, rounded toward zero.
    const qint64 minutes = message.timestamp.secsTo(newer.timestamp) / 60;
    // With a limit of 5, a gap of 5 min 59 s divides down to 5 and stays in the run, while 6 min
    // gives 6 and ends it. A newer neighbour with an earlier timestamp gives a value of zero or
    // less and never ends the run.
    return minutes > cs::avatarRunMinutes;
}

}  // namespace chat_timeline

// --- the model ---------------------------------------------------------------

namespace {

// Decides whether a kept row counts as changed. In apply() and replace() a row that compares equal
// keeps its old item, so whatever else a row comes to show has to be compared here too, or its
// change would never reach the screen.
bool sameItem(const TimelineItem& a, const TimelineItem& b) {
    return a.separator == b.separator && a.bubble.message == b.bubble.message &&
           a.bubble.isMe == b.bubble.isMe && a.bubble.showAvatar == b.bubble.showAvatar &&
           a.bubble.isHighlighted == b.bubble.isHighlighted && a.bubble.quote == b.bubble.quote;
}

}  // namespace

int ChatTimelineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_items.size());
}

// itemAt() turns down the row -1 of an invalid index, so the lookup may come before the validity
// check. A message without content reads as an empty string.
QVariant ChatTimelineModel::data(const QModelIndex& index, int role) const {
    const TimelineItem* item = itemAt(index.row());
    if (!item || !index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item->bubble.message.content.value_or(QString());
    if (role == Qt::UserRole) return item->bubble.message.id;
    return {};
}

// The pointer leads into the vector, so it holds only until the rows next change; callers look it
// up afresh for each use.
const TimelineItem* ChatTimelineModel::itemAt(int row) const {
    return row >= 0 && row < int(_items.size()) ? &_items[size_t(row)] : nullptr;
}

// Searches from the newest row back, so recent messages are found soonest; -1 when no row has the
// id.
int ChatTimelineModel::rowOf(const QString& messageId) const {
    for (int i = int(_items.size()) - 1; i >= 0; --i)
        if (_items[size_t(i)].bubble.message.id == messageId) return i;
    return -1;
}

// Works in three passes: drop the rows whose id is gone, check that the rest stand in the same
// order in the new list, then walk both lists to change and insert. From a b c to b x c, a is
// removed, b and c are kept and x goes in at row 1.
void ChatTimelineModel::apply(std::vector<TimelineItem> items) {
    QSet<QString> wanted;
    for (const TimelineItem& item : items) wanted.insert(item.bubble.message.id);

    // Rows that left, bottom up so the indexes above stay valid.
    for (int end = int(_items.size()) - 1; end >= 0;) {
        if (wanted.contains(_items[size_t(end)].bubble.message.id)) {
            --end;
            continue;
        }
        // Grows the run upward over neighbours that leave too, so they go out in one signal: if
        // rows 2, 3 and 4 leave, end is 4, first becomes 2 and the search goes on at row 1.
        int first = end;
        while (first > 0 && !wanted.contains(_items[size_t(first - 1)].bubble.message.id)) --first;
        beginRemoveRows({}, first, end);
        _items.erase(_items.begin() + first, _items.begin() + end + 1);
        endRemoveRows();
        end = first - 1;
    }

    // What stays must keep its order; otherwise (a changed timestamp) start over.
    size_t kept = 0;
    // Counts how many rows are met in order along the new list. With rows a b and new items b a,
    // only a is matched, kept stays at 1 and the list is reset.
    for (const TimelineItem& item : items) {
        if (kept < _items.size() && _items[kept].bubble.message.id == item.bubble.message.id)
            ++kept;
    }
    if (kept != _items.size()) {
        ++_resets;
        // A reset invalidates the indexes held on the model, the view's current row and selection
        // among them, which is why the other path edits rows one run at a time.
        beginResetModel();
        _items = std::move(items);
        endResetModel();
        return;
    }

    // New rows, in runs, and changed ones.
    size_t row = 0;
    // `row` walks the model and `i` the new items. The rows left are known to appear in order
    // among the items, so an item that differs from the row waiting at `row` must be new.
    for (size_t i = 0; i < items.size();) {
        if (row < _items.size() && _items[row].bubble.message.id == items[i].bubble.message.id) {
            if (!sameItem(_items[row], items[i])) {
                _items[row] = std::move(items[i]);
                const QModelIndex at = index(int(row));
                emit dataChanged(at, at);
            }
            ++row;
            ++i;
            continue;
        }
        size_t end = i;
        // Gathers new items until the one that matches the waiting row, or to the end once no row
        // waits. With rows a d and items a b c d, b and c form one run inserted as rows 1 to 2,
        // and `row` moves on to 3, where d now stands.
        while (end < items.size() && (row >= _items.size() || _items[row].bubble.message.id !=
                                                                  items[end].bubble.message.id))
            ++end;
        beginInsertRows({}, int(row), int(row + (end - i)) - 1);
        _items.insert(_items.begin() + qsizetype(row), std::make_move_iterator(items.begin() + i),
                      std::make_move_iterator(items.begin() + end));
        endInsertRows();
        row += end - i;
        i = end;
    }
}

void ChatTimelineModel::replace(int first, int count, std::vector<TimelineItem> items) {
    replaceSpan(
        _items, first, count, std::move(items),
        [](const TimelineItem& item) -> const QString& { return item.bubble.message.id; },
        [](TimelineItem& kept, TimelineItem&& next) {
            // Returning false reports the row as unchanged and leaves the old item in place.
            if (sameItem(kept, next)) return false;
            kept = std::move(next);
            return true;
        });
}

// --- the delegate ------------------------------------------------------------

ChatTimelineDelegate::ChatTimelineDelegate(QListView* view, const ChatTimelineModel* model)
    : QStyledItemDelegate(view),
      _view(view),
      _model(model),
      _bubbles(view->viewport(), [model](const QModelIndex& index) -> const BubbleItem* {
          const TimelineItem* item = model->itemAt(index.row());
          return item ? &item->bubble : nullptr;
      }) {}

// A row that heads a day is drawn as two bands: the date in the first separatorHeight pixels, then
// the bubble in a copy of the option whose top is moved down.
void ChatTimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const TimelineItem* item = _model->itemAt(index.row());
    if (!item) return;
    QStyleOptionViewItem bubble = option;
    if (item->separator) {
        const AppTheme& theme = appTheme(_view);
        const QRectF band(option.rect.left(), option.rect.top(), option.rect.width(),
                          cs::separatorHeight);
        ZuvaTextStyle style = zuvaText(_view)
                                  .caption.withSize(cs::separatorSize)
                                  .withWeight(cs::separatorWeight)
                                  .withColor(theme.colorScheme.onSurfaceVariant);
        const QFont font = style.font();
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(*item->separator);
        const qreal chipWidth = textWidth + 2 * cs::separatorChipPadX;
        const QRectF chip(band.center().x() - chipWidth / 2,
                          band.center().y() - cs::separatorChipHeight / 2, chipWidth,
                          cs::separatorChipHeight);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor line = theme.colorScheme.outlineVariant.color();
        line.setAlphaF(cs::separatorLineOpacity);
        painter->setPen(QPen(line, 1));
        const qreal y = band.center().y();
        // Each line starts at an inset from the row's edge and stops separatorChipPadX short of
        // the chip, so a longer date shortens both lines equally.
        painter->drawLine(QPointF(band.left() + cs::separatorLineInset, y),
                          QPointF(chip.left() - cs::separatorChipPadX, y));
        painter->drawLine(QPointF(chip.right() + cs::separatorChipPadX, y),
                          QPointF(band.right() - cs::separatorLineInset, y));
        QColor fill = theme.colorScheme.surfaceContainerHigh.color();
        fill.setAlphaF(cs::separatorChipOpacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter->setFont(font);
        painter->setPen(style.color.color());
        painter->drawText(chip, Qt::AlignCenter, *item->separator);
        painter->restore();
        // Cut to an int just as sizeHint() does, so the bubble's start and the row's height agree
        // to the pixel.
        bubble.rect.setTop(option.rect.top() + int(cs::separatorHeight));
    }
    _bubbles.paint(painter, bubble, index);
}

QSize ChatTimelineDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const TimelineItem* item = _model->itemAt(index.row());
    if (!item) return {};
    QSize size = _bubbles.sizeHint(option, index);
    if (item->separator) size.rheight() += int(cs::separatorHeight);
    return size;
}

// The bubble's layout counts from its own top left corner, so its box is moved by the row's place
// in the viewport and by the date band above the bubble.
QRectF ChatTimelineDelegate::readMoreBox(const QModelIndex& index) const {
    const TimelineItem* item = _model->itemAt(index.row());
    if (!item) return {};
    const QRectF more = _bubbles.layoutAt(index).more;
    if (more.isEmpty()) return {};
    const QRect row = _view->visualRect(index);
    return more.translated(row.left(), row.top() + (item->separator ? cs::separatorHeight : 0));
}

// --- the view ----------------------------------------------------------------

ChatTimelineView::ChatTimelineView(QWidget* parent) : ZuvaMessageList(parent) {
    setObjectName(QStringLiteral("chatTimeline"));
    setUpPaintedList(this);
    // A bubble's height follows the list's (a long text is cut to it).
    setResizeMode(Adjust);
    // Without tracking, moves arrive only while a button is down, and the hand cursor would not
    // appear over "Read more" as the mouse hovers.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void ChatTimelineView::mousePressEvent(QMouseEvent* event) {
    // The row pressed is in view already: scrolling it into view as it
    // becomes current would move another row under the pointer.
    if (event->button() == Qt::LeftButton) _pressedMore = _readMoreAt(event->position().toPoint());
    // Auto scroll is off only while the base class handles the press; the setting found here is
    // put back after it.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    QListView::mousePressEvent(event);
    setAutoScroll(scrolls);
}

// Gives an invalid index for a point outside the rows, outside the "Read more" box, or when
// another kind of delegate is set.
QModelIndex ChatTimelineView::_readMoreAt(const QPoint& point) const {
    const auto* delegate = qobject_cast<const ChatTimelineDelegate*>(itemDelegate());
    const QModelIndex index = indexAt(point);
    if (!delegate || !index.isValid()) return {};
    return delegate->readMoreBox(index).contains(point) ? index : QModelIndex();
}

void ChatTimelineView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    if (_readMoreAt(event->position().toPoint()).isValid())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void ChatTimelineView::mouseReleaseEvent(QMouseEvent* event) {
    // Takes the pressed row and clears it at once, so whichever way this release ends, the next
    // one cannot reuse it.
    const QModelIndex pressed = std::exchange(_pressedMore, QModelIndex());
    QListView::mouseReleaseEvent(event);
    // A long press opened the options: its release is no click.
    if (event->button() != Qt::LeftButton || !pressed.isValid() || wasHeld()) return;
    // Counts as a click only when press and release hit the "Read more" of the same row; dragging
    // off it cancels.
    if (_readMoreAt(event->position().toPoint()) == pressed && onReadMore) onReadMore(pressed);
}

void ChatTimelineView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (onResized) onResized();
}

void ChatTimelineView::contextMenuEvent(QContextMenuEvent* event) {
    // A click on a row comes through the viewport, in its coordinates; one
    // in the room kept clear around the rows, in the list's: the screen's
    // point reads the same either way.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse
                                  ? indexAt(viewport()->mapFromGlobal(event->globalPos()))
                                  : chosenIndex();
    // Accepted even when no row was hit, so the event does not travel on to the parent widget.
    event->accept();
    if (index.isValid() && onOptions) onOptions(index);
}

void ChatTimelineView::openChosen(const QModelIndex& index) {
    if (onOptions) onOptions(index);
}

}  // namespace vornex

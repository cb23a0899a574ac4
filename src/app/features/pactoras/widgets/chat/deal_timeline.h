#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_message_list.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/widgets/chat/bubble_gestures.h"
#include "features/pactoras/widgets/chat/timeline_model.h"
#include "platform/async/subscription.h"
#include "platform/state/async_value.h"

class QScrollArea;

namespace vornex {

class ChatEmptyState;
class DealRoomContext;
class PinnedBar;
class TimelineDelegate;
class ZuvaErrorState;
class ZuvaTween;

namespace platform {
class UrlLauncher;
}

// The list of the deal chat's timeline: one row per run, newest at the
// bottom, rows painted by the message bubble. Mouse gestures go to the row
// they start on; Up and Down move the current message, Page Up and Page Down
// scroll, End goes to the newest, Enter or the context-menu key is the long
// press of the message the user chose.
class TimelineListView final : public ZuvaMessageList {
public:
    explicit TimelineListView(QWidget* parent = nullptr);

    BubbleGestures* gestures() const { return _gestures; }
    // The row a gesture runs on, or an invalid index.
    QModelIndex gestureRow() const { return _gestureRow; }
    void setOnAction(std::function<void(const QModelIndex&, const BubbleAction&)> onAction) {
        _onAction = std::move(onAction);
    }
    void setOnResized(std::function<void(bool wasFollowing)> onResized) {
        _onResized = std::move(onResized);
    }
    // The layout of a row and where it stands in the viewport.
    std::shared_ptr<const BubbleLayout> layoutAt(const QModelIndex& index, QPointF* origin) const;
    bool isAtBottom() const;
    // Whether the list keeps to its newest message: the list was last moved
    // to within a line of its bottom. Rows that grow, come or go later (a
    // tall bubble cut again to a new height, the foot's rows showing) leave
    // it there; only moving the list away ends it.
    bool follows() const { return _following; }
    using QListView::executeDelayedItemsLayout;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void openChosen(const QModelIndex& index) override;
    void longPressed(const QModelIndex& index) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void raise(const QModelIndex& index, const BubbleAction& action);
    void keepingBottom(const std::function<void()>& change);
    void stick();

    BubbleGestures* _gestures;
    QPersistentModelIndex _gestureRow;
    QPointF _gestureOrigin;
    std::function<void(const QModelIndex&, const BubbleAction&)> _onAction;
    std::function<void(bool)> _onResized;
    bool _following = true;
    bool _resizing = false;
};

// The deal chat's timeline (its message area), the pinned bar above it and
// the empty state: the deal's messages as runs of the bubble's items, kept in
// a model that changes by run id, with the user's place kept as messages
// come and go.
//
// Loading shows the drone loader; a failure the error panel, whose Retry
// subscribes again; no displayed message (none, or only "system" ones) the
// empty state. The newest runs are in the list; older ones come in a page at
// a time as the user nears the top, or when a pin asks for one of them.
//
// A new list of messages costs what it changed, not how long the chat is:
// the rows' messages are compared with the list's newest ones from both
// ends, and only the runs the changed span touches are grouped, built and
// reported again. Messages older than the rows are read only when a page of
// them is asked for.
class DealTimeline final : public QObject {
    Q_OBJECT

public:
    enum class Shown { loading, error, empty, list };

    DealTimeline(DealRoomContext& room, platform::UrlLauncher& launcher);
    ~DealTimeline() override;

    void setLauncher(platform::UrlLauncher& launcher) { _launcher = &launcher; }
    Shown shown() const { return _shown; }
    TimelineListView* list() const { return _list; }
    TimelineModel* model() const { return _model; }
    PinnedBar* pinnedBar() const { return _pinnedBar; }
    ChatEmptyState* emptyState() const { return _emptyState; }
    ZuvaErrorState* errorState() const;
    QWidget* loader() const { return _loader; }
    // The highlight of the row scrolled to, fading from 1 to 0.
    ZuvaTween* highlight() const { return _highlight; }
    QString highlightedId() const { return _highlightedId; }
    // How often runs were computed.
    int groupingCount() const { return _groupingCount; }
    // The first-message ids of every run of the whole chat, oldest first.
    QStringList groupLeadIds() const;
    int pinIndex() const { return _pinIndex; }
    // The other members' messages that came below the view since the list
    // last followed the newest message; told by newBelowChanged.
    int newBelow() const { return _newBelow; }

    // "Admin" unless the id is the deal's buyer's or seller's.
    QString _readerName(const QString& userId) const;
    void _cyclePinnedBar();
    void _scrollToMessage(const QString& messageId);

signals:
    void newBelowChanged();

private:
    struct RowContext;

    void _onMessages(const AsyncValue<std::vector<PactoraMessage>>& value);
    void _onReceipts(const AsyncValue<ReadReceipts>& value);
    void _showState(Shown shown);
    void _rebuildRows();
    void _fillRows(const std::vector<PactoraMessage>& list, const QString& firstId, int moreRuns);
    void _updateRows(const std::vector<PactoraMessage>& list);
    RowContext _rowContext(QStringList listedIds) const;
    TimelineRow _row(const GroupedMessage& run, const RowContext& context, bool newest) const;
    void _applyRows(const std::function<void()>& change);
    void _loadOlder();
    bool _ensureLoaded(const QString& leadId);
    void _position();
    void _keepAnchor();
    void _countNewBelow();
    void _setNewBelow(int count);
    void _buildPinnedBar(const std::vector<PactoraMessage>* messages = nullptr);
    QRectF _pictureRect(const QModelIndex& index, const BubbleAction& action) const;
    void _raise(const QModelIndex& index, const BubbleAction& action);
    void _sendOpener(const QString& text);
    void _invite(const QString& name);
    std::optional<QString> _currentUserId() const;

    DealRoomContext& _room;
    platform::UrlLauncher* _launcher;
    Shown _shown = Shown::loading;
    QWidget* _loader;
    QPointer<QScrollArea> _errorArea;
    QPointer<ZuvaErrorState> _errorState;
    ChatEmptyState* _emptyState = nullptr;
    TimelineListView* _list;
    TimelineModel* _model;
    TimelineDelegate* _delegate;
    PinnedBar* _pinnedBar;
    ZuvaTween* _highlight;
    QString _highlightedId;

    std::optional<QString> _userId;
    bool _hasOlder = false;  // shown messages stand before the rows
    int _groupingCount = 0;
    // The pinned bar's message, and where it stood in the last list.
    struct {
        QString id;
        std::optional<PactoraMessage> message;
        std::size_t at = 0;
    } _pin;
    ReadReceipts _receipts;
    int _pinIndex = 0;
    bool _positioned = false;
    bool _applying = false;
    // The newest message the user has had in view at the bottom, and the
    // messages after it.
    struct {
        QString id;
        QDateTime at;
    } _seen;
    int _newBelow = 0;

    Subscription _messages;
    Subscription _receiptsWatch;
    Subscription _userWatch;
};

}  // namespace vornex

#include "features/pactoras/widgets/chat/deal_timeline.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

#include "core/config/app_config.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/widgets/chat/chat_empty_state.h"
#include "features/pactoras/widgets/chat/letter_avatar.h"
#include "features/pactoras/widgets/chat/media_open.h"
#include "features/pactoras/widgets/chat/pinned_bar.h"
#include "features/pactoras/widgets/deal_room_context.h"
#include "platform/state/provider_container.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

bool isShown(const PactoraMessage& m) {
    return m.type != QLatin1String("system");
}

// The shown messages at the end of a list, oldest first.
struct Tail {
    std::vector<const PactoraMessage*> messages;
    bool hasOlder = false;  // a shown message stands before them
};

// The shown messages of `list` from a run's start to its end: back to the
// start of the run holding `firstId`, then `moreRuns` runs further; without an
// id, the newest `moreRuns` runs. None when `firstId` is not shown. Read from
// the newest, so its cost is what it returns.
std::optional<Tail> tailOf(const std::vector<PactoraMessage>& list, const QString& firstId,
                           int moreRuns) {
    Tail tail;
    std::vector<const PactoraMessage*>& out = tail.messages;
    bool reached = false;
    for (std::size_t i = list.size(); i-- > 0;) {
        const PactoraMessage& m = list[i];
        if (!isShown(m)) continue;
        if (!reached) {
            out.push_back(&m);
            reached = firstId.isEmpty() || m.id == firstId;
            if (reached && firstId.isEmpty()) --moreRuns;  // the newest run is one of them
            continue;
        }
        if (!joinsRun(m, *out.back())) {
            if (moreRuns <= 0) {
                tail.hasOlder = true;
                break;
            }
            --moreRuns;
        }
        out.push_back(&m);
    }
    if (!reached && !firstId.isEmpty()) return std::nullopt;
    std::reverse(out.begin(), out.end());
    return tail;
}

QList<GroupedMessage> runsOf(std::vector<const PactoraMessage*>::const_iterator from,
                             std::vector<const PactoraMessage*>::const_iterator to) {
    QList<PactoraMessage> messages;
    messages.reserve(to - from);
    for (auto it = from; it != to; ++it) messages.append(**it);
    return groupConsecutiveImageMessages(messages);
}

QStringList idsOf(const std::vector<const PactoraMessage*>& messages) {
    QStringList ids;
    ids.reserve(qsizetype(messages.size()));
    for (const PactoraMessage* m : messages) ids << m->id;
    return ids;
}

}  // namespace

// What every row is built with.
struct DealTimeline::RowContext {
    std::optional<QString> userId;
    std::optional<QString> role;
    std::shared_ptr<PactoraRealtimeService> realtime;
    // The listed runs are the newest, so whoever read one of their messages
    // read it within them: the receipts are looked up among their ids only.
    QStringList listedIds;
};

// Paints each row: the letter avatar beside a message of the other side, the
// bubble in the chat's centred column, the highlight of the row scrolled to.
class TimelineDelegate final : public QStyledItemDelegate {
public:
    TimelineDelegate(TimelineListView* list, TimelineModel* model, const ZuvaTween* highlight)
        : QStyledItemDelegate(list), _list(list), _model(model), _highlight(highlight) {}

    // The row scrolled to, lit by the highlight's fading value.
    void setHighlighted(const QString& id) { _highlightedId = id; }

    // Where the bubble's item stands in a row of this width, and whether an
    // avatar goes beside it.
    struct Geometry {
        QPointF bubble;  // the item's top left, relative to the row
        qreal width = 0;
        bool avatar = false;
        qreal avatarLeft = 0;
    };

    static Geometry geometryOf(qreal rowWidth, const TimelineRow& row) {
        const qreal column = std::min<qreal>(rowWidth, st::chatColumnMaxWidth);
        const qreal left = (rowWidth - column) / 2 + st::timelinePadding;
        const qreal inner = std::max<qreal>(0, column - 2 * st::timelinePadding);
        Geometry g;
        g.avatar = !row.isJoin && !row.onUserSide;
        g.avatarLeft = left;
        const qreal shift = g.avatar ? LetterAvatar::diameter + st::avatarGap : 0;
        g.bubble = QPointF(left + shift, 0);
        g.width = std::max<qreal>(0, inner - shift);
        return g;
    }

    std::shared_ptr<const BubbleLayout> layoutOf(const TimelineRow& row, qreal width) const {
        return PactoraMessageBubble::layout(row.inputs(), width, _list->viewport(),
                                            _list->pageHeight());
    }

    static qreal rowHeight(const BubbleLayout& layout, const Geometry& g) {
        const qreal avatar = g.avatar ? LetterAvatar::diameter + LetterAvatar::gapBelow : 0;
        return std::max(layout.size.height(), avatar);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const TimelineRow* row = _model->rowAt(index);
        const int width = _list->viewport()->width();
        if (!row) return {width, 0};
        const Geometry g = geometryOf(width, *row);
        return {width, int(std::ceil(rowHeight(*layoutOf(*row, g.width), g)))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TimelineRow* row = _model->rowAt(index);
        if (!row) return;
        const QRectF rect(option.rect);
        const Geometry g = geometryOf(rect.width(), *row);
        const auto layout = layoutOf(*row, g.width);
        const ZuvaTokens& t = zuva(_list);
        painter->save();
        if (row->id() == _highlightedId && _highlight->value() > 0) {
            const Argb dim = t.voltageDim;
            painter->fillRect(rect,
                              dim.withOpacity(dim.alpha() / 255.0 * _highlight->value()).color());
        }
        if ((option.state & QStyle::State_HasFocus) && _list->hasFocus())
            painter->fillRect(rect,
                              t.voltageDim.withOpacity(t.voltageDim.alpha() / 255.0 / 2).color());
        if (g.avatar) {
            const qreal height = rowHeight(*layout, g);
            const QPointF at(rect.left() + g.avatarLeft,
                             rect.top() + height - LetterAvatar::gapBelow - LetterAvatar::diameter);
            const PactoraMessage& m = row->message();
            LetterAvatar::paint(*painter, at, LetterAvatar::letterOf(m.senderCallSign),
                                LetterAvatar::colorOf(m.senderCallSign, m.senderType,
                                                      appTheme(_list).colorScheme.primary),
                                zuvaText(_list).body.family);
        }
        BubblePaintState state;
        if (_list->gestureRow() == index) state.swipeOffset = _list->gestures()->swipeOffset();
        PactoraMessageBubble::paint(*painter, rect.topLeft() + g.bubble, *layout, state, _list);
        painter->restore();
    }

private:
    TimelineListView* _list;
    TimelineModel* _model;
    const ZuvaTween* _highlight;
    QString _highlightedId;
};

TimelineListView::TimelineListView(QWidget* parent)
    : ZuvaMessageList(parent), _gestures(new BubbleGestures(viewport())) {
    setObjectName(QStringLiteral("chat_timeline"));
    setUpPaintedList(this);
    setResizeMode(Adjust);
    setWordWrap(true);  // every width change lays the rows out again
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(st::timelineLine);
    _gestures->setOnAction([this](const BubbleAction& action) { raise(_gestureRow, action); });
    // Judged where the list was moved, never where a change of its rows left
    // it: a row laid out again after the judgement must not end the following.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
        if (!_resizing) _following = bar->maximum() - bar->value() <= st::timelineLine;
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (!_resizing) stick();
    });
}

void TimelineListView::stick() {
    QScrollBar* bar = verticalScrollBar();
    if (_following && bar->value() != bar->maximum()) bar->setValue(bar->maximum());
}

std::shared_ptr<const BubbleLayout> TimelineListView::layoutAt(const QModelIndex& index,
                                                               QPointF* origin) const {
    auto* delegate = static_cast<TimelineDelegate*>(itemDelegate());
    const auto* model = static_cast<const TimelineModel*>(this->model());
    const TimelineRow* row = model ? model->rowAt(index) : nullptr;
    if (!row || !delegate) return nullptr;
    const QRect rect = visualRect(index);
    const auto g = TimelineDelegate::geometryOf(rect.width(), *row);
    if (origin) *origin = QPointF(rect.topLeft()) + g.bubble;
    return delegate->layoutOf(*row, g.width);
}

bool TimelineListView::isAtBottom() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() >= bar->maximum() - 1;
}

void TimelineListView::raise(const QModelIndex& index, const BubbleAction& action) {
    if (action.kind == BubbleAction::Kind::scroll) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() - int(std::lround(action.scrollBy)));
        return;
    }
    if (_onAction && index.isValid()) _onAction(index, action);
}

bool TimelineListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QPointF origin;
        const auto layout = index.isValid() ? layoutAt(index, &origin) : nullptr;
        const BubbleHit hit = layout ? layout->hitTest(help->pos() - origin) : BubbleHit{};
        if (hit.tooltip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hit.tooltip, viewport(),
                               hit.rect.translated(origin).toAlignedRect());
        return true;
    }
    return ZuvaMessageList::viewportEvent(event);
}

void TimelineListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) setCurrentInPlace(this, index);
    setFocus(Qt::MouseFocusReason);
    QPointF origin;
    const auto layout = index.isValid() ? layoutAt(index, &origin) : nullptr;
    if (event->button() == Qt::LeftButton && layout) {
        _gestureRow = index;
        _gestureOrigin = origin;
        if (_gestures->press(event->position() - origin, Qt::LeftButton, layout))
            return event->accept();
        _gestureRow = QPersistentModelIndex();
    }
    event->accept();
}

void TimelineListView::mouseMoveEvent(QMouseEvent* event) {
    if (_gestures->isActive()) {
        _gestures->move(event->position() - _gestureOrigin);
        if (_gestureRow.isValid()) viewport()->update(visualRect(_gestureRow));
        return event->accept();
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    QPointF origin;
    const auto layout = index.isValid() ? layoutAt(index, &origin) : nullptr;
    const bool actionable = layout && layout->hitTest(event->position() - origin).actionable;
    viewport()->setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

void TimelineListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _gestures->isActive()) {
        // The release may raise a request that changes the rows.
        const QPointF at = event->position() - _gestureOrigin;
        _gestures->release(at);
        return event->accept();
    }
    event->accept();
}

void TimelineListView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TimelineListView::contextMenuEvent(QContextMenuEvent* event) {
    QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? chosenIndex() : indexAt(event->pos());
    QPointF origin;
    const auto layout = index.isValid() ? layoutAt(index, &origin) : nullptr;
    if (!layout) return event->ignore();
    _gestureRow = index;
    if (event->reason() == QContextMenuEvent::Keyboard)
        _gestures->menuKey(*layout);
    else if (!_gestures->press(QPointF(event->pos()) - origin, Qt::RightButton, layout))
        return event->ignore();
    event->accept();
}

void TimelineListView::openChosen(const QModelIndex& index) {
    if (const auto layout = layoutAt(index, nullptr)) {
        _gestureRow = index;
        _gestures->menuKey(*layout);
    }
}

void TimelineListView::longPressed(const QModelIndex& index) {
    if (_gestureRow == index) _gestures->hold();
}

// Rows laid out again after `change` (a resize, a show, a picture's shape),
// staying at the bottom when there.
void TimelineListView::keepingBottom(const std::function<void()>& change) {
    const bool wasFollowing = _following;
    _resizing = true;
    change();
    executeDelayedItemsLayout();
    _resizing = false;
    if (_onResized) _onResized(wasFollowing);
}

void TimelineListView::showEvent(QShowEvent* event) {
    keepingBottom([&] { QListView::showEvent(event); });
}

bool TimelineListView::event(QEvent* event) {
    if (event->type() != PactoraMessageBubble::pictureSizedEvent()) return QListView::event(event);
    keepingBottom([&] { scheduleDelayedItemsLayout(); });
    return true;
}

void TimelineListView::resizeEvent(QResizeEvent* event) {
    keepingBottom([&] { QListView::resizeEvent(event); });
}

DealTimeline::DealTimeline(DealRoomContext& room, platform::UrlLauncher& launcher)
    : QObject(room.view()),
      _room(room),
      _launcher(&launcher),
      _loader(new ZuvaDroneLoaderCentered(72)),
      _list(new TimelineListView),
      _model(new TimelineModel(_list)),
      _pinnedBar(new PinnedBar) {
    _highlight = new ZuvaTween(_list->viewport(), st::highlightFade, 0);
    _delegate = new TimelineDelegate(_list, _model, _highlight);
    _list->setModel(_model);
    _list->setItemDelegate(_delegate);

    _loader->setObjectName(QStringLiteral("chat_timeline_loading"));
    _emptyState = new ChatEmptyState([this](const QString& text) { _sendOpener(text); },
                                     [this](const QString& name) { _invite(name); });
    QLayout* area = room.place(DealRoomContext::Place::messageArea)->layout();
    area->addWidget(_loader);
    area->addWidget(_emptyState);
    area->addWidget(_list);
    room.place(DealRoomContext::Place::pinnedBar)->layout()->addWidget(_pinnedBar);
    _pinnedBar->setOnTap([this] { _cyclePinnedBar(); });
    connect(&room, &DealRoomContext::compactChanged, _pinnedBar,
            [this] { _pinnedBar->setCompact(_room.isCompact()); });

    _list->setOnAction(
        [this](const QModelIndex& index, const BubbleAction& action) { _raise(index, action); });
    _list->setOnResized([this](bool wasAtBottom) {
        if (!_positioned) return _position();
        if (wasAtBottom) _list->scrollToBottom();
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        _keepAnchor();
        if (!_applying && _list->follows()) _countNewBelow();
    });
    connect(&room, &DealRoomContext::dealChanged, this, [this] {
        _emptyState->setDeal(_room.deal(), _room.role());
        _buildPinnedBar();
        _rebuildRows();
    });
    connect(&room, &DealRoomContext::modesChanged, this, [this] { _rebuildRows(); });
    _emptyState->setDeal(room.deal(), room.role());

    ProviderContainer& container = room.container();
    _userId = container.read(currentUserIdProvider);
    try {
        const auto receipts = readReceiptsProvider(room.dealId());
        _receiptsWatch = container.watch(receipts, [this](const auto& v) { _onReceipts(v); });
        _onReceipts(container.read(receipts));
    } catch (const std::exception& e) {
        // Without the document store the chat shows no read marks.
        logger().warning(QStringLiteral("Deal chat without read receipts: ") +
                         QString::fromUtf8(e.what()));
    }
    _userWatch = container.watch(currentUserIdProvider, [this](const auto& userId) {
        _userId = userId;
        _rebuildRows();
    });
    _showState(Shown::loading);
    // Told at once of the list there is, without a copy of it.
    _messages = container.listen(
        pactoraMessagesProvider(room.dealId()),
        [this](const auto*, const auto& value) { _onMessages(value); },
        ListenOptions{.fireImmediately = true});
    _buildPinnedBar();
}

DealTimeline::~DealTimeline() = default;

ZuvaErrorState* DealTimeline::errorState() const {
    return _errorState;
}

std::optional<QString> DealTimeline::_currentUserId() const {
    return _userId;
}

QStringList DealTimeline::groupLeadIds() const {
    QStringList leads;
    const auto messages = _room.container().read(pactoraMessagesProvider(_room.dealId()));
    const PactoraMessage* last = nullptr;
    if (const auto* list = messages.valueOrNull()) {
        for (const PactoraMessage& m : *list) {
            if (!isShown(m)) continue;
            if (!last || !joinsRun(*last, m)) leads << m.id;
            last = &m;
        }
    }
    return leads;
}

QString DealTimeline::_readerName(const QString& userId) const {
    const PactoraGroup& deal = _room.deal();
    if (!userId.isEmpty() && userId == deal.buyerMongoId) return deal.buyerCallSign;
    if (!userId.isEmpty() && userId == deal.sellerMongoId) return deal.sellerCallSign;
    return QStringLiteral("Admin");
}

void DealTimeline::_showState(Shown shown) {
    _shown = shown;
    _loader->setVisible(shown == Shown::loading);
    if (_errorArea) _errorArea->setVisible(shown == Shown::error);
    _emptyState->setVisible(shown == Shown::empty);
    _list->setVisible(shown == Shown::list);
}

void DealTimeline::_onMessages(const AsyncValue<std::vector<PactoraMessage>>& value) {
    if (!value.hasValue()) {
        if (!value.hasError()) return _showState(Shown::loading);
        if (_errorArea) _errorArea->deleteLater();
        // Centred in a scrolling area of its own, as the list would be.
        _errorArea = newZuvaScrollArea(nullptr, Qt::ScrollBarAsNeeded);
        _errorArea->setObjectName(QStringLiteral("chat_timeline_error"));
        // Placed first: the panel reads its words from the view's language.
        _room.place(DealRoomContext::Place::messageArea)->layout()->addWidget(_errorArea);
        _errorState = ZuvaErrorState::from(value.error(), [this] {
            _room.container().invalidate(pactoraMessagesProvider(_room.dealId()));
        });
        _errorArea->setWidget(_errorState);
        return _showState(Shown::error);
    }

    const std::vector<PactoraMessage>& list = value.value();
    if (std::none_of(list.rbegin(), list.rend(), isShown)) {
        if (_model->rowCount() > 0) _model->apply({});
        _emptyState->setDeal(_room.deal(), _room.role());
        _showState(Shown::empty);
    } else {
        _showState(Shown::list);
        if (_model->rowCount() == 0)
            _fillRows(list, {}, st::timelinePage);
        else
            _updateRows(list);
    }
    _buildPinnedBar(&list);
}

void DealTimeline::_fillRows(const std::vector<PactoraMessage>& list, const QString& firstId,
                             int moreRuns) {
    const std::optional<Tail> tail = tailOf(list, firstId, moreRuns);
    if (!tail) return;
    _hasOlder = tail->hasOlder;
    const QList<GroupedMessage> runs = runsOf(tail->messages.begin(), tail->messages.end());
    ++_groupingCount;
    const RowContext context = _rowContext(idsOf(tail->messages));
    std::vector<TimelineRow> rows;
    rows.reserve(std::size_t(runs.size()));
    for (qsizetype i = 0; i < runs.size(); ++i)
        rows.push_back(_row(runs[i], context, i + 1 == runs.size()));
    _applyRows([&] { _model->apply(std::move(rows)); });
}

void DealTimeline::_updateRows(const std::vector<PactoraMessage>& list) {
    if (_applying) return;
    // The rows' messages, oldest first, and where each row's run starts among them.
    const std::vector<TimelineRow>& rows = _model->rows();
    std::vector<const PactoraMessage*> old;
    std::vector<int> starts;
    starts.reserve(rows.size());
    for (const TimelineRow& row : rows) {
        starts.push_back(int(old.size()));
        for (const PactoraMessage& m : row.run.messages) old.push_back(&m);
    }
    // The same messages in the new list, from the rows' first one on.
    const std::optional<Tail> tail = tailOf(list, old.front()->id, 0);
    if (!tail) {
        // The rows' first message went: as many runs again, from the newest.
        _fillRows(list, {}, int(rows.size()));
        return;
    }
    _hasOlder = tail->hasOlder;
    const std::vector<const PactoraMessage*>& now = tail->messages;
    const int m = int(old.size());
    const int n = int(now.size());
    int same = 0;
    while (same < m && same < n && *old[std::size_t(same)] == *now[std::size_t(same)]) ++same;
    int sameEnd = 0;
    while (sameEnd < m - same && sameEnd < n - same &&
           *old[std::size_t(m - 1 - sameEnd)] == *now[std::size_t(n - 1 - sameEnd)])
        ++sameEnd;
    if (same == m && same == n) return;

    // A read mark on a message that came or went moves the marks of others.
    for (const auto& [user, receipt] : _receipts) {
        const auto marks = [&](const std::vector<const PactoraMessage*>& messages, int end) {
            for (int i = same; i < end; ++i)
                if (messages[std::size_t(i)]->id == receipt.lastReadMessageId) return true;
            return false;
        };
        if (marks(old, m - sameEnd) || marks(now, n - sameEnd))
            return _fillRows(list, now.front()->id, 0);
    }

    // Runs are decided pair by pair: the rows from the one before the change
    // to the one after it are grouped again, the others stay as they are.
    const auto rowHolding = [&](int message) {
        return int(std::upper_bound(starts.begin(), starts.end(), message) - starts.begin()) - 1;
    };
    int first = rowHolding(std::max(same - 1, 0));
    const int last = rowHolding(std::min(m - sameEnd, m - 1));
    const bool newest = last + 1 == int(rows.size());
    const int oldEnd = newest ? m : starts[std::size_t(last + 1)];
    // When the newest run went, the one before it becomes the newest.
    if (newest && first > 0 && starts[std::size_t(first)] == oldEnd + (n - m)) --first;
    const int from = starts[std::size_t(first)];
    const int to = oldEnd + (n - m);
    const QList<GroupedMessage> runs = runsOf(now.begin() + from, now.begin() + to);
    ++_groupingCount;
    const RowContext context = _rowContext(idsOf(now));
    std::vector<TimelineRow> next;
    next.reserve(std::size_t(runs.size()));
    for (qsizetype i = 0; i < runs.size(); ++i)
        next.push_back(_row(runs[i], context, newest && i + 1 == runs.size()));
    _applyRows([&] { _model->replace(first, last - first + 1, std::move(next)); });
}

void DealTimeline::_onReceipts(const AsyncValue<ReadReceipts>& value) {
    // Loading or failed receipts count as none.
    _receipts = value.hasValue() ? value.value() : ReadReceipts();
    _rebuildRows();
}

DealTimeline::RowContext DealTimeline::_rowContext(QStringList listedIds) const {
    RowContext context{_currentUserId(), _room.role(), nullptr, std::move(listedIds)};
    try {
        context.realtime = _room.container().read(pactoraRealtimeServiceProvider);
    } catch (const std::exception&) {
        // No read marks without the document store.
    }
    return context;
}

TimelineRow DealTimeline::_row(const GroupedMessage& run, const RowContext& context,
                               bool newest) const {
    TimelineRow row;
    row.run = run;
    row.role = context.role;
    row.paID = _room.dealId();
    row.productTitle = _room.deal().productTitle;
    row.currentUserId = context.userId;
    const PactoraMessage& m = row.run.primaryMessage;
    row.isJoin = m.type == QLatin1String("join");
    if (!row.isJoin) {
        const DealRoomContext::MessageOperations& ops = _room.messageOperations();
        const bool own = context.userId && m.senderId == *context.userId;
        row.onUserSide = (context.role && m.senderType == *context.role) || own;
        if (own && context.realtime) {
            for (const ReadReceipt& receipt :
                 context.realtime->readersOf(m.id, context.listedIds, _receipts, m.senderId))
                row.seenByNames << _readerName(receipt.userId.value_or(QString()));
            row.status = context.realtime->getMessageStatus(m.id, context.listedIds, _receipts,
                                                            m.senderId, m.syncedToWhatsApp);
        }
        row.isLatestOwn = own && newest;
        row.isSelectionMode = _room.inSelectionMode();
        row.isSelected = _room.selectedIds().contains(m.id);
        const bool refused =
            _room.selectionPurpose() == DealRoomContext::SelectionPurpose::deletion &&
            ops.canDelete && !ops.canDelete(m);
        row.selectable = bool(ops.toggleMessageSelection) && !refused;
        row.isPinned = _room.deal().pinnedMessageIds.contains(m.id);
        row.offers = {bool(ops.startReplyingTo), bool(ops.reactToMessage),
                      bool(ops.retryFailedMessage), row.selectable};
    }
    row.stamp();
    return row;
}

// Every row again from its run, for what rows show beside their messages
// (read marks, the selection, pins, the user).
void DealTimeline::_rebuildRows() {
    if (_shown != Shown::list || _applying || _model->rowCount() == 0) return;
    const std::vector<TimelineRow>& current = _model->rows();
    QStringList ids;
    for (const TimelineRow& row : current)
        for (const PactoraMessage& m : row.run.messages) ids << m.id;
    const RowContext context = _rowContext(std::move(ids));
    std::vector<TimelineRow> rows;
    rows.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i)
        rows.push_back(_row(current[i].run, context, i + 1 == current.size()));
    _applyRows([&] { _model->apply(std::move(rows)); });
}

void DealTimeline::_applyRows(const std::function<void()>& change) {
    const bool positioned = _positioned;
    const bool wasAtBottom = !positioned || _list->follows();
    QString anchorId;
    int anchorTop = 0;
    if (!wasAtBottom) {
        const QModelIndex top = _list->indexAt(QPoint(_list->viewport()->width() / 2, 0));
        if (const TimelineRow* row = _model->rowAt(top)) {
            anchorId = row->id();
            anchorTop = _list->visualRect(top).top();
        }
    }
    _applying = true;
    change();
    _list->executeDelayedItemsLayout();
    // Laying the rows out may have placed the list on the way (a resize).
    if (!positioned) {
        if (!_positioned) _position();
    } else if (wasAtBottom) {
        _list->scrollToBottom();
    } else if (!anchorId.isEmpty()) {
        // What the user reads stays where it was, whatever changed above it.
        const int at = _model->rowOf(anchorId);
        if (at >= 0) {
            QScrollBar* bar = _list->verticalScrollBar();
            bar->setValue(bar->value() + _list->visualRect(_model->index(at)).top() - anchorTop);
        }
    }
    _applying = false;
    _countNewBelow();
    _keepAnchor();
}

void DealTimeline::_countNewBelow() {
    const std::vector<TimelineRow>& rows = _model->rows();
    if (rows.empty()) return _setNewBelow(0);
    const PactoraMessage& newest = rows.back().run.messages.last();
    // A list placed where the user left it, away from the bottom, has had
    // what it holds in view.
    if (_list->follows() || !_positioned || _seen.id.isEmpty()) {
        _seen = {newest.id, newest.timestamp};
        return _setNewBelow(0);
    }
    const std::optional<QString> user = _currentUserId();
    int count = 0;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const QList<PactoraMessage>& run = row->run.messages;
        for (auto m = run.crbegin(); m != run.crend(); ++m) {
            if (m->id == _seen.id || m->timestamp <= _seen.at) return _setNewBelow(count);
            if (m->type != QLatin1String("join") && (!user || m->senderId != *user)) ++count;
        }
    }
    _setNewBelow(count);
}

void DealTimeline::_setNewBelow(int count) {
    if (count == _newBelow) return;
    _newBelow = count;
    emit newBelowChanged();
}

void DealTimeline::_position() {
    if (!_list->isVisible() || _list->viewport()->height() <= 0 || _model->rowCount() == 0) return;
    _positioned = true;
    _applying = true;
    const std::optional<DealChatScrollAnchor> anchor =
        _room.container().read(dealChatStateProvider(_room.dealId())).scrollAnchor;
    bool found = false;
    if (anchor) {
        _applying = false;
        found = _ensureLoaded(anchor->messageId);
        _applying = true;
    }
    if (found) {
        const int at = _model->rowOf(anchor->messageId);
        QScrollBar* bar = _list->verticalScrollBar();
        const QRect rect = _list->visualRect(_model->index(at));
        const int bottom = rect.bottom() + 1 + bar->value();
        bar->setValue(bottom + anchor->offset - _list->viewport()->height());
    } else {
        _list->scrollToBottom();
    }
    _applying = false;
}

void DealTimeline::_keepAnchor() {
    // A hidden list (a page going away) keeps the place it had.
    if (_applying || !_positioned || _shown != Shown::list || !_list->isVisible()) return;
    QScrollBar* bar = _list->verticalScrollBar();
    std::optional<DealChatScrollAnchor> anchor;
    if (!_list->isAtBottom()) {
        const int height = _list->viewport()->height();
        const QModelIndex bottom =
            _list->indexAt(QPoint(_list->viewport()->width() / 2, height - 1));
        if (const TimelineRow* row = _model->rowAt(bottom))
            anchor =
                DealChatScrollAnchor{row->id(), height - (_list->visualRect(bottom).bottom() + 1)};
    }
    auto& kept = _room.container().notifier(dealChatStateProvider(_room.dealId()));
    if (kept.state().scrollAnchor != anchor) kept.setScrollAnchor(anchor);
    // Older runs come in before the user reaches the top.
    if (_hasOlder && bar->value() < _list->viewport()->height())
        QTimer::singleShot(0, this, [this] { _loadOlder(); });
}

void DealTimeline::_loadOlder() {
    if (!_hasOlder || _shown != Shown::list || _model->rowCount() == 0) return;
    if (_list->verticalScrollBar()->value() >= _list->viewport()->height()) return;
    const auto messages = _room.container().read(pactoraMessagesProvider(_room.dealId()));
    if (const auto* list = messages.valueOrNull())
        _fillRows(*list, _model->rows().front().id(), st::timelinePage);
}

// Whether the run led by the message is in the rows, after loading the runs
// down to it when it is older.
bool DealTimeline::_ensureLoaded(const QString& leadId) {
    if (_model->rowOf(leadId) >= 0) return true;
    const QStringList leads = groupLeadIds();
    const qsizetype run = leads.indexOf(leadId);
    if (run < 0) return false;
    const auto messages = _room.container().read(pactoraMessagesProvider(_room.dealId()));
    const auto* list = messages.valueOrNull();
    if (!list) return false;
    _fillRows(*list, {}, std::max(int(leads.size() - run), _model->rowCount()));
    return _model->rowOf(leadId) >= 0;
}

void DealTimeline::_buildPinnedBar(const std::vector<PactoraMessage>* messages) {
    const QStringList& pins = _room.deal().pinnedMessageIds;
    if (pins.isEmpty()) {
        _pin = {};
        return _pinnedBar->setPin(0, 0, std::nullopt);
    }
    const int k = std::clamp(_pinIndex, 0, int(pins.size()) - 1);
    // Looked up again in each new list; otherwise only when another pin is shown.
    if (messages || _pin.id != pins[k]) {
        AsyncValue<std::vector<PactoraMessage>> read;
        if (!messages) {
            read = _room.container().read(pactoraMessagesProvider(_room.dealId()));
            messages = read.valueOrNull();
        }
        _pin.id = pins[k];
        _pin.message.reset();
        if (messages) {
            const std::vector<PactoraMessage>& list = *messages;
            if (_pin.at >= list.size() || list[_pin.at].id != _pin.id) {
                const auto it =
                    std::find_if(list.rbegin(), list.rend(),
                                 [&](const PactoraMessage& m) { return m.id == _pin.id; });
                _pin.at = it == list.rend() ? list.size() : std::size_t(list.rend() - it - 1);
            }
            if (_pin.at < list.size()) _pin.message = list[_pin.at];
        }
    }
    _pinnedBar->setPin(k, int(pins.size()), _pin.message);
}

void DealTimeline::_cyclePinnedBar() {
    const QStringList pins = _room.deal().pinnedMessageIds;
    if (pins.isEmpty()) return;
    const int k = std::clamp(_pinIndex, 0, int(pins.size()) - 1);
    _scrollToMessage(pins[k]);
    _pinIndex = (k + 1) % int(pins.size());
    _buildPinnedBar();
}

void DealTimeline::_scrollToMessage(const QString& messageId) {
    if (_shown != Shown::list || !_ensureLoaded(messageId)) {
        if (OverlayHost* host = OverlayHost::of(_room.view()))
            (void)host->showSnackBar({.message = QStringLiteral("Scroll up to load this message"),
                                      .duration = st::scrollHintDuration});
        return;
    }
    const QModelIndex index = _model->index(_model->rowOf(messageId));
    _list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    _highlightedId = messageId;
    _delegate->setHighlighted(messageId);
    _highlight->jumpTo(1);
    _highlight->animateTo(0);
}

// The clicked picture's cell on the screen, for the viewer to grow out of.
QRectF DealTimeline::_pictureRect(const QModelIndex& index, const BubbleAction& action) const {
    if (action.kind != BubbleAction::Kind::openMedia) return {};
    QPointF origin;
    const auto layout = _list->layoutAt(index, &origin);
    if (!layout) return {};
    for (const BubbleHit* hit : layout->hitsOf(BubbleHit::Kind::media)) {
        if (hit->value != action.value) continue;
        const QRectF cell = hit->rect.translated(origin);
        return {_list->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    return {};
}

void DealTimeline::_raise(const QModelIndex& index, const BubbleAction& action) {
    const TimelineRow* row = _model->rowAt(index);
    if (!row || row->isJoin) return;
    const PactoraMessage message = row->message();
    const DealRoomContext::MessageOperations& ops = _room.messageOperations();
    BubbleCallbacks callbacks;
    callbacks.onEdit = ops.startEditingMessage;
    callbacks.onReply = ops.startReplyingTo;
    callbacks.onForward = ops.enterSelectionModeForForward;
    callbacks.onDelete = ops.enterSelectionModeForDelete;
    callbacks.onReact = ops.reactToMessage;
    callbacks.onTogglePin = ops.togglePin;
    callbacks.onRetry = ops.retryFailedMessage;
    callbacks.onShowActions = ops.showMessageActions;
    callbacks.onOpenMedia = [this, urls = row->groupedMediaUrls().value_or(message.mediaUrls),
                             paID = row->paID, title = row->productTitle,
                             from = _pictureRect(index, action)](const PactoraMessage& m, int at) {
        openMessageMedia(_list, _room.container(), m, urls, at, paID, title, {}, from);
    };
    if (row->selectable && ops.toggleMessageSelection)
        callbacks.onSelectToggle = [toggle = ops.toggleMessageSelection, id = message.id] {
            toggle(id);
        };
    raiseBubbleAction(action, message, callbacks, *_launcher, _list);
}

void DealTimeline::_sendOpener(const QString& text) {
    // A draft in the composer stays: the opener's text goes on its own.
    if (_room.hasText()) return _room.operations().sendText(text);
    _room.messageController()->setText(text);
    _room.operations().sendComposer();
}

void DealTimeline::_invite(const QString& name) {
    const AppConfig& config = AppConfig::instance();
    const QString text = ChatEmptyState::whatsappInviteMessage(
        name, _room.deal(), config.publicWebUrl, config.appStorePageUrl);
    const platform::LaunchResult result =
        _launcher->launchUrl(QUrl(ChatEmptyState::whatsAppShareUrl(text)));
    if (result.outcome != platform::LaunchResult::Outcome::launched)
        _room.showError(QStringLiteral("Could not open WhatsApp"));
}

}  // namespace vornex

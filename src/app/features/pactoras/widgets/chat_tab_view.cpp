#include "features/pactoras/widgets/chat_tab_view.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/utils/app_exception.h"
#include "core/utils/deal_id.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/widgets/chat/deal_chat_attachments.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/deal_message_actions.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/room/deal_foot_controls.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/state/provider_container.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// A child laid out centred in its row, at most the column's width. The row
// is as tall as its child asks, never less: when the column runs short, the
// message area above gives up its room, not the step card or the composer.
class CenteredRow final : public QWidget {
public:
    explicit CenteredRow(QWidget* child) : _child(child) {
        child->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, child->sizePolicy().verticalPolicy());
        policy.setHeightForWidth(child->hasHeightForWidth());
        setSizePolicy(policy);
        child->installEventFilter(this);
        setVisible(!child->isHidden());
    }

    QSize sizeHint() const override { return _child->sizeHint(); }
    QSize minimumSizeHint() const override { return {0, _child->sizeHint().height()}; }
    bool hasHeightForWidth() const override { return _child->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return _child->heightForWidth(std::min(width, st::chatColumnMaxWidth));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _child) {
            switch (event->type()) {
                case QEvent::LayoutRequest:
                    updateGeometry();
                    break;
                case QEvent::ShowToParent:
                    show();
                    break;
                case QEvent::HideToParent:
                    hide();
                    break;
                default:
                    break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent*) override {
        const int width = std::min(this->width(), st::chatColumnMaxWidth);
        _child->setGeometry((this->width() - width) / 2, 0, width, height());
    }
    // On a real window a row moved by the foot growing (the reply chips
    // showing, the typing line) stayed drawn at its old place as well as its
    // new one; drawing the column again after a move clears it.
    void moveEvent(QMoveEvent*) override {
        if (QWidget* column = parentWidget()) column->update();
    }

private:
    QWidget* _child;
};

// The small round button over the message area that brings back the newest
// message, with the count of those that came below the view.
class JumpToNewestButton final : public ZuvaInkWell {
public:
    explicit JumpToNewestButton(QWidget* parent) : ZuvaInkWell(parent) {
        setObjectName(QStringLiteral("chat_jump_to_newest"));
        QMargins overflow = floatingButtonOverflow();
        overflow.setTop(std::max(overflow.top(), st::jumpCountRise));
        overflow.setRight(std::max(overflow.right(), st::jumpCountRoom));
        setLayoutOverflow(this, overflow);
        resize(QSize(st::jumpButtonDiameter, st::jumpButtonDiameter).grownBy(layoutOverflow(this)));
        hide();
    }

    int count() const { return _count; }
    void setCount(int count) {
        if (count == _count) return;
        _count = count;
        setAccessibleDescription(zuvaBadgeText(count));
        update();
    }

    void place() {
        const QWidget* over = parentWidget();
        const QMargins overflow = layoutOverflow(this);
        move(over->width() - st::jumpButtonGap - st::jumpButtonDiameter - overflow.left(),
             over->height() - st::jumpButtonGap - st::jumpButtonDiameter - overflow.top());
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF box = boxRect();
        paintFloatingButton(p, box, ZuvaIcons::caretDown, st::jumpButtonIconSize, *this);
        paintZuvaBadge(p, box.right() - st::jumpCountInset, box.top() - st::jumpCountRise, _count,
                       zuva(this));
    }

private:
    int _count = 0;
};

// The timeline's box with the jump button floating over it.
class MessageArea final : public QWidget {
public:
    MessageArea(QWidget* timelineBox, JumpToNewestButton*& button) {
        setObjectName(QStringLiteral("chat_message_area"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins({});
        // The area takes what the foot leaves, down to nothing: its list's
        // own minimum must not push the foot's rows out of their height.
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->addWidget(timelineBox);
        _button = button = new JumpToNewestButton(this);
    }

    QSize sizeHint() const override { return {QWidget::sizeHint().width(), 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { _button->place(); }
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        if (event->added() && _button) _button->raise();
    }

private:
    JumpToNewestButton* _button = nullptr;
};

// The newest message the other members can see: an optimistic row ("sending",
// "uploading", "failed") has an id nobody else knows.
const PactoraMessage* newestSent(const std::vector<PactoraMessage>& messages) {
    const auto found =
        std::find_if(messages.rbegin(), messages.rend(),
                     [](const PactoraMessage& m) { return m.status == QLatin1String("sent"); });
    return found == messages.rend() ? nullptr : &*found;
}

// The messages the timeline shows: all but "system" ones.
qsizetype displayedCount(const std::vector<PactoraMessage>& messages) {
    return std::count_if(messages.begin(), messages.end(),
                         [](const PactoraMessage& m) { return m.type != QLatin1String("system"); });
}

// Detached: the join is recorded whether or not the view is still there.
QCoro::Task<> recordJoin(firebase::FirebaseAuth& auth, VornApiService* api, qint64 number) {
    if (!auth.currentUser()) co_return;
    const QString token = co_await auth.getIdToken(false);
    if (token.isEmpty()) co_return;
    co_await api->recordPactoraJoin(token, number);
}

}  // namespace

ChatTabView::ChatTabView(ProviderContainer& container, const PactoraGroup& deal,
                         const std::optional<QString>& role, bool userTurn,
                         const QString& whoseTurnLabel, const DealControls& controls,
                         QWidget* parent)
    : QWidget(parent),
      _container(container),
      _context(container, *this, {deal, role, userTurn, whoseTurnLabel, controls}),
      _scrollAnimation(new QVariantAnimation(this)),
      _typingDebounce(container.clock(), st::typingDebounce),
      _readDebounce(container.clock(), st::readMarkDebounce) {
    setObjectName(QStringLiteral("ChatTabView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(_context.place(Place::pinnedBar));
    JumpToNewestButton* jump = nullptr;
    _messageArea = new MessageArea(_context.place(Place::messageArea), jump);
    _jumpButton = jump;
    jump->setOnTap([this] { scrollToBottom(); });
    column->addWidget(_messageArea, 1);
    for (int i = int(Place::uploadProgress); i < placeCount; ++i)
        column->addWidget(centeredRow(_context.place(Place(i))));

    _scrollAnimation->setDuration(int(st::scrollToBottomDuration.count()));
    _scrollAnimation->setEasingCurve(ZuvaCurves::easeOut());
    connect(_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (_timeline) _timeline->verticalScrollBar()->setValue(v.toInt());
    });

    // The draft this deal's chat had, before anything listens to the controller.
    TextEditingController* controller = _context.messageController();
    const auto kept = dealChatStateProvider(_context.dealId());
    _keptState = _container.watch(kept, [](const DealChatState&) {});
    const DealChatState state = _container.read(kept);
    controller->setValue(state.composerText, state.composerSelection);
    _context.setHasText(!state.composerText.trimmed().isEmpty());
    connect(controller, &TextEditingController::changed, this, [this, controller] {
        _container.notifier(dealChatStateProvider(_context.dealId()))
            .setComposer(controller->text(), controller->selection());
        _onTextChanged();
    });

    // The list there is counted at once, without a copy of it.
    _messages = _container.listen(
        pactoraMessagesProvider(_context.dealId()),
        [this](const AsyncValue<std::vector<PactoraMessage>>* previous,
               const AsyncValue<std::vector<PactoraMessage>>& v) {
            if (!v.hasValue()) return;
            const qsizetype count = displayedCount(v.value());
            if (previous)
                _onMessages(count);
            else
                _lastMessageCount = count;
        },
        ListenOptions{.fireImmediately = true});

    DealRoomContext::ChatOperations& ops = _context.operations();
    ops.scrollToBottom = [this] { scrollToBottom(); };
    ops.stopTyping = [this] { stopTyping(); };
    _dealTimeline = new DealTimeline(_context, platform::UrlLauncher::system());
    connect(_dealTimeline, &DealTimeline::newBelowChanged, this, [this] { _onScroll(); });
    setTimeline(_dealTimeline->list());
    _composer = new DealChatComposer(_context);
    setComposerInput(_composer->input()->editor());
    _dealTimeline->list()->setTypingTarget(_composer->input()->editor());
    _attachments = new DealChatAttachments(_context, _composer->attachmentPlace());
    _stepHandlers = new DealStepHandlers(_context);
    _messageActions = new DealMessageActions(_context, *_dealTimeline);
    _footControls = new DealFootControls(_context, _stepHandlers->stepBar());
}

ChatTabView::~ChatTabView() {
    _typingDebounce.cancel();
    _readDebounce.cancel();
    _stopTypingIndicatorSafe();
}

void ChatTabView::setDeal(const PactoraGroup& deal, const std::optional<QString>& role,
                          bool userTurn, const QString& whoseTurnLabel,
                          const DealControls& controls) {
    _context.setDeal({deal, role, userTurn, whoseTurnLabel, controls});
}

void ChatTabView::setComposerInput(QWidget* input) {
    if (_composerInput) _composerInput->removeEventFilter(this);
    _composerInput = input;
    if (input) input->installEventFilter(this);
}

void ChatTabView::setTimeline(QAbstractScrollArea* timeline) {
    if (_timeline == timeline) return;
    _scrollAnimation->stop();
    if (_timeline) _timeline->verticalScrollBar()->disconnect(this);
    _timeline = timeline;
    if (timeline) {
        QScrollBar* bar = timeline->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] { _onScroll(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
            // The newest message moved while the list goes to it: it goes
            // where the message is now.
            if (_scrollAnimation->state() == QAbstractAnimation::Running)
                _scrollAnimation->setEndValue(maximum);
            _onScroll();
        });
    }
    _onScroll();
}

void ChatTabView::scrollToBottom() {
    if (!_timeline) return;
    const QScrollBar* bar = _timeline->verticalScrollBar();
    if (bar->maximum() <= bar->minimum()) return;
    _scrollAnimation->stop();
    _scrollAnimation->setStartValue(bar->value());
    _scrollAnimation->setEndValue(bar->maximum());
    _scrollAnimation->start();
}

void ChatTabView::setUrlLauncher(platform::UrlLauncher& launcher) {
    _dealTimeline->setLauncher(launcher);
}

void ChatTabView::stopTyping() {
    _typingDebounce.cancel();
    _stopTypingIndicator();
}

QWidget* ChatTabView::centeredRow(QWidget* child) {
    return new CenteredRow(child);
}

bool ChatTabView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _composerInput && event->type() == QEvent::FocusOut) stopTyping();
    return QWidget::eventFilter(watched, event);
}

void ChatTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_shown) return _onScroll();
    _shown = true;
    _onScroll();
    // Kept for the stop at the end, when the providers may be gone.
    _realtime = _realtimeService();
    _currentUserId = _container.read(currentUserIdProvider);
    _markMessagesAsRead();
    _recordJoin();
}

void ChatTabView::_onTextChanged() {
    const QString text = _context.messageController()->text();
    const bool hasText = !text.trimmed().isEmpty();
    _context.setHasText(hasText);
    if (hasText && _context.showsQuickReplies()) _context.setShowQuickReplies(false);
    _typingDebounce.cancel();
    if (hasText)
        _typingDebounce.call([this] { _startTypingIndicator(); });
    else
        _stopTypingIndicator();
}

void ChatTabView::_onScroll() {
    bool wanted = false;
    int newBelow = 0;
    // A timeline not on screen yet has no place the user left it at.
    if (_timeline && _shown && _timeline->isVisible()) {
        const QScrollBar* bar = _timeline->verticalScrollBar();
        if (_dealTimeline && _timeline == _dealTimeline->list())
            newBelow = _dealTimeline->newBelow();
        // A message that came below the view is never left without a way to it.
        wanted = bar->maximum() - bar->value() > st::jumpButtonThreshold || newBelow > 0;
    }
    auto* button = static_cast<JumpToNewestButton*>(_jumpButton);
    button->setCount(newBelow);
    if (wanted == _showScrollToBottom) return;
    _showScrollToBottom = wanted;
    button->setVisible(wanted);
    if (wanted) button->place();
}

int ChatTabView::jumpCount() const {
    return static_cast<const JumpToNewestButton*>(_jumpButton)->count();
}

std::shared_ptr<PactoraRealtimeService> ChatTabView::_realtimeService() const {
    // The typing and read marks are extras: without the document store the
    // chat goes on without them.
    try {
        return _container.read(pactoraRealtimeServiceProvider);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Deal chat without its realtime service: ") +
                         QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void ChatTabView::_startTypingIndicator() {
    if (const auto service = _realtimeService())
        service->onTypingStarted(_container.read(currentUserCallSignProvider), _context.dealId(),
                                 _container.read(currentUserIdProvider));
}

void ChatTabView::_stopTypingIndicator() {
    if (const auto service = _realtimeService())
        service->onTypingStopped(_context.dealId(), _container.read(currentUserIdProvider));
}

void ChatTabView::_stopTypingIndicatorSafe() {
    if (!_realtime || !_currentUserId) return;
    _realtime->onTypingStopped(_context.dealId(), _currentUserId);
}

void ChatTabView::_onMessages(qsizetype count) {
    if (count == _lastMessageCount) return;
    _lastMessageCount = count;
    if (_shown) _markMessagesAsRead();
}

void ChatTabView::_markMessagesAsRead() {
    _readDebounce.call([this] { _markNewestRead(); });
}

void ChatTabView::_markNewestRead() {
    // Looked up where the list is held: a copy of it would cost the whole chat.
    std::optional<QString> newestId;
    {
        const Subscription look = _container.listen(
            pactoraMessagesProvider(_context.dealId()),
            [&newestId](const AsyncValue<std::vector<PactoraMessage>>*,
                        const AsyncValue<std::vector<PactoraMessage>>& v) {
                if (!v.hasValue()) return;
                if (const PactoraMessage* newest = newestSent(v.value())) newestId = newest->id;
            },
            ListenOptions{.fireImmediately = true});
    }
    if (!newestId || newestId == _lastReadMarkedId) return;
    _lastReadMarkedId = newestId;
    const auto service = _realtimeService();
    if (!service) return;
    FutureExtensions::logIgnored(service->markMessageAsRead(*newestId, _context.dealId(),
                                                            _container.read(currentUserIdProvider)),
                                 QStringLiteral("markMessageAsRead"), logger());
}

void ChatTabView::_recordJoin() {
    if (_joinRecorded) return;
    _joinRecorded = true;
    if (!isDealIdText(_context.dealId())) return;
    bool parsed = false;
    const qint64 number = _context.dealId().toLongLong(&parsed);
    if (!parsed) return;
    try {
        firebase::FirebaseAuth& auth = _container.notifier(authProvider).userRepository().auth();
        VornApiService* api = _container.read(vornApiServiceProvider);
        FutureExtensions::logIgnored(recordJoin(auth, api, number),
                                     QStringLiteral("recordPactoraJoin"), logger());
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Deal chat join not recorded: ") +
                         QString::fromUtf8(e.what()));
    }
}

}  // namespace vornex

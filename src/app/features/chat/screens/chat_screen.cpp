/*
 * Shows one chat as a login page or as a timeline with bars and an input under it. Messages live
 * in a provider shared with other chat screens, so the code first checks that it holds this chat's
 * messages. A change of messages or login runs _refresh(), which picks the page and then has
 * _applyMessages() bring the list's rows up to date without moving what the reader sees. Sending,
 * editing and deleting go to the provider and come back the same way. _atBottom ties the scrolling
 * together: while it is set, growth of the list is followed.
 */
#include "features/chat/screens/chat_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "core/navigation/navigator.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_styles.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/providers/chat_wallpaper.h"
#include "features/chat/providers/message_provider.h"
#include "features/chat/providers/other_user_provider.h"
#include "features/chat/widgets/chat_app_bar.h"
#include "features/chat/widgets/chat_timeline.h"
#include "features/chat/widgets/message_input.h"
#include "features/chat/widgets/reply_quotes.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace cs = chat_style;

namespace {

// The empty timeline: a sparkle badge over two lines.
class EmptyPanel final : public QWidget {
public:
    EmptyPanel() {
        setObjectName(QStringLiteral("chatEmpty"));
        auto* column = new QVBoxLayout(this);
        column->setSpacing(cs::emptyGap);
        column->addStretch(1);
        auto* badge = new QWidget;
        badge->setFixedSize(int(cs::emptyBadgeSide), int(cs::emptyBadgeSide));
        column->addWidget(badge, 0, Qt::AlignHCenter);
        _badge = badge;
        auto* title = new ZuvaText(QStringLiteral("No messages yet"), [](const QWidget* w) {
            return zuvaText(w).title.withSize(cs::emptyTitleSize).withWeight(cs::emptyTitleWeight);
        });
        title->setObjectName(QStringLiteral("chatEmptyTitle"));
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        auto* text = new ZuvaText(
            QStringLiteral("Say hello to start the magic!"),
            [](const QWidget* w) { return zuvaText(w).body.withSize(cs::emptyTextSize); },
            &ZuvaTokens::inkMute);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        column->addStretch(1);
        // The badge is a plain widget whose look comes entirely from eventFilter() below.
        badge->installEventFilter(this);
    }

protected:
    // Paints the badge on its behalf and returns true, so its own paint handler does not run as
    // well. The colour is read at each paint and so follows the theme.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _badge && event->type() == QEvent::Paint) {
            QPainter painter(_badge);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = appTheme(this).colorScheme.primary.color();
            // Copied before the alpha is lowered: the disc is faint while the icon keeps the full
            // colour.
            const QColor ink = fill;
            fill.setAlphaF(cs::emptyBadgeOpacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawEllipse(_badge->rect());
            paintZuvaIcon(painter, QRectF(_badge->rect()), cs::sparkleIcon, cs::emptyBadgeIcon,
                          ink);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* _badge;
};

}  // namespace

ChatScreen::ChatScreen(ProviderContainer& container, QString chatId,
                       std::optional<QString> chatName, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _chatId(std::move(chatId)),
      _chatName(std::move(chatName)),
      _pages(new QStackedLayout(this)),
      _controller(new TextEditingController({}, this)),
      _scroll(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("ChatScreen"));
    KeyboardUtils::keepFocusOnPress(this);
    setProperty("chatId", _chatId);
    setProperty("title", _chatName.value_or(QString()));
    _wallpaper = chat_wallpaper::read(_container.read(appPreferencesProvider), _chatId);

    auto* login = new ZuvaText(QStringLiteral("Login required"), &ZuvaTextStyles::body);
    login->setObjectName(QStringLiteral("chatLoginRequired"));
    login->setAlignment(Qt::AlignCenter);
    auto* loginPage = new QWidget;
    auto* loginColumn = new QVBoxLayout(loginPage);
    loginColumn->addStretch(1);
    loginColumn->addWidget(login);
    loginColumn->addStretch(1);
    // Page 0 of _pages, with the chat as page 1; _refresh() selects them by these numbers.
    _pages->addWidget(loginPage);

    _chat = new QWidget;
    auto* column = new QVBoxLayout(_chat);
    column->setContentsMargins({});
    column->setSpacing(0);
    _timeline = new QStackedLayout;
    // In the column before its pages come: a page of a stack with no widget
    // yet would be shown as a window of its own.
    column->addLayout(_timeline, 1);
    _loader = new ZuvaDroneLoaderCentered(cs::screenLoaderSize);
    _loader->setObjectName(QStringLiteral("chatLoader"));
    _timeline->addWidget(_loader);
    _empty = new EmptyPanel;
    _timeline->addWidget(_empty);
    _list = new ChatTimelineView;
    _list->setClearance(cs::screenListTop, cs::screenListBottom);
    _model = new ChatTimelineModel(_list);
    _list->setModel(_model);
    _list->setItemDelegate(new ChatTimelineDelegate(_list, _model));
    _list->onOptions = [this](const QModelIndex& index) { _showOptions(index); };
    _list->onReadMore = [this](const QModelIndex& index) {
        // The row may be gone by the time the callback runs, hence the check before its message is
        // read.
        if (const TimelineItem* item = _model->itemAt(index.row()))
            showFullText(_list, item->bubble.message.content.value_or(QString()),
                         _senderName(item->bubble.message));
    };
    _timeline->addWidget(_list);
    // Sits between the timeline and the input and stays empty, without height, until _updateBars()
    // adds a reply or edit bar.
    _bars = new QVBoxLayout;
    _bars->setContentsMargins({});
    _bars->setSpacing(0);
    column->addLayout(_bars);
    // The input shares _controller with the screen, which is how _handleEdit() fills in text and
    // _sendMessage() empties it.
    _input = new MessageInput(
        _controller, [this](const QString& text, MessageType type) { _sendMessage(text, type); },
        [this](const QString& payload, MessageType type) { _sendMediaMessage(payload, type); },
        MessageInputServices::of(_container));
    column->addWidget(_input);
    _list->setTypingTarget(_input->input()->editor());
    _pages->addWidget(_chat);

    // The header lies over the body, which keeps room for it above the list.
    _header = new ChatAppBar(
        _container, _chatId, _chatName, [this](const QString& id) { scrollToMessage(id); }, _chat);
    _header->raise();
    // A child of the list outside any layout, so _loadMoreMessages() has to place it by hand.
    _loadMoreLoader = new ZuvaDroneLoader(cs::loadMoreLoaderSize, _list);
    _loadMoreLoader->setObjectName(QStringLiteral("chatLoadMoreLoader"));
    _loadMoreLoader->hide();

    _quotes = std::make_unique<ReplyQuotes>(
        [chats = _container.read(chatRepositoryProvider)](QString id) {
            return chats->getMessageById(std::move(id));
        },
        [this] {
            // Forgetting the context forces a full rebuild. The messages themselves have not
            // changed when a quote arrives, so comparing them would find nothing to do and the
            // quote would not appear.
            _builtWith.reset();
            _applyMessages();
        });

    QScrollBar* bar = _list->verticalScrollBar();
    // During an animation the bar passes through places short of the end; taking those as the
    // user's choice would clear _atBottom and stop the list from following new rows. With a
    // maximum of 800, a value of 800 counts as the bottom and 790 does not.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
        if (_scroll->state() != QAbstractAnimation::Running)
            _atBottom = bar->value() >= bar->maximum();
        _onScroll();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _keepAtBottom(); });
    // A new size can change row heights. The layout is forced first so that the bar's maximum is
    // current when _keepAtBottom() reads it.
    _list->onResized = [this] {
        if (!_atBottom || _shown != Shown::list) return;
        _list->executeDelayedItemsLayout();
        _keepAtBottom();
    };
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _list->verticalScrollBar()->setValue(value.toInt()); });
    // Settles _atBottom from the final place, since the handler above left it alone during the
    // run.
    connect(_scroll, &QVariantAnimation::finished, this,
            [this, bar] { _atBottom = bar->value() >= bar->maximum(); });

    auto* watch = new WidgetWatch(this, _container, [this] { _refresh(); });
    watch->watch(messageProvider).watch(authProvider);
    // Runs once everything it uses exists: both stacks, the header, the model and _quotes.
    _refresh();

    // The first load after the first frame; the screen may be shown again
    // later over another chat's messages, which it then replaces (below).
    QMetaObject::invokeMethod(
        this,
        [this] {
            FutureExtensions::logIgnored(_container.notifier(messageProvider).loadMessages(_chatId),
                                         QStringLiteral("loadMessages"), {});
        },
        Qt::QueuedConnection);
}

// Defined here, where ReplyQuotes is a complete type, as deleting the object behind _quotes
// requires.
ChatScreen::~ChatScreen() = default;

ZuvaErrorState* ChatScreen::errorState() const {
    return _errorState;
}

std::optional<QString> ChatScreen::_userId() const {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) return std::nullopt;
    return auth.user->id;
}

// Uses the display name, or the call sign if that is empty. A sender who is neither the user nor
// the loaded other member gives an empty string.
QString ChatScreen::_senderName(const MessageModel& message) const {
    // As the header names the other member, and the user alike.
    const auto nameOf = [](const UserModel& user) {
        return user.displayName.isEmpty() ? user.callSign : user.displayName;
    };
    const AuthState auth = _container.read(authProvider);
    if (auth.user && message.senderId == auth.user->id) return nameOf(*auth.user);
    const AsyncValue<std::optional<UserModel>> other = _container.read(otherUserProvider(_chatId));
    if (other.hasValue() && other.value() && other.value()->id == message.senderId)
        return nameOf(*other.value());
    return {};
}

// The provider keeps the messages of one chat at a time. Code that reads them has to ask this
// first, or it could show another chat's messages here.
bool ChatScreen::_holdsOwnChat() const {
    return _container.notifier(messageProvider).currentChatId() == _chatId;
}

QColor ChatScreen::baseColour() const {
    if (_wallpaper) return *_wallpaper;
    return appTheme(this).colorScheme.surfaceContainerLowest.color();
}

// Messages already present win over both loading and an error: with 20 messages and a failed
// reload the list stays up. Without messages the order is loader, error, then the empty panel.
// _shown has to be set before _applyMessages(), which uses it to decide whether there is a scroll
// place to keep.
void ChatScreen::_refresh() {
    if (!_userId()) {
        _shown = Shown::loginRequired;
        _pages->setCurrentIndex(0);
        return;
    }
    _pages->setCurrentIndex(1);
    const MessageState& state = _container.notifier(messageProvider).state();
    // Until its own chat is loaded the screen shows its loader, never the
    // messages of a chat opened above it.
    const bool own = _holdsOwnChat();
    const bool any = own && !state.messages.empty();
    if (!any && (state.isLoading || !own)) {
        _shown = Shown::loading;
        _timeline->setCurrentWidget(_loader);
    } else if (!any && state.error) {
        _shown = Shown::error;
        // Replaced on each refresh that still has an error. Deletion is deferred because the
        // refresh may have been started by this widget's own retry button.
        if (_errorState) _errorState->deleteLater();
        _errorState = ZuvaErrorState::from(*state.error, [this] {
            FutureExtensions::logIgnored(_container.notifier(messageProvider).loadMessages(_chatId),
                                         QStringLiteral("loadMessages"), {});
        });
        _errorState->setObjectName(QStringLiteral("chatError"));
        _timeline->addWidget(_errorState);
        _timeline->setCurrentWidget(_errorState);
    } else if (!any) {
        _shown = Shown::empty;
        _timeline->setCurrentWidget(_empty);
    } else {
        _shown = Shown::list;
        _timeline->setCurrentWidget(_list);
    }
    // The stack raises the page it shows, which would then cover the header.
    _header->raise();
    if (_shown != Shown::error && _errorState) {
        _errorState->deleteLater();
        _errorState = nullptr;
    }
    // Skipped for a foreign chat, whose messages must not feed this chat's quotes.
    if (own) _quotes->setMessages(state.messages);
    _applyMessages();
}

namespace {

// The row of the message at `i` of the messages, newest first.
TimelineItem itemOf(const std::vector<MessageModel>& messages, int i,
                    const std::optional<QString>& me, const QString& highlightedId,
                    const ReplyQuotes& quotes, const QDateTime& now) {
    const MessageModel& m = messages[size_t(i)];
    TimelineItem item;
    item.bubble.message = m;
    item.bubble.isMe = me && m.senderId == *me;
    // Depends on the neighbouring messages as well as this one, which is why _applyMessages() also
    // rebuilds the rows beside a change.
    item.bubble.showAvatar = chat_timeline::shouldShowAvatar(i, messages, item.bubble.isMe);
    item.bubble.isHighlighted = !highlightedId.isEmpty() && m.id == highlightedId;
    if (m.replyToId) item.bubble.quote = quotes.quote(*m.replyToId);
    if (chat_timeline::shouldShowDateSeparator(i, messages))
        item.separator = chat_timeline::formatDate(m.timestamp, now);
    return item;
}

}  // namespace

void ChatScreen::_applyMessages() {
    // Static so that the reference below has a lasting empty list to bind to; with another chat
    // loaded, the model is emptied rather than filled with its messages.
    static const std::vector<MessageModel> none;
    const std::vector<MessageModel>& messages =
        _holdsOwnChat() ? _container.notifier(messageProvider).state().messages : none;
    const std::optional<QString> me = _userId();
    const QDateTime now = _container.clock().now();
    // What rows depend on besides the messages: the user, the highlight and today's date, which
    // the date separators are worded with. A change in one of them can alter rows whose messages
    // are equal, so it forces a full rebuild.
    const BuiltWith context{me, _highlightedId, now.toLocalTime().date()};
    const auto change = [&] {
        const int n = int(messages.size());
        // Rows oldest first, messages newest first.
        const auto rowOf = [&](int row) { return n - 1 - row; };
        if (_builtWith != context) {
            std::vector<TimelineItem> items;
            items.reserve(messages.size());
            for (int row = 0; row < n; ++row)
                items.push_back(itemOf(messages, rowOf(row), me, _highlightedId, *_quotes, now));
            _model->apply(std::move(items));
            _builtWith = context;
            return;
        }
        // Only the changed span is built again, with its two neighbours: a row's
        // avatar follows its newer neighbour, its date its older one.
        const int m = _model->rowCount();
        const auto same = [&](int row, int at) {
            return _model->itemAt(row)->bubble.message == messages[size_t(rowOf(at))];
        };
        // head counts equal rows from the oldest end and tail from the newest. Bounding tail by
        // what head left over keeps the two from claiming the same row twice.
        int head = 0;
        while (head < m && head < n && same(head, head)) ++head;
        int tail = 0;
        while (tail < m - head && tail < n - head && same(m - 1 - tail, n - 1 - tail)) ++tail;
        if (head == m && head == n) return;
        // One new message on 3 rows gives m = 3, n = 4, head = 3, tail = 0: from is 2, rows 2 and
        // 3 are built, and they replace 1 old row. Two older messages before 3 rows give head = 0,
        // tail = 3: rows 0 to 2 are built and replace the old row 0, whose date may no longer be
        // needed.
        const int from = std::max(head - 1, 0);
        std::vector<TimelineItem> items;
        for (int row = from; row < std::min(n - tail + 1, n); ++row)
            items.push_back(itemOf(messages, rowOf(row), me, _highlightedId, *_quotes, now));
        _model->replace(from, std::min(m - tail + 1, m) - from, std::move(items));
    };

    // Keep the rows in view where they are: at the bottom stay at the bottom,
    // else keep the top row's place.
    QScrollBar* bar = _list->verticalScrollBar();
    // Copied before change(), because updating the model can move the bar and so alter _atBottom
    // through its handler.
    const bool atBottom = _atBottom;
    const QModelIndex top = _list->indexAt(QPoint(1, 1));
    // Remembered by id, since older messages loaded above shift the row numbers.
    const QString anchorId = top.isValid() ? top.data(Qt::UserRole).toString() : QString();
    const int anchorY = top.isValid() ? _list->visualRect(top).top() : 0;
    change();
    if (_shown != Shown::list) return;
    // The view lays out changed rows later by itself; visualRect() and the bar's maximum are
    // needed now.
    _list->executeDelayedItemsLayout();
    if (atBottom || anchorId.isEmpty()) {
        _atBottom = true;
        _keepAtBottom();
        return;
    }
    const int row = _model->rowOf(anchorId);
    // The anchor message was itself removed, so there is no place to restore.
    if (row < 0) return;
    // If the anchor stood at -10 and older rows push it down to 110, moved is 120, and scrolling
    // 120 further puts it back at -10.
    const int moved = _list->visualRect(_model->index(row)).top() - anchorY;
    if (moved != 0) bar->setValue(bar->value() + moved);
}

void ChatScreen::_onScroll() {
    // Runs at each move of the bar, so a load under way must stop further ones from starting.
    if (_shown != Shown::list || _loadingMore) return;
    // The oldest end is the top of the list.
    if (_list->verticalScrollBar()->value() > cs::loadMoreThreshold) return;
    FutureExtensions::logIgnored(_loadMoreMessages(), QStringLiteral("loadMoreMessages"), {});
}

QCoro::Task<> ChatScreen::_loadMoreMessages() {
    if (_loadingMore) co_return;
    // The screen may be closed during the wait; no member may be touched after it until this token
    // has been checked.
    const AliveToken alive(this);
    _loadingMore = true;
    // Centred over the list: 600 wide with a loader of 40 gives x = 280.
    _loadMoreLoader->move((_list->width() - _loadMoreLoader->width()) / 2, cs::screenListTop);
    _loadMoreLoader->show();
    _loadMoreLoader->raise();
    co_await _container.notifier(messageProvider).loadMoreMessages();
    if (!alive) co_return;
    _loadingMore = false;
    _loadMoreLoader->hide();
}

// Blank text or a missing login returns early and leaves the draft untouched. An edit takes
// precedence over a reply: with both open, the text goes to the edited message and the reply
// target stays for the next send. The request is not awaited; its outcome reaches the list through
// _refresh().
void ChatScreen::_sendMessage(const QString& text, MessageType type) {
    const std::optional<QString> me = _userId();
    const QString trimmed = text.trimmed();
    if (!me || trimmed.isEmpty()) return;
    MessageNotifier& messages = _container.notifier(messageProvider);
    if (_editTarget) {
        FutureExtensions::logIgnored(messages.editMessage(_editTarget->id, trimmed),
                                     QStringLiteral("editMessage"), {});
        _editTarget.reset();
    } else {
        const std::optional<QString> replyTo =
            _replyTarget ? std::optional(_replyTarget->id) : std::nullopt;
        FutureExtensions::logIgnored(messages.sendMessage(_chatId, trimmed, replyTo, *me, type),
                                     QStringLiteral("sendMessage"), {});
        _replyTarget.reset();
    }
    _controller->clear();
    _updateBars();
    _scrollToBottom();
}

// Uses up the reply target but ignores an open edit, whose bar and text stay. A location passes
// its payload as the content and no file; an image passes no content and the payload as the file.
void ChatScreen::_sendMediaMessage(const QString& payload, MessageType type) {
    const std::optional<QString> me = _userId();
    if (!me) return;
    const std::optional<QString> replyTo =
        _replyTarget ? std::optional(_replyTarget->id) : std::nullopt;
    // A shared location is text; every other kind is a picked file.
    const bool text = type == MessageType::text;
    FutureExtensions::logIgnored(
        _container.notifier(messageProvider)
            .sendMessage(_chatId, text ? std::optional(payload) : std::nullopt, replyTo, *me, type,
                         text ? std::nullopt : std::optional(payload)),
        QStringLiteral("sendMediaMessage"), {});
    _replyTarget.reset();
    _updateBars();
    _scrollToBottom();
}

// Keeps a copy of the message, so the target outlives changes to the list. An open edit is not
// closed, and both bars can stand together.
void ChatScreen::_handleReply(const MessageModel& message) {
    _replyTarget = message;
    _updateBars();
}

void ChatScreen::_handleEdit(const MessageModel& message) {
    _editTarget = message;
    // Replaces whatever draft was in the input.
    _controller->setText(message.content.value_or(QString()));
    _updateBars();
}

void ChatScreen::_handleDelete(const MessageModel& message) {
    FutureExtensions::logIgnored(_container.notifier(messageProvider).deleteMessage(message.id),
                                 QStringLiteral("deleteMessage"), {});
}

void ChatScreen::_closeReply() {
    _replyTarget.reset();
    _updateBars();
}

void ChatScreen::_closeEdit() {
    _editTarget.reset();
    // The input held the edited message's text, which would otherwise be left there as a new
    // draft. _closeReply() keeps the text, as that is the user's own.
    _controller->clear();
    _updateBars();
}

void ChatScreen::_showOptions(const QModelIndex& index) {
    const TimelineItem* item = _model->itemAt(index.row());
    auto* delegate = static_cast<ChatTimelineDelegate*>(_list->itemDelegate());
    if (!item || !delegate) return;
    const QPointer<ChatScreen> self = this;
    // Turns a member function into a callback that does nothing once the screen is gone, as the
    // options may still be open then.
    const auto act = [self](void (ChatScreen::*handler)(const MessageModel&)) {
        return [self, handler](const MessageModel& m) {
            if (self) (self.data()->*handler)(m);
        };
    };
    FutureExtensions::logIgnored(
        showMessageOptions(_list, item->bubble, delegate->bubbles().layoutAt(index).cut,
                           _senderName(item->bubble.message), act(&ChatScreen::_handleReply),
                           act(&ChatScreen::_handleEdit), act(&ChatScreen::_handleDelete)),
        QStringLiteral("message options"), {});
}

QWidget* ChatScreen::_buildPreviewBar(const QString& objectName, const QString& label,
                                      QColor colour, std::function<void()> onClose) {
    // The target is chosen by object name, so the name passed by _updateBars() decides which
    // message is previewed. It is also the prefix of the names of the bar's parts, as in
    // chatReplyBarLabel.
    const std::optional<MessageModel>& target =
        objectName == QLatin1String("chatReplyBar") ? _replyTarget : _editTarget;
    auto* bar = new QWidget;
    bar->setObjectName(objectName);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(cs::previewPadding);
    row->setSpacing(cs::composerGap);
    auto* stripe = new QWidget;
    stripe->setFixedWidth(int(cs::previewStripe));
    stripe->setAutoFillBackground(true);
    QPalette palette = stripe->palette();
    palette.setColor(QPalette::Window, colour);
    stripe->setPalette(palette);
    row->addWidget(stripe);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(cs::headerLineGap);
    auto* title = new ZuvaText(label, [colour](const QWidget* w) {
        return zuvaText(w)
            .label.withSize(cs::previewLabelSize)
            .withWeight(cs::previewLabelWeight)
            .withColor(colour.rgba());
    });
    title->setObjectName(objectName + QStringLiteral("Label"));
    lines->addWidget(title);
    // A message without text, such as a picked file, is shown as "...".
    const QString content = target && target->content && !target->content->isEmpty()
                                ? *target->content
                                : QStringLiteral("...");
    auto* text = new ZuvaText(
        content, [](const QWidget* w) { return zuvaText(w).body.withSize(cs::previewContentSize); },
        &ZuvaTokens::inkSoft);
    text->setObjectName(objectName + QStringLiteral("Content"));
    text->setMaxLines(1);
    lines->addWidget(text);
    row->addLayout(lines, 1);
    auto* close = new ZuvaIconButton(cs::closeIcon, std::move(onClose), cs::headerButtonBox,
                                     cs::roundIconSize);
    close->setObjectName(objectName + QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    row->addWidget(close);
    return bar;
}

void ChatScreen::_updateBars() {
    // Rebuilt later, so a bar's own close button is not deleted under its click.
    for (QWidget* bar : {_replyBar, _editBar})
        if (bar) {
            // Hidden at once, as the deletion waits for the event loop and the old bar would
            // otherwise stand beside the new one.
            bar->hide();
            bar->deleteLater();
        }
    // Cleared so that a later call does not reach for bars already given up for deletion.
    _replyBar = _editBar = nullptr;
    if (_replyTarget) {
        _replyBar =
            _buildPreviewBar(QStringLiteral("chatReplyBar"), QStringLiteral("Replying to"),
                             appTheme(this).colorScheme.primary.color(), [this] { _closeReply(); });
        _bars->addWidget(_replyBar);
    }
    if (_editTarget) {
        _editBar = _buildPreviewBar(QStringLiteral("chatEditBar"), QStringLiteral("Editing"),
                                    QColor::fromRgba(cs::editColour), [this] { _closeEdit(); });
        _bars->addWidget(_editBar);
    }
}

void ChatScreen::_animateScroll(int to, std::chrono::milliseconds duration,
                                const QEasingCurve& curve) {
    // start() does nothing on a running animation, so the old run is stopped first. The new one
    // begins at the bar's present place, which avoids a jump when one scroll interrupts another.
    _scroll->stop();
    _scroll->setStartValue(_list->verticalScrollBar()->value());
    _scroll->setEndValue(to);
    _scroll->setDuration(int(duration.count()));
    _scroll->setEasingCurve(curve);
    _scroll->start();
}

// Called when the range changes. If an animation is heading for 800 and the list grows to 950, its
// end is moved to 950; without an animation the bar jumps there. A reader who has scrolled up is
// left in place.
void ChatScreen::_keepAtBottom() {
    if (!_atBottom || _shown != Shown::list) return;
    QScrollBar* bar = _list->verticalScrollBar();
    // On the way down, the way ends at the new bottom.
    if (_scroll->state() == QAbstractAnimation::Running)
        _scroll->setEndValue(bar->maximum());
    else
        bar->setValue(bar->maximum());
}

void ChatScreen::_scrollToBottom() {
    if (_shown != Shown::list) return;
    // Sending returns the reader to the newest message even from far up; setting the flag first
    // lets _keepAtBottom() follow rows that arrive on the way.
    _atBottom = true;
    _list->executeDelayedItemsLayout();
    _animateScroll(_list->verticalScrollBar()->maximum(), cs::toBottomDuration,
                   ZuvaCurves::easeOut());
}

// Works only for messages already loaded; another id is ignored without loading older pages.
void ChatScreen::scrollToMessage(const QString& messageId) {
    if (!_holdsOwnChat() || _shown != Shown::list) return;
    const std::vector<MessageModel>& messages =
        _container.notifier(messageProvider).state().messages;
    const bool loaded = std::any_of(messages.begin(), messages.end(),
                                    [&](const MessageModel& m) { return m.id == messageId; });
    if (!loaded) return;
    _highlightedId = messageId;
    // The highlight is part of the build context, so this rebuilds the rows and the bubble shows
    // it.
    _applyMessages();
    const int row = _model->rowOf(messageId);
    if (row >= 0) {
        _list->executeDelayedItemsLayout();
        // The row's place in the list, centred in the free height.
        QScrollBar* bar = _list->verticalScrollBar();
        const QRect rect = _list->visualRect(_model->index(row));
        // visualRect() is relative to the viewport, so the bar's value is added. With the bar at
        // 500, a row centred at 250 and a viewport 600 high, the target is 500 + 250 - 300 = 450.
        // Rows near either end give a target outside the range, which the clamp below corrects.
        const int target = bar->value() + rect.center().y() - _list->viewport()->height() / 2;
        // Cleared before the animation, or _keepAtBottom() would redirect it to the end when the
        // range changes.
        _atBottom = false;
        _animateScroll(std::clamp(target, bar->minimum(), bar->maximum()), cs::toMessageDuration,
                       ZuvaCurves::easeInOut());
    }
    // Each jump's timer clears whatever is highlighted then; dropped with the screen.
    _highlightTimers.push_back(_container.clock().schedule(cs::highlightFor, [this] {
        _highlightedId.clear();
        _applyMessages();
    }));
}

void ChatScreen::_reloadWhenForeign() {
    Navigator* navigator = Navigator::of(this);
    // Only the page on top may reload. With two chat screens stacked, each load makes the other's
    // chat foreign, and without this check they would keep taking the provider from one another.
    if (navigator && navigator->currentPage() != this) return;
    if (_holdsOwnChat() || !_userId()) return;
    FutureExtensions::logIgnored(_container.notifier(messageProvider).loadMessages(_chatId),
                                 QStringLiteral("loadMessages"), {});
}

void ChatScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again after another chat was opened above it: load its own chat.
    if (!_followsNavigator)
        if (Navigator* navigator = Navigator::of(this)) {
            // Connects once, however often the screen is shown. The signal covers changes of the
            // stack that bring no show event here.
            _followsNavigator = true;
            connect(navigator, &Navigator::stackChanged, this, [this] { _reloadWhenForeign(); });
        }
    // Queued so that the check runs after the event that showed the screen has been handled; it is
    // dropped if the screen is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { _reloadWhenForeign(); }, Qt::QueuedConnection);
}

void ChatScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), baseColour());
    if (_shown == Shown::loginRequired) return;
    // A faint glow of the primary colour at the top right.
    QColor glow = appTheme(this).colorScheme.primary.color();
    QRadialGradient gradient(QPointF(width(), 0), cs::glowRadius);
    glow.setAlphaF(cs::glowOpacity);
    gradient.setColorAt(0, glow);
    // Fades to the same colour at zero alpha, so the glow thins out without shifting its hue.
    glow.setAlphaF(0);
    gradient.setColorAt(1, glow);
    painter.fillRect(rect(), gradient);
}

void ChatScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The header is in no layout, so its width has to follow the screen here.
    _header->setGeometry(0, 0, width(), _header->sizeHint().height());
}

}  // namespace vornex

/*
 * Builds the bar over a chat: back button, tappable avatar with title and subtitle, call buttons
 * and a menu. The other user's provider feeds it: a change runs refresh(), which has viewOf() turn
 * the provider's state into a plain View and pushes that into the widgets; the text styles read
 * the same _view. Taps open screens, the menu or a call. Navigator and overlay host are looked up
 * from the widget at the time of use, and each lookup is tested for null.
 */
#include "features/chat/widgets/chat_app_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/other_user_provider.h"
#include "features/chat/screens/chat_info_screen.h"
#include "features/chat/screens/chat_search_screen.h"
#include "features/chat/screens/media_gallery_screen.h"
#include "features/chat/screens/outgoing_call_screen.h"
#include "features/chat/screens/wallpaper_selection_screen.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = chat_style;

namespace {

using Kind = ChatAvatar::Kind;

const QString loadingText = QStringLiteral("Loading...");

QString chatNameOr(const std::optional<QString>& chatName) {
    return chatName ? *chatName : QStringLiteral("Chat");
}

struct MenuEntry {
    const char* value;
    const char* label;
    ZuvaIcon icon;
};

// The one source for the menu: menuCard() builds the items in this order and openMenu() uses the
// chosen index to find the value here. The values must match the strings compared in
// handleMenuAction() and menuCard(), or an entry does nothing or loses its special look.
constexpr MenuEntry menuEntries[] = {
    {"info", "Chat Info", st::infoIcon},     {"media", "Media & Files", st::gridIcon},
    {"search", "Search", st::searchIcon},    {"wallpaper", "Wallpaper", st::paletteIcon},
    {"clear", "Clear Chat", st::deleteIcon},
};

}  // namespace

ChatAppBar::View ChatAppBar::viewOf(const AsyncValue<std::optional<UserModel>>& otherUser,
                                    const std::optional<QString>& chatName) {
    View v;
    // Loading and error are ruled out first, since only then is value() read. A loaded value can
    // still be null, which is shown as a group under the chat's own name.
    if (otherUser.isLoading()) {
        v.avatar.kind = Kind::loader;
        v.title = loadingText;
        return v;
    }
    if (otherUser.hasError()) {
        v.avatar.kind = Kind::person;
        v.title = chatNameOr(chatName);
        return v;
    }
    const std::optional<UserModel>& user = otherUser.value();
    // Set from here on only, so the loading and error titles keep the plain title style.
    v.boldTitle = true;
    if (!user) {
        v.avatar.kind = Kind::group;
        v.title = chatNameOr(chatName);
        v.subtitle = QStringLiteral("Online");
        v.subtitleAccent = true;
        return v;
    }
    if (user->photoUrl && !user->photoUrl->isEmpty()) {
        v.avatar.kind = Kind::photo;
        v.avatar.photoUrl = *user->photoUrl;
    } else {
        v.avatar.kind = Kind::initial;
        // The first character in upper case: "anna" gives "A". An empty name gives "?" here and
        // "Unknown User" as the title.
        v.avatar.initial =
            user->displayName.isEmpty() ? QStringLiteral("?") : user->displayName.left(1).toUpper();
    }
    v.avatar.online = user->isOnline;
    v.title = user->displayName.isEmpty() ? QStringLiteral("Unknown User") : user->displayName;
    if (user->isOnline) {
        v.subtitle = QStringLiteral("Online");
        v.subtitleAccent = true;
        v.subtitleBold = true;
    } else {
        v.subtitle =
            user->lastSeen ? QStringLiteral("Last seen recently") : QStringLiteral("Offline");
    }
    return v;
}

QStringList ChatAppBar::menuValues() {
    QStringList values;
    for (const MenuEntry& e : menuEntries) values << QString::fromLatin1(e.value);
    return values;
}

QStringList ChatAppBar::menuLabels() {
    QStringList labels;
    for (const MenuEntry& e : menuEntries) labels << QString::fromUtf8(e.label);
    return labels;
}

ChatAppBar::ChatAppBar(ProviderContainer& container, QString chatId,
                       std::optional<QString> chatName, MessageSelected onMessageSelected,
                       QWidget* parent)
    : QWidget(parent),
      _container(container),
      _chatId(std::move(chatId)),
      _chatName(std::move(chatName)),
      _onMessageSelected(std::move(onMessageSelected)) {
    setObjectName(QStringLiteral("ChatAppBar"));
    setFixedHeight(st::headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::headerPadding);
    row->setSpacing(0);

    _back = new ZuvaIconButton(
        st::backIcon,
        [this] {
            // Looked up at the tap and not in the constructor, where the bar may not yet have been
            // placed under a navigator.
            if (Navigator* navigator = Navigator::of(this)) navigator->requestBack();
        },
        st::headerButtonBox, st::headerButtonIcon);
    _back->setObjectName(QStringLiteral("chatBack"));
    _back->setAccessibleName(QStringLiteral("Back"));
    row->addWidget(_back);

    _titleArea = new ZuvaInkWell;
    _titleArea->setObjectName(QStringLiteral("chatTitleArea"));
    _titleArea->setCursor(Qt::PointingHandCursor);
    _titleArea->setOnTap([this] { showChatInfo(); });
    auto* title = new QHBoxLayout(_titleArea);
    title->setContentsMargins(4, 0, 4, 0);
    title->setSpacing(st::headerAvatarGap);
    _avatar = new ChatAvatar(st::headerAvatarSide, st::headerAvatarIcon);
    _avatar->setObjectName(QStringLiteral("chatAvatar"));
    title->addWidget(_avatar);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(st::headerLineGap);
    lines->addStretch(1);
    _title = new ZuvaText(
        {},
        [this](const QWidget* w) {
            const ZuvaTextStyles& s = zuvaText(w);
            // Reads _view each time the style is asked for, so one text widget serves both the
            // plain and the bold title.
            return _view.boldTitle ? zuvaSansText(s, st::headerTitleSize, st::headerTitleWeight,
                                                  zuva(w).ink, st::headerTitleSpacing)
                                   : s.title;
        },
        &ZuvaTokens::ink);
    _title->setObjectName(QStringLiteral("chatTitle"));
    _title->setMaxLines(1);
    lines->addWidget(_title);
    _subtitle = new ZuvaText({}, [this](const QWidget* w) {
        ZuvaTextStyle style = zuvaText(w).label.withSize(st::headerSubtitleSize);
        if (_view.subtitleBold) style.weight = st::headerSubtitleBoldWeight;
        // An accent subtitle is text on the bar's surface.
        const AppTheme& theme = appTheme(w);
        style.color = _view.subtitleAccent
                          ? zuva_contrast::textInk(theme.tokens.voltage, theme.colorScheme.surface)
                          : theme.tokens.inkMute;
        return style;
    });
    _subtitle->setObjectName(QStringLiteral("chatSubtitle"));
    _subtitle->setMaxLines(1);
    lines->addWidget(_subtitle);
    lines->addStretch(1);
    title->addLayout(lines, 1);
    row->addWidget(_titleArea, 1);

    // The calls' buttons come here.
    _calls = new QHBoxLayout;
    _calls->setContentsMargins(0, 0, 0, 0);
    _calls->setSpacing(0);
    row->addLayout(_calls);
    const auto callButton = [this](ZuvaIcon icon, CallType type, const char* name,
                                   const QString& label) {
        auto* button = new ZuvaIconButton(
            icon,
            [this, type] {
                FutureExtensions::logIgnored(startCall(type), QStringLiteral("start call"), {});
            },
            st::headerButtonBox, st::headerButtonIcon);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(label);
        addCallButton(button);
        return button;
    };
    _videoCall = callButton(st::callVideoIcon, CallType::video, "chatVideoCall",
                            QStringLiteral("Video call"));
    _voiceCall =
        callButton(st::phoneIcon, CallType::voice, "chatVoiceCall", QStringLiteral("Voice call"));

    _menu = new ZuvaIconButton(
        st::moreIcon,
        [this] { FutureExtensions::logIgnored(openMenu(), QStringLiteral("chat menu"), {}); },
        st::headerButtonBox, st::headerButtonIcon);
    _menu->setObjectName(QStringLiteral("chatMenuButton"));
    _menu->setAccessibleName(QStringLiteral("More"));
    row->addWidget(_menu);

    auto* watch = new WidgetWatch(this, _container, [this] { refresh(); });
    // The watch covers later changes; the refresh() after it fills the bar at once from the
    // provider's present state.
    watch->watch(otherUserProvider(_chatId));
    refresh();
}

// Appends, so the buttons stand in the order they are added: video, then voice. _calls was put in
// the row before the menu button, so a button added later still lands to the left of the menu.
void ChatAppBar::addCallButton(QWidget* button) {
    _calls->addWidget(button);
}

QSize ChatAppBar::sizeHint() const {
    return {QWidget::sizeHint().width(), st::headerHeight};
}

void ChatAppBar::refresh() {
    // _view is replaced before any widget is touched, because the style functions of title and
    // subtitle read it.
    _view = viewOf(_container.read(otherUserProvider(_chatId)), _chatName);
    _avatar->setContent(_view.avatar);
    _title->setText(_view.title);
    _title->updateGeometry();
    _subtitle->setText(_view.subtitle);
    // Hidden when empty, so the title alone is centred between the two stretches.
    _subtitle->setVisible(!_view.subtitle.isEmpty());
    // The text can stay the same while its style changes: going from a group to an online user
    // keeps "Online" but turns it bold, so a repaint is asked for explicitly.
    _subtitle->update();
}

void ChatAppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(appTheme(this).colorScheme.surface));
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(zuva(this).line));
}

void ChatAppBar::showChatInfo() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new ChatInfoScreen(_container, _chatId, _chatName));
}

ZuvaPopupCard* ChatAppBar::menuCard() {
    QList<ZuvaPopupMenuItem> items;
    for (const MenuEntry& e : menuEntries) {
        ZuvaPopupMenuItem item{.icon = e.icon, .label = QString::fromUtf8(e.label)};
        // Compares the characters; == on the bare char pointers would compare addresses.
        if (QLatin1String(e.value) == QLatin1String("clear")) {
            item.color = &ZuvaTokens::magma;
            item.dividerAbove = true;
        }
        items << item;
    }
    ZuvaPopupCard* card = ZuvaPopupMenu::card(items);
    card->setRadius(st::menuRadius);
    return card;
}

QCoro::Task<> ChatAppBar::openMenu() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<ChatAppBar> self = this;
    const QVariant chosen = co_await host->showPopup(_menu, menuCard());
    bool ok = false;
    const int index = chosen.toInt(&ok);
    // Nothing happens when the bar is gone or the answer is invalid, not a number or outside the
    // table. Otherwise the index leads back to the entry: 2 is the third one, "search".
    if (!self || !chosen.isValid() || !ok || index < 0 || index >= int(std::size(menuEntries)))
        co_return;
    co_await handleMenuAction(QString::fromLatin1(menuEntries[index].value));
}

// The value is taken by copy because the coroutine can outlive the caller's string.
QCoro::Task<> ChatAppBar::handleMenuAction(QString value) {
    Navigator* navigator = Navigator::of(this);
    // Clearing needs only the overlay host, so it is handled before the navigator is required.
    if (value == QLatin1String("clear")) {
        co_await showClearChatDialog();
        co_return;
    }
    if (!navigator) co_return;
    if (value == QLatin1String("info")) {
        showChatInfo();
    } else if (value == QLatin1String("media")) {
        navigator->push(new MediaGalleryScreen(_container, _chatId));
    } else if (value == QLatin1String("wallpaper")) {
        navigator->push(new WallpaperSelectionScreen(_container, _chatId));
    } else if (value == QLatin1String("search")) {
        const QPointer<ChatAppBar> self = this;
        const MessageSelected onSelected = _onMessageSelected;
        const QVariant picked =
            co_await navigator->pushForResult(new ChatSearchScreen(_container, _chatId));
        // The search result is passed on only if the bar still exists, the answer is a non-empty
        // string and a callback was given.
        if (self && picked.isValid() && !picked.toString().isEmpty() && onSelected)
            onSelected(picked.toString());
    }
}

QCoro::Task<> ChatAppBar::startCall(CallType) {
    const AsyncValue<std::optional<UserModel>> other = _container.read(otherUserProvider(_chatId));
    // A call needs a loaded user; while none is there, or in a group, the tap has no effect.
    if (!other.hasValue() || !other.value()) co_return;
    // User and chat id are copied before the await, so the coroutine does not rely on members or
    // on the provider's value, which can change while the call is starting.
    const UserModel user = *other.value();
    const QString chatId = _chatId;
    const QPointer<ChatAppBar> self = this;
    CallService* service = _container.read(callServiceProvider);
    try {
        co_await service->startCall(chatId, user.id);
        if (!self || !service->currentCall()) co_return;
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(new OutgoingCallScreen(_container, *service->currentCall(), user));
    } catch (const std::exception& e) {
        if (!self) co_return;
        // C++ does not allow co_await in a catch handler, so the snack bar's task is handed on
        // instead of awaited.
        if (OverlayHost* host = OverlayHost::of(this))
            FutureExtensions::logIgnored(
                host->showSnackBar(
                    {.message = QStringLiteral("Call failed: ") + QString::fromUtf8(e.what())}),
                QStringLiteral("call snack bar"), {});
    }
}

QCoro::Task<> ChatAppBar::showClearChatDialog() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    // Everything needed after the dialog is fetched before the await, and no member is touched
    // afterwards. So no QPointer is needed here, and a confirmed clear still goes ahead when the
    // bar is gone.
    const QString chatId = _chatId;
    ChatRepository* chats = _container.read(chatRepositoryProvider);
    // An invalid variant converts to false, so a dialog that ends without an answer clears
    // nothing.
    const QVariant answer = co_await host->showDialog(confirmDialog(
        QStringLiteral("clearChatDialog"), QStringLiteral("Clear Chat"),
        QStringLiteral("Are you sure you want to clear all messages?"), QStringLiteral("Clear")));
    // The timeline empties through the message stream; a failure is not shown.
    if (answer.toBool())
        FutureExtensions::logIgnored(chats->clearChatMessages(chatId),
                                     QStringLiteral("clearChatMessages"), {});
}

}  // namespace vornex

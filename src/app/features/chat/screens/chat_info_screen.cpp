/*
 * Lays out a page about one chat and fills it in afterwards. The constructor stacks a loader and
 * the scrolled content, whose values are still blank, then starts a coroutine that reads the chat
 * and its members from the database. When that ends, with or without a result, the values and
 * member rows are written and the stack turns to the content. Names and photos follow from one
 * lookup per member. The title also depends on the other user's provider, so the header is written
 * again when that provider changes as well as when the chat has loaded.
 */
#include "features/chat/screens/chat_info_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/database/app_database.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/other_user_provider.h"
#include "features/chat/screens/call_history_screen.h"
#include "features/chat/screens/media_gallery_screen.h"
#include "features/chat/widgets/chat_avatar.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = chat_style;

namespace {

// Each label is the caption on screen, the key in _details that detailValue() takes, and the tail
// of the value's object name, as in chatDetailType. Changing a text changes the key and the object
// name with it.
const QString typeLabel = QStringLiteral("Type");
const QString createdLabel = QStringLiteral("Created");
const QString membersLabel = QStringLiteral("Members");

ZuvaText* text(const QString& value, ZuvaTextRole role, std::optional<ZuvaColor> colour = {}) {
    auto* t = new ZuvaText(value, role, colour);
    return t;
}

ZuvaPanel* card(QWidget* content) {
    return new ZuvaPanel(content, st::cardPadding);
}

// A tappable row of an icon, a title over a subtitle, and a chevron.
class ActionRow : public ZuvaInkWell {
public:
    ActionRow(ZuvaIcon icon, const QString& title, const QString& subtitle,
              std::function<void()> onTap) {
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(st::actionRowPadding);
        row->setSpacing(st::cardRowGap);
        row->addWidget(new ZuvaIconView(icon, st::actionIconSize, &ZuvaTokens::ink));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(st::headerLineGap);
        lines->addWidget(text(title, &ZuvaTextStyles::body, &ZuvaTokens::ink));
        lines->addWidget(text(subtitle, &ZuvaTextStyles::caption, &ZuvaTokens::inkMute));
        // The stretch gives spare width to the texts, which keeps the chevron at the right edge.
        row->addLayout(lines, 1);
        row->addWidget(
            new ZuvaIconView(st::chevronIcon, st::resultChevronSize, &ZuvaTokens::inkMute));
    }
};

// The row with nothing unread and every flag off.
ChatModel chatToModel(const db::Chat& row) {
    ChatModel c = ChatRepository::toChatModel(row);
    // Overwrites what toChatModel took from the row, so chat() reports 0 unread and no flags even
    // for a chat stored as muted or pinned.
    c.unreadCount = 0;
    c.isMuted = c.isPinned = c.isArchived = false;
    return c;
}

// The values are given by position, so their order has to match ChatMemberModel. The stored role
// text becomes an enum here, which _showLoaded() compares with admin.
ChatMemberModel memberToModel(const db::ChatMember& row) {
    return {row.chatId,  row.userId, userRoleFromString(row.role), row.joinedAt, row.lastReadAt,
            row.hasLeft, row.leftAt};
}

}  // namespace

ChatInfoScreen::ChatInfoScreen(ProviderContainer& container, QString chatId,
                               std::optional<QString> chatName, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Chat Info"), new QWidget, parent),
      _container(container),
      _chatId(std::move(chatId)),
      _chatName(std::move(chatName)),
      _stack(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("ChatInfoScreen"));
    setProperty("chatId", _chatId);
    _stack->setContentsMargins({});
    _loader = new ZuvaDroneLoaderCentered(st::infoLoaderSize);
    _loader->setObjectName(QStringLiteral("chatInfoLoader"));
    _stack->addWidget(_loader);

    // Set before the first _refreshHeader(), which searches _content for the description label.
    _content = new QWidget;
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(st::infoMargin);
    column->setSpacing(st::infoSectionGap);
    // The builders return widgets without a parent, and the column hands them to _content. The
    // actions card has to be built before setCallHistoryRow() is called, as that inserts into the
    // _actions layout.
    column->addWidget(_buildChatHeader());
    column->addWidget(_buildChatDetails());
    column->addWidget(_buildActionsSection());
    auto* calls = new ActionRow(st::phoneIcon, QStringLiteral("Call History"),
                                QStringLiteral("View recent calls"), [this] {
                                    // Looked up at the tap, not kept; without a navigator above
                                    // the screen the tap does nothing.
                                    if (Navigator* navigator = Navigator::of(this))
                                        navigator->push(new CallHistoryScreen(_container, _chatId));
                                });
    calls->setObjectName(QStringLiteral("chatInfoCallHistory"));
    setCallHistoryRow(calls);
    column->addWidget(_buildMembersSection());
    column->addStretch(1);
    auto* scroll = newZuvaScrollArea(nullptr, Qt::ScrollBarAsNeeded);
    scroll->setObjectName(QStringLiteral("chatInfoScroll"));
    scroll->setWidget(_content);
    // Becomes index 1 of the stack, the page _showLoaded() turns to; the loader at index 0 shows
    // until then.
    _stack->addWidget(scroll);

    auto* watch = new WidgetWatch(this, _container, [this] { _refreshHeader(); });
    watch->watch(otherUserProvider(_chatId));
    _refreshHeader();
    // Started last because a QCoro task runs at once up to its first suspension. If nothing made
    // it wait, it would reach _showLoaded() inside this constructor, and that needs both pages and
    // the labels.
    FutureExtensions::logIgnored(_loadChatInfo(), QStringLiteral("loadChatInfo"), {});
}

QWidget* ChatInfoScreen::_buildChatHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins({});
    column->setSpacing(st::infoHeaderGap);
    _headerAvatar = new ChatAvatar(st::infoAvatarSide, st::infoAvatarIcon);
    _headerAvatar->setObjectName(QStringLiteral("chatInfoAvatar"));
    column->addWidget(_headerAvatar, 0, Qt::AlignHCenter);
    _headerTitle = new ZuvaText({}, [](const QWidget* w) {
        ZuvaTextStyle style = zuvaText(w).headline;
        style.weight = 600;
        return style;
    });
    _headerTitle->setObjectName(QStringLiteral("chatInfoTitle"));
    _headerTitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(_headerTitle);
    auto* description = text({}, &ZuvaTextStyles::body, &ZuvaTokens::inkSoft);
    // No member keeps this label: _refreshHeader() finds it by this name, so the two strings must
    // stay equal.
    description->setObjectName(QStringLiteral("chatInfoDescription"));
    description->setAlignment(Qt::AlignHCenter);
    // A hidden widget takes no room or spacing in the column, so a chat without a description
    // leaves no gap under the title.
    description->hide();
    column->addWidget(description);
    return header;
}

QWidget* ChatInfoScreen::_buildChatDetails() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::cardRowGap);
    column->addWidget(text(QStringLiteral("Chat Details"), &ZuvaTextStyles::title));
    for (const QString& label : {typeLabel, createdLabel, membersLabel}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* name = text(label, &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
        name->setFixedWidth(st::detailLabelWidth);
        row->addWidget(name);
        auto* value = text({}, &ZuvaTextStyles::body, &ZuvaTokens::ink);
        value->setObjectName(QStringLiteral("chatDetail") + label);
        row->addWidget(value, 1);
        // _showLoaded() writes through _details[label], which for a missing key would insert and
        // then use a null pointer. A label it writes must therefore have its row made here.
        _details.insert(label, value);
        column->addLayout(row);
    }
    return card(content);
}

QWidget* ChatInfoScreen::_buildActionsSection() {
    auto* content = new QWidget;
    _actions = new QVBoxLayout(content);
    _actions->setContentsMargins({});
    _actions->setSpacing(0);
    auto* media =
        new ActionRow(st::photoLibraryIcon, QStringLiteral("Media Gallery"),
                      QStringLiteral("View shared media"), [this] {
                          if (Navigator* navigator = Navigator::of(this))
                              navigator->push(new MediaGalleryScreen(_container, _chatId));
                      });
    media->setObjectName(QStringLiteral("chatInfoMediaGallery"));
    _actions->addWidget(media);
    return card(content);
}

// The first row wins. The constructor already fills the place, so a later call returns at once and
// does not adopt the widget it was given. The gallery row, at index 0 before, ends at index 2
// under the new row and the hairline.
void ChatInfoScreen::setCallHistoryRow(QWidget* row) {
    if (_callHistoryRow) return;
    _callHistoryRow = row;
    _actions->insertWidget(0, row);
    _actions->insertWidget(1, new ZuvaHairline);
}

QWidget* ChatInfoScreen::_buildMembersSection() {
    auto* content = new QWidget;
    // _showLoaded() finds this widget by name and casts its layout to QVBoxLayout, so both the
    // name and the kind of layout matter there.
    content->setObjectName(QStringLiteral("chatInfoMembers"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(text(QStringLiteral("Members"), &ZuvaTextStyles::title));
    return card(content);
}

// Picks the title in a fixed order: "Loading..." while the provider loads, then the other user's
// name, then the name passed to the constructor, then the stored name, then "Chat". If the
// provider fails, no name was passed and the stored name is "Team", the title is "Team". Before
// the load _chat is empty, so the avatar starts as a person.
void ChatInfoScreen::_refreshHeader() {
    const AsyncValue<std::optional<UserModel>> other = _container.read(otherUserProvider(_chatId));
    QString title;
    if (other.isLoading()) {
        title = QStringLiteral("Loading...");
    } else if (other.hasValue() && other.value()) {
        title = other.value()->displayName.isEmpty() ? QStringLiteral("Unknown User")
                                                     : other.value()->displayName;
    } else {
        title = _chatName              ? *_chatName
                : _chat && _chat->name ? *_chat->name
                                       : QStringLiteral("Chat");
    }
    _headerTitle->setText(title);
    const bool group = _chat && _chat->type == ChatType::group;
    _headerAvatar->setContent({.kind = group ? ChatAvatar::Kind::group : ChatAvatar::Kind::person});
    auto* description = _content->findChild<ZuvaText*>(QStringLiteral("chatInfoDescription"));
    const QString about = group ? _chat->description.value_or(QString()) : QString();
    description->setText(about);
    description->setVisible(!about.isEmpty());
}

QString ChatInfoScreen::headerTitle() const {
    return _headerTitle->text();
}

// An unknown label gives a null string, and a known one gives empty text until _showLoaded() has
// run.
QString ChatInfoScreen::detailValue(const QString& label) const {
    const auto it = _details.find(label);
    return it == _details.end() ? QString() : (*it)->text();
}

std::vector<ChatInfoScreen::MemberTexts> ChatInfoScreen::memberTexts() const {
    std::vector<MemberTexts> texts;
    for (const MemberRow& row : _memberRows)
        texts.push_back({row.name->text(), row.role->text(), !row.shield->isHidden()});
    return texts;
}

// Reads into locals and touches the screen again only after checking that it still exists, since
// it may be closed during either wait.
QCoro::Task<> ChatInfoScreen::_loadChatInfo() {
    const QPointer<ChatInfoScreen> self = this;
    DatabaseService* service = _container.read(chatDatabaseServiceProvider);
    // A copy in the coroutine's frame: the second query runs after a wait, when the member may be
    // gone with the screen.
    const QString chatId = _chatId;
    std::optional<ChatModel> chat;
    std::vector<ChatMemberModel> members;
    bool loaded = false;
    try {
        AppDatabase& store = service->database();
        const std::optional<db::Chat> row = co_await store.getChatById(chatId);
        const std::vector<db::ChatMember> rows = co_await store.getChatMembers(chatId);
        if (row) chat = chatToModel(*row);
        for (const db::ChatMember& m : rows) members.push_back(memberToModel(m));
        // Reached only when both queries and the conversions succeed, so a failure halfway leaves
        // _chat and _members as they were instead of storing one without the other.
        loaded = true;
    } catch (const std::exception&) {
        // The page shows its defaults.
    }
    if (!self) co_return;
    if (loaded) {
        _chat = std::move(chat);
        _members = std::move(members);
    }
    _isLoading = false;
    _showLoaded();
}

// Must run once per screen: it appends member rows and never removes earlier ones. A chat that was
// not found reads "Direct Chat", "Unknown" and 0 members.
void ChatInfoScreen::_showLoaded() {
    _details[typeLabel]->setText(_chat && _chat->type == ChatType::group
                                     ? QStringLiteral("Group Chat")
                                     : QStringLiteral("Direct Chat"));
    // An invalid date stands for both a missing chat and a missing creation time. Numbers are not
    // padded, so 5 March 2024 reads 5/3/2024.
    const QDate created = _chat && _chat->createdAt.isValid() ? _chat->createdAt.date() : QDate();
    _details[createdLabel]->setText(
        created.isValid()
            ? QStringLiteral("%1/%2/%3").arg(created.day()).arg(created.month()).arg(created.year())
            : QStringLiteral("Unknown"));
    _details[membersLabel]->setText(QString::number(_members.size()));
    _refreshHeader();

    auto* list = _content->findChild<QWidget*>(QStringLiteral("chatInfoMembers"));
    auto* column = static_cast<QVBoxLayout*>(list->layout());
    for (const ChatMemberModel& member : _members) {
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("chatInfoMember"));
        rowWidget->setMinimumHeight(st::memberRowHeight);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(st::cardRowGap);
        auto* avatar = new ChatAvatar(st::headerAvatarSide, st::headerAvatarIcon);
        row->addWidget(avatar);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(st::headerLineGap);
        lines->addStretch(1);
        auto* name = text(QStringLiteral("Unknown User"), &ZuvaTextStyles::body, &ZuvaTokens::ink);
        lines->addWidget(name);
        const bool admin = member.role == UserRole::admin;
        lines->addWidget(text(admin ? QStringLiteral("Admin") : QStringLiteral("Member"),
                              &ZuvaTextStyles::caption, &ZuvaTokens::inkMute));
        lines->addStretch(1);
        row->addLayout(lines, 1);
        auto* shield = new ZuvaIconView(st::shieldIcon, st::memberShieldSize, &ZuvaTokens::voltage);
        shield->setVisible(admin);
        row->addWidget(shield);
        column->addWidget(rowWidget);
        // Index 2 because the leading stretch is item 0 and the name item 1. Another item put
        // before the role would make this cast wrong.
        auto* role = static_cast<ZuvaText*>(lines->itemAt(2)->widget());
        _memberRows.push_back({member.userId, avatar, name, role, shield});
    }
    _stack->setCurrentIndex(1);

    // Each member's user, looked up once.
    const ChatUserLookup lookup = _container.read(chatUserLookupProvider);
    // Starts after the loop above has made the rows, as a lookup that finishes at once calls
    // _applyUser() straight away. The lambda captures nothing and takes its values as parameters:
    // those are copied into the coroutine's frame, while captures would die with the temporary
    // lambda at the first wait.
    for (const ChatMemberModel& member : _members) {
        FutureExtensions::logIgnored(
            [](QPointer<ChatInfoScreen> self, ChatUserLookup lookup,
               QString userId) -> QCoro::Task<> {
                std::optional<UserModel> user;
                try {
                    user = co_await lookup(userId);
                } catch (const std::exception&) {
                }
                if (self) self->_applyUser(userId, user);
            }(this, lookup, member.userId),
            QStringLiteral("chat member lookup"), {});
    }
}

// A failed or empty lookup is recorded in _users too, but its row keeps "Unknown User". A null or
// empty photo address falls back to the person avatar.
void ChatInfoScreen::_applyUser(const QString& userId, const std::optional<UserModel>& user) {
    _users.insert(userId, user);
    for (MemberRow& row : _memberRows) {
        if (row.userId != userId || !user) continue;
        row.name->setText(user->displayName);
        const bool photo = user->photoUrl && !user->photoUrl->isEmpty();
        row.avatar->setContent({.kind = photo ? ChatAvatar::Kind::photo : ChatAvatar::Kind::person,
                                .photoUrl = user->photoUrl.value_or(QString())});
    }
}

}  // namespace vornex

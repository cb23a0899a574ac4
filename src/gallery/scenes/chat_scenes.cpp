#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/chat/widgets/chat_list_item.h"
#include "features/chat/widgets/message_bubble.h"
#include "features/chat/widgets/message_input.h"
#include "gallery.h"
#include "platform/async/manual_clock.h"

namespace vornex::gallery {
namespace {

// Time labels read against a fixed moment, so the scene does not change.
const ManualClock& sceneClock() {
    static const ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(18, 0)));
    return clock;
}

QDateTime minutesAgo(int minutes) {
    return sceneClock().now().addSecs(-60 * minutes);
}

// A picture put in the image cache beforehand, as if downloaded, at the
// sizes and pixel ratios the rows ask for.
QString prefilled(const QString& url, Argb top, Argb bottom, const std::vector<QSize>& sides,
                  const std::vector<qreal>& ratios) {
    for (const QSize& side : sides) {
        for (qreal dpr : ratios) {
            const auto request = AppImageRequest::of(url, side, dpr);
            QImage image(request->decodeSize, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            QLinearGradient fill(0, 0, 0, image.height());
            fill.setColorAt(0, QColor(top));
            fill.setColorAt(1, QColor(bottom));
            p.fillRect(image.rect(), fill);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(ZuvaTokens::dark.honor));
            p.drawEllipse(QRectF(image.width() * 0.3, image.height() * 0.3, image.width() * 0.4,
                                 image.height() * 0.4));
            p.end();
            AppImageMemoryCache::shared().insert(request->key, image);
        }
    }
    return url;
}

QString productPicture() {
    return prefilled(QStringLiteral("https://cdn.example.invalid/products/avata2.jpg"),
                     ZuvaTokens::dark.teal, ZuvaTokens::dark.violet, {QSize(80, 80)}, {1.0});
}

QString userPhoto() {
    return prefilled(QStringLiteral("https://cdn.example.invalid/users/bea.png"),
                     ZuvaTokens::dark.rose, ZuvaTokens::dark.pink, {QSize(40, 40)}, {1.0, 2.0});
}

ChatModel dealChat(qint64 step) {
    ChatModel e;
    e.id = QStringLiteral("pa_1042");
    e.isPactora = true;
    e.type = ChatType::group;
    e.paID = QStringLiteral("1042");
    e.paStep = step;
    e.productTitle = QStringLiteral("DJI Avata 2 Fly More Combo");
    e.productImageUrl = productPicture();
    e.buyerMongoId = QStringLiteral("b1");
    e.sellerMongoId = QStringLiteral("s1");
    e.buyerCallSign = QStringLiteral("SkyWren");
    e.sellerCallSign = QStringLiteral("RotorVik");
    e.lastMessageContent = QStringLiteral("Tracking number is up, shipped this morning");
    e.lastMessageSenderType = QStringLiteral("seller");
    e.lastMessageAt = minutesAgo(53);
    return e;
}

ChatModel directChat() {
    ChatModel e;
    e.id = QStringLiteral("direct_a_b");
    e.type = ChatType::direct;
    e.lastMessageAt = minutesAgo(60 * 26);
    return e;
}

UserModel otherUser(bool online, bool photo) {
    UserModel u;
    u.id = QStringLiteral("b");
    u.displayName = QStringLiteral("Bea Kapoor");
    u.isOnline = online;
    if (photo) u.photoUrl = userPhoto();
    return u;
}

MessageModel lastMessage(MessageType type, const QString& content = {}) {
    MessageModel m;
    m.type = type;
    if (!content.isEmpty()) m.content = content;
    return m;
}

QWidget* buildChatRows() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    const auto add = [&](const char* label, const ChatModel& chat, const ChatListRowData& data,
                         bool selected = false) {
        auto* eyebrow = new ZuvaEyebrow(QString::fromUtf8(label));
        eyebrow->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(eyebrow);
        auto* item = new ChatListItem(
            chat, QStringLiteral("a"), QStringLiteral("b1"), [] {}, selected);
        item->setClock(sceneClock());
        item->setRowData(data);
        layout->addWidget(item);
    };
    const ChatListRowData none{.isLoading = false};

    for (qint64 step : {2, 9, 10, 11}) {
        ChatModel deal = dealChat(step);
        if (step == 9) deal.unreadCount = 4;
        add(QStringLiteral("deal, step %1").arg(step).toUtf8().constData(), deal, none);
    }
    ChatModel bare = dealChat(5);
    bare.productImageUrl = QString();
    bare.lastMessageContent.reset();
    add("deal without a picture or messages", bare, none);

    ChatModel direct = directChat();
    direct.unreadCount = 7;
    add("direct, online, 7 unread", direct,
        {otherUser(true, true),
         lastMessage(MessageType::text, QStringLiteral("See you at the "
                                                       "field at six?")),
         false});
    direct.unreadCount = 240;
    add("direct, initials, 99+ unread", direct,
        {otherUser(false, false), lastMessage(MessageType::image), false});
    ChatModel muted = directChat();
    muted.isMuted = true;
    muted.unreadCount = 3;
    add("muted", muted, {otherUser(false, false), lastMessage(MessageType::audio), false});
    ChatModel pinned = directChat();
    pinned.isPinned = true;
    add("pinned", pinned, {otherUser(true, false), lastMessage(MessageType::file), false});
    ChatModel group = directChat();
    group.type = ChatType::group;
    group.name = QStringLiteral("Night flyers");
    group.unreadCount = 12;
    add("group", group, {std::nullopt, lastMessage(MessageType::call), false});
    add("selected", directChat(),
        {otherUser(true, true), lastMessage(MessageType::text, QStringLiteral("Done!")), false},
        true);
    add("loading", directChat(), {});
    add("no other member", directChat(), none);
    return scene;
}

const SceneRegistration chatListItem{"chat-list-item", 420, buildChatRows};

constexpr int bubbleSceneWidth = 420;

MessageModel chatMessage(MessageType type, const QString& content = {},
                         MessageStatus status = MessageStatus::read) {
    static int next = 0;
    MessageModel m;
    m.id = QStringLiteral("scene-%1").arg(++next);
    m.chatId = QStringLiteral("direct_a_b");
    m.type = type;
    if (!content.isEmpty()) m.content = content;
    m.status = status;
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(17, 8));
    return m;
}

MessageMetadata metadataOf(const char* json) {
    return *MessageMetadata::fromJsonString(QString::fromUtf8(json));
}

// Pictures of own bubbles at the scene's width: one across the bubble, or
// the tiles of a two-column grid.
QString bubblePicture(const QString& url, Argb top, Argb bottom) {
    const int inner = bubbleSceneWidth - 64 - 12 - 24;
    const int tile = (inner - 4 + 1) / 2;
    return prefilled(url, top, bottom, {QSize(inner, 200), QSize(tile, tile)}, {1.0, 2.0});
}

// A local picture as this device's own sent file.
QString localPicture() {
    const QString path = QDir::temp().filePath(QStringLiteral("vornex-gallery-sent.png"));
    if (!QFileInfo::exists(path)) {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(QColor(ZuvaTokens::dark.teal));
        image.save(path);
    }
    return prefilled(path, ZuvaTokens::dark.teal, ZuvaTokens::dark.mint,
                     {QSize(bubbleSceneWidth - 64 - 12 - 24, 200)}, {1.0, 2.0});
}

QWidget* buildMessageBubbles() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    const auto add = [&](MessageModel m, bool me, bool avatar = false, bool highlighted = false,
                         std::optional<QString> quote = std::nullopt) {
        m.senderId = me ? QStringLiteral("a") : QStringLiteral("b");
        auto* bubble = new MessageBubble({m, me, avatar, highlighted, quote}, {}, {}, {});
        bubble->highlightTween().finish();
        layout->addWidget(bubble);
    };
    add(chatMessage(MessageType::text, QStringLiteral("Is the Avata still for sale?")), false,
        true);
    add(chatMessage(MessageType::text, QStringLiteral("It is, with three batteries.")), false);
    MessageModel reply = chatMessage(MessageType::text, QStringLiteral("Yes, all three included."));
    reply.replyToId = QStringLiteral("q1");
    add(reply, true, false, false, QStringLiteral("It is, with three batteries."));
    MessageModel missing = chatMessage(MessageType::text, QStringLiteral("Quoting a lost one"));
    missing.replyToId = QStringLiteral("gone");
    add(missing, true);
    for (MessageStatus status :
         {MessageStatus::sending, MessageStatus::sent, MessageStatus::delivered,
          MessageStatus::read, MessageStatus::failed})
        add(chatMessage(MessageType::text, storedString(status), status), true);
    MessageModel one = chatMessage(MessageType::image, QStringLiteral("From the launch site"));
    one.metadata = metadataOf(R"({"imageUrls": ["https://cdn.example.invalid/chat/one.jpg"]})");
    bubblePicture(QStringLiteral("https://cdn.example.invalid/chat/one.jpg"), ZuvaTokens::dark.teal,
                  ZuvaTokens::dark.violet);
    add(one, true);
    MessageModel three = chatMessage(MessageType::image, QStringLiteral("not shown"));
    three.metadata = metadataOf(
        R"({"imageUrls": ["https://cdn.example.invalid/chat/g1.jpg", "https://cdn.example.invalid/chat/g2.jpg", "https://cdn.example.invalid/chat/g3.jpg"]})");
    bubblePicture(QStringLiteral("https://cdn.example.invalid/chat/g1.jpg"), ZuvaTokens::dark.rose,
                  ZuvaTokens::dark.pink);
    bubblePicture(QStringLiteral("https://cdn.example.invalid/chat/g2.jpg"), ZuvaTokens::dark.teal,
                  ZuvaTokens::dark.mint);
    bubblePicture(QStringLiteral("https://cdn.example.invalid/chat/g3.jpg"),
                  ZuvaTokens::dark.violet, ZuvaTokens::dark.rose);
    add(three, true);
    MessageModel local = chatMessage(MessageType::image);
    local.localPath = localPicture();
    add(local, true);
    add(chatMessage(MessageType::video), true);
    MessageModel audio = chatMessage(MessageType::audio);
    audio.metadata = metadataOf(R"({"duration": 75})");
    add(audio, false);
    add(chatMessage(MessageType::file), true);
    MessageModel named = chatMessage(MessageType::file);
    named.metadata = metadataOf(R"({"fileName": "flight-log.csv", "fileSize": 1536})");
    add(named, false);
    add(chatMessage(MessageType::contact), false);
    add(chatMessage(MessageType::system, QStringLiteral("Messages are kept on this computer")),
        false);
    add(chatMessage(MessageType::call), true);
    add(chatMessage(MessageType::text, QStringLiteral("Found it!")), true, false, true);
    add(chatMessage(MessageType::text, QStringLiteral("First of a run")), false, false);
    add(chatMessage(MessageType::text, QStringLiteral("Last of the run, with the avatar")), false,
        true);
    return scene;
}

const SceneRegistration messageBubbles{"message-bubbles", bubbleSceneWidth, buildMessageBubbles};

QWidget* buildMessageInputs() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(16);
    for (const QString& text : {QString(), QStringLiteral("Can you ship it today?"),
                                QStringLiteral("Line one\nLine two\nLine three\nLine four")}) {
        auto* controller = new TextEditingController(text, scene);
        layout->addWidget(new MessageInput(controller, {}, {}, {}));
    }
    return scene;
}

const SceneRegistration messageInput{"message-input", 420, buildMessageInputs};

const SceneRegistration attachmentSheet{"message-attachment-sheet", 420,
                                        [] { return new AttachmentSheet; }};

QWidget* buildMessageOptions() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(16);
    MessageBubble own({chatMessage(MessageType::text, QStringLiteral("Mine")), true}, {}, {}, {});
    MessageBubble incoming({chatMessage(MessageType::text, QStringLiteral("Theirs")), false}, {},
                           {}, {});
    layout->addWidget(new ZuvaEyebrow(QStringLiteral("own text message")));
    layout->addWidget(new MessageOptionsSheet(own.optionLabels()));
    layout->addWidget(new ZuvaEyebrow(QStringLiteral("incoming message")));
    layout->addWidget(new MessageOptionsSheet(incoming.optionLabels()));
    return scene;
}

const SceneRegistration messageOptions{"message-options", 420, buildMessageOptions};

const SceneRegistration deleteDialog{"delete-message-dialog", 420, [] {
                                         auto* scene = new QWidget;
                                         auto* layout = new QVBoxLayout(scene);
                                         layout->setContentsMargins(24, 24, 24, 24);
                                         layout->addWidget(deleteMessageDialog());
                                         return scene;
                                     }};

}  // namespace
}  // namespace vornex::gallery

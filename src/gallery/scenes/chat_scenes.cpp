/*
 * Builds the gallery's chat scenes: rows, bubbles, input and sheets as bare widgets, and the
 * header, info, search, media, wallpaper and chat screens as pages. Registrations pair a name and
 * a width with a builder. Small factories make the data around one fixed moment, and remote
 * pictures go into the image cache before the widgets that show them exist. Most pages sit in a
 * ChatStage, which overrides providers, then builds the page, then runs an optional step when
 * shown. settleScene() pumps events so that loads end in time, and chatWorld() supplies the store
 * shared by the info and chat screens.
 */
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "data/repositories/chat_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/providers/chat_wallpaper.h"
#include "features/chat/providers/message_provider.h"
#include "features/chat/providers/other_user_provider.h"
#include "features/chat/screens/chat_info_screen.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/screens/chat_search_screen.h"
#include "features/chat/screens/media_gallery_screen.h"
#include "features/chat/screens/media_preview_screen.h"
#include "features/chat/screens/wallpaper_selection_screen.h"
#include "features/chat/widgets/chat_app_bar.h"
#include "features/chat/widgets/chat_list_item.h"
#include "features/chat/widgets/chat_timeline.h"
#include "features/chat/widgets/message_bubble.h"
#include "features/chat/widgets/message_input.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

// Time labels read against a fixed moment, so the scene does not change.
const ManualClock& sceneClock() {
    // The moment is 14 March 2026, 18:00. Fixed times elsewhere, such as the 17:08 of
    // chatMessage(), are chosen on the same day, so moving this date means moving them too.
    static const ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(18, 0)));
    return clock;
}

// Counts back from the scene's moment: 53 gives 17:07 the same day, and 60 * 26 gives 16:00 the
// day before.
QDateTime minutesAgo(int minutes) {
    return sceneClock().now().addSecs(-60 * minutes);
}

// A picture put in the image cache beforehand, as if downloaded, at the
// sizes and pixel ratios the rows ask for.
QString prefilled(const QString& url, Argb top, Argb bottom, const std::vector<QSize>& sides,
                  const std::vector<qreal>& ratios) {
    for (const QSize& side : sides) {
        for (qreal dpr : ratios) {
            // The request works out both the cache key and the decode size. A widget finds the
            // picture only if it asks with the same url, side and pixel ratio, so the sizes passed
            // in have to follow the widgets' layout. A side or ratio that is not listed here is
            // not in the cache.
            const auto request = AppImageRequest::of(url, side, dpr);
            QImage image(request->decodeSize, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            QLinearGradient fill(0, 0, 0, image.height());
            fill.setColorAt(0, QColor(top));
            fill.setColorAt(1, QColor(bottom));
            // A QImage made from a size starts with uninitialised pixels, so the gradient has to
            // cover the whole rect before the circle goes on top.
            p.fillRect(image.rect(), fill);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(ZuvaTokens::dark.honor));
            p.drawEllipse(QRectF(image.width() * 0.3, image.height() * 0.3, image.width() * 0.4,
                                 image.height() * 0.4));
            // The painter is ended before the image is handed to the cache, so that no painter is
            // still active on pixels that are being copied or shared.
            p.end();
            AppImageMemoryCache::shared().insert(request->key, image);
        }
    }
    // Returning the url lets a caller fill the cache and set the model's field in one expression,
    // as productPicture() and userPhoto() do.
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

// A deal between buyer b1 and seller s1, differing between callers only by its step.
// buildChatRows() passes the same "b1" to each row, so the viewer's id there matches the buyer's
// side of this chat; change one and the other has to follow.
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

// The id "b" is the one that the stage's user lookup answers with this user, and the sender id of
// incoming bubbles. Asking for a photo also fills the image cache, through userPhoto(); without
// one, photoUrl keeps its default.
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
    // An empty string leaves the optional content unset, so a picture or call without text has no
    // content at all instead of an empty one.
    if (!content.isEmpty()) m.content = content;
    return m;
}

QWidget* buildChatRows() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    // Adds an eyebrow with the label and then the row itself. The row gets the scene's clock in
    // place of a running one, which keeps its time labels from changing between runs.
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
    // Row data that has finished loading and found nobody. It differs from the `{}` of the
    // "loading" row below, which leaves isLoading at its default.
    const ChatListRowData none{.isLoading = false};

    for (qint64 step : {2, 9, 10, 11}) {
        ChatModel deal = dealChat(step);
        if (step == 9) deal.unreadCount = 4;
        // The pointer from constData() is valid only until the end of this statement, which is
        // enough because `add` copies the label into a QString before it returns.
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
    // Default row data, unlike `none`: nothing here says that the load has ended.
    add("loading", directChat(), {});
    add("no other member", directChat(), none);
    return scene;
}

const SceneRegistration chatListItem{"chat-list-item", 420, buildChatRows};

constexpr int bubbleSceneWidth = 420;

MessageModel chatMessage(MessageType type, const QString& content = {},
                         MessageStatus status = MessageStatus::read) {
    // The counter is shared by the whole process, so ids stay unique across scenes: scene-1,
    // scene-2 and so on. Which number a message gets depends on the scenes built before it, so
    // code that needs a stable id has to set its own, as conversation() does.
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

// Dereferences the parsed result without a check, so the argument has to be valid metadata JSON.
// The callers pass literals written in this source.
MessageMetadata metadataOf(const char* json) {
    return *MessageMetadata::fromJsonString(QString::fromUtf8(json));
}

// Pictures of own bubbles at the scene's width: one across the bubble, or
// the tiles of a two-column grid.
QString bubblePicture(const QString& url, Argb top, Argb bottom) {
    // Repeats the bubble's own layout sums so that the cached sizes match what it asks for: 420 -
    // 64 - 12 - 24 = 320 px across, and tiles of (320 - 4 + 1) / 2 = 158 px, the + 1 rounding up.
    // With two ratios, each picture takes four cache entries. If the bubble's margins change,
    // these numbers have to change as well.
    const int inner = bubbleSceneWidth - 64 - 12 - 24;
    const int tile = (inner - 4 + 1) / 2;
    return prefilled(url, top, bottom, {QSize(inner, 200), QSize(tile, tile)}, {1.0, 2.0});
}

// A local picture as this device's own sent file.
QString localPicture() {
    // The file is written once and reused by later runs, so a new colour or size here does not
    // reach a file that already exists. What the bubble finds in the cache under this path is the
    // teal to mint gradient from prefilled(), not the flat teal of the file.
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
    // Takes the message by value, so setting the sender leaves the caller's copy alone. `me`
    // decides both the sender id and the side, which keeps the two from disagreeing.
    const auto add = [&](MessageModel m, bool me, bool avatar = false, bool highlighted = false,
                         std::optional<QString> quote = std::nullopt) {
        m.senderId = me ? QStringLiteral("a") : QStringLiteral("b");
        auto* bubble = new MessageBubble({m, me, avatar, highlighted, quote}, {}, {}, {});
        // Jumps the highlight's animation to its end, so that a highlighted bubble is drawn in its
        // final state and not at some chance moment on the way.
        bubble->highlightTween().finish();
        layout->addWidget(bubble);
    };
    add(chatMessage(MessageType::text, QStringLiteral("Is the Avata still for sale?")), false,
        true);
    add(chatMessage(MessageType::text, QStringLiteral("It is, with three batteries.")), false);
    MessageModel reply = chatMessage(MessageType::text, QStringLiteral("Yes, all three included."));
    reply.replyToId = QStringLiteral("q1");
    add(reply, true, false, false, QStringLiteral("It is, with three batteries."));
    // Has a replyToId but is added without a quote, which is the case of a reply whose original
    // cannot be found.
    MessageModel missing = chatMessage(MessageType::text, QStringLiteral("Quoting a lost one"));
    missing.replyToId = QStringLiteral("gone");
    add(missing, true);
    // One own bubble per status, with the status's stored name as its text, so each can be told
    // apart in the picture.
    for (MessageStatus status :
         {MessageStatus::sending, MessageStatus::sent, MessageStatus::delivered,
          MessageStatus::read, MessageStatus::failed})
        add(chatMessage(MessageType::text, storedString(status), status), true);
    MessageModel one = chatMessage(MessageType::image, QStringLiteral("From the launch site"));
    one.metadata = metadataOf(R"({"imageUrls": ["https://cdn.example.invalid/chat/one.jpg"]})");
    // The url has to be the same as the one in the metadata, since it is part of what the cache is
    // searched by. The picture goes in before the bubble is made.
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
    // Has no metadata: its picture comes from localPath, as with a file sent from this device.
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

// In a 1280-px window a picture and a long line keep the deal chat's column
// (560 at most), on either side.
QWidget* buildWideWindowBubbles() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    const QString url = QStringLiteral("https://cdn.example.invalid/chat/wide.jpg");
    // 536 is the column's 560 less the same 24 that bubblePicture() takes off last. The picture is
    // cached at that width, not at one worked out from the 1280-px window.
    prefilled(url, ZuvaTokens::dark.rose, ZuvaTokens::dark.violet, {QSize(536, 200)}, {1.0, 2.0});
    MessageModel picture = chatMessage(MessageType::image, QStringLiteral("Here's the frame."));
    picture.metadata =
        metadataOf(R"({"imageUrls": ["https://cdn.example.invalid/chat/wide.jpg"]})");
    picture.senderId = QStringLiteral("b");
    layout->addWidget(new MessageBubble({picture, false, true, false, {}}, {}, {}, {}));
    MessageModel line = chatMessage(
        MessageType::text, QStringLiteral("One soft landing in grass, no repairs. The frame is "
                                          "clean, the arms are straight and the camera is fine."));
    line.senderId = QStringLiteral("a");
    layout->addWidget(new MessageBubble({line, true, false, false, {}}, {}, {}, {}));
    return scene;
}

const SceneRegistration wideWindowBubbles{"message-bubbles-wide-window", 1280,
                                          buildWideWindowBubbles};

QWidget* buildMessageInputs() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(16);
    // Three states of the field: empty, a single line, and four lines, which show how it deals
    // with text taller than one row.
    for (const QString& text : {QString(), QStringLiteral("Can you ship it today?"),
                                QStringLiteral("Line one\nLine two\nLine three\nLine four")}) {
        auto* controller = new TextEditingController(text, scene);
        layout->addWidget(new MessageInput(controller, {}, {}, {}));
    }
    return scene;
}

const SceneRegistration messageInput{"message-input", 420, buildMessageInputs};

const SceneRegistration attachmentSheet{"message-attachment-sheet", 420,
                                        [] { return new ChatAttachmentSheet; }};

QWidget* buildMessageOptions() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(16);
    // These two bubbles live on the stack and are never laid out; they serve to work out the
    // options for an own and an incoming message. They are destroyed when the builder returns,
    // while the sheets made from their options stay in the scene.
    MessageBubble own({chatMessage(MessageType::text, QStringLiteral("Mine")), true}, {}, {}, {});
    MessageBubble incoming({chatMessage(MessageType::text, QStringLiteral("Theirs")), false}, {},
                           {}, {});
    layout->addWidget(new ZuvaEyebrow(QStringLiteral("own text message")));
    layout->addWidget(new MessageOptionsSheet(own.options()));
    layout->addWidget(new ZuvaEyebrow(QStringLiteral("incoming message")));
    layout->addWidget(new MessageOptionsSheet(incoming.options()));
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

// --- the chat's header, info, search, gallery and wallpaper ---------------------

namespace vornex::gallery {
namespace {

constexpr int pageWidth = 420;
constexpr int pageHeight = 640;

using OtherUser = std::optional<UserModel>;

// The store of the chat pages: the offline world's, opened once, holding the
// direct chat of a and b, created on 5 March 2025, with both members.
OfflineWorld& chatWorld() {
    // The lambda runs on the first call and later calls return the same world, so the chat and its
    // members are inserted once. QCoro::waitFor() runs an event loop while it blocks, and nothing
    // handled there may call chatWorld() again, because re-entering the initialisation of a static
    // is undefined.
    static OfflineWorld& world = []() -> OfflineWorld& {
        OfflineWorld& w = OfflineWorld::shared();
        // The service has to be open before the inserts below, which go to the same world's
        // database.
        QCoro::waitFor(w.databaseService.initialize());
        const QDateTime created(QDate(2025, 3, 5), QTime(9, 30));
        QCoro::waitFor(w.database.insertOrUpdateChat({.id = QStringLiteral("direct_a_b"),
                                                      .name = std::optional<QString>(),
                                                      .description = std::optional<QString>(),
                                                      .photoUrl = std::optional<QString>(),
                                                      .type = QStringLiteral("direct"),
                                                      .createdBy = QStringLiteral("a"),
                                                      .createdAt = created,
                                                      .updatedAt = created,
                                                      .lastMessageId = std::optional<QString>(),
                                                      .lastMessageAt = std::optional<QDateTime>(),
                                                      .unreadCount = 0,
                                                      .isMuted = false,
                                                      .isPinned = false,
                                                      .isArchived = false}));
        // Writes the two memberships under the same chat id as the row above. The ids match those
        // used for the viewer, "a", and the other user, "b".
        for (const char* id : {"a", "b"})
            QCoro::waitFor(w.database.addChatMember({.chatId = QStringLiteral("direct_a_b"),
                                                     .userId = QString::fromLatin1(id),
                                                     .role = QStringLiteral("member"),
                                                     .joinedAt = created,
                                                     .lastReadAt = std::optional<QDateTime>(),
                                                     .hasLeft = false,
                                                     .leftAt = std::optional<QDateTime>()}));
        return w;
    }();
    return world;
}

// A page of the chat on a container of its own with the other user given,
// in a navigator with an overlay host; `open` runs once it is shown.
class ChatStage : public QWidget {
public:
    ChatStage(std::function<void(ProviderContainer&)> setUp,
              std::function<QWidget*(ProviderContainer&)> build,
              std::function<void(QWidget*, OverlayHost*)> open = {})
        : _container(sceneClockMutable()), _open(std::move(open)) {
        setFixedSize(pageWidth, pageHeight);
        const NavigatorStage stage = fillStage(this);
        Navigator* navigator = stage.navigator;
        _host = stage.overlays;
        // Answers "b" with the other user and any other id with the viewer, so a lookup never
        // comes back empty here.
        _container.overrideWith(chatUserLookupProvider, [](Ref&) {
            return ChatUserLookup([](QString id) -> QCoro::Task<OtherUser> {
                co_return id == QLatin1String("b") ? OtherUser(otherUser(true, true))
                                                   : OtherUser(sceneUser());
            });
        });
        // Overrides go in before the page is built, because a page may read its providers while it
        // is being constructed. Running setUp after the lookup override also gives a scene the
        // last word on that provider.
        if (setUp) setUp(_container);
        _page = build(_container);
        navigator->push(_page);
    }
    // The children go first because they hold on to _container. Members are destroyed before the
    // QWidget base deletes its children, so without this the pages would outlive the container
    // they refer to.
    ~ChatStage() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    static UserModel sceneUser() {
        UserModel u;
        u.id = QStringLiteral("a");
        u.displayName = QStringLiteral("Asha Menon");
        return u;
    }

protected:
    void showEvent(QShowEvent*) override {
        // A widget can be shown more than once. Taking the callback out of _open before calling it
        // makes the step run on the first show only, even if the step itself causes another show
        // event.
        if (auto open = std::exchange(_open, nullptr)) open(_page, _host);
    }

private:
    // A second clock set to the same moment, because sceneClock() is const. It is static, so the
    // stages share it and it outlives their containers; nothing here moves it forward.
    static ManualClock& sceneClockMutable() {
        static ManualClock clock(sceneClock().now());
        return clock;
    }

    ProviderContainer _container;
    QWidget* _page = nullptr;
    OverlayHost* _host = nullptr;
    std::function<void(QWidget*, OverlayHost*)> _open;
};

// Replaces the other user's load for any chat id with `value`. The override returns the task that
// `value` makes and is no coroutine itself, so a value that throws, waits for ever or answers
// behaves as its own coroutine says.
void otherUserIs(ProviderContainer& c, std::function<QCoro::Task<OtherUser>()> value) {
    c.overrideWith(otherUserProvider,
                   [value](Ref&, const QString&) -> QCoro::Task<OtherUser> { return value(); });
}

QCoro::Task<OtherUser> never() {
    // Nobody holds the completer, so nobody can complete it and the wait has no end. As a
    // temporary of this expression it stays in the coroutine's frame while the coroutine is
    // suspended. The co_return after it is not reached.
    co_await Completer<>().future();
    co_return std::nullopt;
}

// Lays pages out in columns under their labels. For n pages of 420 px the row needs n * 420, plus
// 16 for each gap and 16 for the margins: five need 2180, which is the 5 * pageWidth + 80 of the
// search scene. The trailing stretch keeps shorter pages at the top.
QWidget* sideBySide(const std::vector<std::pair<const char*, QWidget*>>& pages) {
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(16);
    for (const auto& [label, page] : pages) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(new ZuvaEyebrow(QString::fromUtf8(label)));
        column->addWidget(page);
        column->addStretch(1);
        row->addLayout(column);
    }
    return scene;
}

// Lets the pages' loads end.
void settleScene(const std::function<bool()>& done) {
    // The condition is tested before events are processed, so a load that has already ended costs
    // nothing. At most 200 rounds of up to about 11 ms bound the wait at roughly two seconds,
    // barring a slow handler. When the rounds run out it returns without a sign, so a caller
    // cannot take the condition as met.
    for (int i = 0; i < 200 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// A header alone on a container of its own.
class HeaderPage : public QWidget {
public:
    HeaderPage(std::function<QCoro::Task<OtherUser>()> value, std::optional<QString> name) {
        setFixedWidth(pageWidth);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins({});
        // The override has to be in place before the app bar is made with the same container.
        otherUserIs(_container, std::move(value));
        auto* bar = new ChatAppBar(_container, QStringLiteral("direct_a_b"), name, {});
        column->addWidget(bar);
        // The name "loading" doubles as a switch: that header's load never ends, and settling it
        // would use up all 200 rounds. A header without a name compares unequal and is settled
        // like the others.
        if (name != QLatin1String("loading"))
            settleScene([bar] { return bar->view().avatar.kind != ChatAvatar::Kind::loader; });
    }
    // Same order as in ~ChatStage(): the bar goes before the container that it was built on.
    ~HeaderPage() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

private:
    ProviderContainer _container;
};

QWidget* headerPage(std::function<QCoro::Task<OtherUser>()> value,
                    std::optional<QString> name = std::nullopt) {
    return new HeaderPage(std::move(value), std::move(name));
}

QWidget* buildChatAppBars() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    const auto add = [&](const char* label, QWidget* header) {
        auto* eyebrow = new ZuvaEyebrow(QString::fromUtf8(label));
        eyebrow->setContentsMargins(16, 0, 0, 0);
        column->addWidget(eyebrow);
        column->addWidget(header);
    };
    // Hands over never() itself, not a task from it; the provider calls it when the load starts.
    add("loading", headerPage(never, QStringLiteral("loading")));
    add("online, with a photo",
        headerPage([]() -> QCoro::Task<OtherUser> { co_return otherUser(true, true); }));
    add("offline, last seen", headerPage([]() -> QCoro::Task<OtherUser> {
            UserModel u = otherUser(false, false);
            u.lastSeen = minutesAgo(90);
            co_return u;
        }));
    add("offline, never seen",
        headerPage([]() -> QCoro::Task<OtherUser> { co_return otherUser(false, false); }));
    add("failed", headerPage(
                      []() -> QCoro::Task<OtherUser> {
                          // The co_return below cannot be reached, but it makes the lambda a
                          // coroutine. The exception is then stored in the task and surfaces where
                          // the load is awaited, as with a real failed read, instead of escaping
                          // from the call.
                          throw std::runtime_error("store unreadable");
                          co_return std::nullopt;
                      },
                      QStringLiteral("Bea")));
    add("no other user", headerPage([]() -> QCoro::Task<OtherUser> { co_return std::nullopt; },
                                    QStringLiteral("Night flyers")));
    // This header needs a ChatStage and not a HeaderPage, because its menu is a popup and has to
    // be opened in an overlay host. The stage is fixed at 640 px high, which setFixedHeight()
    // below cuts to 420.
    auto* menu = new ChatStage(
        [](ProviderContainer& c) {
            otherUserIs(c, []() -> QCoro::Task<OtherUser> { co_return otherUser(true, true); });
        },
        [](ProviderContainer& c) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins({});
            layout->addWidget(new ChatAppBar(c, QStringLiteral("direct_a_b"), std::nullopt, {}));
            layout->addStretch(1);
            return page;
        },
        [](QWidget* page, OverlayHost* host) {
            auto* bar = page->findChild<ChatAppBar*>();
            // Waits for the avatar to leave its loading state, so that the popup opens over a
            // header that has its final content.
            settleScene([bar] { return bar->view().avatar.kind != ChatAvatar::Kind::loader; });
            (void)host->showPopup(bar->menuButton(), ChatAppBar::menuCard());
        });
    menu->setFixedHeight(420);
    add("menu open", menu);
    return scene;
}

const SceneRegistration chatAppBar{"chat-app-bar", pageWidth, buildChatAppBars};

QWidget* infoStage(bool failing) {
    return new ChatStage(
        [failing](ProviderContainer& c) {
            OfflineWorld& world = chatWorld();
            // A second service over the same database, on which initialize() is not called here,
            // whereas chatWorld() has opened the world's own. It is static because the provider
            // hands out its address, which has to stay valid for as long as a page may use it.
            static DatabaseService unopened([&world]() -> AppDatabase& { return world.database; },
                                            Clock::system());
            c.overrideWith(chatDatabaseServiceProvider, [&world, failing](Ref&) {
                return failing ? &unopened : &world.databaseService;
            });
            otherUserIs(c, []() -> QCoro::Task<OtherUser> { co_return otherUser(true, true); });
        },
        [](ProviderContainer& c) -> QWidget* {
            auto* page = new ChatInfoScreen(c, QStringLiteral("direct_a_b"), std::nullopt);
            // Settles inside the build step, so the page already shows its members or its error
            // when it is pushed on the navigator.
            settleScene([page] { return !page->isLoading(); });
            return page;
        });
}

QWidget* buildChatInfo() {
    return sideBySide(
        {{"direct chat, two members", infoStage(false)}, {"failed load", infoStage(true)}});
}

const SceneRegistration chatInfo{"chat-info", 2 * pageWidth + 48, buildChatInfo};

// `answer` stands in for the search and ignores the words typed. A null `text` leaves the page
// unsearched at its prompt. The pointer is kept until the stage is shown, so it has to point to
// something lasting; the callers pass string literals.
QWidget* searchStage(const char* text,
                     std::function<QCoro::Task<std::vector<MessageModel>>()> answer) {
    return new ChatStage(
        [answer](ProviderContainer& c) {
            c.overrideWith(chatMessageSearchProvider, [answer](Ref&) {
                return ChatMessageSearch([answer](QString) { return answer(); });
            });
        },
        [](ProviderContainer& c) -> QWidget* {
            auto* page = new ChatSearchScreen(c, QStringLiteral("direct_a_b"));
            // Pins the loading animation at a fixed point, so that the "loading" page looks the
            // same in each picture. The scan has to exist from the page's construction, as the
            // result of findChild() is used unchecked.
            page->findChild<ZuvaLoadingScan*>()->pin(0.4);
            return page;
        },
        // Searched once in its window, where the error panel finds its words.
        [text](QWidget* shown, OverlayHost*) {
            if (!text) return;
            auto* page = static_cast<ChatSearchScreen*>(shown);
            const QString typed = QString::fromUtf8(text);
            page->controller()->setText(typed);
            // The search is started and not waited for: the "loading" page's answer never comes,
            // and waiting would hold up the show event.
            FutureExtensions::logIgnored(page->performSearch(typed), QStringLiteral("scene search"),
                                         {});
        });
}

QWidget* buildChatSearch() {
    const auto none = []() -> QCoro::Task<std::vector<MessageModel>> { co_return {}; };
    // Four results from newest to oldest, at 20 seconds, 5 minutes, 61 minutes and 3 days before
    // the scene's moment, so that the time labels cover different spans. The lambda captures
    // nothing, so its coroutine does not depend on the closure staying alive.
    const auto found = []() -> QCoro::Task<std::vector<MessageModel>> {
        MessageModel text =
            chatMessage(MessageType::text, QStringLiteral("The frame arrived, but one arm is "
                                                          "cracked near the motor mount. Can you "
                                                          "send a replacement arm?"));
        text.timestamp = minutesAgo(5);
        MessageModel image = chatMessage(MessageType::image, QStringLiteral("frame"));
        image.timestamp = minutesAgo(61);
        MessageModel file = chatMessage(MessageType::file);
        file.timestamp = minutesAgo(3 * 24 * 60);
        MessageModel late = chatMessage(MessageType::text, QStringLiteral("Frame shipped"));
        late.timestamp = sceneClock().now().addSecs(-20);
        co_return std::vector<MessageModel>{late, text, image, file};
    };
    const auto failing = []() -> QCoro::Task<std::vector<MessageModel>> {
        throw std::runtime_error("database is locked");
        co_return {};
    };
    const auto slow = []() -> QCoro::Task<std::vector<MessageModel>> {
        // The same endless wait as in never(), repeated because the type of the result differs.
        co_await Completer<>().future();
        co_return {};
    };
    return sideBySide({{"prompt", searchStage(nullptr, none)},
                       {"loading", searchStage("frame", slow)},
                       {"results", searchStage("frame", found)},
                       {"no matches", searchStage("gimbal", none)},
                       {"error", searchStage("frame", failing)}});
}

const SceneRegistration chatSearch{"chat-search", 5 * pageWidth + 80, buildChatSearch};

// The gallery's tiles at the scene's width: 123 px squares.
QString tilePicture(const QString& url, Argb top, Argb bottom) {
    return prefilled(url, top, bottom, {QSize(123, 123)}, {1.0, 2.0});
}

std::vector<MessageModel> galleryMessages() {
    std::vector<MessageModel> list;
    const auto add = [&](MessageType type, std::optional<QString> content,
                         const char* metadata = nullptr) {
        MessageModel m = chatMessage(type, content.value_or(QString()));
        // chatMessage() leaves the content unset for an empty string. Assigning the optional again
        // keeps the two cases below apart: the image added with QString() has empty content, the
        // video added with nullopt has none.
        m.content = content;
        if (metadata) m.metadata = metadataOf(metadata);
        list.push_back(m);
    };
    add(MessageType::image, tilePicture(QStringLiteral("https://cdn.example.invalid/g/1.jpg"),
                                        ZuvaTokens::dark.teal, ZuvaTokens::dark.violet));
    add(MessageType::video, tilePicture(QStringLiteral("https://cdn.example.invalid/g/v.jpg"),
                                        ZuvaTokens::dark.rose, ZuvaTokens::dark.pink));
    add(MessageType::audio, std::nullopt, R"({"duration": 75})");
    add(MessageType::file, std::nullopt, R"({"fileName": "flight-log.csv", "fileSize": 1536})");
    add(MessageType::image, QString());
    add(MessageType::video, std::nullopt);
    // A local path with no file behind it and nothing in the cache, for the tile of a picture that
    // cannot be loaded.
    add(MessageType::image, QStringLiteral("/nonexistent/vornex-gallery-missing.jpg"));
    add(MessageType::image, tilePicture(QStringLiteral("https://cdn.example.invalid/g/2.jpg"),
                                        ZuvaTokens::dark.violet, ZuvaTokens::dark.mint));
    return list;
}

QWidget* galleryStage(std::vector<MessageModel> messages) {
    return new ChatStage(
        [messages](ProviderContainer& c) {
            MessageState state;
            state.messages = messages;
            // The messages are set straight on the notifier before the screen is built, so no load
            // is involved and nothing needs settling.
            c.notifier(messageProvider).setState(state);
        },
        [](ProviderContainer& c) -> QWidget* {
            return new MediaGalleryScreen(c, QStringLiteral("direct_a_b"));
        });
}

QWidget* buildMediaGallery() {
    // One text message and no media, so the "empty" page shows a chat that has messages but
    // nothing for the gallery.
    std::vector<MessageModel> textOnly{chatMessage(MessageType::text, QStringLiteral("Hi"))};
    return sideBySide(
        {{"empty", galleryStage(textOnly)}, {"every type", galleryStage(galleryMessages())}});
}

const SceneRegistration mediaGallery{"media-gallery", 2 * pageWidth + 48, buildMediaGallery};

QWidget* previewPage(MessageModel message) {
    auto* stage = new ChatStage(
        {}, [message](ProviderContainer&) -> QWidget* { return new MediaPreviewScreen(message); });
    return stage;
}

QWidget* buildMediaPreview() {
    MessageModel picture = chatMessage(MessageType::image);
    // Cached at 420 by 640 - 56 = 584 px, the page less 56 px of its height. The content is the
    // url itself, where the bubbles take theirs from the metadata.
    picture.content = prefilled(QStringLiteral("https://cdn.example.invalid/g/preview.jpg"),
                                ZuvaTokens::dark.teal, ZuvaTokens::dark.violet,
                                {QSize(pageWidth, pageHeight - 56)}, {1.0, 2.0});
    MessageModel empty = chatMessage(MessageType::image);
    MessageModel video = chatMessage(MessageType::video,
                                     QStringLiteral("https://cdn.example.invalid/chat/clip.mp4"));
    MessageModel file = chatMessage(MessageType::file);
    file.metadata = metadataOf(R"({"fileName": "flight-log.csv", "fileSize": 1536})");
    return sideBySide({{"picture", previewPage(picture)},
                       {"no image url", previewPage(empty)},
                       {"video", previewPage(video)},
                       {"file", previewPage(file)}});
}

const SceneRegistration mediaPreview{"media-preview", 4 * pageWidth + 64, buildMediaPreview};

const SceneRegistration wallpaper{
    "wallpaper", pageWidth, [] {
        return new ChatStage({}, [](ProviderContainer& c) -> QWidget* {
            return new WallpaperSelectionScreen(c, QStringLiteral("direct_a_b"));
        });
    }};

}  // namespace
}  // namespace vornex::gallery

// --- the chat screen ------------------------------------------------------------

namespace vornex::gallery {
namespace {

// The open chat's messages as the scene wants them: an answer, an error, or
// a load that never ends; older pages likewise.
class SceneMessages : public ChatMessages {
public:
    enum class Answer { page, fail, never };

    SceneMessages(std::vector<MessageModel> newest, Answer first, Answer older)
        : _newest(std::move(newest)), _first(first), _older(older) {}

    QCoro::Task<std::vector<MessageModel>> getMessages(QString, int offset) override {
        // Offset 0 is the first load and any other offset asks for older messages, so a scene can
        // let one succeed and the other hang or fail.
        const Answer answer = offset == 0 ? _first : _older;
        // `never` stops here for good. For `fail`, the co_await and co_return make this a
        // coroutine, so the exception below ends up in the task.
        if (answer == Answer::never) co_await Completer<>().future();
        if (answer == Answer::fail)
            throw AppException(QStringLiteral("SocketException: Failed host lookup"));
        // An older page that answers is empty, which leaves the chat with the messages of the
        // first load.
        co_return offset == 0 ? _newest : std::vector<MessageModel>();
    }
    // Nothing is added to this stream here, so after the first load no live update changes the
    // scene.
    Stream<std::vector<MessageModel>> messagesStream(const QString&) override {
        return _stream.stream();
    }
    QCoro::Task<MessageModel> sendMessage(QString, std::optional<QString>, std::optional<QString>,
                                          std::optional<QString>, QString, MessageType) override {
        throw AppException(QStringLiteral("The gallery sends nothing"));
    }
    QCoro::Task<> editMessage(QString, QString) override { co_return; }
    QCoro::Task<> deleteMessage(QString) override { co_return; }
    // Searches the messages given to the scene and answers nullopt for an unknown id.
    QCoro::Task<std::optional<MessageModel>> getMessageById(QString id) override {
        for (const MessageModel& m : _newest)
            if (m.id == id) co_return m;
        co_return std::nullopt;
    }

private:
    std::vector<MessageModel> _newest;
    Answer _first;
    Answer _older;
    StreamController<std::vector<MessageModel>> _stream =
        StreamController<std::vector<MessageModel>>::broadcast();
};

// A full page of talk between a (the viewer) and b over three days up to the
// scene's moment, newest first.
std::vector<MessageModel> conversation() {
    static const char* const lines[] = {
        "Is the Avata 2 still available?",
        "Yes, barely 20 flights on it.",
        "Any crashes or repairs?",
        "One soft landing in grass, frame is clean.",
        "What's your best price with three batteries?",
        "₹75,000 and I'll add spare props.",
        "Deal, if the battery health looks fine.",
        "All three are above 95%.",
        "Can you ship to Bengaluru?",
        "Insured courier, two days.",
    };
    std::vector<MessageModel> oldestFirst;
    const QDateTime now = sceneClock().now();
    // Fills exactly one page, whose length comes from ChatMessages::pageSize, while the borders at
    // 25 and 45 are fixed numbers. A different page size would change how many messages fall on
    // the last day.
    for (int i = 0; i < ChatMessages::pageSize; ++i) {
        // Two days of talk, then the last five today, three minutes apart
        // with a longer pause now and then.
        const int day = i < 25 ? 2 : i < 45 ? 1 : 0;
        const int step = i < 25 ? i : i < 45 ? i - 25 : i - 45;
        QDateTime at = now.addDays(-day);
        // Message 12 is step 12 of the first day: 3 * 12 + 9 = 45 minutes after 11:00, so 11:45.
        // The 9 extra minutes start at step 9, which puts 12 minutes between steps 8 and 9 and 3
        // between the others.
        at.setTime(QTime(day == 0 ? 16 : 11, 0).addSecs(60 * (3 * step + (step > 8 ? 9 : 0))));
        // Gives runs of two and four: messages 0 and 1 are from b, 2 and 3 from a, 4 to 7 from b,
        // 8 and 9 from a. This shows both single-sided runs and changes of side.
        const bool mine = (i / 2) % 3 == 1;
        MessageModel m = chatMessage(MessageType::text, QString::fromUtf8(lines[i % 10]),
                                     mine ? MessageStatus::read : MessageStatus::sent);
        // Ids come from the index and not from chatMessage()'s counter, so each call of
        // conversation() gives the same ones. screenRepository() relies on this when it matches a
        // quote from one call with a message from another.
        m.id = QStringLiteral("talk-%1").arg(i);
        m.senderId = QLatin1String(mine ? "a" : "b");
        m.timestamp = at;
        oldestFirst.push_back(m);
    }
    // Counted from the newest end: after the reversal below the reply is at index 2, the message
    // it quotes at index 5 and the edited one at index 1.
    oldestFirst[ChatMessages::pageSize - 3].replyToId = oldestFirst[ChatMessages::pageSize - 6].id;
    oldestFirst[ChatMessages::pageSize - 2].isEdited = true;
    return {oldestFirst.rbegin(), oldestFirst.rend()};
}

QCoro::Task<OtherUser> theOtherUser() {
    co_return otherUser(true, false);
}

// The chat repository of the screens, over the chat pages' store, which holds
// the one message the conversation quotes (under a chat of its own, so that
// no other page lists it).
ChatRepository* screenRepository() {
    static ChatRepository* repository = [] {
        OfflineWorld& world = chatWorld();
        // The repository is handed a reference to this source, so the source is static and lives
        // as long as the repository. The repository itself is created once and kept until the
        // process ends.
        static const std::unique_ptr<ChatDealSource> deals =
            ChatRepository::dealsOf(world.pactoras);
        // Compares two separate calls of conversation(), outer for the reply and inner for its
        // original. This works because their ids are the same each time, and it stores the quoted
        // message only.
        for (const MessageModel& m : conversation()) {
            if (!m.replyToId) continue;
            for (MessageModel quoted : conversation()) {
                if (quoted.id != *m.replyToId) continue;
                quoted.chatId = QStringLiteral("gallery-quotes");
                QCoro::waitFor(world.database.insertMessage(ChatRepository::toMessageRow(quoted)));
            }
        }
        return new ChatRepository(
            {world.databaseService, world.firestore, world.auth, *deals, world.clock});
    }();
    return repository;
}

// What sets one chat screen apart from the next. The defaults describe a signed-in viewer whose
// loads succeed, here with an empty chat; `wallpaper` is stored only if given, and `open` runs
// after the page has settled.
struct ScreenCase {
    std::vector<MessageModel> messages;
    SceneMessages::Answer first = SceneMessages::Answer::page;
    SceneMessages::Answer older = SceneMessages::Answer::page;
    bool signedIn = true;
    std::optional<QRgb> wallpaper;
    std::function<void(ChatScreen&)> open;
};

// The preferences of the wallpaper's page, in the offline world's folder.
PreferencesFactory scenePreferences(const QString& name) {
    const QString path =
        OfflineWorld::shared().folder.filePath(QStringLiteral("chat-screen-%1.ini").arg(name));
    // Each call opens a new QSettings on the same file. QSettings objects on one file within a
    // process see each other's changes, so what screenStage() stores through one is read by the
    // page through another.
    return PreferencesFactory(
        [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
}

QWidget* screenStage(const QString& name, ScreenCase c) {
    const PreferencesFactory preferences = scenePreferences(name);
    // Clears what an earlier run left in the file, and has to come before the wallpaper is stored.
    // The file is picked by `name`, so two stages with the same name would wipe each other's
    // preferences.
    preferences()->clear();
    if (c.wallpaper) chat_wallpaper::store(preferences, QStringLiteral("direct_a_b"), *c.wallpaper);
    return new ChatStage(
        [c, preferences](ProviderContainer& container) {
            container.overrideWith(messageProvider, [c](Ref&) {
                return std::make_unique<MessageNotifier>(
                    std::make_unique<SceneMessages>(c.messages, c.first, c.older));
            });
            otherUserIs(container, theOtherUser);
            container.overrideWith(chatRepositoryProvider, [](Ref&) { return screenRepository(); });
            container.overrideWith(appPreferencesProvider,
                                   [preferences](Ref&) { return preferences; });
            container.overrideWith(authProvider, [](Ref&) {
                OfflineWorld& world = OfflineWorld::shared();
                return std::make_unique<AuthNotifier>(
                    AuthNotifier::Collaborators{world.users, world.api, world.notifications});
            });
            // Comes after the auth override, since asking for the notifier uses the override to
            // create it. Without a signed-in user the notifier keeps its initial state, which the
            // "login required" page shows.
            if (c.signedIn)
                container.notifier(authProvider)
                    .setState(AuthState{.user = ChatStage::sceneUser()});
        },
        [](ProviderContainer& container) -> QWidget* {
            return new ChatScreen(container, QStringLiteral("direct_a_b"), std::nullopt);
        },
        [c](QWidget* page, OverlayHost*) {
            auto* screen = static_cast<ChatScreen*>(page);
            // A first load that never ends would use up the whole settling time, so that case gets
            // a single pass of events instead.
            if (c.first != SceneMessages::Answer::never)
                settleScene([screen] { return screen->shown() != ChatScreen::Shown::loading; });
            else
                QCoreApplication::processEvents();
            // The quoted message's text arrives from the store, and the list
            // lays its rows out again after that.
            const auto quoted = [screen] {
                ChatTimelineModel* model = screen->model();
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->itemAt(row)->bubble.message.replyToId &&
                        !model->itemAt(row)->bubble.quote)
                        return false;
                return true;
            };
            settleScene(quoted);
            // Lays the rows out before scrolling, so that the bottom is worked out from their
            // heights with the quotes in place. `open` comes after this, because scrolling to the
            // bottom would otherwise undo its own scroll.
            screen->list()->doItemsLayout();
            screen->list()->scrollToBottom();
            if (c.open) c.open(*screen);
            // The scrolls land before the picture is taken.
            if (QVariantAnimation* scroll = screen->scrollAnimation();
                scroll && scroll->state() == QAbstractAnimation::Running)
                scroll->setCurrentTime(scroll->duration());
        });
}

QWidget* buildChatScreen() {
    using Answer = SceneMessages::Answer;
    const std::vector<MessageModel> talk = conversation();
    // References into `talk`, which ends with this function. The `open` lambdas run later, when
    // the stage is shown, so they capture these as copies, not by reference.
    const MessageModel& replied = talk[4];
    const MessageModel& edited = talk[1];
    const QString highlighted = talk[7].id;
    auto* scene = new QWidget;
    auto* rows = new QVBoxLayout(scene);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    rows->addWidget(sideBySide({
        {"loading", screenStage(QStringLiteral("loading"), {.first = Answer::never})},
        {"error", screenStage(QStringLiteral("error"), {.first = Answer::fail})},
        {"empty", screenStage(QStringLiteral("empty"), {})},
        {"conversation, highlighted",
         screenStage(QStringLiteral("conversation"),
                     {.messages = talk,
                      .open = [highlighted](ChatScreen& s) { s.scrollToMessage(highlighted); }})},
    }));
    rows->addWidget(sideBySide({
        {"reply and edit bars",
         screenStage(QStringLiteral("bars"), {.messages = talk,
                                              .open =
                                                  [replied, edited](ChatScreen& s) {
                                                      // Reply first and edit second, on two different
                                                      // messages, so the picture shows the screen after
                                                      // both have been handled in that order.
                                                      s._handleReply(replied);
                                                      s._handleEdit(edited);
                                                  }})},
        {"loading older",
         screenStage(QStringLiteral("older"), {.messages = talk,
                                               .older = Answer::never,
                                               .open =
                                                   [](ChatScreen& s) {
                                                       // Started and not waited for, because with `older`
                                                       // set to never this load has no end; the page stays
                                                       // in its loading-older state.
                                                       FutureExtensions::logIgnored(
                                                           s._loadMoreMessages(),
                                                           QStringLiteral("gallery"), {});
                                                   }})},
        {"login required", screenStage(QStringLiteral("login"), {.signedIn = false})},
        {"wallpaper", screenStage(QStringLiteral("wallpaper"),
                                  {.messages = talk, .wallpaper = chat_style::wallpaperBlue})},
    }));
    return scene;
}

// A row of four pages needs 4 * 420 + 3 * 16 + 16 = 1744 px, so the registered 1760 leaves 16 to
// spare.
const SceneRegistration chatScreen{"chat-screen", 4 * pageWidth + 80, buildChatScreen};

}  // namespace
}  // namespace vornex::gallery

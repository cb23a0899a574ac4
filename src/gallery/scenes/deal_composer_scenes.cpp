/*
 * Registers gallery scenes that show the foot of a deal chat with different drafts, replies,
 * edits, mentions and quick replies, and a separate scene of typing rows. Apart from those rows,
 * each example is a FootHolder, which builds a full chat view and then hands it to a callback that
 * brings the composer into the wanted mode. The holder runs queued events and finishes the tweens
 * after that callback, so callbacks need not wait for animations.
 */
#include <QGridLayout>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "deal_world.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"

// The deal chat's composer in its modes, the mention bar, the quick replies
// and the typing indicator, each at the foot of a short chat on a container
// of fakes.
namespace vornex::gallery {
namespace {

using Messages = StreamController<std::vector<PactoraMessage>>;

constexpr int chatWidth = 760;
constexpr int footHeight = 250;

// At the step whose quick replies the scenes show.
PactoraGroup deal() {
    PactoraGroup d = chatDeal();
    d.step = 3;
    return d;
}

// One flag picks the sender's id, role and call sign together, so they cannot disagree: true gives
// m1, buyer and skyhawk, false gives m-seller, seller and fpvking. Buyer and skyhawk are also what
// FootHolder passes to the chat view.
PactoraMessage message(const QString& id, bool mine, const QString& content,
                       const QString& type = QStringLiteral("text")) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderId = mine ? QStringLiteral("m1") : QStringLiteral("m-seller");
    m.senderType = mine ? QStringLiteral("buyer") : QStringLiteral("seller");
    m.senderCallSign = mine ? QStringLiteral("skyhawk") : QStringLiteral("fpvking");
    m.content = content;
    m.type = type;
    m.status = QStringLiteral("sent");
    // A fixed time instead of the clock, so a message is the same whenever the scene is built.
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 0));
    if (type == QLatin1String("image"))
        m.mediaUrls = {QStringLiteral("https://cdn.example.invalid/mini4.jpg")};
    return m;
}

// One short chat, its foot set up by the scene, on a container of its own.
class FootHolder : public QWidget {
public:
    using SetUp = std::function<void(ChatTabView&)>;

    FootHolder(SetUp setUp, PactoraGroup scene = deal(), int width = chatWidth,
               int height = footHeight) {
        DealWorld& world = DealWorld::shared();
        setFixedSize(width, height);
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        world.prepareChat(_container, _messages, QStringLiteral("uid-1"));

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        const QString role = QStringLiteral("buyer");
        _chat = new ChatTabView(_container, scene, role, true, QStringLiteral("skyhawk"),
                                dealControls(scene, role, false, true));
        layout->addWidget(_chat);
        _messages.add({message("m1", true, "Hi! Is the Mini 4 Pro still available?"),
                       message("m2", false, "Yes, 14 flights and no crashes.")});
        // Runs inside the constructor, once the view exists and the messages have been added, so
        // the callback can use the composer at once.
        setUp(*_chat);
        // Lets queued updates run first, as they may start tweens of their own; with the order
        // reversed, those could be left partway.
        QCoreApplication::processEvents();
        for (auto* tween : findChildren<ZuvaTween*>()) tween->finish();
    }
    // The view has to go before the container and stream it was built on. Left to Qt, it would be
    // deleted as a child by the QWidget destructor, which runs after this class's members are
    // destroyed. Deleting it here also takes it out of the parent's children, so it is not deleted
    // twice.
    ~FootHolder() override { delete _chat; }

private:
    ProviderContainer _container;
    Messages _messages = Messages::seeded();
    ChatTabView* _chat;
};

QWidget* column(std::vector<QWidget*> parts) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins({});
    layout->setSpacing(12);
    for (QWidget* part : parts) layout->addWidget(part);
    return box;
}

void typed(ChatTabView& chat, const QString& text) {
    chat.context().messageController()->setText(text);
}

const SceneRegistration composer{
    "deal-composer", chatWidth, [] {
        return column({
            new FootHolder([](ChatTabView&) {}),
            new FootHolder([](ChatTabView& chat) { typed(chat, "Can you ship it today?"); }),
            new FootHolder(
                [](ChatTabView& chat) {
                    // Five lines, a heading and four numbered items, since adjacent literals join
                    // and only the newline escapes break a line. The holder is 250 + 80 = 330 high
                    // to leave room for them.
                    typed(chat,
                          "Packing list:\n1. Drone and three "
                          "batteries\n2. Charging hub\n3. RC 2 "
                          "controller\n4. Spare props");
                },
                deal(), chatWidth, footHeight + 80),
        });
    }};

const SceneRegistration replying{
    "deal-composer-replying", chatWidth, [] {
        return column({
            new FootHolder([](ChatTabView& chat) {
                chat.composer()->startReplyingTo(
                    message("m2", false, "Yes, 14 flights and no crashes."));
            }),
            new FootHolder([](ChatTabView& chat) {
                // Replies to a picture without text. This message is not one of the two in the
                // chat; the composer is handed the whole message, not an id to look up.
                chat.composer()->startReplyingTo(message("p1", false, {}, "image"));
                typed(chat, "Is that scratch on the arm?");
            }),
        });
    }};

const SceneRegistration editing{"deal-composer-editing", chatWidth, [] {
                                    return new FootHolder([](ChatTabView& chat) {
                                        chat.composer()->startEditingMessage(message(
                                            "m1", true, "Hi! Is the Mini 4 Pro still available?"));
                                    });
                                }};

const SceneRegistration mentions{
    "mention-bar", chatWidth, [] {
        // The long call sign is paired with a holder 380 wide, half of the usual 760, to show the
        // bar when a name has little room.
        PactoraGroup long_names = deal();
        long_names.sellerCallSign = QStringLiteral("fpvking_of_the_western_ghats_valley_club");
        return column({
            new FootHolder([](ChatTabView& chat) { typed(chat, "Thanks @"); }),
            new FootHolder([](ChatTabView& chat) { typed(chat, "@"); }, long_names, 380),
        });
    }};

const SceneRegistration quickReplies{"quick-replies", chatWidth, [] {
                                         return column({
                                             new FootHolder([](ChatTabView& chat) {
                                                 chat.context().setShowQuickReplies(true);
                                                 chat.composer()->quickReplies()->pin(1);
                                             }),
                                             new FootHolder([](ChatTabView& chat) {
                                                 chat.context().setShowQuickReplies(true);
                                                 // The same set-up as above but for the pinned value,
                                                 // 0.35 instead of 1, so the two examples differ in
                                                 // that alone.
                                                 chat.composer()->quickReplies()->pin(0.35);
                                             }),
                                         });
                                     }};

// The indicator on its own, its list given and its dots pinned.
class TypingRows : public QWidget {
public:
    TypingRows() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        const auto row = [&](std::vector<QString> signs, std::array<double, 3> dots) {
            std::vector<TypingUser> users;
            for (const QString& s : signs) users.push_back({s, QDateTime()});
            auto* indicator = new PactoraTypingIndicator(_container, QString());
            indicator->setUsers(users);
            // Each row holds its three dots at other values, so the rows show different moments of
            // the animation side by side; the first has 1, 0.5 and 0.
            indicator->dots()->pin(dots);
            layout->addWidget(indicator);
        };
        row({QStringLiteral("Raven")}, {1, 0.5, 0});
        row({QStringLiteral("Kite"), QStringLiteral("Raven")}, {0.2, 1, 0.6});
        row({QStringLiteral("Kite"), QStringLiteral("Raven"), QStringLiteral("Wasp"),
             QStringLiteral("Moth")},
            {0, 0.4, 1});
    }

private:
    ProviderContainer _container;
};

const SceneRegistration typing{"typing-indicator", 480, [] { return new TypingRows; }};

}  // namespace
}  // namespace vornex::gallery

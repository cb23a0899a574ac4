#include <QGridLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_motion.h"
#include "deal_world.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/pinned_bar.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The deal chat's timeline in its states, on a container of fakes: the
// messages, the read receipts and the signed-in user as each scene sets them.
namespace vornex::gallery {
namespace {

using Messages = StreamController<std::vector<PactoraMessage>>;

constexpr int chatWidth = 760;
constexpr int chatHeight = 560;
constexpr int gridWidth = 1180;
constexpr int gridHeight = 420;

const QString user = QStringLiteral("uid-1");

PactoraMessage at(const QString& id, int minute, bool mine, const QString& content,
                  const QString& type = QStringLiteral("text")) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderId = mine ? user : QStringLiteral("uid-seller");
    m.senderType = mine ? QStringLiteral("buyer") : QStringLiteral("seller");
    m.senderCallSign = mine ? QStringLiteral("skyhawk") : QStringLiteral("fpvking");
    m.content = content;
    m.type = type;
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 0)).addSecs(60 * minute);
    return m;
}

std::vector<PactoraMessage> conversation() {
    std::vector<PactoraMessage> list;
    list.push_back(at("j1", 0, false, {}, QStringLiteral("join")));
    list.push_back(at("m1", 1, true, "Hi! Is the Mini 4 Pro still available?"));
    list.push_back(at("m2", 2, false, "Yes, 14 flights and no crashes."));
    for (int i = 0; i < 3; ++i) {
        PactoraMessage photo =
            at(QStringLiteral("p%1").arg(i), 3 + i, false, {}, QStringLiteral("image"));
        photo.mediaUrls = {QStringLiteral("https://cdn.example.invalid/mini4-%1.jpg").arg(i)};
        list.push_back(photo);
    }
    PactoraMessage admin = at("a1", 9, false, "Both of you, please agree the price in the app.");
    admin.senderType = QStringLiteral("admin");
    admin.senderCallSign = QStringLiteral("VornDesk");
    admin.senderId = QStringLiteral("uid-admin");
    list.push_back(admin);
    PactoraMessage reply = at("m3", 12, true, "Looks clean. Would you do ₹84,000?");
    reply.replyTo = ReplyToSnapshot{"p0", "fpvking", "seller", {}, "image"};
    reply.reactions = {{"👍", {QStringLiteral("uid-seller")}}};
    list.push_back(reply);
    list.push_back(at("m4", 14, false, "I can do ₹86,000 plus ₹600 shipping."));
    list.push_back(at("m5", 15, true, "Deal, entering the price now."));
    return list;
}

struct ChatScene {
    std::optional<std::vector<PactoraMessage>> messages = conversation();
    std::exception_ptr error;
    PactoraGroup deal = chatDeal();
    QString role = QStringLiteral("buyer");
    int height = chatHeight;
    ReadReceipts receipts{{QStringLiteral("m-seller"),
                           ReadReceipt{QStringLiteral("m-seller"), QStringLiteral("m5")}}};
    std::optional<QString> highlight;  // scrolled to, mid-fade
};

// One chat on a container of its own, which outlives it.
class ChatHolder : public QWidget {
public:
    explicit ChatHolder(const ChatScene& scene) {
        DealWorld& world = DealWorld::shared();
        setFixedHeight(scene.height);
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        world.prepareChat(_container, _messages, user);
        const ReadReceipts receipts = scene.receipts;
        _container.overrideWith(readReceiptsProvider, [receipts](Ref&, const QString&) {
            return StreamController<ReadReceipts>::seeded(receipts).stream();
        });

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        _chat = new ChatTabView(_container, scene.deal, scene.role, true, QStringLiteral("Both"),
                                dealControls(scene.deal, scene.role, false, true));
        _chat->context().messageOperations().startReplyingTo = [](const PactoraMessage&) {};
        _chat->context().messageOperations().reactToMessage = [](const PactoraMessage&,
                                                                 const QString&) {};
        layout->addWidget(_chat);
        if (scene.error)
            _messages.addError(scene.error);
        else if (scene.messages)
            _messages.add(*scene.messages);
        DealTimeline* timeline = _chat->dealTimeline();
        waitUntil(
            [&] {
                if (scene.error) return timeline->shown() == DealTimeline::Shown::error;
                if (!scene.messages) return true;
                return timeline->shown() != DealTimeline::Shown::loading;
            },
            "showed the timeline's state");
        if (scene.highlight) {
            // Laid out at the scene's size first, so that the row is centred.
            resize(chatWidth, scene.height);
            _chat->resize(chatWidth, scene.height);
            timeline->_scrollToMessage(*scene.highlight);
            timeline->highlight()->jumpTo(0.5);
        }
        for (auto* tween : findChildren<ZuvaTween*>())
            if (tween != timeline->highlight()) tween->finish();
    }
    ~ChatHolder() override { delete _chat; }

private:
    ProviderContainer _container;
    Messages _messages = Messages::seeded();
    ChatTabView* _chat;
};

QWidget* grid(const std::vector<ChatScene>& scenes, int columns) {
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins({});
    layout->setSpacing(12);
    for (std::size_t i = 0; i < scenes.size(); ++i)
        layout->addWidget(new ChatHolder(scenes[i]), int(i) / columns, int(i) % columns);
    return box;
}

QWidget* pinnedBars() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins({});
    layout->setSpacing(12);
    const std::vector<PactoraMessage> list = conversation();
    const auto bar = [&](int k, int count, std::optional<PactoraMessage> message) {
        auto* pinned = new PinnedBar;
        pinned->setPin(k, count, std::move(message));
        layout->addWidget(pinned);
    };
    bar(0, 1, list[2]);
    bar(1, 2, list[4]);
    bar(0, 2, std::nullopt);
    return box;
}

const SceneRegistration timeline{"timeline", chatWidth, [] { return new ChatHolder({}); }};

const SceneRegistration loading{"timeline-loading", chatWidth, [] {
                                    ChatScene scene;
                                    scene.messages.reset();
                                    scene.height = gridHeight;
                                    return new ChatHolder(scene);
                                }};

const SceneRegistration error{"timeline-error", chatWidth, [] {
                                  ChatScene scene;
                                  scene.error = std::make_exception_ptr(
                                      std::runtime_error("SocketException: Connection refused"));
                                  return new ChatHolder(scene);
                              }};

const SceneRegistration empty{"timeline-empty", gridWidth, [] {
                                  ChatScene buyer;
                                  buyer.messages = std::vector<PactoraMessage>();
                                  buyer.height = gridHeight;
                                  ChatScene admin = buyer;
                                  admin.role = QStringLiteral("admin");
                                  ChatScene oneParty = admin;
                                  oneParty.deal.sellerCallSign.clear();
                                  return grid({buyer, admin, oneParty}, 2);
                              }};

const SceneRegistration pinned{"pinned-bar", 520, pinnedBars};

const SceneRegistration highlighted{"timeline-highlight", chatWidth, [] {
                                        ChatScene scene;
                                        scene.deal.pinnedMessageIds = {"m2"};
                                        scene.highlight = QStringLiteral("m2");
                                        return new ChatHolder(scene);
                                    }};

}  // namespace
}  // namespace vornex::gallery

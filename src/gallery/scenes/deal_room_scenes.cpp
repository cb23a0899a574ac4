/*
 * Renders the deal room screen, and its header alone, in fixed states for the gallery. A scene
 * fills a RoomScene with plain values; RoomHolder turns these into provider overrides and a
 * signed-in user, builds the screen, then sends a deal, an error or nothing down the stream the
 * screen follows. It waits until the screen reports the wanted state before it opens the chat
 * extras and freezes the animations, because those steps act on widgets that must exist by then.
 * The registrations pair a scene's name and width with the function that builds it.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/providers/app_services_provider.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_milestone.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "deal_world.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The deal room in its states, on a container of fakes: the deal, the role
// and the administrator claim as each scene sets them.
namespace vornex::gallery {
namespace {

using Deals = StreamController<std::optional<PactoraGroup>>;

// Two rooms side by side share pairWidth less the grid's gap of 12: 1180 - 12 = 1168, or 584 each
// when split evenly, so they are narrower than a room alone at 760.
constexpr int roomWidth = 760;
constexpr int roomHeight = 520;
constexpr int pairWidth = 1180;
constexpr int gridRoomHeight = 400;

// The buyer's backend id "m1" is also the mongoUserId RoomHolder signs in, so the viewer is this
// deal's buyer unless a scene sets another role. No agreed price is set here; scenes that need one
// add it afterwards.
PactoraGroup sale(qint64 step) {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.productTitle = QStringLiteral("DJI Mini 4 Pro Fly More Combo");
    deal.productPrice = 89999;
    deal.step = step;
    deal.status = QStringLiteral("active");
    return deal;
}

// Starts from sale(), so the two parties, the status and the step carry over; the id is replaced
// in both its text and its number form, which have to name the same deal.
PactoraGroup exchange(qint64 step) {
    PactoraGroup deal = sale(step);
    deal.id = QStringLiteral("1215");
    deal.paID = 1215;
    deal.isExchange = true;
    deal.productTitle = QStringLiteral("Exchange: RunCam Phoenix 2 ⇄ Foxeer Razer Mini");
    deal.productPrice = 9000;
    deal.agreedPrice = 9000;
    deal.agreedShipping = 150;
    return deal;
}

// Animations at one frame: the tweens at their end, the strips' pulse pinned.
void stillPicture(QWidget* widget) {
    // findChildren searches the whole tree below the widget but sees just what exists now, so this
    // has to run after the last child is added. A tween created later would still be moving in the
    // picture.
    for (auto* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* strip : widget->findChildren<ZuvaPaStrip*>()) strip->pulse()->pin(0.5);
}

// The defaults describe a sale at step 3 seen by its buyer in an embedded room, so a scene states
// only where it differs. The error is read only when `shown` is failure.
struct RoomScene {
    PactoraDetailScreen::Shown shown = PactoraDetailScreen::Shown::deal;
    PactoraGroup deal = sale(3);
    // This has to be a change the room celebrates: RoomHolder waits for the celebration after
    // sending it, and an update without one would leave that wait unmet.
    std::optional<PactoraGroup> next;  // a live change after the first deal
    std::exception_ptr error;
    std::optional<QString> role = QStringLiteral("buyer");
    bool admin = false;
    bool embedded = true;
    int height = roomHeight;
    std::vector<PactoraMessage> messages;
    bool quickReplies = false;  // the reply chips shown above the composer
    bool othersTyping = false;  // the other side's typing line shown
};

// A message of the buyer (`mine`) or the seller, `minute` minutes into the chat.
void say(RoomScene& scene, const char* id, bool mine, const char* text, int minute) {
    // Times count from 19:40, so minute 2 gives 19:40 plus 120 seconds, which is 19:42. The fixed
    // date keeps the message times the same on each run.
    const QDateTime at(QDate(2026, 12, 15), QTime(19, 40));
    PactoraMessage m;
    m.id = QString::fromLatin1(id);
    // The deal id and the call signs are copied from the scene now, so a scene that replaces its
    // deal must do so before its first message.
    m.paID = scene.deal.id;
    // "uid-1" is the id of the user RoomHolder signs in, which ties these messages to the viewer;
    // the seller's id belongs to nobody signed in.
    m.senderId = mine ? QStringLiteral("uid-1") : QStringLiteral("uid-seller");
    m.senderCallSign = mine ? scene.deal.buyerCallSign : scene.deal.sellerCallSign;
    m.senderType = mine ? QStringLiteral("buyer") : QStringLiteral("seller");
    m.content = QString::fromUtf8(text);
    m.timestamp = at.addSecs(60 * minute);
    scene.messages.push_back(m);
}

// One room on a container of its own, which outlives it.
class RoomHolder : public QWidget {
public:
    explicit RoomHolder(const RoomScene& scene) {
        // The world is shared by the rooms while the container is this room's own, so overrides
        // made here do not reach a neighbour in the same grid.
        DealWorld& world = DealWorld::shared();
        setFixedHeight(scene.height);
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        world.prepare(_container);
        _container.overrideWith(pactoraRealtimeServiceProvider, [&world](Ref& ref) {
            return std::make_shared<PactoraRealtimeService>(world.firestore, ref.clock());
        });
        // The flag, the role and the messages are captured by value because `scene` is a reference
        // to the caller's local, while the overrides stay in the container after this constructor
        // returns.
        const bool admin = scene.admin;
        _container.overrideWith(isAdminProvider, [admin](Ref&) { return answerAtOnce(admin); });
        const auto role = scene.role;
        _container.overrideWith(userRoleInPactoraProvider,
                                [role](Ref&, const QString&) { return answerAtOnce(role); });
        _container.overrideWith(
            pactoraMessagesProvider, [messages = scene.messages](Ref&, const QString&) {
                return StreamController<std::vector<PactoraMessage>>::seeded(messages).stream();
            });
        // The room's deal comes from this holder's own controller whatever id is asked for, which
        // lets the code below decide when a deal, an error or an update arrives.
        _container.overrideWith(pactoraGroupProvider,
                                [this](Ref&, const QString&) { return _deals.stream(); });

        // Both ids matter: "uid-1" matches the sender of the viewer's own messages in say(), and
        // "m1" matches the buyer in sale() and the entry in the muted scene's mutedBy.
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.mongoUserId = QStringLiteral("m1");
        user.displayName = QStringLiteral("Asha");
        _container.notifier(authProvider).setState(AuthState{.user = user});

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        _room = new PactoraDetailScreen(_container, scene.deal.id, scene.embedded);
        layout->addWidget(_room);
        // What the deal's document gives, once the room follows it.
        switch (scene.shown) {
            // Nothing is sent, so the room stays in the state it starts in.
            case PactoraDetailScreen::Shown::loading:
                break;
            case PactoraDetailScreen::Shown::failure:
                _deals.addError(scene.error);
                break;
            case PactoraDetailScreen::Shown::notFound:
                _deals.add(std::nullopt);
                break;
            case PactoraDetailScreen::Shown::deal:
                _deals.add(scene.deal);
                break;
        }
        // The role comes from a provider separate from the deal, so a room that shows its deal may
        // not know its role yet. For a deal the wait therefore covers both; for the other states
        // the role is not checked.
        waitUntil(
            [&] {
                return _room->shown() == scene.shown &&
                       (scene.shown != PactoraDetailScreen::Shown::deal || _room->role() == role);
            },
            "showed the deal room's state");
        // The update goes out only after the first deal is on screen, so that the room sees a
        // change from one to the other. The celebration is then held at 0.3 of its run.
        if (scene.next) {
            _deals.add(*scene.next);
            waitUntil([&] { return _room->celebration() != nullptr; }, "celebrated");
            _room->celebration()->pinAt(0.3);
        }
        // The chat view may be null, and the two chat settings are then passed over without an
        // error.
        ChatTabView* chat = _room->chatView();
        if (scene.quickReplies && chat) {
            // Turning the chips on is not enough for a still picture: their own animation is
            // pinned at 1 as well.
            chat->context().setShowQuickReplies(true);
            chat->composer()->quickReplies()->pin(1);
        }
        // The typing user is set on the indicator directly and does not pass through the realtime
        // service. The three dots are pinned at different values, 1, 0.6 and 0.3, so the picture
        // shows them in mid-wave.
        if (scene.othersTyping && chat) {
            chat->composer()->typingIndicator()->setUsers(
                {{.callSign = scene.deal.sellerCallSign,
                  .timestamp = QDateTime::currentDateTime()}});
            chat->composer()->typingIndicator()->dots()->pin({1, 0.6, 0.3});
        }
        // Comes last, so that it also reaches widgets created by the update and the chat settings
        // above.
        stillPicture(_room);
    }
    // Members are destroyed before the QWidget base deletes its children. Left to the base, the
    // room would still be alive when the container it was built on is gone, so it is deleted here
    // first.
    ~RoomHolder() override { delete _room; }

private:
    ProviderContainer _container;
    Deals _deals = Deals::seeded();
    PactoraDetailScreen* _room;
};

// Rooms side by side, in rows of `columns`.
QWidget* rooms(const std::vector<RoomScene>& scenes, int columns) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins({});
    layout->setSpacing(12);
    // Index 2 with two columns lands in row 2 / 2 = 1, column 2 % 2 = 0. Each holder waits in its
    // constructor, so one room has settled before the next is built; `columns` must not be zero.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        layout->addWidget(new RoomHolder(scenes[i]), int(i) / columns, int(i) % columns);
    return grid;
}

// Wraps the text in an exception without throwing it, so a scene can hold it as a value and
// RoomHolder can put it on the stream. Copies of the pointer share the one exception object.
std::exception_ptr failure(const char* text) {
    return std::make_exception_ptr(std::runtime_error(text));
}

const SceneRegistration loading{"deal-room-loading", roomWidth, [] {
                                    RoomScene scene;
                                    scene.shown = PactoraDetailScreen::Shown::loading;
                                    scene.role.reset();
                                    return new RoomHolder(scene);
                                }};

const SceneRegistration error{"deal-room-error", pairWidth, [] {
                                  RoomScene offline;
                                  offline.shown = PactoraDetailScreen::Shown::failure;
                                  offline.error = failure("SocketException: Connection refused");
                                  // Copied after `shown` is set, so the second room is a failure
                                  // too and differs only in its error.
                                  RoomScene refused = offline;
                                  refused.error = failure(
                                      "[cloud_firestore/permission-denied] Missing or "
                                      "insufficient permissions.");
                                  return rooms({offline, refused}, 2);
                              }};

const SceneRegistration notFound{"deal-room-not-found", roomWidth, [] {
                                     RoomScene scene;
                                     // The deal keeps its default because its id still opens the
                                     // room; the stream then answers with an empty value in place
                                     // of the deal.
                                     scene.shown = PactoraDetailScreen::Shown::notFound;
                                     return new RoomHolder(scene);
                                 }};

const SceneRegistration buyer{"deal-room", roomWidth, [] {
                                  RoomScene scene;
                                  scene.deal.agreedPrice = 86000;
                                  scene.deal.agreedShipping = 600;
                                  return new RoomHolder(scene);
                              }};

// The chat's foot at its fullest, as a buyer about to pay sees it in a
// 1280 × 820 window: the step card with its button and "Delete Pactora", the
// agreed total, the seller typing and the reply chips over the composer. The
// foot keeps every row's own height; the messages take what is left.
const SceneRegistration quickReplies{"deal-room-quick-replies", 830, [] {
                                         RoomScene scene;
                                         scene.deal.agreedPrice = 14500;
                                         scene.deal.agreedShipping = 250;
                                         scene.height = 740;
                                         scene.quickReplies = true;
                                         scene.othersTyping = true;
                                         // Binds the scene so that the lines below read as a chat.
                                         // They must come before the holder is built, since it
                                         // copies the messages as they stand.
                                         const auto said = [&](const char* id, bool mine,
                                                               const char* text, int minute) {
                                             say(scene, id, mine, text, minute);
                                         };
                                         said("m1", false, "Price agreed: 14,500 + 250", 0);
                                         said("m2", true, "Hello, paying shortly", 1);
                                         said("m3", false, "Waiting for payment", 2);
                                         return new RoomHolder(scene);
                                     }};

// The same foot in the smallest window, 900 × 600: the room gets 812 × 475
// beside the rail, under the menu bar, the app bar and "All Pactoras". The
// room folds to its compact form and the messages keep their room.
const SceneRegistration smallestWindow{
    "deal-room-smallest-window", 812, [] {
        RoomScene scene;
        scene.deal.productTitle = QStringLiteral("Caddx Vista + Nebula Pro kit");
        scene.deal.agreedPrice = 14500;
        scene.deal.agreedShipping = 250;
        // This "m1" is the id of the first message said below, not the buyer's backend id, which
        // happens to have the same text.
        scene.deal.pinnedMessageIds = {QStringLiteral("m1")};
        scene.height = 475;
        scene.quickReplies = true;
        scene.othersTyping = true;
        const auto said = [&](const char* id, bool mine, const char* text, int minute) {
            say(scene, id, mine, text, minute);
        };
        said("m1", false, "Price agreed: 14500.0 + 250.0", 0);
        said("m2", true, "Hello, paying shortly", 1);
        said("m3", false, "Waiting for payment", 2);
        said("m4", true, "Sure, paying now", 3);
        return new RoomHolder(scene);
    }};

const SceneRegistration admin{"deal-room-admin", roomWidth, [] {
                                  RoomScene scene;
                                  scene.deal = exchange(9);
                                  // The role in the deal and the administrator claim come from two
                                  // separate providers, so the scene sets both.
                                  scene.role = QStringLiteral("admin");
                                  scene.admin = true;
                                  scene.embedded = false;
                                  return new RoomHolder(scene);
                              }};

const SceneRegistration muted{"deal-room-muted", roomWidth, [] {
                                  RoomScene scene;
                                  // Replaces the whole deal, so it has to come before the agreed
                                  // price and the mute, which it would otherwise wipe out.
                                  scene.deal = sale(6);
                                  scene.deal.agreedPrice = 86000;
                                  // Here "m1" is the signed-in user's backend id, so it is the
                                  // viewer who has muted the deal.
                                  scene.deal.mutedBy = {QStringLiteral("m1")};
                                  return new RoomHolder(scene);
                              }};

const SceneRegistration celebration{"deal-room-celebration", pairWidth, [] {
                                        // Each room gets a first deal and a next one, and the
                                        // difference between the two is the event shown: the first
                                        // and last pairs keep their step and change other fields,
                                        // the middle two move on by one step.
                                        std::vector<RoomScene> scenes(4);
                                        for (RoomScene& scene : scenes)
                                            scene.height = gridRoomHeight;
                                        // Terms agreed at the same step.
                                        scenes[0].deal = sale(1);
                                        scenes[0].next = sale(1);
                                        scenes[0].next->agreedPrice = 86000;
                                        // A step done.
                                        scenes[1].deal = sale(5);
                                        scenes[1].next = sale(6);
                                        // The payment.
                                        scenes[2].deal = sale(3);
                                        scenes[2].next = sale(4);
                                        // The end.
                                        scenes[3].deal = sale(10);
                                        scenes[3].next = sale(10);
                                        scenes[3].next->closed = true;
                                        scenes[3].next->complete = true;
                                        return rooms(scenes, 2);
                                    }};

// Headers on their own: each setting, a role not yet known, the fallback
// thumb, and a deal past its last step.
QWidget* headers() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    layout->setSpacing(16);
    // A factory and not one shared button, because a widget has a single parent and each header
    // needs its own.
    const auto actions = [] {
        return new ZuvaIconButton(
            ZuvaIcons::ringingBell, [] {}, 36, 22);
    };
    PactoraGroup complete = sale(11);
    complete.closed = true;
    complete.complete = true;
    complete.agreedPrice = 86000;
    complete.agreedShipping = 600;
    const struct {
        PactoraGroup deal;
        std::optional<QString> role;
        bool embedded;
    } headers[] = {
        {sale(3), QStringLiteral("buyer"), true},
        {sale(3), QStringLiteral("seller"), false},
        {sale(0), std::nullopt, true},
        {exchange(9), QStringLiteral("admin"), false},
        {complete, QStringLiteral("buyer"), true},
    };
    for (const auto& h : headers) {
        std::function<void()> onBack;
        // Embedded headers get an empty function and the others a callable that does nothing, so
        // the header can tell whether there is a way back. Here the seller's and the
        // administrator's rows have one.
        if (!h.embedded) onBack = [] {};
        layout->addWidget(new CollapsiblePactoraHeader(h.deal, h.role, std::move(onBack),
                                                       h.embedded, actions(), [] {}));
    }
    // Runs once the headers are in the column, since it finds their tweens and strips through the
    // column's children.
    stillPicture(column);
    return column;
}

const SceneRegistration header{"deal-header", roomWidth, [] { return headers(); }};

}  // namespace
}  // namespace vornex::gallery

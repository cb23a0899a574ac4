/*
 * Registers gallery scenes that show a deal's dialogs, banners, menus and buttons side by side in
 * fixed states. A builder takes a blank column, adds labelled widgets to it and passes it through
 * settled() as its last step, since that reaches only what is already in the tree. The deals are
 * copies of one sample with a few fields overwritten. Widgets that need providers get one shared
 * container, where return state is looked up by deal id, so a scene that sets an error or busy
 * state gives that deal an id of its own.
 */
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "deal_world.h"
#include "features/pactoras/providers/return_actions_provider.h"
#include "features/pactoras/widgets/room/admin_controls.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/return_banner.h"
#include "gallery.h"
#include "pinned_state.h"
#include "platform/state/provider_container.h"

// The deal room's closing and administrator controls: the four
// confirmations, the under-deletion banner, the administrator's menu and
// step list, the return banner in its states and the return dialogs.
namespace vornex::gallery {
namespace {

// One container for the scenes here, created on the first call and kept until the program ends. A
// widget and a later setState() meet only because both go through this same object.
ProviderContainer& container() {
    static ProviderContainer shared;
    return shared;
}

// Returns a copy, so a caller can change fields without touching the deals of other scenes. The
// step is 3 unless given: deal(9) is the same deal at step 9.
PactoraGroup deal(qint64 step = 3) {
    PactoraGroup d = chatDeal();
    d.step = step;
    return d;
}

QWidget* column(int spacing = 12) {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(spacing);
    return scene;
}

// The scene must already have a layout, as column() gives it, because layout() is null otherwise.
// Adding to the layout makes the scene the parent of both widgets, which is what lets settled()
// find them later.
void addLabelled(QWidget* scene, const QString& label, QWidget* widget) {
    auto* eyebrow = new ZuvaEyebrow(label);
    eyebrow->setContentsMargins(14, 0, 0, 0);
    scene->layout()->addWidget(eyebrow);
    scene->layout()->addWidget(widget);
}

QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(16);
    for (QWidget* w : widgets) layout->addWidget(w, 0, Qt::AlignTop);
    layout->addStretch(1);
    return box;
}

// findChildren() searches the whole tree below the scene, so nested tweens and loaders are reached
// too, but widgets added after this call would be missed and could be caught mid-animation. Tweens
// go to their end, while loaders are held at 0.3 so that they look the same each time.
QWidget* settled(QWidget* scene) {
    for (auto* tween : scene->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* loader : scene->findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
    return scene;
}

const SceneRegistration confirmDialogs{
    "confirm-dialogs", 560, [] {
        QWidget* scene = column();
        const struct {
            DealEnding ending;
            const char* label;
        } endings[] = {{DealEnding::adminDelete, "administrator delete"},
                       {DealEnding::participantDelete, "participant delete"},
                       {DealEnding::markComplete, "mark complete"},
                       {DealEnding::close, "close"}};
        for (const auto& e : endings)
            addLabelled(scene, QString::fromLatin1(e.label), confirmDialog(e.ending, deal()));
        return settled(scene);
    }};

// The deal is the same for each caller; role and canResume alone change what the banner is told
// about its viewer. A role of std::nullopt stands for a viewer who has none.
QWidget* underDeletion(const std::optional<QString>& role, bool canResume) {
    PactoraGroup d = deal();
    d.deletionBy = {QStringLiteral("m-seller")};
    auto* banner = new UnderDeletionBanner(container());
    banner->setDeal(d, role, canResume);
    return banner;
}

const SceneRegistration underDeletionBanner{
    "under-deletion-banner", 620, [] {
        QWidget* scene = column();
        addLabelled(scene, "for the buyer", underDeletion(QStringLiteral("buyer"), true));
        addLabelled(scene, "for an administrator", underDeletion(QStringLiteral("admin"), true));
        addLabelled(scene, "for a viewer without a role", underDeletion(std::nullopt, false));
        return settled(scene);
    }};

const SceneRegistration adminMenu{
    "admin-menu", 560, [] {
        QWidget* scene = column();
        PactoraGroup closed = deal(10);
        closed.closed = true;
        closed.complete = true;
        // items() builds the entries from the deal alone, so both menus can be laid out as plain
        // cards next to the button, with no popup to open.
        auto* open = ZuvaPopupMenu::card(AdminActionsMenu::items(deal()));
        auto* shut = ZuvaPopupMenu::card(AdminActionsMenu::items(closed));
        auto* button = new AdminActionsMenu(container(), deal(), {});
        addLabelled(scene, "the header's button, then the menu of an open and of a closed deal",
                    row({button, open, shut}));
        return settled(scene);
    }};

const SceneRegistration stepList{
    "step-list", 1100, [] {
        QWidget* scene = column();
        auto* participant = new AdminStepPickerSheet(container(), deal(3), false);
        PactoraGroup exchange = deal(9);
        exchange.isExchange = true;
        auto* administrator = new AdminStepPickerSheet(container(), exchange, true);
        administrator->showSetting(4);
        // The widths add up to the scene's 1100: row() has margins of 12 on both sides and a gap
        // of 16, so 12 + 520 + 16 + 540 + 12 = 1100. Widening one sheet means narrowing the other
        // or widening the scene.
        participant->setFixedWidth(520);
        administrator->setFixedWidth(540);
        addLabelled(scene, "read-only for a party; an administrator's, setting step 4",
                    row({participant, administrator}));
        return settled(scene);
    }};

// A deal of its own per banner, so that each has its own return state.
PactoraGroup withReturn(const QString& id, const QString& status,
                        std::optional<qint64> returnStep = std::nullopt) {
    PactoraGroup d = deal(9);
    d.id = id;
    d.returnStatus = status;
    d.returnStep = returnStep;
    d.returnReason = QStringLiteral("The lens cover has a deep scratch.");
    // Only a return at step 2 or later has a tracking number: step 1 gives none, step 2 gives one,
    // and a missing step gives none. The test for a present step comes first, as an empty optional
    // must not be read.
    d.returnTracking = returnStep && *returnStep >= 2 ? std::optional(QStringLiteral("AWB48213377"))
                                                      : std::nullopt;
    return d;
}

QWidget* returnBanner(const PactoraGroup& d, const QString& role) {
    return new ReturnActionBanner(container(), d, role);
}

const SceneRegistration returnBanners{
    "return-banner", 620, [] {
        QWidget* scene = column(8);
        const PactoraGroup pending =
            withReturn(QStringLiteral("g-pending"), QStringLiteral("pending_approval"));
        addLabelled(scene, "pending, seller", returnBanner(pending, QStringLiteral("seller")));
        addLabelled(scene, "pending, buyer", returnBanner(pending, QStringLiteral("buyer")));
        addLabelled(scene, "pending, administrator",
                    returnBanner(pending, QStringLiteral("admin")));
        // Indexed by return step, so it needs an entry for each step the loop visits. Step 2, for
        // example, takes the third entry and becomes "return step 2, seller" on the deal g-step-2.
        const char* viewers[] = {"buyer", "buyer", "seller", "admin", "admin"};
        for (qint64 step = 0; step <= 4; ++step) {
            const QString viewer = QString::fromLatin1(viewers[step]);
            addLabelled(scene, QStringLiteral("return step %1, %2").arg(step).arg(viewer),
                        returnBanner(withReturn(QStringLiteral("g-step-%1").arg(step),
                                                QStringLiteral("in_progress"), step),
                                     viewer));
        }
        addLabelled(scene, "completed",
                    returnBanner(withReturn(QStringLiteral("g-done"), QStringLiteral("completed")),
                                 QStringLiteral("buyer")));
        PactoraGroup rejected =
            withReturn(QStringLiteral("g-rejected"), QStringLiteral("rejected"));
        rejected.returnRejectReason =
            QStringLiteral("The scratch is visible in the listing photos.");
        addLabelled(scene, "rejected, buyer", returnBanner(rejected, QStringLiteral("buyer")));

        const PactoraGroup failed =
            withReturn(QStringLiteral("g-failed"), QStringLiteral("pending_approval"));
        // The state set once the banner keeps it.
        QWidget* failedBanner = returnBanner(failed, QStringLiteral("admin"));
        // The banner and this call reach the same notifier because both use the shared container
        // and the id g-failed. Under another id the banner would not get this error.
        container()
            .notifier(returnActionsProvider(failed.id))
            .setState({.lastAction = QStringLiteral("approve"),
                       .error = QStringLiteral("Return window closed")});
        addLabelled(scene, "an error line", failedBanner);
        const PactoraGroup busy =
            withReturn(QStringLiteral("g-busy"), QStringLiteral("pending_approval"));
        QWidget* busyBanner = returnBanner(busy, QStringLiteral("admin"));
        container()
            .notifier(returnActionsProvider(busy.id))
            .setState({.busy = true, .lastAction = QStringLiteral("approve")});
        addLabelled(scene, "busy", busyBanner);
        return settled(scene);
    }};

// The return's buttons in their states, the buyer's "Request return" among
// them, and the banner's tones the steps above do not show.
const SceneRegistration returnButtons{
    "return-buttons", 620, [] {
        QWidget* scene = column(8);
        const std::pair<PinnedState, const char*> states[] = {{PinnedState::enabled, "enabled"},
                                                              {PinnedState::hovered, "hovered"},
                                                              {PinnedState::focused, "focused"},
                                                              {PinnedState::disabled, "disabled"}};
        const auto button = [](const char* label, ZuvaIcon icon, bool filled, PinnedState state) {
            auto* b = new ReturnButton(QString::fromLatin1(label), icon, filled);
            b->setOnTap([] {});
            return pinned(b, state);
        };
        for (const auto& [state, name] : states) {
            auto* request = new RequestReturnButton(container(), QStringLiteral("g-request"));
            // Only the inner button is pinned, while the row below takes the whole
            // RequestReturnButton, so the result of pinned() is not needed. The four rows share
            // the id g-request, whose state no scene here sets.
            pinned(request->button(), state);
            addLabelled(scene, QString::fromLatin1(name),
                        row({request, button("Request again", ZuvaIcons::retry, false, state),
                             button("Approve", ZuvaIcons::check, true, state)}));
        }
        const PactoraGroup busy =
            withReturn(QStringLiteral("g-request-busy"), QStringLiteral("none"));
        // A separate id keeps the busy state set below away from the four request buttons above,
        // which share another.
        auto* waiting = new RequestReturnButton(container(), busy.id);
        container().notifier(returnActionsProvider(busy.id)).setState({.busy = true});
        addLabelled(scene, "request return, sending", waiting);
        addLabelled(scene, "a status of no known tone",
                    returnBanner(withReturn(QStringLiteral("g-on-hold"), QStringLiteral("on_hold")),
                                 QStringLiteral("buyer")));
        PactoraGroup again = withReturn(QStringLiteral("g-again"), QStringLiteral("rejected"));
        // withReturn() leaves the reject reason as the sample deal has it, so it is cleared here
        // to make sure there is none.
        again.returnRejectReason.reset();
        addLabelled(scene, "rejected without a reason, buyer: request again",
                    returnBanner(again, QStringLiteral("buyer")));
        return settled(scene);
    }};

// The text goes in through the form's own controller before framed() wraps the form; the caller
// gets the framed widget, not the form. Passing {} leaves the field empty.
QWidget* textForm(ReturnTextKind kind, const QString& text) {
    auto* form = new ReturnTextForm(kind);
    form->controller()->setText(text);
    return ReturnTextForm::framed(form);
}

const SceneRegistration returnDialogs{
    "return-dialogs", 560, [] {
        QWidget* scene = column();
        addLabelled(scene, "request, empty", textForm(ReturnTextKind::request, {}));
        addLabelled(scene, "request, filled",
                    textForm(ReturnTextKind::request,
                             QStringLiteral("The lens cover has a deep scratch.")));
        addLabelled(scene, "tracking, empty", textForm(ReturnTextKind::tracking, {}));
        addLabelled(scene, "tracking, filled",
                    textForm(ReturnTextKind::tracking, QStringLiteral("AWB48213377")));
        addLabelled(scene, "reject, empty", textForm(ReturnTextKind::reject, {}));
        addLabelled(scene, "reject, filled",
                    textForm(ReturnTextKind::reject, QStringLiteral("Visible in the photos.")));
        return settled(scene);
    }};

}  // namespace
}  // namespace vornex::gallery

/*
 * Shows the payment and settlement sheets in their states, stacked under labels in one column, and
 * once in a window too small for the sheet. The sheets take the same deal from paidDeal() and one
 * of two containers that differ only in test mode. A scene puts each sheet in its state through
 * the sheet's own setters and calls settled() last, so that the tweens and loaders it looks for
 * already exist.
 */
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/pactoras/widgets/room/payment_sheet.h"
#include "features/pactoras/widgets/room/settlement_sheet.h"
#include "features/settings/providers/settings_provider.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"

// A deal's payment sheet by UPI and by card, the administrator's settlement
// sheet in each kind, and its "Already paid" question.
namespace vornex::gallery {
namespace {

// Test mode on or off, without any settings store.
ProviderContainer& container(bool testMode) {
    // Both containers last until the process ends, so sheets can be given either one without
    // anybody owning it.
    static ProviderContainer on;
    static ProviderContainer off;
    // The initialiser of a static runs once, so the overrides are in place before the first
    // container is handed out and are not repeated on later calls.
    static const bool ready = [] {
        on.overrideWith(razorpayTestModeProvider, [](Ref&) { return true; });
        off.overrideWith(razorpayTestModeProvider, [](Ref&) { return false; });
        return true;
    }();
    (void)ready;
    return testMode ? on : off;
}

// The settlement scenes pick their prices against these numbers: 800 lies below the agreed 1000,
// and 1200 lies above both that and the product price of 1100. Agreed price and shipping come to
// 1250.
PactoraGroup paidDeal() {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.productTitle = QStringLiteral("DJI Mini 4 Pro");
    deal.productPrice = 1100;
    deal.agreedPrice = 1000;
    deal.agreedShipping = 250;
    deal.step = 3;
    return deal;
}

// The side margins are zero so that sheets reach the scene's edges; addLabelled() insets the
// labels itself.
QWidget* column() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    return scene;
}

// The scene must already have a layout, as column() gives it, since the layout pointer is used
// unasked. Label and widget go to the end, so the order of calls is the order on screen.
void addLabelled(QWidget* scene, const QString& label, QWidget* widget) {
    auto* eyebrow = new ZuvaEyebrow(label);
    eyebrow->setContentsMargins(14, 0, 0, 0);
    scene->layout()->addWidget(eyebrow);
    scene->layout()->addWidget(widget);
}

// Still pictures: selections at their end, loaders at one moment.
QWidget* settled(QWidget* scene) {
    // findChildren searches the whole tree at this moment and misses whatever is added later, so a
    // scene must be complete before it comes here.
    for (auto* tween : scene->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* loader : scene->findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
    return scene;
}

// Makes a new sheet on every call, because each one is put in a state of its own. The id and call
// sign are those of the deal's buyer.
PaymentBottomSheet* payment(bool testMode) {
    return new PaymentBottomSheet(container(testMode), paidDeal(),
                                  {"m1", "skyhawk", "skyhawk@vornex.example", ""}, {});
}

const SceneRegistration paymentSheet{"payment-sheet", 460, [] {
                                         QWidget* scene = column();
                                         // The one sheet in test mode; the three after it run with
                                         // it off.
                                         addLabelled(scene, "upi, test mode", payment(true));
                                         auto* instructions = payment(false);
                                         instructions->setInstructionsShown(true);
                                         addLabelled(scene, "upi instructions", instructions);
                                         auto* card = payment(false);
                                         card->selectMethod(PaymentMethod::creditCard);
                                         addLabelled(scene, "card", card);
                                         auto* processing = payment(false);
                                         processing->selectMethod(PaymentMethod::creditCard);
                                         // Differs from the card sheet above by this flag alone.
                                         processing->setProcessing(true);
                                         addLabelled(scene, "card, processing", processing);
                                         return settled(scene);
                                     }};

// The UPI instructions in the smallest window, 900 × 600 less the menu bar:
// the sheet is taller than its room, keeps every row whole and scrolls.
const SceneRegistration paymentSheetSmallestWindow{"payment-sheet-smallest-window", 900, [] {
                                                       auto* root = new QWidget;
                                                       // The window's 600 less 24 for the menu bar leaves
                                                       // 576.
                                                       root->setFixedSize(900, 576);
                                                       const NavigatorStage stage = fillStage(root);
                                                       stage.navigator->push(new QWidget);
                                                       // Shown, with its events run, before the sheet
                                                       // opens, so that the sheet meets a stage that
                                                       // already has its size.
                                                       root->show();
                                                       QCoreApplication::processEvents();
                                                       auto* sheet = payment(false);
                                                       sheet->setInstructionsShown(true);
                                                       (void)stage.overlays->showModalBottomSheet(
                                                           sheet, {.scrollControlled = true});
                                                       // Lets the events posted by opening the sheet run,
                                                       // so that settled() works on the sheet as it has
                                                       // been laid out.
                                                       QCoreApplication::processEvents();
                                                       return settled(root);
                                                   }};

// A new sheet for each state, with test mode off throughout.
SettlementSheet* settlement() {
    return new SettlementSheet(container(false), paidDeal());
}

const SceneRegistration settlementSheet{
    "settlement-sheet", 460, [] {
        QWidget* scene = column();
        addLabelled(scene, "partial refund, empty", settlement());
        auto* change = settlement();
        change->setMode(SettlementMode::dealChange);
        change->priceField()->setText(QStringLiteral("800"));
        addLabelled(scene, "deal change at 800", change);
        // 700 to the seller and 600 to the buyer make 1300, which is 50 more than the 1250 of
        // agreed price and shipping: the loss in the label.
        auto* loss = settlement();
        loss->setMode(SettlementMode::adminOverride);
        loss->sellerField()->setText(QStringLiteral("700"));
        loss->buyerField()->setText(QStringLiteral("600"));
        loss->noteField()->setText(QStringLiteral("Split agreed on a call"));
        addLabelled(scene, "admin override with a loss", loss);
        // No mode is set on this sheet or the next, so both stay in the one a new sheet starts
        // with.
        auto* submitting = settlement();
        submitting->priceField()->setText(QStringLiteral("800"));
        submitting->setSubmitting(true);
        addLabelled(scene, "submitting", submitting);
        auto* refused = settlement();
        refused->priceField()->setText(QStringLiteral("1200"));
        addLabelled(scene, "a price above the deal's", refused);
        return settled(scene);
    }};

// The dialog goes straight into the column without a label, being the only widget in its scene.
const SceneRegistration alreadyPaid{
    "already-paid", 460, [] {
        QWidget* scene = column();
        scene->layout()->addWidget(SettlementSheet::alreadyPaidDialog(
            QStringLiteral("A payout to this party already exists."), 800,
            QStringLiteral("seller")));
        return settled(scene);
    }};

}  // namespace
}  // namespace vornex::gallery

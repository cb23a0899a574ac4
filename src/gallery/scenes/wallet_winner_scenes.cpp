/*
 * Builds the widget trees behind the registered payout-sheet and auction-winner scenes, each one a
 * function that returns a root widget held in a single visual state. A scene starts from stage(),
 * puts a sheet or a page on it, overwrites the state that loading has left, and ends in settled(),
 * which stops the motion. The sheet scenes edit the wallet notifier in the shared sample
 * container, so that state carries over between scenes and is reset before each sheet. The winner
 * scenes write the page's private fields through AuctionWinnerPreview instead.
 */
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QVariantAnimation>
#include <stdexcept>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/providers/wallet_provider.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "features/market/auctions/widgets/wallet_details_modal.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample/sample_world.h"
#include "sample_session.h"

namespace vornex {

// Puts the winner page in one state, whatever its own load brings later.
struct AuctionWinnerPreview {
    static void set(AuctionWinnerScreen& page, std::optional<Json> info,
                    std::optional<QString> error, bool processing) {
        // The counter moves on first, so that a load the page has already begun counts as outdated
        // and its late answer does not replace the state set here.
        ++page._generation;
        page._loading = !info && !error;
        page._error = std::move(error);
        if (info) {
            page._winnerInfo = std::move(info);
            // takeWidget() gives the old content back to the caller, which must delete it;
            // setWidget() then passes ownership of the rebuilt content to the scroll area.
            delete page._scroll->takeWidget();
            page._content = page._buildContent();
            page._scroll->setWidget(page._content);
        }
        page._setProcessing(processing);
        page._showState();
    }
};

}  // namespace vornex

// The payout-details sheet and the auction winner page as the sample program
// shows them to the sample buyer, in each of their states.
namespace vornex::gallery {
namespace {

// The width is also given to every registration below, so the stage and its registered width stay
// the same.
constexpr QSize stageSize{480, 900};

struct Stage {
    QWidget* root;
    Navigator* navigator;
    OverlayHost* overlays;
};

Stage stage() {
    auto* root = new QWidget;
    root->setFixedSize(stageSize);
    const auto [navigator, overlays] = fillStage(root);
    // A blank bottom page, so that the sheet has something to open over and the winner page is
    // pushed on top of it.
    navigator->push(new QWidget);
    root->ensurePolished();
    root->layout()->activate();
    root->show();
    QCoreApplication::processEvents();
    return {root, navigator, overlays};
}

// Call this after the last state change: findChildren() sees only the objects that exist at that
// moment, so an animation created later would be caught midway.
QWidget* settled(QWidget* root) {
    for (ZuvaDroneLoader* loader : root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
    for (ZuvaTween* tween : root->findChildren<ZuvaTween*>()) tween->finish();
    // The form fields' support lines fade in.
    for (QVariantAnimation* fade : root->findChildren<QVariantAnimation*>())
        fade->setCurrentTime(fade->totalDuration());
    return root;
}

// The sheet over a page, its details loaded from the sample service, then
// put in the state `change` gives.
QWidget* walletSheet(const std::function<void(WalletNotifier&, WalletDetailsModal&)>& change) {
    ProviderContainer& container = SampleSession::shared().container();
    // A fresh load for each picture: the state outlives the sheets.
    container.notifier(walletProvider).setState({});
    const Stage s = stage();
    auto* sheet = new WalletDetailsModal(container);
    (void)s.overlays->showModalBottomSheet(
        sheet, {.scrollControlled = true, .heights = SheetHeights{0.9, 0.5, 0.95}});
    // The wait has to end before `change` runs, or the load would finish later and overwrite the
    // scene's state. Both conditions count, so a state that is not loading but has no details yet
    // does not end it.
    waitUntil(
        [&] {
            const WalletState state = container.read(walletProvider);
            return state.details && !state.isLoading;
        },
        "loaded the payout details");
    QCoreApplication::processEvents();
    change(container.notifier(walletProvider), *sheet);
    return settled(s.root);
}

QWidget* walletLoading() {
    return walletSheet([](WalletNotifier& wallet, WalletDetailsModal&) {
        wallet.setState(wallet.state().copyWith({.isLoading = true}));
    });
}

QWidget* walletEmpty() {
    return walletSheet([](WalletNotifier& wallet, WalletDetailsModal& sheet) {
        // Both sides are emptied: the details in the notifier and the text that each input's
        // controller holds.
        wallet.setState(WalletState{.details = WalletDetails{}});
        for (const char* key : WalletDetailsModal::fieldKeys)
            sheet.input(QString::fromLatin1(key))->controller()->clear();
    });
}

QWidget* walletMessages() {
    return walletSheet([](WalletNotifier& wallet, WalletDetailsModal& sheet) {
        const QMap<QString, QString> typed{{"firstName", ""},       {"lastName", ""},
                                           {"phone", ""},           {"upiId", "asha.upi"},
                                           {"acctNum", "12345678"}, {"ifsc", "sbin1001234"}};
        for (auto it = typed.begin(); it != typed.end(); ++it)
            sheet.input(it.key())->controller()->setText(it.value());
        // The messages come from validate() itself, so the picture follows its rules. Its argument
        // repeats the typed values by hand, without the blank ones and with the IFSC in capitals,
        // so a change to `typed` has to be made here too.
        wallet.setState(wallet.state().copyWith(
            {.validationErrors = WalletNotifier::validate(WalletDetails{
                 .upiId = "asha.upi", .acctNum = "12345678", .ifsc = "SBIN1001234"})}));
    });
}

QWidget* walletSaving() {
    return walletSheet([](WalletNotifier& wallet, WalletDetailsModal&) {
        wallet.setState(wallet.state().copyWith({.isSaving = true}));
    });
}

QWidget* walletError() {
    return walletSheet([](WalletNotifier& wallet, WalletDetailsModal& sheet) {
        wallet.setState(wallet.state().copyWith(
            {.error = QStringLiteral("Network error: Connection refused")}));
        sheet.form()->ensureWidgetVisible(sheet.saveButton());
    });
}

// The id of an auction of the sample world by its key in the data file.
QString sampleAuction(const char* key) {
    for (const sample::SampleAuction& auction : SampleSession::shared().world().auctions())
        if (auction.key == QLatin1String(key)) return auction.id;
    // Throwing stops the scene at a mistyped or renamed key, where an empty id would go on to the
    // service as if it were a real one.
    throw std::runtime_error("no such sample auction");
}

// The sample service's answer about an auction, for the sample buyer.
ApiResponse winnerInfo(const char* key) {
    ProviderContainer& container = SampleSession::shared().container();
    const QString uid = container.read(authProvider).user.value_or(UserModel()).id;
    // waitFor() runs a nested event loop until the task is done, which lets a plain scene function
    // use the coroutine; other queued events are handled meanwhile.
    return QCoro::waitFor(
        container.read(vornApiServiceProvider)->getAuctionWinnerInfo(sampleAuction(key), uid));
}

QWidget* winnerPage(std::optional<Json> info, std::optional<QString> error, bool processing,
                    double bid = 18500) {
    const Stage s = stage();
    auto* page = new AuctionWinnerScreen(SampleSession::shared().container(), sampleAuction("a18"),
                                         QStringLiteral("iFlight Nazgul Evoque F5 analog"), bid);
    // The page is pushed first and overwritten afterwards, so that set() has the last word over
    // what the page does when it is shown.
    s.navigator->push(page);
    AuctionWinnerPreview::set(*page, std::move(info), std::move(error), processing);
    QCoreApplication::processEvents();
    return settled(s.root);
}

QWidget* winnerLoading() {
    return winnerPage(std::nullopt, std::nullopt, false);
}

QWidget* winnerError() {
    const ApiResponse notEnded = winnerInfo("a02");  // still running: refused
    // Guards the sample data: should a02 ever count as ended, the scene fails here and does not
    // draw a refusal that never came.
    if (notEnded.success) throw std::runtime_error("a running auction has a winner");
    return winnerPage(std::nullopt, notEnded.error.value_or(QStringLiteral("Failed to load info")),
                      false);
}

QWidget* winnerContent() {
    const ApiResponse won = winnerInfo("a18");
    // Data is tested as well as success, because without it the page would get neither info nor
    // error and would quietly show its loading state.
    if (!won.success || !won.data)
        throw std::runtime_error("no winner information: " +
                                 won.error.value_or(QString()).toStdString());
    return winnerPage(won.data, std::nullopt, false);
}

QWidget* winnerWithoutLister() {
    // The answer holds only the success flag, and a bid of 0 replaces the default 18500, so the
    // page is drawn without lister details or an amount.
    return winnerPage(Json{{"success", true}}, std::nullopt, false, 0);
}

QWidget* winnerProcessing() {
    const ApiResponse won = winnerInfo("a18");
    if (!won.success || !won.data) throw std::runtime_error("no winner information");
    return winnerPage(won.data, std::nullopt, true);
}

// Nothing refers to these constants by name: constructing them during static initialization is
// what hands over each scene's name, width and function. A new scene needs its own entry here.
const SceneRegistration walletLoadingScene{"wallet-sheet-loading", stageSize.width(),
                                           walletLoading};
const SceneRegistration walletEmptyScene{"wallet-sheet-empty", stageSize.width(), walletEmpty};
const SceneRegistration walletMessagesScene{"wallet-sheet-messages", stageSize.width(),
                                            walletMessages};
const SceneRegistration walletSavingScene{"wallet-sheet-saving", stageSize.width(), walletSaving};
const SceneRegistration walletErrorScene{"wallet-sheet-error", stageSize.width(), walletError};
const SceneRegistration winnerLoadingScene{"auction-winner-loading", stageSize.width(),
                                           winnerLoading};
const SceneRegistration winnerErrorScene{"auction-winner-error", stageSize.width(), winnerError};
const SceneRegistration winnerContentScene{"auction-winner-content", stageSize.width(),
                                           winnerContent};
const SceneRegistration winnerNoListerScene{"auction-winner-no-lister", stageSize.width(),
                                            winnerWithoutLister};
const SceneRegistration winnerProcessingScene{"auction-winner-processing", stageSize.width(),
                                              winnerProcessing};

}  // namespace
}  // namespace vornex::gallery

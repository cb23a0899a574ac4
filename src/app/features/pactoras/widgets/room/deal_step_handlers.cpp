/*
 * Carries out the steps of a deal from its chat: it finds the action of the current step, opens
 * the sheet or picker for it, and sends the result to the repository or the service. Photos,
 * video, tracking, reviews and plain completions all end in _complete, which guards against double
 * and late sends, refreshes the providers and reports by snack bar. Agreed terms, the payment
 * sheet and the administrator's confirmation take their own routes. Work that waits carries a
 * Context with a guarded room pointer, tested again after the wait, because the chat can close
 * while a sheet or a request is open.
 */
#include "features/pactoras/widgets/room/deal_step_handlers.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/share_service.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/pactora_step_info.h"
#include "data/repositories/pactora_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/services/deal_media_picker.h"
#include "features/pactoras/services/deal_media_sender.h"
#include "features/pactoras/utils/step_actions.h"
#include "features/pactoras/widgets/deal_room_context.h"
#include "features/pactoras/widgets/room/agreed_price_card.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "features/pactoras/widgets/room/payment_sheet.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

using namespace std::chrono_literals;

constexpr Argb halfBlack = 0x80000000;
constexpr SheetHeights agreedTermsHeights{.initial = 0.65, .min = 0.4, .max = 0.9};
constexpr auto confirmationShown = 4s;

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Null once the room is gone, so a message can be sent after a wait without testing the room
// first.
OverlayHost* hostOf(const QPointer<DealRoomContext>& room) {
    return room ? OverlayHost::of(room->view()) : nullptr;
}

// A snack bar over the chat while it is there; nothing after.
void tell(const QPointer<DealRoomContext>& room, SnackBarOptions options) {
    if (OverlayHost* host = hostOf(room)) (void)host->showSnackBar(std::move(options));
}

void tellFailure(const QPointer<DealRoomContext>& room, const QString& text,
                 std::chrono::milliseconds duration = 4000ms) {
    // Tested here as well as in hostOf, because the error colour is read from the room's view
    // before tell is reached.
    if (!room) return;
    tell(room, {.message = text,
                .background = appTheme(room->view()).colorScheme.error,
                .duration = duration});
}

void tellSuccess(const QPointer<DealRoomContext>& room, const QString& text) {
    tell(room, {.message = text, .background = st::successGreen});
}

// The deal and the deal list again from their sources.
void refresh(ProviderContainer& container, const QString& dealId) {
    container.invalidate(pactoraGroupProvider(dealId));
    container.invalidate(pactorasProvider);
}

// The step the live deal stands at; none while it is not known.
std::optional<qint64> liveStep(ProviderContainer& container, const QString& dealId) {
    // Two cases give no step: the provider holds no value yet, or its value holds no deal.
    // _complete then sends without the comparison.
    const auto live = container.read(pactoraGroupProvider(dealId));
    if (!live.hasValue() || !live.value()) return std::nullopt;
    return live.value()->step;
}

// Call it only inside a catch block: std::current_exception is null elsewhere. That is why the
// handlers below build their text in the catch and show it afterwards.
QString failureText() {
    return describeFailure(std::current_exception());
}

}  // namespace

DealStepHandlers::DealStepHandlers(DealRoomContext& room) : QObject(room.view()), _room(room) {
    _stepBar = new ImminentStepActionBar(
        [this] {
            // The step is read at the press, not when the bar is made, so the button acts on the
            // deal as it stands then. The callback cannot await, so the task goes to logIgnored
            // under a name.
            FutureExtensions::logIgnored(handleStepAction(_room.deal().step),
                                         QStringLiteral("stepAction"), logger());
        },
        [this] {
            FutureExtensions::logIgnored(completeStep(_room.deal().step),
                                         QStringLiteral("markDone"), logger());
        });
    _confirmPayment = new ConfirmPaymentButton([this] {
        FutureExtensions::logIgnored(confirmPaymentAsAdmin(), QStringLiteral("confirmPayment"),
                                     logger());
    });
    _confirmPayment->hide();
    QLayout* controls = _room.place(DealRoomContext::Place::dealControls)->layout();
    controls->addWidget(_stepBar);
    controls->addWidget(_confirmPayment);

    _agreedPriceBar = new AgreedPriceSummaryBar;
    _room.place(DealRoomContext::Place::agreedPriceBar)->layout()->addWidget(_agreedPriceBar);

    connect(&_room, &DealRoomContext::dealChanged, this, [this] { _follow(); });
    connect(&_room, &DealRoomContext::compactChanged, this, [this] { _follow(); });
    connect(&_room, &DealRoomContext::stepBusyChanged, this, [this] { _follow(); });
    // The signals tell only of later changes, so the first state is set by hand.
    _follow();
}

// Gathers what a coroutine needs after a wait without going through this object. The room sits
// behind a QPointer, which turns null when the room is destroyed; the container is a plain pointer
// and has to outlive the work.
DealStepHandlers::Context DealStepHandlers::_context() const {
    return {&_room.container(), _room.dealId(), QPointer<DealRoomContext>(&_room)};
}

// Works everything out again from the room instead of tracking what changed, so the three signals
// can share it and arrive in any order.
void DealStepHandlers::_follow() {
    const PactoraGroup& deal = _room.deal();
    const DealControls& controls = _room.controls();
    const auto state = ImminentStepActionBar::State::of(deal, _room.role(), _room.userTurn(),
                                                        _room.whoseTurnLabel(), _room.stepBusy());
    _stepBar->setState(state);
    _stepBar->setCompact(_room.isCompact());
    // Nothing past the last step, nor while a return stands in the bar's place.
    _stepBar->setVisible(controls.stepBar && _stepBar->bar());

    _confirmPayment->setVisible(controls.confirmPayment);
    // Busy only disables the button and leaves it in its place; confirmPaymentAsAdmin tests the
    // flag for itself as well.
    _confirmPayment->setEnabled(!_room.stepBusy());

    if (controls.agreedPriceBar) {
        // Only a member of the deal may change its terms; others see the total.
        std::function<void()> onEdit;
        if (controls.agreedPriceEditable)
            onEdit = [this] {
                FutureExtensions::logIgnored(showAgreedPriceBottomSheet(),
                                             QStringLiteral("agreedTerms"), logger());
            };
        // Passed on even when empty, so that a right to edit which has ended is not left standing
        // from an earlier call.
        _agreedPriceBar->setTotal(numbers::total(deal.totalAgreedPrice()), std::move(onEdit));
    }
    // Compact, the total is in the room header's menu.
    _agreedPriceBar->setVisible(controls.agreedPriceBar && !_room.isCompact());
}

// Looks the step up with getStepInfo, whose answer also depends on whether the deal is an
// exchange, and runs the flow of its action. A step without info or action does nothing. The two
// completion actions leave the switch and complete the step without data.
QCoro::Task<> DealStepHandlers::handleStepAction(qint64 step) {
    // The flag is only tested here. _complete raises it later, so opening a sheet or picker does
    // not by itself make the room busy.
    if (_room.stepBusy()) co_return;
    const PactoraStepInfo* info = getStepInfo(step, _room.deal().isExchange);
    if (!info || !info->action) co_return;
    switch (info->action->type) {
        case PactoraActionType::agreePrice: {
            auto showing = showAgreedPriceBottomSheet();
            co_await std::move(showing);
            co_return;
        }
        case PactoraActionType::uploadMedia: {
            auto picking = pickStepPhotos();
            co_await std::move(picking);
            co_return;
        }
        case PactoraActionType::uploadVideo: {
            auto picking = pickStepVideo();
            co_await std::move(picking);
            co_return;
        }
        case PactoraActionType::addTracking: {
            auto showing = showTrackingBottomSheet();
            co_await std::move(showing);
            co_return;
        }
        case PactoraActionType::shareReview: {
            auto sharing = handleShareReview();
            co_await std::move(sharing);
            co_return;
        }
        // Both kinds of payment share one sheet; payerOf decides whether the buyer's or the
        // seller's call sign goes with it.
        case PactoraActionType::payment:
        case PactoraActionType::payCollateral: {
            auto paying = showPaymentBottomSheet();
            co_await std::move(paying);
            co_return;
        }
        case PactoraActionType::markComplete:
        case PactoraActionType::markExchangeComplete:
            break;
    }
    auto completing = completeStep(step);
    co_await std::move(completing);
}

// Drops the result of _complete, which has already told a failure in a snack bar.
QCoro::Task<> DealStepHandlers::completeStep(qint64 step, std::optional<firestore::Map> data) {
    auto completing = _complete(_context(), step, std::move(data));
    (void)co_await std::move(completing);
}

// Returns true only when the repository call and the refresh ended without an exception; a busy
// room gives false with no message. A room that has gone does not stop it: the step is still sent,
// only the busy flag and the messages fall away. So an upload that outlives the chat can still
// complete its step.
QCoro::Task<bool> DealStepHandlers::_complete(Context context, qint64 step,
                                              std::optional<firestore::Map> data) {
    if (context.room) {
        if (context.room->stepBusy()) co_return false;
        // Raised before the first wait, so a second press finds it set. From here on there is one
        // way out, past the reset at the end, because the catch below takes whatever is thrown.
        context.room->setStepBusy(true);
    }
    ProviderContainer& container = *context.container;
    std::optional<QString> failure;
    try {
        // Sent only for the step the deal still stands at: the service's step
        // is absolute, and a late completion would move the deal back.
        const std::optional<qint64> live = liveStep(container, context.dealId);
        // Asked to complete step 3 while the live deal is at 4, it sends nothing: the providers
        // are refreshed and the throw joins the failure path below. A step that is not known does
        // not block the send.
        if (live && *live != step) {
            refresh(container, context.dealId);
            throw AppException(QStringLiteral("Step already updated"));
        }
        PactoraRepository* repository = container.read(pactoraRepositoryProvider);
        auto completing = repository->completeStep(context.dealId, step, std::move(data));
        (void)co_await std::move(completing);
        refresh(container, context.dealId);
    } catch (...) {
        // Takes the mismatch thrown above as well as failures of the provider and the repository.
        failure = stepFailureText(failureText());
    }
    // Steps count from 0 in the code and from 1 for the reader: step 4 is told as "Step 5
    // completed ✓".
    if (failure)
        tellFailure(context.room, *failure);
    else
        tell(context.room, {.message = QStringLiteral("Step %1 completed ✓").arg(step + 1)});
    // Tested again, since the room may have gone during the request, and its flag with it.
    if (context.room) context.room->setStepBusy(false);
    co_return !failure;
}

// The function captures a Context and not this object, so it can still be called after the
// handlers are gone. _sendStepMedia and _complete must stay static for that.
std::function<QCoro::Task<>(QStringList files)> DealStepHandlers::_toStep() const {
    // The chat may have gone while the picker was open: the send then ends at once.
    return [context = _context()](QStringList files) {
        // The step is read when the files arrive, not when the picker opens. The 0 is a filler
        // that goes unused: without files or a room, _sendStepMedia returns first.
        const qint64 step = context.room && !files.isEmpty() ? context.room->deal().step : 0;
        return _sendStepMedia(context, step, std::move(files));
    };
}

// Hands the picker the step function and the room's error report, and returns the picker's own
// task for the caller to await.
QCoro::Task<> DealStepHandlers::pickStepPhotos() {
    return DealMediaPicker(_room.imagePicker()).sendPhotos(_toStep(), _room.errorReport());
}

QCoro::Task<> DealStepHandlers::pickStepVideo() {
    return DealMediaPicker(_room.imagePicker()).sendVideo(_toStep(), _room.errorReport());
}

// Uploads first and completes the step only if the sender answers true, so a failed upload leaves
// the deal where it is. The step was fixed before the upload; if the deal moves on meanwhile,
// _complete sees the difference and sends nothing.
QCoro::Task<> DealStepHandlers::_sendStepMedia(Context context, qint64 step, QStringList files) {
    if (files.isEmpty() || !context.room) co_return;
    const qsizetype count = files.size();
    // Two files at step 2 give "📸 Uploaded 2 files for step 3"; a single file drops the "s".
    const QString caption = QStringLiteral("📸 Uploaded %1 file%2 for step %3")
                                .arg(count)
                                .arg(count >= 2 ? QStringLiteral("s") : QString())
                                .arg(step + 1);
    // Kept as a local of the coroutine, so the upload does not reach through a room that may close
    // meanwhile.
    const DealMediaSender sender = context.room->mediaSender();
    auto sending = sender.uploadAndSendStepMedia(std::move(files), caption);
    if (!co_await std::move(sending)) co_return;
    auto completing = _complete(context, step, std::nullopt);
    (void)co_await std::move(completing);
    if (context.room)
        tell(context.room, {.message = QStringLiteral("Media uploaded successfully!")});
}

QCoro::Task<> DealStepHandlers::showTrackingBottomSheet() {
    KeyboardUtils::dismissKeyboard(_room.view());
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const QPointer<OverlayHost> at(host);
    // The callback is built before the sheet it has to close, so the sheet's pointer goes into a
    // shared slot that is filled right after construction. Slot and host are both guarded: a
    // number that comes after either has gone is ignored.
    const auto opened = std::make_shared<QPointer<QWidget>>();
    auto* sheet = new TrackingSheet([at, opened](const QString& number) {
        if (at && *opened) at->close(*opened, number);
    });
    *opened = sheet;
    // Taken before the wait. Once the sheet has closed, only this copy is used and not the
    // members, as the chat may be gone by then.
    const Context context = _context();
    // The call starts the showing at once and only its result is awaited further down, which
    // leaves room to set the focus in between.
    auto showing = host->showModalBottomSheet(
        sheet, {.scrollControlled = true, .scrimColor = Argb(halfBlack)});
    // Focused at once (after the sheet took the focus on opening): the number
    // is what the sheet is for.
    sheet->input()->editor()->setFocus(Qt::PopupFocusReason);
    const QVariant number = co_await std::move(showing);
    // An invalid value means the sheet closed without a number; the step then stays as it is.
    if (!number.isValid() || !context.room) co_return;
    firestore::Map data{{QStringLiteral("trackingNumber"), number.toString()}};
    auto completing = _complete(context, context.room->deal().step, std::move(data));
    (void)co_await std::move(completing);
}

// Step and number are read now and passed by value, so the link and the completion belong to the
// deal as it stood at the press.
QCoro::Task<> DealStepHandlers::handleShareReview() {
    return _shareReview(_context(), _room.deal().step, _room.deal().paID);
}

QCoro::Task<> DealStepHandlers::_shareReview(Context context, qint64 step, qint64 paID) {
    // The parts are joined as they are, so the configured base has to end in a slash. For paID 42,
    // "review/42" is added to it.
    const QString link =
        AppConfig::instance().reviewPageUrl + QStringLiteral("review/") + QString::number(paID);
    std::optional<QString> failure;
    try {
        ShareService* share = context.container->read(shareServiceProvider);
        auto sharing = share->share(context.room ? context.room->view() : nullptr, link,
                                    QStringLiteral("Review Pactora #") + QString::number(paID));
        co_await std::move(sharing);
    } catch (...) {
        failure = QStringLiteral("Failed to share review link: ") + failureText();
    }
    // Only an exception stops the step. No outcome of the share is read, so a share sheet closed
    // without sharing still leads to the completion below.
    if (failure) {
        tellFailure(context.room, *failure);
        co_return;
    }
    // Whatever the share sheet's outcome: the link exists once offered. The
    // step's own snack bar tells a failure, which no success may follow.
    firestore::Map data{{QStringLiteral("reviewLink"), link}};
    auto completing = _complete(context, step, std::move(data));
    if (co_await std::move(completing))
        tellSuccess(context.room, QStringLiteral("Review link shared! ✅"));
}

// Builds the dialog without showing it; the caller hands it to the overlay host. The buttons close
// it with false or true, and confirmPaymentAsAdmin reads the answer with toBool, so a dismissal
// without a value counts as no.
ZuvaDialogCard* DealStepHandlers::confirmPaymentDialog(qint64 paID) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(14);
    // Gives a function of the widget instead of a finished style, so the text theme and the ink
    // are looked up when the style is asked for, not when the dialog is built.
    const auto sans = [](double size, int weight) -> ZuvaTextStyleOf {
        return [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        };
    };
    auto* title = new ZuvaText(QStringLiteral("Confirm payment received?"), sans(18, 700));
    title->setObjectName(QStringLiteral("confirm_payment_title"));
    column->addWidget(title);
    auto* text = new ZuvaText(QStringLiteral("Mark PA %1 as payment confirmed and advance to the "
                                             "next step. Do this only after verifying the payment "
                                             "landed in the Vorn account.")
                                  .arg(paID),
                              sans(14, 400), &ZuvaTokens::inkSoft);
    text->setObjectName(QStringLiteral("confirm_payment_text"));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZuvaButton(QStringLiteral("Cancel"), {}, ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("confirm_payment_cancel"));
    cancel->setOnPressed([cancel] { popCurrentRoute(cancel, false); });
    auto* confirm = new ZuvaButton(QStringLiteral("Confirm Payment"), {});
    confirm->setObjectName(QStringLiteral("confirm_payment_confirm"));
    confirm->setOnPressed([confirm] { popCurrentRoute(confirm, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(QStringLiteral("confirm_payment_dialog"));
    return card;
}

// Asks first, then confirms. The busy flag is tested here and again in _confirmPaymentStep,
// because another step may have started while the dialog was open. The number read before the wait
// serves only the dialog's text.
QCoro::Task<> DealStepHandlers::confirmPaymentAsAdmin() {
    if (_room.stepBusy()) co_return;
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const Context context = _context();
    const qint64 paID = _room.deal().paID;
    auto asking = host->showDialog(confirmPaymentDialog(paID));
    const QVariant answer = co_await std::move(asking);
    if (!context.room || !answer.toBool()) co_return;
    auto confirming = _confirmPaymentStep(context);
    co_await std::move(confirming);
}

// Unlike _complete, it does nothing without a living room, and it passes an exception on to its
// caller instead of telling it in a snack bar.
QCoro::Task<> DealStepHandlers::_confirmPaymentStep(Context context) {
    if (!context.room || context.room->stepBusy()) co_return;
    context.room->setStepBusy(true);
    ProviderContainer& container = *context.container;
    const std::optional<QString> uid = container.read(currentUserIdProvider);
    bool confirmed = false;
    std::exception_ptr escaped;
    try {
        // Without a signed-in user id nothing is sent and confirmed stays false, which ends in the
        // same "please try again" message as a refusal by the service.
        if (uid && !uid->isEmpty()) {
            // An administrator's absolute step: the payment puts the deal at 5
            // from wherever it stands.
            VornApiService* api = container.read(vornApiServiceProvider);
            auto setting = api->setPactoraStep(context.dealId, 5, *uid);
            confirmed = co_await std::move(setting);
        }
    } catch (...) {
        // Held back until the busy flag has been cleared and thrown again after that; leaving from
        // here would keep the room's step controls busy.
        escaped = std::current_exception();
    }
    if (confirmed) {
        refresh(container, context.dealId);
        tell(context.room,
             {.message = QStringLiteral("Payment confirmed ✓"), .duration = confirmationShown});
    } else if (!escaped) {
        tellFailure(context.room, QStringLiteral("Could not confirm payment — please try again."),
                    confirmationShown);
    }
    if (context.room) context.room->setStepBusy(false);
    if (escaped) std::rethrow_exception(escaped);
}

QCoro::Task<> DealStepHandlers::showAgreedPriceBottomSheet() {
    KeyboardUtils::dismissKeyboard(_room.view());
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    // This reference belongs to the room, so it is used only before the wait, to fill the sheet
    // with the present terms.
    const PactoraGroup& deal = _room.deal();
    const QPointer<OverlayHost> at(host);
    // The card saves from inside the sheet: the sheet closes with its terms.
    const auto opened = std::make_shared<QPointer<QWidget>>();
    auto* sheet = new AgreedTermsSheet(deal.agreedPrice, deal.agreedShipping,
                                       [at, opened](double price, double shipping) {
                                           if (at && *opened)
                                               at->close(*opened, QVariantList{price, shipping});
                                       });
    *opened = sheet;
    const Context context = _context();
    auto showing = host->showModalBottomSheet(
        sheet, {.heights = agreedTermsHeights, .scrimColor = Argb(halfBlack)});
    // Nothing is saved when the sheet closes without a value. Otherwise the terms are sent even if
    // the chat has closed meanwhile, since _updateAgreed needs the room only for its messages.
    const QVariant saved = co_await std::move(showing);
    if (!saved.isValid()) co_return;
    // The order is the one packed by the sheet's callback: price 120 with shipping 15 arrives as
    // {120, 15}. Change both places together.
    const QVariantList terms = saved.toList();
    auto updating = _updateAgreed(context, terms.value(0).toDouble(), terms.value(1).toDouble());
    co_await std::move(updating);
}

// Saves the terms without the sheet, for a caller that already has both amounts.
QCoro::Task<> DealStepHandlers::updateAgreedPrice(double price, double shipping) {
    return _updateAgreed(_context(), price, shipping);
}

// Neither tests nor raises the busy flag, unlike the step completion. A failure is told and ends
// the method, so the providers are refreshed only after the repository call has returned without
// an exception.
QCoro::Task<> DealStepHandlers::_updateAgreed(Context context, double price, double shipping) {
    std::optional<QString> failure;
    try {
        PactoraRepository* repository = context.container->read(pactoraRepositoryProvider);
        auto updating = repository->updateAgreedPrice(context.dealId, price, shipping);
        co_await std::move(updating);
    } catch (...) {
        failure = QStringLiteral("Failed to update agreed terms: ") + failureText();
    }
    if (failure) {
        tellFailure(context.room, *failure);
        co_return;
    }
    tell(context.room, {.message = QStringLiteral("Agreed terms updated!")});
    refresh(*context.container, context.dealId);
}

PaymentPayer DealStepHandlers::payerOf(const UserModel& user, const PactoraGroup& deal,
                                       const std::optional<QString>& role) {
    // On an exchange the seller pays a collateral too: the order and the
    // checkout page then carry the seller's own name beside their id.
    const bool seller = role == QLatin1String("seller");
    // A missing role does not compare equal to "seller", so it takes the buyer's call sign, as
    // does any other role. A missing phone number goes out as an empty string.
    return {.id = user.mongoUserId.value_or(deal.buyerMongoId),
            .callSign = seller ? deal.sellerCallSign : deal.buyerCallSign,
            .email = user.email,
            .phone = user.phoneNumber.value_or(QString())};
}

// Needs a signed-in user, whose details payerOf turns into the payer. The sheet reports a payment
// through its callback, so the value it closes with is ignored. The step is not completed here:
// success only refreshes the deal and the list and shows a message.
QCoro::Task<> DealStepHandlers::showPaymentBottomSheet() {
    const std::optional<UserModel> user = _room.container().read(authProvider).user;
    if (!user) {
        tell(QPointer<DealRoomContext>(&_room),
             {.message = QStringLiteral("Please sign in to complete payment")});
        co_return;
    }
    KeyboardUtils::dismissKeyboard(_room.view());
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const Context context = _context();
    // The callback holds the Context and not this object: a payment that finishes after the chat
    // has closed still refreshes the providers, and only the message is dropped.
    auto* sheet = new PaymentBottomSheet(
        _room.container(), _room.deal(), payerOf(*user, _room.deal(), _room.role()), [context] {
            refresh(*context.container, context.dealId);
            tellSuccess(context.room, QStringLiteral("Payment completed successfully! ✅"));
        });
    auto showing =
        host->showModalBottomSheet(sheet, {.scrollControlled = true, .scrimColor = std::nullopt});
    (void)co_await std::move(showing);
}

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/firebase/firestore_value.h"

namespace vornex {

struct PactoraGroup;
struct PaymentPayer;
struct UserModel;
class AgreedPriceSummaryBar;
class DealRoomContext;
class ConfirmPaymentButton;
class ImminentStepActionBar;
class ProviderContainer;
class ZuvaDialogCard;

// The flows that move a deal on from its chat, and the controls that start
// them: the step bar and the administrator's "Confirm Payment" in the deal
// controls' place, the agreed total in its own. They share the chat's busy
// flag (stepBusy), which serialises the step completions and the payment
// confirmation of one chat.
//
// A completion is sent for the step it was started at, and only while the
// deal still stands there: the service's step is absolute, so a completion
// arriving after the deal moved on (a long upload, a sheet left open) would
// move it back. Every flow runs to its end when the chat goes; only what it
// shows waits for the chat.
class DealStepHandlers final : public QObject {
    Q_OBJECT

public:
    explicit DealStepHandlers(DealRoomContext& room);

    ImminentStepActionBar* stepBar() const { return _stepBar; }
    ConfirmPaymentButton* confirmPaymentButton() const { return _confirmPayment; }
    AgreedPriceSummaryBar* agreedPriceBar() const { return _agreedPriceBar; }

    // The step's action: its sheet, picker or share, else the completion.
    // Nothing while a step action runs or for a step without an action.
    QCoro::Task<> handleStepAction(qint64 step);
    QCoro::Task<> completeStep(qint64 step, std::optional<firestore::Map> data = std::nullopt);
    // The room's picker opened for the step's photos or its video, whose
    // files go as one media message of their own batch, then the step's
    // completion.
    QCoro::Task<> pickStepPhotos();
    QCoro::Task<> pickStepVideo();
    QCoro::Task<> showTrackingBottomSheet();
    QCoro::Task<> handleShareReview();
    QCoro::Task<> confirmPaymentAsAdmin();
    QCoro::Task<> showAgreedPriceBottomSheet();
    QCoro::Task<> updateAgreedPrice(double price, double shipping);
    // The payment sheet of `payment` and `payCollateral`, for the signed-in
    // user; until it closes.
    QCoro::Task<> showPaymentBottomSheet();
    // Who pays: the user's backend id (the deal's buyer id when they have
    // none), e-mail and phone, and the call sign of their side of the deal.
    static PaymentPayer payerOf(const UserModel& user, const PactoraGroup& deal,
                                const std::optional<QString>& role);

    // "Confirm payment received?" for the deal number, answering true for
    // "Confirm Payment".
    static ZuvaDialogCard* confirmPaymentDialog(qint64 paID);

private:
    // What a flow needs after the chat may have gone.
    struct Context {
        ProviderContainer* container;
        QString dealId;
        QPointer<DealRoomContext> room;
    };
    Context _context() const;
    void _follow();

    // Whether the deal moved on; the snack bar tells either way.
    static QCoro::Task<bool> _complete(Context context, qint64 step,
                                       std::optional<firestore::Map> data);
    static QCoro::Task<> _sendStepMedia(Context context, qint64 step, QStringList files);
    // Where a step's picked files go: the step the deal stands at once they
    // are picked.
    std::function<QCoro::Task<>(QStringList files)> _toStep() const;
    static QCoro::Task<> _confirmPaymentStep(Context context);
    static QCoro::Task<> _updateAgreed(Context context, double price, double shipping);
    static QCoro::Task<> _shareReview(Context context, qint64 step, qint64 paID);

    DealRoomContext& _room;
    ImminentStepActionBar* _stepBar = nullptr;
    ConfirmPaymentButton* _confirmPayment = nullptr;
    AgreedPriceSummaryBar* _agreedPriceBar = nullptr;
};

}  // namespace vornex

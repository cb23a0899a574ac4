#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <memory>

#include "data/models/pactora_group.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "platform/async/subscription.h"

namespace vornex {

class ProviderContainer;
class RazorpayService;
class ZuvaButton;
class ZuvaSegmentButton;
class ZuvaText;

namespace sheet_parts {
class LoaderButton;
class TintedBox;
}  // namespace sheet_parts

enum class PaymentMethod { upi, creditCard };

// What the buyer pays for a deal, in rupees: the price (the agreed one, else
// the product's), the shipping, the deal fee, their sum (the UPI total), the
// gateway's 3 % of that and the card total. A figure is none when it is no
// amount or is worked out from one: nothing is charged for it.
struct PaymentAmounts {
    std::optional<double> price;
    std::optional<double> shipping;
    std::optional<double> vornFee;
    std::optional<double> upiTotal;
    std::optional<double> pgFee;
    std::optional<double> ccTotal;

    static PaymentAmounts of(const PactoraGroup& deal);
};

// The party paying, as the gateway's order and checkout page name them.
struct PaymentPayer {
    QString id;  // backend user id
    QString callSign;
    QString email;
    QString phone;  // empty when none
};

// The sheet in which a deal's payment is made: by UPI from any UPI app to the
// service's payee address, then confirmed with "I have paid" (the deal's step
// completes), or by card on the gateway's hosted checkout in the browser (the
// backend confirms that payment later; the sheet stays open). One action runs
// at a time, and nothing of it shows after the sheet has closed.
class PaymentBottomSheet final : public StepSheetSurface {
    Q_OBJECT

public:
    // `onCompleted` runs after a UPI payment was confirmed and the sheet closed.
    PaymentBottomSheet(ProviderContainer& container, PactoraGroup deal, PaymentPayer payer,
                       std::function<void()> onCompleted, QWidget* parent = nullptr);
    ~PaymentBottomSheet() override;

    const PactoraGroup& deal() const { return _deal; }
    const PaymentPayer& payer() const { return _payer; }
    PaymentAmounts amounts() const { return PaymentAmounts::of(_deal); }

    PaymentMethod method() const { return _method; }
    // Shows the method's content; the UPI instructions close again.
    void selectMethod(PaymentMethod method);
    bool instructionsShown() const { return _instructions; }
    void setInstructionsShown(bool shown);
    bool isProcessing() const { return _processing; }
    // What a running action shows (its buttons disabled, the loader); the
    // actions set it themselves.
    void setProcessing(bool processing);

    // "I have paid": completes the deal's step the sheet was opened at.
    QCoro::Task<> confirmUpiPayment();
    // The card total's order, then the hosted checkout in the browser.
    QCoro::Task<> payByCard();

    // Made at the first card payment, kept for the sheet's life.
    RazorpayService* checkoutService() const { return _checkout.get(); }
    ZuvaSegmentButton* methodButton(PaymentMethod method) const;
    ZuvaButton* upiPayButton() const;
    ZuvaButton* iHavePaidButton() const;
    ZuvaButton* cardPayButton() const;

private:
    QWidget* _buildBreakdown();
    QWidget* _buildInstructions();
    QWidget* _copyStep(int number, const QString& label, const QString& value,
                       const QString& copied, const QString& item);
    void _copy(const QString& text, const QString& item);
    void _openHelpVideo();
    void _follow();
    // Still open in its window: what an action shows after it waited.
    bool _shown() const { return isVisible(); }

    ProviderContainer& _container;
    PactoraGroup _deal;
    PaymentPayer _payer;
    std::function<void()> _onCompleted;
    PaymentMethod _method = PaymentMethod::upi;
    bool _processing = false;
    bool _instructions = false;
    std::unique_ptr<RazorpayService> _checkout;
    Subscription _testMode;

    QWidget* _testPill;
    ZuvaSegmentButton* _upiButton;
    ZuvaSegmentButton* _cardButton;
    QWidget* _pgRow;
    ZuvaText* _total;
    QWidget* _upiContent;
    QWidget* _cardContent;
    sheet_parts::LoaderButton* _upiPay;
    QWidget* _instructionsPanel;
    sheet_parts::LoaderButton* _iHavePaid;
    sheet_parts::LoaderButton* _cardPay;
};

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "core/widgets/zuva/zuva_color.h"
#include "data/models/pactora_group.h"
#include "features/pactoras/utils/settlement_calculator.h"
#include "features/pactoras/widgets/room/step_sheets.h"

namespace vornex {

class ProviderContainer;
class TextEditingController;
class ZuvaButton;
class ZuvaDialogCard;
class ZuvaInput;
class ZuvaText;

enum class SettlementMode { partialRefund, dealChange, adminOverride };

// "partial_refund", "deal_change", "admin_override".
QString settlementTypeOf(SettlementMode mode);

// The administrator's refund and settlement of a paid deal: a kind, the new
// amounts, the preview of how the buyer's payment splits (from the
// settlement calculators) and one payout per tap, to the seller or to the
// buyer. A new price above the deal's is refused: the preview would pay the
// seller more than agreed and the buyer a negative refund. A figure past the
// bound of any amount previews nothing and pays nothing out.
class SettlementSheet final : public StepSheetSurface {
    Q_OBJECT

public:
    SettlementSheet(ProviderContainer& container, PactoraGroup deal, QWidget* parent = nullptr);

    SettlementMode mode() const { return _mode; }
    void setMode(SettlementMode mode);

    TextEditingController* priceField() const { return _price; }
    TextEditingController* sellerField() const { return _seller; }
    TextEditingController* buyerField() const { return _buyer; }
    TextEditingController* noteField() const { return _note; }

    double origPrice() const;
    double shipping() const;
    // The preview of the current kind and fields; in the override with the
    // unfloored platform result.
    AdminOverrideCalculation calc() const;
    // The new price is above the deal's (Partial Refund and Deal Change).
    bool priceTooHigh() const;
    bool isSubmitting() const { return _submitting; }
    // What a running payout shows (both buttons disabled); settle sets it.
    void setSubmitting(bool submitting);

    ZuvaButton* sellerButton() const { return _sellerButton; }
    ZuvaButton* buyerButton() const { return _buyerButton; }
    // The colour "Vorn profit / (loss)" is drawn in now.
    ZuvaColor profitColour() const;

    // One payout of `amount` whole rupees to "seller" or "buyer".
    QCoro::Task<> settle(QString userType, qint64 amount, bool force = false);

    // A field's trimmed text as a number; 0 when empty or unreadable.
    static double parse(const QString& text);
    // "Already paid", answering true for "Yes, send again".
    static ZuvaDialogCard* alreadyPaidDialog(const QString& message, qint64 amount,
                                             const QString& userType);

private:
    void _follow();
    void _tell(const QString& message);

    ProviderContainer& _container;
    PactoraGroup _deal;
    SettlementMode _mode = SettlementMode::partialRefund;
    bool _submitting = false;
    TextEditingController* _price;
    TextEditingController* _seller;
    TextEditingController* _buyer;
    TextEditingController* _note;

    std::vector<ZuvaButton*> _chips;
    ZuvaText* _priceLabel;
    QWidget* _priceBox;
    ZuvaText* _priceError;
    QWidget* _overrideBox;
    ZuvaInput* _sellerInput;
    ZuvaText* _sellerError;
    ZuvaInput* _buyerInput;
    ZuvaText* _buyerError;
    ZuvaText* _sellerValue;
    ZuvaText* _buyerValue;
    QWidget* _feeRow;
    ZuvaText* _feeValue;
    ZuvaText* _retainsValue;
    QWidget* _profitRow;
    ZuvaText* _profitValue;
    ZuvaButton* _sellerButton;
    ZuvaButton* _buyerButton;
};

// Opens the sheet for `deal` over `context`'s window, full height with a drag
// handle; completes when it closes.
QCoro::Task<> showSettlementSheet(QWidget* context, ProviderContainer& container,
                                  PactoraGroup deal);

}  // namespace vornex

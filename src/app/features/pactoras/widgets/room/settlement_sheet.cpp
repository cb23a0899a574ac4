/*
 * Lets someone split a deal's payment between seller and buyer under one of three modes, previews
 * the split and sends a payout to one party at a time. Chips and typed figures feed _follow, which
 * redraws the sheet from the current mode, the field texts and calc. A pay button runs calc again
 * when pressed, rounds that party's share and hands it to settle, which calls the payment service
 * and may ask before sending a second payout. The _submitting flag ties the two halves together:
 * settle raises it around the service call, and _follow keeps the pay buttons off while it is up.
 */
#include "features/pactoras/widgets/room/settlement_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/theme_host.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/widgets/room/sheet_parts.h"
#include "platform/state/provider_container.h"

namespace vornex {

using sheet_parts::label;
using sheet_parts::TintedBox;

namespace {

constexpr int sheetPadding = 20;
constexpr int contentTop = 32;
constexpr SheetHeights settlementHeights{.initial = 0.9, .min = 0.4, .max = 1.0};

// One settlement mode: name is the chip's caption, type is the string sent with the payment and
// the ending of the chip's object name.
struct ModeInfo {
    SettlementMode mode;
    const char* name;
    const char* type;
};
// The order here is the order of the chips on screen, and _follow pairs chip i with entry i, so
// both must come from this one table. A mode left out would get no chip, and settlementTypeOf
// would answer an empty string for it.
constexpr ModeInfo modes[] = {
    {SettlementMode::partialRefund, "Partial Refund", "partial_refund"},
    {SettlementMode::dealChange, "Deal Change", "deal_change"},
    {SettlementMode::adminOverride, "Admin Override", "admin_override"},
};

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Amounts are typed as digits and points only; anything else is dropped as
// it is typed.
void keepAmountCharacters(TextEditingController* field) {
    // Because the minus sign is dropped as well, "-5" becomes "5" and no negative figure can be
    // typed. Repeated points survive: "1.2.3" stays in the field and is later read as 0.
    QObject::connect(field, &TextEditingController::changed, field, [field] {
        static const QRegularExpression other(QStringLiteral("[^0-9.]"));
        const QString text = field->text();
        QString kept = text;
        kept.remove(other);
        // Writing back only when something was removed stops the handler from calling itself
        // without end: on a second pass the text is already clean and nothing is set.
        if (kept != text) field->setText(kept);
    });
}

// Builds a rupee field whose object name is given by the caller. The character filter is attached
// here, before the constructor connects _follow to the same signal.
ZuvaInput* amountInput(TextEditingController* field, const char* name) {
    auto* prefix = label(QStringLiteral("₹ "), 14, 600, std::nullopt, &ZuvaTokens::inkMute);
    auto* input = new ZuvaInput(field, {.leadingIcon = prefix,
                                        .keyboardType = ZuvaKeyboardType::number,
                                        .density = ZuvaInputDensity::comfortable});
    input->setObjectName(QString::fromLatin1(name));
    keepAmountCharacters(field);
    return input;
}

// The field holds an amount (empty or unreadable counts 0), not a figure
// past the bound of any amount.
bool isTypedAmount(const TextEditingController* field) {
    return numbers::isAmount(SettlementSheet::parse(field->text()));
}

}  // namespace

// Looks the mode up in the table, so the string sent to the service and the chip names cannot
// drift apart. A mode that is not listed gives a null string.
QString settlementTypeOf(SettlementMode mode) {
    for (const ModeInfo& info : modes)
        if (info.mode == mode) return QString::fromLatin1(info.type);
    return {};
}

// Builds every part once for all modes; changing mode later only shows, hides and relabels them.
// The four controllers are children of the sheet, so the texts live as long as it does.
SettlementSheet::SettlementSheet(ProviderContainer& container, PactoraGroup deal, QWidget* parent)
    : StepSheetSurface(parent),
      _container(container),
      _deal(std::move(deal)),
      _price(new TextEditingController({}, this)),
      _seller(new TextEditingController({}, this)),
      _buyer(new TextEditingController({}, this)),
      _note(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("SettlementSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetPadding, contentTop, sheetPadding, sheetPadding);
    column->setSpacing(12);

    ZuvaText* title =
        label(QStringLiteral("Refund / Settlement · PA ") + QString::number(_deal.paID), 18, 700);
    title->setObjectName(QStringLiteral("settlement_title"));
    column->addWidget(title);
    // Both figures are filled in by a single arg call, which replaces %1 and %2 in one pass and
    // does not search the inserted text again.
    ZuvaText* paid = label(QStringLiteral("Buyer paid for %1 + %2 shipping. Preview matches the "
                                          "backend payout math.")
                               .arg(numbers::price(origPrice()), numbers::price(shipping())),
                           12.5, 400, std::nullopt, &ZuvaTokens::inkMute);
    paid->setObjectName(QStringLiteral("settlement_paid_line"));
    column->addWidget(paid);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The mode is copied into each callback, since the loop variable is gone by the time a chip is
    // pressed.
    for (const ModeInfo& info : modes) {
        auto* chip = new ZuvaButton(
            QString::fromLatin1(info.name), [this, mode = info.mode] { setMode(mode); },
            ZuvaButtonVariant::secondary, ZuvaButtonSize::sm);
        chip->setObjectName(QStringLiteral("settlement_chip_") + QString::fromLatin1(info.type));
        chips->addWidget(chip);
        _chips.push_back(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    // The new price, shared by Partial Refund and Deal Change.
    _priceBox = new QWidget;
    auto* priceColumn = new QVBoxLayout(_priceBox);
    priceColumn->setContentsMargins({});
    priceColumn->setSpacing(6);
    _priceLabel = label({}, 12.5, 600);
    _priceLabel->setObjectName(QStringLiteral("settlement_price_label"));
    priceColumn->addWidget(_priceLabel);
    priceColumn->addWidget(amountInput(_price, "settlement_price"));
    _priceError = label({}, 12, 500, std::nullopt, &ZuvaTokens::magma);
    _priceError->setObjectName(QStringLiteral("settlement_price_error"));
    priceColumn->addWidget(_priceError);
    column->addWidget(_priceBox);

    _overrideBox = new QWidget;
    auto* overrideColumn = new QVBoxLayout(_overrideBox);
    overrideColumn->setContentsMargins({});
    overrideColumn->setSpacing(6);
    // Adds a caption, an amount field and an error line for one party, and writes the field and
    // the error line back through the two pointers so that _follow can reach them. The error
    // line's object name is the field's with "_error" added.
    const auto partyField = [&](const QString& title, TextEditingController* field,
                                const char* name, ZuvaInput** input, ZuvaText** error) {
        overrideColumn->addWidget(label(title, 12.5, 600));
        *input = amountInput(field, name);
        overrideColumn->addWidget(*input);
        *error = label({}, 12, 500, std::nullopt, &ZuvaTokens::magma);
        (*error)->setObjectName(QString::fromLatin1(name) + QStringLiteral("_error"));
        overrideColumn->addWidget(*error);
    };
    partyField(QStringLiteral("Amount to seller (₹)"), _seller, "settlement_seller", &_sellerInput,
               &_sellerError);
    partyField(QStringLiteral("Amount to buyer (₹)"), _buyer, "settlement_buyer", &_buyerInput,
               &_buyerError);
    overrideColumn->addWidget(label(QStringLiteral("Admin note (required)"), 12.5, 600));
    auto* note = new ZuvaInput(_note, {.keyboardType = ZuvaKeyboardType::multiline,
                                       .maxLines = 3,
                                       .minLines = 1,
                                       .density = ZuvaInputDensity::comfortable});
    note->setObjectName(QStringLiteral("settlement_note"));
    overrideColumn->addWidget(note);
    column->addWidget(_overrideBox);

    // The preview.
    auto* summary = new TintedBox(std::nullopt, 0, 0, 12);
    summary->setObjectName(QStringLiteral("settlement_summary"));
    auto* rows = new QVBoxLayout(summary);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(8);
    // Adds a caption and an empty value to the preview and stores the value label through the
    // pointer. The returned holder wraps both, so hiding it removes the whole row; only the fee
    // and profit rows need that and are kept.
    const auto row = [&](const char* name, const QString& title, ZuvaText** value,
                         std::optional<ZuvaColor> token = std::nullopt) {
        auto* holder = new QWidget;
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins({});
        line->addWidget(label(title, 13.5, 400, std::nullopt, &ZuvaTokens::inkSoft), 1);
        *value = label({}, 14, 700, std::nullopt, token.value_or(&ZuvaTokens::ink));
        (*value)->setObjectName(QStringLiteral("settlement_%1_value").arg(QLatin1String(name)));
        line->addWidget(*value);
        rows->addWidget(holder);
        return holder;
    };
    row("seller", QStringLiteral("Seller receives"), &_sellerValue);
    row("buyer", QStringLiteral("Buyer refund"), &_buyerValue);
    _feeRow = row("fee", QStringLiteral("Fee refunded to buyer"), &_feeValue);
    rows->addWidget(new ZuvaHairline);
    row("retains", QStringLiteral("Vorn retains"), &_retainsValue, &ZuvaTokens::voltageDeep);
    _profitRow = row("profit", QStringLiteral("Vorn profit / (loss)"), &_profitValue,
                     &ZuvaTokens::voltageDeep);
    column->addWidget(summary);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The button starts without a label because _follow writes it. userType and seller are
    // captured by value, as the callback outlives this constructor.
    const auto payButton = [&](const char* name, QString userType, bool seller) {
        auto* button = new ZuvaButton(
            {},
            [this, userType, seller] {
                // The amount is worked out at the press, from the same calc that feeds the
                // preview, so it matches the fields as they stand then. When the share is no
                // amount, nothing is sent.
                const AdminOverrideCalculation c = calc();
                const std::optional<qint64> amount =
                    numbers::roundedWorkedOut(seller ? c.sellerReceives : c.buyerRefund);
                if (!amount) return;
                // A button callback cannot wait for a coroutine, so the task is handed over with a
                // name and a logger instead of being awaited.
                FutureExtensions::logIgnored(settle(userType, *amount),
                                             QStringLiteral("settlement"), logger());
            },
            ZuvaButtonVariant::primary, ZuvaButtonSize::lg);
        button->setObjectName(QString::fromLatin1(name));
        button->setFullWidth(true);
        buttons->addWidget(button, 1);
        return button;
    };
    _sellerButton = payButton("settlement_pay_seller", QStringLiteral("seller"), true);
    _buyerButton = payButton("settlement_pay_buyer", QStringLiteral("buyer"), false);
    column->addLayout(buttons);
    column->addStretch(1);

    // Connected after the amount filters, and Qt runs slots in the order of connection, so _follow
    // sees text already reduced to digits and points. The direct call below gives the first state
    // and has to come last, since _follow uses nearly every widget built above.
    for (TextEditingController* field : {_price, _seller, _buyer, _note})
        connect(field, &TextEditingController::changed, this, [this] { _follow(); });
    _follow();
}

// The agreed price wins whenever it is present, even if it is 0; the product price stands in only
// when none was agreed. With 900 agreed on a 1000 product, the settlement starts from 900.
double SettlementSheet::origPrice() const {
    return _deal.agreedPrice.value_or(_deal.productPrice);
}

double SettlementSheet::shipping() const {
    return _deal.agreedShipping.value_or(0);
}

double SettlementSheet::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Equality is allowed: against an original price of 1000, 1000 passes and 1000.01 is too high. The
// override mode is left out because its price field is hidden and may still hold text from another
// mode.
bool SettlementSheet::priceTooHigh() const {
    return _mode != SettlementMode::adminOverride && parse(_price->text()) > origPrice();
}

// Works out the split for the current mode from the deal and the fields, storing nothing, so it
// can be called at any moment. With a price of 1000, shipping of 50 and 800 typed under Partial
// Refund, it calls calculatePartialRefund(1000, 50, 800). Only the fields of the current mode are
// checked and read.
AdminOverrideCalculation SettlementSheet::calc() const {
    // Nothing is worked out from a deal whose price or shipping is no amount,
    // nor from a typed figure that no amount can be.
    const bool typed = _mode == SettlementMode::adminOverride
                           ? isTypedAmount(_seller) && isTypedAmount(_buyer)
                           : isTypedAmount(_price);
    if (!numbers::isAmount(origPrice()) || !numbers::isAmount(shipping()) || !typed) {
        AdminOverrideCalculation none;
        // NaN marks every figure as not worked out. A zero here would look like a real result of
        // the calculation.
        none.sellerReceives = none.buyerRefund = none.feeRefundedToBuyer = none.platformRetains =
            none.platformProfit = qQNaN();
        return none;
    }
    switch (_mode) {
        case SettlementMode::partialRefund: {
            AdminOverrideCalculation c;
            // The assignment goes through the base type, so only the SettlementCalculation part is
            // filled; whatever AdminOverrideCalculation adds stays as constructed.
            static_cast<SettlementCalculation&>(c) =
                calculatePartialRefund(origPrice(), shipping(), parse(_price->text()));
            return c;
        }
        case SettlementMode::dealChange: {
            AdminOverrideCalculation c;
            static_cast<SettlementCalculation&>(c) =
                calculateDealChange(origPrice(), shipping(), parse(_price->text()));
            return c;
        }
        case SettlementMode::adminOverride:
            break;
    }
    return calculateAdminOverride(origPrice(), shipping(), parse(_seller->text()),
                                  parse(_buyer->text()));
}

// NaN compares false with 0, so a profit that could not be worked out takes the ordinary colour,
// not the loss colour.
ZuvaColor SettlementSheet::profitColour() const {
    return calc().platformProfit < 0 ? &ZuvaTokens::magma : &ZuvaTokens::voltageDeep;
}

// The typed texts are kept, so going back to an earlier mode finds its figures again. The mode
// must be stored before _follow, which reads it.
void SettlementSheet::setMode(SettlementMode mode) {
    _mode = mode;
    _follow();
}

// Turns off the two pay buttons through _follow; the chips and fields are not disabled by it.
void SettlementSheet::setSubmitting(bool submitting) {
    _submitting = submitting;
    _follow();
}

// Brings the whole sheet in line with the mode, the texts and _submitting. It reads these afresh
// each time and changes none of them, so it may be called after any change and repeated without
// harm.
void SettlementSheet::_follow() {
    const bool override = _mode == SettlementMode::adminOverride;
    for (size_t i = 0; i < _chips.size(); ++i)
        _chips[i]->setVariant(modes[i].mode == _mode ? ZuvaButtonVariant::primary
                                                     : ZuvaButtonVariant::secondary);
    _priceBox->setVisible(!override);
    _overrideBox->setVisible(override);
    _priceLabel->setText(_mode == SettlementMode::dealChange
                             ? QStringLiteral("New deal amount — price (₹)")
                             : QStringLiteral("New product price (₹)"));
    const bool tooHigh = priceTooHigh();
    _priceError->setText(
        tooHigh ? QStringLiteral("New price cannot exceed %1").arg(numbers::price(origPrice()))
                : QString());
    _priceError->setVisible(tooHigh);
    // The price field has no member of its own; it is found as the one input inside the price box.
    // A second input placed in that box would make this lookup ambiguous.
    if (auto* input = _priceBox->findChild<ZuvaInput*>()) input->setErrorState(tooHigh);
    // A party's figure past the bound of any amount pays out nothing, and says so.
    const auto bound = [&](TextEditingController* field, ZuvaInput* input, ZuvaText* error,
                           const QString& name) {
        const std::optional<QString> message =
            override ? numbers::amountBoundMessage(name, parse(field->text())) : std::nullopt;
        error->setText(message.value_or(QString()));
        error->setVisible(message.has_value());
        input->setErrorState(message.has_value());
    };
    bound(_seller, _sellerInput, _sellerError, QStringLiteral("Amount to seller"));
    bound(_buyer, _buyerInput, _buyerError, QStringLiteral("Amount to buyer"));

    const AdminOverrideCalculation c = calc();
    _sellerValue->setText(numbers::signedChange(c.sellerReceives));
    _buyerValue->setText(numbers::signedChange(c.buyerRefund));
    _feeValue->setText(numbers::signedChange(c.feeRefundedToBuyer));
    // The fee row and the profit row take turns: the fee shows for the two price modes, the profit
    // only for an override.
    _feeRow->setVisible(!override);
    _retainsValue->setText(numbers::signedChange(c.platformRetains));
    _profitValue->setText(numbers::signedChange(c.platformProfit));
    _profitValue->setColor(profitColour());
    _profitRow->setVisible(override);

    // Only an amount is paid out: a preview that is none (worked out from a
    // price that is no amount) offers no payout.
    const auto follow = [&](ZuvaButton* button, const QString& name, double preview) {
        const std::optional<qint64> amount = numbers::roundedWorkedOut(preview);
        const bool pays = amount && *amount > 0;
        button->setLabel(pays ? QStringLiteral("Pay %1 %2").arg(name, numbers::total(preview))
                              : name + QStringLiteral(" —"));
        button->setEnabled(pays && !_submitting && !tooHigh);
    };
    follow(_sellerButton, QStringLiteral("Seller"), c.sellerReceives);
    follow(_buyerButton, QStringLiteral("Buyer"), c.buyerRefund);
}

// Without an overlay host above the sheet the message is dropped silently.
void SettlementSheet::_tell(const QString& message) {
    if (OverlayHost* host = OverlayHost::of(this)) (void)host->showSnackBar({.message = message});
}

// Builds the question shown before a repeated payout. The card comes back without a parent, for
// the caller to show; its buttons answer true to send again and false to cancel.
ZuvaDialogCard* SettlementSheet::alreadyPaidDialog(const QString& message, qint64 amount,
                                                   const QString& userType) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(14);
    ZuvaText* title = label(QStringLiteral("Already paid"), 18, 700);
    title->setObjectName(QStringLiteral("already_paid_title"));
    column->addWidget(title);
    // The arg call applies to the question alone, not to the joined text, so a percent sign in the
    // service's message is left as it is.
    ZuvaText* text = label((message.isEmpty() ? QStringLiteral("A payout to this party already "
                                                               "exists.")
                                              : message) +
                               QStringLiteral("\n\nSend ANOTHER %1 to the %2 anyway?")
                                   .arg(numbers::total(double(amount)), userType),
                           14, 400, std::nullopt, &ZuvaTokens::inkSoft);
    text->setObjectName(QStringLiteral("already_paid_text"));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZuvaButton(QStringLiteral("Cancel"), {}, ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("already_paid_cancel"));
    // Set after construction because the callback needs the button's own pointer to find the route
    // to close.
    cancel->setOnPressed([cancel] { popCurrentRoute(cancel, false); });
    auto* again = new ZuvaButton(QStringLiteral("Yes, send again"), {});
    again->setObjectName(QStringLiteral("already_paid_confirm"));
    again->setOnPressed([again] { popCurrentRoute(again, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(again);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(QStringLiteral("already_paid_dialog"));
    return card;
}

// Sends one payout and, if the service reports an earlier one that may be repeated, asks and calls
// itself once more with force set. The parameters are taken by value because the coroutine can
// outlive the caller's variables.
QCoro::Task<> SettlementSheet::settle(QString userType, qint64 amount, bool force) {
    // Drops a second call that arrives while the first is still waiting for the service.
    if (_submitting) co_return;
    const bool override = _mode == SettlementMode::adminOverride;
    const QString note = _note->text().trimmed();
    // Checked before _submitting is raised, so the buttons stay usable while the note is filled
    // in. A note of spaces alone counts as empty.
    if (override && note.isEmpty()) {
        _tell(QStringLiteral("An admin note is required for an override."));
        co_return;
    }
    if (amount <= 0) co_return;
    setSubmitting(true);
    // The sheet can be destroyed during the wait, so after each co_await this pointer is tested
    // before any member is touched.
    const QPointer<SettlementSheet> self(this);
    SettlementResult result;
    try {
        VornApiService* api = _container.read(vornApiServiceProvider);
        auto settling = api->settlePayment(amount, force, override, _deal.paID,
                                           override ? std::optional<QString>(note) : std::nullopt,
                                           settlementTypeOf(_mode), userType);
        result = co_await std::move(settling);
    } catch (...) {
        // Every exception becomes an ordinary failed result, so errors and refusals share the path
        // below. It also keeps the later co_await outside the handler, where C++ does not allow
        // one.
        result = SettlementResult::failed(describeFailure(std::current_exception()));
    }
    if (!self || !isVisible()) co_return;
    // Must come before the repeated call further down: with the flag still up, that call would
    // return at its first check and send nothing.
    setSubmitting(false);
    OverlayHost* host = OverlayHost::of(this);
    if (result.success) {
        // Sent before the sheet is closed, because _tell looks up the host starting from the
        // sheet.
        _tell(QStringLiteral("Settled %1 to %2 ✓").arg(numbers::total(double(amount)), userType));
        if (host) host->close(this);
        co_return;
    }
    // The question needs all four conditions. Testing force means a repeat that is answered
    // "already paid" again ends in the plain message below and does not ask a second time.
    if (result.alreadyPaid && result.canForceRetry && !force && host) {
        auto asking = host->showDialog(
            alreadyPaidDialog(result.message.value_or(QString()), amount, userType));
        const QVariant answer = co_await std::move(asking);
        // A dialog dismissed without an answer gives an empty QVariant, which reads as false and
        // so counts as a cancel.
        if (!self || !isVisible() || !answer.toBool()) co_return;
        auto again = settle(userType, amount, true);
        co_await std::move(again);
        co_return;
    }
    _tell(result.message && !result.message->isEmpty() ? *result.message
                                                       : QStringLiteral("Settlement failed"));
}

// Opens the sheet and finishes when it has been closed; the sheet's own answer is discarded. With
// no context or no overlay host it returns at once and shows nothing. The deal is taken by value
// and moved into the sheet, so later changes to the caller's copy do not reach an open sheet.
QCoro::Task<> showSettlementSheet(QWidget* context, ProviderContainer& container,
                                  PactoraGroup deal) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return;
    auto* sheet = new SettlementSheet(container, std::move(deal));
    auto showing =
        host->showModalBottomSheet(sheet, {.scrollControlled = true, .heights = settlementHeights});
    (void)co_await std::move(showing);
}

}  // namespace vornex

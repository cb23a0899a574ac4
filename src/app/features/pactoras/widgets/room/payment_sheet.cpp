#include "features/pactoras/widgets/room/payment_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/razorpay_service.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/pactora_repository.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/room/sheet_parts.h"
#include "features/settings/providers/settings_provider.h"
#include "platform/clipboard/clipboard.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;
using sheet_parts::Glyph;
using sheet_parts::label;
using sheet_parts::LoaderButton;
using sheet_parts::TintedBox;

namespace {

using namespace std::chrono_literals;

constexpr Argb noteBlue = 0xFF2196F3;
constexpr Argb noteOrange = 0xFFFF9800;
constexpr int sheetPadding = 20;
constexpr int contentTop = 32;
constexpr int selectorHeight = 44;

// One of the two methods of the selector: its icon and name, filled with the
// theme's primary colour while selected.
class MethodButton final : public ZuvaSegmentButton {
public:
    MethodButton(ZuvaIcon icon, QString name, std::function<void()> onTap)
        : _icon(icon), _name(std::move(name)) {
        setAccessibleName(_name);
        setFixedHeight(selectorHeight);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme& scheme = appTheme(this).colorScheme;
        const double t = selectionTween().value();
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(Argb::lerp(scheme.primary.withOpacity(0), scheme.primary, t).color());
        p.drawRoundedRect(box, 10, 10);
        paintInk(p, box, 10);
        const Argb ink = Argb::lerp(zuva(this).inkSoft, scheme.onPrimary, t);
        ZuvaTextStyle style = zuvaSansText(zuvaText(this), 14, 600, ink);
        const qreal textWidth = measureText(_name, style).width();
        const qreal iconSize = 18;
        const qreal width = iconSize + 8 + textWidth;
        const qreal x = box.center().x() - width / 2;
        paintZuvaIcon(p, QRectF(x, box.center().y() - iconSize / 2, iconSize, iconSize), _icon,
                      iconSize, ink.color());
        drawText(p, QRectF(x + iconSize + 8, box.top(), textWidth + 2, box.height()), _name, style,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    ZuvaIcon _icon;
    QString _name;
};

// A note in a tinted box: an icon and a line of text, both in `colour`.
QWidget* note(ZuvaIcon icon, const QString& text, Argb colour, const char* name) {
    auto* box = new TintedBox(colour, 0.1, 0.3, 10);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new Glyph(icon, 18, colour), 0, Qt::AlignVCenter);
    ZuvaText* line = label(text, 13, 500, colour);
    line->setObjectName(QString::fromLatin1(name) + QStringLiteral("_text"));
    row->addWidget(line, 1, Qt::AlignVCenter);
    return box;
}

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

void refresh(ProviderContainer& container, const QString& dealId) {
    container.invalidate(pactoraGroupProvider(dealId));
    container.invalidate(pactorasProvider);
}

}  // namespace

PaymentAmounts PaymentAmounts::of(const PactoraGroup& deal) {
    const auto amount = [](double rupees) {
        return numbers::isAmount(rupees) ? std::optional(rupees) : std::nullopt;
    };
    PaymentAmounts a;
    a.price = amount(deal.agreedPrice.value_or(deal.productPrice));
    a.shipping = amount(deal.agreedShipping.value_or(0));
    a.vornFee = a.price ? ::vornex::vornFee(*a.price) : std::nullopt;
    if (!a.shipping || !a.vornFee) return a;
    a.upiTotal = *a.price + *a.shipping + *a.vornFee;
    a.pgFee = *a.upiTotal * 0.03;
    a.ccTotal = *a.upiTotal + *a.pgFee;
    return a;
}

namespace {

// "Pay " and the total rounded; none for no total, as nothing can be paid.
QString payLabel(std::optional<double> total) {
    return QStringLiteral("Pay %1").arg(numbers::total(total));
}

}  // namespace

PaymentBottomSheet::PaymentBottomSheet(ProviderContainer& container, PactoraGroup deal,
                                       PaymentPayer payer, std::function<void()> onCompleted,
                                       QWidget* parent)
    : StepSheetSurface(parent),
      _container(container),
      _deal(std::move(deal)),
      _payer(std::move(payer)),
      _onCompleted(std::move(onCompleted)) {
    setObjectName(QStringLiteral("PaymentBottomSheet"));
    const PaymentAmounts a = amounts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetPadding, contentTop, sheetPadding, sheetPadding);
    column->setSpacing(12);

    // The test-mode pill, while the gateway runs in test mode.
    _testPill = new TintedBox(st::successGreen, 0.15, 0.5, 12);
    _testPill->setObjectName(QStringLiteral("payment_test_mode"));
    {
        auto* row = new QHBoxLayout(_testPill);
        row->setContentsMargins(10, 4, 12, 4);
        row->setSpacing(6);
        row->addWidget(new Glyph(ZuvaIcons::flask, 14, st::successGreen));
        row->addWidget(label(QStringLiteral("TEST MODE"), 11, 700, st::successGreen));
    }
    column->addWidget(_testPill, 0, Qt::AlignHCenter);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new ZuvaIconView(ZuvaIcons::creditCard, 36, &ZuvaTokens::voltage), 0,
                       Qt::AlignHCenter);
    ZuvaText* title = label(QStringLiteral("Complete Payment"), 20, 700);
    title->setObjectName(QStringLiteral("payment_title"));
    heading->addWidget(title, 0, Qt::AlignHCenter);
    heading->addWidget(label(QStringLiteral("Secure payment via Pactora escrow"), 13, 400,
                             std::nullopt, &ZuvaTokens::inkMute),
                       0, Qt::AlignHCenter);
    column->addLayout(heading);

    auto* selector = new TintedBox(std::nullopt, 0, 0, 12);
    selector->setObjectName(QStringLiteral("payment_method_selector"));
    auto* segments = new QHBoxLayout(selector);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(0);
    _upiButton = new MethodButton(ZuvaIcons::wallet, QStringLiteral("UPI"),
                                  [this] { selectMethod(PaymentMethod::upi); });
    _upiButton->setObjectName(QStringLiteral("payment_method_upi"));
    _cardButton = new MethodButton(ZuvaIcons::creditCard, QStringLiteral("Credit Card"),
                                   [this] { selectMethod(PaymentMethod::creditCard); });
    _cardButton->setObjectName(QStringLiteral("payment_method_card"));
    segments->addWidget(_upiButton, 1);
    segments->addWidget(_cardButton, 1);
    column->addWidget(selector);

    column->addWidget(_buildBreakdown());

    // UPI: the note, the pay button or the instructions, the help video.
    _upiContent = new QWidget;
    _upiContent->setObjectName(QStringLiteral("payment_upi_content"));
    auto* upi = new QVBoxLayout(_upiContent);
    upi->setContentsMargins({});
    upi->setSpacing(12);
    upi->addWidget(note(ZuvaIcons::checkCircle,
                        QStringLiteral("No payment gateway charges with UPI!"), st::successGreen,
                        "payment_upi_note"));
    _upiPay = new LoaderButton(payLabel(a.upiTotal), [this] { setInstructionsShown(true); });
    _upiPay->setObjectName(QStringLiteral("payment_upi_pay"));
    _upiPay->setFullWidth(true);
    upi->addWidget(_upiPay);
    _instructionsPanel = _buildInstructions();
    upi->addWidget(_instructionsPanel);
    auto* help = new ZuvaButton(
        QStringLiteral("Watch: How to pay Vorn using UPI"), [this] { _openHelpVideo(); },
        ZuvaButtonVariant::ghost);
    help->setObjectName(QStringLiteral("payment_help_video"));
    help->setLeadingIcon(ZuvaIcons::play);
    upi->addWidget(help, 0, Qt::AlignHCenter);
    column->addWidget(_upiContent);

    // Card: the note, the pay button, the footer.
    _cardContent = new QWidget;
    _cardContent->setObjectName(QStringLiteral("payment_card_content"));
    auto* card = new QVBoxLayout(_cardContent);
    card->setContentsMargins({});
    card->setSpacing(12);
    card->addWidget(note(ZuvaIcons::info,
                         QStringLiteral("Payment gateway charges (3%) apply for card payments"),
                         noteBlue, "payment_card_note"));
    _cardPay = new LoaderButton(payLabel(a.ccTotal), [this] {
        FutureExtensions::logIgnored(payByCard(), QStringLiteral("cardPayment"), logger());
    });
    _cardPay->setObjectName(QStringLiteral("payment_card_pay"));
    _cardPay->setFullWidth(true);
    card->addWidget(_cardPay);
    ZuvaText* footer = label(QStringLiteral("🔒 Secure payment via Razorpay"), 12, 400, std::nullopt,
                             &ZuvaTokens::inkMute);
    footer->setObjectName(QStringLiteral("payment_card_footer"));
    card->addWidget(footer, 0, Qt::AlignHCenter);
    column->addWidget(_cardContent);
    column->addStretch(1);

    _testMode =
        _container.listen(razorpayTestModeProvider,
                          [this](const bool*, const bool& on) { _testPill->setVisible(on); },
                          {.fireImmediately = true});
    _upiButton->setSelected(true);
    _follow();
}

PaymentBottomSheet::~PaymentBottomSheet() = default;

QWidget* PaymentBottomSheet::_buildBreakdown() {
    const PaymentAmounts a = amounts();
    auto* box = new TintedBox(std::nullopt, 0, 0, 12);
    box->setObjectName(QStringLiteral("payment_breakdown"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(10);
    const auto row = [&](const char* name, const QString& title, std::optional<double> value,
                         const QString& line) -> QWidget* {
        auto* holder = new QWidget;
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins({});
        stack->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->addWidget(label(title, 14, 400, std::nullopt, &ZuvaTokens::inkSoft), 1);
        ZuvaText* shown = label(numbers::priceWithPaise(value), 14, 600);
        shown->setObjectName(QStringLiteral("payment_%1_value").arg(QLatin1String(name)));
        top->addWidget(shown);
        stack->addLayout(top);
        if (!line.isEmpty()) {
            ZuvaText* under = label(line, 11.5, 400, std::nullopt, &ZuvaTokens::inkMute);
            under->setObjectName(QStringLiteral("payment_%1_line").arg(QLatin1String(name)));
            stack->addWidget(under);
        }
        rows->addWidget(holder);
        return holder;
    };
    row("price", QStringLiteral("Product Price"), a.price, {});
    row("shipping", QStringLiteral("Shipping"), a.shipping, {});
    // A share of no figure is not told.
    const auto shareOf = [](const char* share, std::optional<double> figure) {
        return figure ? QStringLiteral("%1 of %2").arg(QLatin1String(share), numbers::total(figure))
                      : QString();
    };
    row("fee", QStringLiteral("Vorn Fee (2%)"), a.vornFee, shareOf("2%", a.price));
    _pgRow = row("pg", QStringLiteral("PG Charges (3%)"), a.pgFee, shareOf("3%", a.upiTotal));
    rows->addWidget(new ZuvaHairline);
    auto* total = new QHBoxLayout;
    total->addWidget(label(QStringLiteral("Total"), 16, 700), 1);
    _total = new ZuvaText({}, [](const QWidget* w) {
        const AppTheme& theme = appTheme(w);
        return zuvaSansText(zuvaText(w), 18, 700,
                            zuva_contrast::textInk(theme.colorScheme.primary,
                                                   zuva_contrast::hardestGround(theme.tokens)));
    });
    _total->setObjectName(QStringLiteral("payment_total_value"));
    total->addWidget(_total);
    rows->addLayout(total);
    return box;
}

QWidget* PaymentBottomSheet::_copyStep(int number, const QString& title, const QString& value,
                                       const QString& copied, const QString& item) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->setSpacing(8);
    line->addWidget(label(QStringLiteral("%1.").arg(number), 13, 700), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, 13, 400, std::nullopt, &ZuvaTokens::inkSoft));
    ZuvaText* shown = label(value, 15, 700, st::successGreen);
    shown->setObjectName(QStringLiteral("payment_step%1_value").arg(number));
    texts->addWidget(shown);
    line->addLayout(texts, 1);
    auto* copy = new ZuvaIconButton(ZuvaIcons::copy);
    copy->setObjectName(QStringLiteral("payment_step%1_copy").arg(number));
    copy->setAccessibleName(QStringLiteral("Copy ") + item);
    copy->setOnTap([this, copied, item] { _copy(copied, item); });
    line->addWidget(copy, 0, Qt::AlignVCenter);
    return row;
}

QWidget* PaymentBottomSheet::_buildInstructions() {
    const PaymentAmounts a = amounts();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("payment_instructions"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins({});
    column->setSpacing(12);

    auto* box = new TintedBox(st::successGreen, 0.06, 0.3, 12);
    auto* steps = new QVBoxLayout(box);
    steps->setContentsMargins(14, 12, 14, 12);
    steps->setSpacing(10);
    steps->addWidget(label(QStringLiteral("UPI Payment Instructions"), 15, 700));
    const QString amount = numbers::totalFigureWithPaise(a.upiTotal);
    steps->addWidget(_copyStep(1, QStringLiteral("Pay to Vorn UPI ID:"),
                               AppConfig::instance().upiPayeeAddress,
                               AppConfig::instance().upiPayeeAddress, QStringLiteral("UPI ID")));
    steps->addWidget(_copyStep(2, QStringLiteral("Amount to pay:"),
                               numbers::totalWithPaise(a.upiTotal), amount,
                               QStringLiteral("Amount")));
    const QString reference = QString::number(_deal.paID);
    steps->addWidget(_copyStep(3, QStringLiteral("Mention in UPI message:"), reference, reference,
                               QStringLiteral("Reference")));
    auto* last = new QHBoxLayout;
    last->setSpacing(8);
    last->addWidget(label(QStringLiteral("4."), 13, 700));
    last->addWidget(label(QStringLiteral("After payment, tap \"I have paid\" button"), 13, 400), 1);
    steps->addLayout(last);
    steps->addWidget(note(ZuvaIcons::alert,
                          QStringLiteral("Use PhonePe, Google Pay, or any UPI app. PayTM may not "
                                         "work."),
                          noteOrange, "payment_upi_apps"));
    column->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* back = new ZuvaButton(
        QStringLiteral("Back"), [this] { setInstructionsShown(false); },
        ZuvaButtonVariant::secondary, ZuvaButtonSize::lg);
    back->setObjectName(QStringLiteral("payment_back"));
    back->setFullWidth(true);
    buttons->addWidget(back, 1);
    _iHavePaid = new LoaderButton(QStringLiteral("I have paid"), [this] {
        FutureExtensions::logIgnored(confirmUpiPayment(), QStringLiteral("upiPayment"), logger());
    });
    _iHavePaid->setObjectName(QStringLiteral("payment_i_have_paid"));
    _iHavePaid->setFullWidth(true);
    buttons->addWidget(_iHavePaid, 2);
    column->addLayout(buttons);
    return panel;
}

void PaymentBottomSheet::_copy(const QString& text, const QString& item) {
    platform::Clipboard::instance().setText(text);
    if (OverlayHost* host = OverlayHost::of(this))
        (void)host->showSnackBar(
            {.message = item + QStringLiteral(" copied to clipboard"), .duration = 2s});
}

void PaymentBottomSheet::_openHelpVideo() {
    platform::UrlLauncher* launcher = _container.read(urlLauncherProvider);
    // A refused or failed launch leaves the sheet as it is.
    (void)launcher->launchUrl(QUrl(AppConfig::instance().upiHelpVideoUrl));
}

void PaymentBottomSheet::selectMethod(PaymentMethod method) {
    _method = method;
    _instructions = false;
    _follow();
}

void PaymentBottomSheet::setInstructionsShown(bool shown) {
    _instructions = shown;
    _follow();
}

void PaymentBottomSheet::setProcessing(bool processing) {
    _processing = processing;
    _follow();
}

void PaymentBottomSheet::_follow() {
    const PaymentAmounts a = amounts();
    const bool card = _method == PaymentMethod::creditCard;
    _upiButton->setSelected(!card);
    _cardButton->setSelected(card);
    _pgRow->setVisible(card);
    const std::optional<double> total = card ? a.ccTotal : a.upiTotal;
    _total->setText(numbers::total(total));
    _upiContent->setVisible(!card);
    _cardContent->setVisible(card);
    _upiPay->setVisible(!_instructions && total);
    _cardPay->setVisible(total.has_value());
    _instructionsPanel->setVisible(_instructions);
    _iHavePaid->setLoading(_processing);
    _cardPay->setLoading(_processing);
    adjustSize();
}

ZuvaSegmentButton* PaymentBottomSheet::methodButton(PaymentMethod method) const {
    return method == PaymentMethod::upi ? _upiButton : _cardButton;
}
ZuvaButton* PaymentBottomSheet::upiPayButton() const {
    return _upiPay;
}
ZuvaButton* PaymentBottomSheet::iHavePaidButton() const {
    return _iHavePaid;
}
ZuvaButton* PaymentBottomSheet::cardPayButton() const {
    return _cardPay;
}

QCoro::Task<> PaymentBottomSheet::confirmUpiPayment() {
    if (_processing) co_return;
    setProcessing(true);
    const QPointer<PaymentBottomSheet> self(this);
    const QPointer<OverlayHost> host(OverlayHost::of(this));
    ProviderContainer& container = _container;
    const QString dealId = _deal.id;
    const qint64 step = _deal.step;
    std::optional<QString> failure;
    try {
        // Only the step the sheet was opened at: a completion after the deal
        // moved on (confirmed by an administrator, paid on another device)
        // would move it back.
        const auto live = container.read(pactoraGroupProvider(dealId));
        if (live.hasValue() && live.value() && live.value()->step != step) {
            refresh(container, dealId);
            throw AppException(QStringLiteral("Step already updated"));
        }
        PactoraRepository* repository = container.read(pactoraRepositoryProvider);
        auto completing = repository->completeStep(dealId, step);
        (void)co_await std::move(completing);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!self || !self->_shown()) co_return;
    if (failure) {
        if (host)
            (void)host->showSnackBar(
                {.message = QStringLiteral("Failed to confirm payment: ") + *failure,
                 .tone = SnackBarTone::error});
        setProcessing(false);
        co_return;
    }
    setProcessing(false);
    const std::function<void()> completed = _onCompleted;
    if (host) host->close(this);
    if (completed) completed();
}

QCoro::Task<> PaymentBottomSheet::payByCard() {
    if (_processing) co_return;
    setProcessing(true);
    const QPointer<PaymentBottomSheet> self(this);
    const QPointer<OverlayHost> host(OverlayHost::of(this));
    const PaymentAmounts a = amounts();
    const bool test = _container.read(razorpayTestModeProvider);
    if (!_checkout)
        _checkout =
            std::make_unique<RazorpayService>(test, _container.read(razorpayCheckoutConfigProvider),
                                              *_container.read(urlLauncherProvider));
    else
        _checkout->setTestMode(test);
    std::optional<QString> failure;
    QString opened;
    try {
        VornApiService* api = _container.read(vornApiServiceProvider);
        auto ordering = api->createRazorpayOrder(_payer.callSign, _payer.email, _payer.id, test,
                                                 _deal.id, a.ccTotal.value_or(qQNaN()));
        const RazorpayOrderResponse order = co_await std::move(ordering);
        // Closed meanwhile: the user left the payment; no browser opens.
        if (!self || !self->_shown()) co_return;
        if (!order.success || !order.orderId)
            throw AppException(order.error && !order.error->isEmpty()
                                   ? *order.error
                                   : QStringLiteral("Failed to create order"));
        const qint64 paise =
            order.amount.value_or(numbers::rupeesToPaise(a.ccTotal.value_or(0)).value_or(0));
        const RazorpayPaymentResult result = _checkout->openCheckout(
            paise, _payer.email, _payer.callSign, _payer.phone, *order.orderId, _deal.productTitle,
            QStringLiteral("Pactora ") + QString::number(_deal.paID));
        if (!result.orderId) throw AppException(result.message);
        opened = result.message;
    } catch (...) {
        failure = QStringLiteral("Payment failed: ") + describeFailure(std::current_exception());
    }
    if (!self || !self->_shown()) co_return;
    if (host) {
        if (failure)
            (void)host->showSnackBar({.message = *failure, .tone = SnackBarTone::error});
        else
            (void)host->showSnackBar({.message = opened});
    }
    setProcessing(false);
}

}  // namespace vornex

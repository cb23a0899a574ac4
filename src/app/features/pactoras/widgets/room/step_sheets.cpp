#include "features/pactoras/widgets/room/step_sheets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/widgets/room/agreed_price_card.h"
#include "features/pactoras/widgets/room/sheet_parts.h"

namespace vornex {

namespace st = pactoras_style;
using sheet_parts::Glyph;
using sheet_parts::label;

namespace {

constexpr int sheetRadius = 24;
constexpr QSize handleSize{40, 4};
constexpr int handleTop = 12;
constexpr int sheetPadding = 20;
constexpr int barHeight = 44;
constexpr int confirmHeight = 44;

}  // namespace

// --- StepSheetSurface ---------------------------------------------------------

StepSheetSurface::StepSheetSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void StepSheetSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath path;
    path.moveTo(box.bottomLeft());
    path.lineTo(box.left(), box.top() + sheetRadius);
    path.arcTo(QRectF(box.left(), box.top(), 2 * sheetRadius, 2 * sheetRadius), 180, -90);
    path.lineTo(box.right() - sheetRadius, box.top());
    path.arcTo(QRectF(box.right() - 2 * sheetRadius, box.top(), 2 * sheetRadius, 2 * sheetRadius),
               90, -90);
    path.lineTo(box.bottomRight());
    path.closeSubpath();
    p.fillPath(path, appTheme(this).colorScheme.surface.color());
    const QRectF handle((box.width() - handleSize.width()) / 2, handleTop, handleSize.width(),
                        handleSize.height());
    p.setPen(Qt::NoPen);
    p.setBrush(zuva(this).lineStrong.color());
    p.drawRoundedRect(handle, 2, 2);
}

// --- TrackingSheet ------------------------------------------------------------

TrackingSheet::TrackingSheet(std::function<void(const QString&)> onSubmit, QWidget* parent)
    : StepSheetSurface(parent),
      _onSubmit(std::move(onSubmit)),
      _controller(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("TrackingSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sheetPadding, handleTop + handleSize.height() + 16, sheetPadding,
                               sheetPadding);
    column->setSpacing(12);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new ZuvaIconView(ZuvaIcons::courier, 24, &ZuvaTokens::voltage), 0,
                     Qt::AlignVCenter);
    auto* heading = label(QStringLiteral("Add Tracking Number"), 18, 700);
    heading->setObjectName(QStringLiteral("tracking_title"));
    title->addWidget(heading, 1, Qt::AlignVCenter);
    column->addLayout(title);
    column->addWidget(
        label(QStringLiteral("Enter the courier tracking number so the buyer can track the "
                             "shipment."),
              13.5, 400, std::nullopt, &ZuvaTokens::inkMute));

    column->addWidget(label(QStringLiteral("Tracking Number"), 12.5, 600));
    _input = new ZuvaInput(_controller, {.hint = QStringLiteral("e.g., AWB123456789"),
                                         .leadingIcon = new ZuvaIconView(ZuvaIcons::numberSign, 16,
                                                                         &ZuvaTokens::inkMute),
                                         .density = ZuvaInputDensity::comfortable});
    _input->setObjectName(QStringLiteral("tracking_field"));
    column->addWidget(_input);

    _input->setOnSubmitted([this](const QString&) { _submitted(); });
    _submit = new ZuvaButton(
        QStringLiteral("Add Tracking & Complete Step"), [this] { _submitted(); },
        ZuvaButtonVariant::primary, ZuvaButtonSize::lg);
    _submit->setObjectName(QStringLiteral("tracking_submit"));
    _submit->setLeadingIcon(ZuvaIcons::check);
    _submit->setFullWidth(true);
    _submit->setEnabled(false);
    column->addWidget(_submit);
    connect(_controller, &TextEditingController::changed, this,
            [this] { _submit->setEnabled(!trackingNumber().isEmpty()); });
}

QString TrackingSheet::trackingNumber() const {
    return _controller->text().trimmed();
}

void TrackingSheet::_submitted() {
    const QString number = trackingNumber();
    if (!number.isEmpty() && _onSubmit) _onSubmit(number);
}

// --- AgreedTermsSheet ---------------------------------------------------------

AgreedTermsSheet::AgreedTermsSheet(std::optional<double> agreedPrice,
                                   std::optional<double> agreedShipping,
                                   std::function<void(double, double)> onSave, QWidget* parent)
    : StepSheetSurface(parent) {
    setObjectName(QStringLiteral("AgreedTermsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, handleTop + handleSize.height() + 8, 0, 0);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(sheetPadding, 4, sheetPadding - 4, 12);
    heading->setSpacing(10);
    heading->addWidget(new ZuvaIconView(ZuvaIcons::wallet, 22, &ZuvaTokens::voltage), 0,
                       Qt::AlignVCenter);
    auto* title = label(QStringLiteral("Edit Agreed Terms"), 18, 700);
    title->setObjectName(QStringLiteral("agreed_terms_title"));
    heading->addWidget(title, 1, Qt::AlignVCenter);
    heading->addWidget(new ZuvaSheetCloseButton(32), 0, Qt::AlignVCenter);
    column->addLayout(heading);
    column->addWidget(new ZuvaHairline);

    _card = new AgreedPriceCard(agreedPrice, agreedShipping, std::move(onSave));
    _scroll = newZuvaScrollArea(_card, Qt::ScrollBarAsNeeded);
    _scroll->setObjectName(QStringLiteral("agreed_terms_scroll"));
    column->addWidget(_scroll, 1);
}

// --- AgreedPriceSummaryBar ----------------------------------------------------

AgreedPriceSummaryBar::AgreedPriceSummaryBar(QWidget* parent) : ZuvaInkWell(parent) {
    setObjectName(QStringLiteral("AgreedPriceSummaryBar"));
    // Fixed: the wrapping labels would otherwise size the row by their own
    // height for its width.
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(ZuvaIcons::wallet, 18, st::successGreen), 0, Qt::AlignVCenter);
    row->addWidget(inkedLabel(QStringLiteral("Agreed Total"), 13, 500, &Inks::label), 0,
                   Qt::AlignVCenter);
    _amount = inkedLabel({}, 15, 700, &Inks::amount);
    _amount->setObjectName(QStringLiteral("agreed_total_amount"));
    row->addWidget(_amount, 0, Qt::AlignVCenter);
    row->addStretch(1);
    _tapToEdit = inkedLabel(QStringLiteral("Tap to edit"), 12, 400, &Inks::label);
    _tapToEdit->setObjectName(QStringLiteral("agreed_total_tap_to_edit"));
    row->addWidget(_tapToEdit, 0, Qt::AlignVCenter);
    _editIcon = new ZuvaIconView(ZuvaIcons::edit, 14, &ZuvaTokens::inkMute);
    _editIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_editIcon, 0, Qt::AlignVCenter);
}

AgreedPriceSummaryBar::Inks AgreedPriceSummaryBar::inks(const AppTheme& theme) {
    using zuva_contrast::textInk;
    const Argb ground = zuva_contrast::over(theme.colorScheme.primaryContainer.withOpacity(wash),
                                            zuva_contrast::pageGround(theme));
    return {textInk(theme.tokens.inkMute, ground), textInk(st::successGreen, ground)};
}

ZuvaText* AgreedPriceSummaryBar::inkedLabel(const QString& text, double size, int weight,
                                            Argb Inks::*ink) {
    auto* label = new ZuvaText(text, [size, weight, ink](const QWidget* w) {
        return zuvaSansText(zuvaText(w), size, weight, inks(appTheme(w)).*ink);
    });
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void AgreedPriceSummaryBar::setTotal(const QString& total, std::function<void()> onEdit) {
    _total = total;
    _amount->setText(total);
    setOnTap(std::move(onEdit));
    const bool editable = isEditable();
    _tapToEdit->setVisible(editable);
    _editIcon->setVisible(editable);
    setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AgreedPriceSummaryBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box = rect();
    p.fillRect(box, appTheme(this).colorScheme.primaryContainer.withOpacity(wash).color());
    p.fillRect(QRectF(box.left(), box.top(), box.width(), 1), zuva(this).line.color());
    paintInk(p, box, 0);
}

// --- ConfirmPaymentButton -----------------------------------------------------

ConfirmPaymentButton::ConfirmPaymentButton(std::function<void()> onPressed, QWidget* parent)
    : ZuvaInkWell(parent) {
    setObjectName(QStringLiteral("ConfirmPaymentButton"));
    setAccessibleName(QStringLiteral("Confirm Payment"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(confirmHeight);
    setOnTap(std::move(onPressed));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Glyph(ZuvaIcons::verified, 18, labelInk), 0, Qt::AlignVCenter);
    row->addWidget(label(QStringLiteral("Confirm Payment"), 14, 600, labelInk), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
}

Argb ConfirmPaymentButton::fill() {
    // The white label stays; the green darkens until the label reads on it.
    static const Argb readable = zuva_contrast::inkOn(st::successGreen, labelInk);
    return readable;
}

void ConfirmPaymentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(12, 4, -12, -4);
    const double radius = 10;
    p.setPen(Qt::NoPen);
    const Argb green = fill();
    p.setBrush(isEnabled() ? green.color() : green.withOpacity(0.45).color());
    p.drawRoundedRect(box, radius, radius);
    paintInk(p, box, radius);
    paintFocusRing(p, box, radius, green);
}

}  // namespace vornex

#include "features/market/auctions/widgets/place_bid_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auctions/widgets/auction_style.h"

namespace vornex {

namespace st = auction_style;

namespace {

// The largest amount the field can show.
constexpr qint64 largestAmount = 999'999'999'999'999;
static_assert(ZuvaCurrencyField::maxDigits == 15);

std::optional<double> rupeesOf(std::optional<qint64> amount) {
    return amount ? std::optional(double(*amount)) : std::nullopt;
}

// A figure of the sheet (whole rupees, already an amount) as shown.
QString signed_(std::optional<qint64> amount) {
    return numbers::groupedPrice(rupeesOf(amount));
}

// The message of a bid past the most the service takes.
std::optional<QString> pastBound(std::optional<qint64> amount) {
    return numbers::amountBoundMessage(QStringLiteral("Bid"), rupeesOf(amount));
}

// The sheet's column asks for at least its minimum height, which the form
// field's support line reserves at any width, and for the height its texts
// take at its own width (Qt's size hint measures them at the narrow width of
// its own hint): the sheet takes what it asks for, and so never scrolls.
class SheetBody : public QWidget {
public:
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint().expandedTo(minimumSizeHint());
        if (hasHeightForWidth() && testAttribute(Qt::WA_Resized))
            hint.setHeight(std::max(heightForWidth(width()), minimumSizeHint().height()));
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // A new width asks the sheet again, through the layout's request.
        if (event->oldSize().width() != width() && layout()) layout()->invalidate();
        QWidget::resizeEvent(event);
    }
};

ZuvaTextStyleOf caption(double size) {
    return [size](const QWidget* w) { return zuvaText(w).caption.withSize(size); };
}

}  // namespace

std::optional<qint64> PlaceBidSheet::minimumOf(const AuctionPublicView& auction) {
    // A sum of which either part is no amount is none either (-1 and 100 are not 99).
    if (!shownPriceOf(auction) || !incrementOf(auction)) return std::nullopt;
    return numbers::wholeAmount(auction.minimumBid());
}

std::optional<qint64> PlaceBidSheet::incrementOf(const AuctionPublicView& auction) {
    return numbers::wholeAmount(auction.minIncrement);
}

std::optional<qint64> PlaceBidSheet::shownPriceOf(const AuctionPublicView& auction) {
    return numbers::wholeAmount(auction.currentBid.value_or(auction.startingPrice));
}

namespace {

// The line under the field: the minimum next bid, or, once the leading bid
// leaves no room under the bound for another, that none can be placed.
QString supportOf(const AuctionPublicView& auction) {
    const std::optional<qint64> minimum = PlaceBidSheet::minimumOf(auction);
    // A price and an increment that are amounts have no minimum only past the bound.
    if (!minimum && PlaceBidSheet::shownPriceOf(auction) && PlaceBidSheet::incrementOf(auction)) {
        if (const auto bound =
                numbers::amountBoundMessage(QStringLiteral("bids"), auction.minimumBid()))
            return QStringLiteral("No higher bid can be placed: %1").arg(*bound);
    }
    return QStringLiteral("Minimum next bid: %1").arg(signed_(minimum));
}

}  // namespace

PlaceBidSheet::PlaceBidSheet(AuctionPublicView auction, std::optional<QString> bidError,
                             bool isPlacingBid, OnSubmit onSubmit, QWidget* parent)
    : ZuvaSheetCard(new SheetBody, nullptr, parent),
      _auction(std::move(auction)),
      _bidError(std::move(bidError)),
      _isPlacingBid(isPlacingBid),
      _onSubmit(std::move(onSubmit)),
      _minimum(minimumOf(_auction)),
      _increment(incrementOf(_auction)),
      _amount(_minimum),
      // Without a minimum the field opens empty: never a made-up figure.
      _controller(
          new TextEditingController(_minimum ? numbers::typedFigure(*_minimum) : QString(), this)) {
    setObjectName(QStringLiteral("placeBidSheet"));
    setMaximumWidth(int(st::sheetMaxWidth));
    buildBody();
    refresh();
    // Opened in its settled look: nothing fades on the way in.
    _submit->disabledTween().finish();
}

void PlaceBidSheet::buildBody() {
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(st::sheetPadding.toMargins());
    column->setSpacing(0);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Place bid")));
    column->addSpacing(int(st::sheetEyebrowGap));

    auto* priceLabel = new ZuvaText(
        _auction.currentBid ? QStringLiteral("Current bid") : QStringLiteral("Starting price"),
        caption(st::priceLabelSize), &ZuvaTokens::inkMute);
    priceLabel->setObjectName(QStringLiteral("placeBidPriceLabel"));
    column->addWidget(priceLabel);
    column->addSpacing(int(st::priceLabelGap));

    auto* priceRow = new QHBoxLayout;
    priceRow->setContentsMargins({});
    auto* price = new ZuvaNumeric(signed_(shownPriceOf(_auction)), ZuvaNumSize::lg);
    price->setObjectName(QStringLiteral("placeBidPrice"));
    priceRow->addWidget(price, 0, Qt::AlignBottom);
    priceRow->addStretch(1);
    auto* incrementColumn = new QVBoxLayout;
    incrementColumn->setSpacing(int(st::incrementGap));
    auto* incrementLabel = new ZuvaText(QStringLiteral("Min increment"),
                                        caption(st::incrementLabelSize), &ZuvaTokens::inkMute);
    incrementLabel->setAlignment(Qt::AlignRight);
    incrementColumn->addWidget(incrementLabel, 0, Qt::AlignRight);
    auto* increment = new ZuvaNumeric(signed_(_increment), ZuvaNumSize::sm);
    increment->setObjectName(QStringLiteral("placeBidIncrement"));
    incrementColumn->addWidget(increment, 0, Qt::AlignRight);
    priceRow->addLayout(incrementColumn);
    column->addLayout(priceRow);
    column->addSpacing(int(st::priceRowGap));

    _field = new ZuvaCurrencyField(_controller, {.hint = QStringLiteral("0"),
                                                 .onChanged =
                                                     [this](std::optional<qint64> amount) {
                                                         _amount = amount;
                                                         refresh();
                                                     },
                                                 .autofocus = true,
                                                 .size = ZuvaCurrencySize::lg});
    _field->setObjectName(QStringLiteral("placeBidAmount"));
    connect(_field->editor(), &QLineEdit::returnPressed, this, [this] {
        if (canSubmit()) _placeBid();
    });
    _formField =
        new ZuvaFormField(QStringLiteral("Your bid"), _field, {.help = supportOf(_auction)});
    _formField->setObjectName(QStringLiteral("placeBidField"));
    column->addWidget(_formField);
    column->addSpacing(int(st::quickRaiseTop));

    auto* raises = new QHBoxLayout;
    raises->setContentsMargins({});
    raises->setSpacing(int(st::quickRaiseGap));
    for (int k : st::quickRaises) {
        // Within the bound, k increments fit in 64 bits.
        const std::optional<qint64> raise =
            _increment ? std::optional<qint64>(*_increment * k) : std::nullopt;
        auto* button = new ZuvaButton(
            QStringLiteral("+%1").arg(signed_(raise)), [this, k] { this->raise(k); },
            ZuvaButtonVariant::ghost, ZuvaButtonSize::sm);
        button->setObjectName(QStringLiteral("placeBidRaise%1").arg(k));
        button->setFullWidth(true);
        button->setEnabled(_increment && _minimum);
        raises->addWidget(button, 1);
        _raises.push_back(button);
    }
    column->addLayout(raises);

    if (_bidError) {
        column->addSpacing(int(st::bidErrorTop));
        auto* error = new ZuvaText(*_bidError, caption(st::bidErrorSize), &ZuvaTokens::magma);
        error->setObjectName(QStringLiteral("placeBidError"));
        column->addWidget(error);
    }
    column->addSpacing(int(st::placeBidTop));

    _submit = new ZuvaButton(
        _isPlacingBid ? QStringLiteral("Placing…") : QStringLiteral("Place bid"),
        [this] { _placeBid(); }, ZuvaButtonVariant::primary, ZuvaButtonSize::lg);
    _submit->setObjectName(QStringLiteral("placeBidSubmit"));
    _submit->setFullWidth(true);
    column->addWidget(_submit);
    column->addStretch(1);
}

bool PlaceBidSheet::canSubmit() const {
    return !_isPlacingBid && _amount && _minimum && *_amount >= *_minimum && !pastBound(_amount);
}

void PlaceBidSheet::refresh() {
    // No amount counts as nothing bid; without a minimum no bid can reach it,
    // and the support line already says so.
    const bool low = _minimum && _amount.value_or(0) < *_minimum;
    _formField->setError(pastBound(_amount).value_or(
        low ? QStringLiteral("Bid must be at least %1").arg(signed_(_minimum)) : QString()));
    _submit->setEnabled(canSubmit());
}

void PlaceBidSheet::raise(int increments) {
    if (!_minimum || !_increment) return;
    // Worked out wide, so that no amount of the field or increment overflows.
    const __int128 next =
        __int128(_amount.value_or(*_minimum)) + __int128(increments) * *_increment;
    if (next < 0 || next > largestAmount) return;
    _amount = qint64(next);
    _controller->setText(numbers::typedFigure(*_amount));
    refresh();
}

void PlaceBidSheet::_placeBid() {
    if (!_amount) return;
    const std::optional<qint64> minimum = minimumOf(_auction);
    if (!minimum || *_amount < *minimum || pastBound(_amount) || !_onSubmit) return;
    _onSubmit(double(*_amount));
}

void PlaceBidSheet::showEvent(QShowEvent* event) {
    ZuvaSheetCard::showEvent(event);
    if (std::exchange(_focused, true)) return;
    // After the overlay has taken the focus for itself on opening.
    QTimer::singleShot(0, _field->editor(), [editor = _field->editor()] {
        editor->setFocus(Qt::OtherFocusReason);
        editor->end(false);
    });
}

QCoro::Task<> PlaceBidSheet::show(AuctionPublicView auction, QWidget* context,
                                  std::optional<QString> bidError, bool isPlacingBid,
                                  OnSubmit onSubmit) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    co_await host->showModalBottomSheet(new PlaceBidSheet(std::move(auction), std::move(bidError),
                                                          isPlacingBid, std::move(onSubmit)),
                                        {.scrollControlled = true});
}

}  // namespace vornex

/*
 * Holds the agreed price and shipping as two text fields and shows them on one of two pages, a
 * form or a set of read-only tiles. A text change passes through _validate, which only sets the
 * two error fields, and then _refresh, which copies errors, preview, button state and page choice
 * into the widgets. The form's preview and the tiles share upiTotalOf, so both add up a total the
 * same way. A save must pass canSave before the two numbers go to the callback. The prices given
 * at construction are never changed here, so the tiles keep showing them after a save.
 */
#include "features/pactoras/widgets/room/agreed_price_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/pactora_group.h"

namespace vornex {

namespace {

// Both ends are allowed: 100 and 1000000 pass, 99 and 1000001 fail. The hint and error texts spell
// these limits out by hand, and the hints do so both in _buildEditPage and in _refresh, so a new
// limit has to be changed in those places as well.
constexpr double minPrice = 100;
constexpr double maxPrice = 1000000;
constexpr double maxShipping = 1000;
// Multiplies the whole UPI total, shipping and fee included, not the price alone: a total of 1000
// becomes 1030.
constexpr double cardGatewayShare = 1.03;
constexpr int cardPadding = 16;
constexpr int rowGap = 12;
constexpr int tileGap = 8;
constexpr int tileRadius = 10;
constexpr double headerIconSize = 20;
constexpr double tileIconSize = 16;

// Created on the first call and shared by every card afterwards.
const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// A field's text as a number; none when empty or not one.
std::optional<double> numberIn(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The fraction is cut, not rounded: 1499.75 is handed on as 1499. No value gives an empty field
// instead of "0", so that canSave can tell a missing entry from a free shipping.
QString wholeText(std::optional<double> value) {
    return value ? numbers::wholeDigits(std::trunc(*value)) : QString();
}

// For the log line only; a missing value is written as "null" so that it differs from zero.
QString nullable(std::optional<double> value) {
    return value ? numbers::realText(*value) : QStringLiteral("null");
}

// The style is a function of the widget, so the base style and the ink come from the theme that
// applies to the widget when the function runs, not from the moment of construction.
ZuvaText* text(const QString& content, double size, int weight, ZuvaColor color) {
    return new ZuvaText(
        content,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        color);
}

// Starts in the muted hint colour; _refresh later swaps both the text and the colour when its
// field has an error.
ZuvaText* errorAware(const QString& content) {
    return text(content, 11.5, 400, &ZuvaTokens::inkMute);
}

// The title takes the stretch, which pushes an optional trailing widget to the right edge. The row
// has no parent until the caller adds it to a layout.
QWidget* header(ZuvaIcon icon, const QString& title, QWidget* trailing = nullptr) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    layout->setSpacing(8);
    layout->addWidget(new ZuvaIconView(icon, headerIconSize, &ZuvaTokens::voltage), 0,
                      Qt::AlignVCenter);
    auto* label = text(title, 16, 700, &ZuvaTokens::ink);
    label->setObjectName(QStringLiteral("agreed_price_title"));
    layout->addWidget(label, 1, Qt::AlignVCenter);
    if (trailing) layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

// One display figure: its icon and small label over the bold value.
class Tile final : public QWidget {
public:
    // The label is kept as a property and the value as a member because tileValue looks the tile
    // up by the one and returns the other.
    Tile(ZuvaIcon icon, const QString& label, const QString& value) : _value(value) {
        setObjectName(QStringLiteral("agreed_tile"));
        setProperty("label", label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        row->addWidget(new ZuvaIconView(icon, tileIconSize, &ZuvaTokens::inkMute), 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(text(label, 11, 400, &ZuvaTokens::inkMute));
        column->addWidget(text(value, 15, 700, &ZuvaTokens::ink));
        row->addLayout(column, 1);
    }
    QString value() const { return _value; }

protected:
    // The ground is read from the theme at each paint, so a repaint is enough to pick up changed
    // colours.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(zuva(this).panel2.color());
        p.drawRoundedRect(QRectF(rect()), tileRadius, tileRadius);
    }

private:
    QString _value;
};

// A field with its label above and its hint line (or its error) below.
QWidget* labelled(const QString& label, ZuvaInput* input, ZuvaText* hint) {
    // The hint is handed in and not created here because _refresh needs to reach it later to show
    // the error in its place.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins({});
    column->setSpacing(4);
    column->addWidget(text(label, 12.5, 600, &ZuvaTokens::ink));
    column->addWidget(input);
    column->addWidget(hint);
    return box;
}

// Price + shipping + fee; none when either is no amount.
std::optional<double> upiTotalOf(double price, double shipping) {
    // The fee is worked out on the price alone; shipping adds to the total but not to the fee.
    // With a fee of 20, a price of 1000 and shipping of 50 make 1070.
    const std::optional<double> fee = vornFee(price);
    if (!fee || !numbers::isAmount(shipping)) return std::nullopt;
    return price + shipping + *fee;
}

}  // namespace

// The original texts are copied from the two controllers, not from the arguments, so canSave later
// compares like with like. This relies on the controllers being declared before those members in
// the class, since members are initialised in declaration order.
AgreedPriceCard::AgreedPriceCard(std::optional<double> agreedPrice,
                                 std::optional<double> agreedShipping, OnSave onSave,
                                 QWidget* parent)
    : QWidget(parent),
      _agreedPrice(agreedPrice),
      _agreedShipping(agreedShipping),
      _onSave(std::move(onSave)),
      _price(new TextEditingController(wholeText(agreedPrice), this)),
      _shipping(new TextEditingController(wholeText(agreedShipping), this)),
      _editing(!agreedPrice),
      _originalPrice(_price->text()),
      _originalShipping(_shipping->text()) {
    setObjectName(QStringLiteral("AgreedPriceCard"));
    logger().debug(QStringLiteral("AgreedPriceCard: price=") + nullable(agreedPrice) +
                   QStringLiteral(", shipping=") + nullable(agreedShipping));
    // One page shown at a time; a box (not a stack) so the card is as tall as
    // the page it shows.
    auto* pages = new QVBoxLayout(this);
    pages->setContentsMargins({});
    pages->setSpacing(0);
    // The edit page exists in every card, while the display page is built only for a given price
    // and stays null otherwise. Code that touches _displayPage has to check it first.
    _editPage = _buildEditPage();
    pages->addWidget(_editPage);
    if (_agreedPrice) {
        _displayPage = _buildDisplayPage();
        pages->addWidget(_displayPage);
    }
    // Validation follows the user's changes of either field only: an untouched
    // update form shows no errors.
    for (TextEditingController* field : {_price, _shipping})
        connect(field, &TextEditingController::changed, this, [this, field] {
            // A notification that leaves this field's text as it was stops at the comparison
            // below, so it can't raise errors by itself.
            const QString now = field->text();
            QString& seen = field == _price ? _seenPrice : _seenShipping;
            if (now == seen) return;
            seen = now;
            // Checks both fields even though one changed: typing a price into an empty form also
            // marks the empty shipping as required.
            _validate();
            _refresh();
        });
    // The starting texts count as already seen. Left empty, they would make the first notification
    // without an edit look like a change in a prefilled form.
    _seenPrice = _price->text();
    _seenShipping = _shipping->text();
    // Has to come after both pages are built, because it writes to their widgets without checking
    // most of them.
    _refresh();
}

QWidget* AgreedPriceCard::_buildEditPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("agreed_price_edit"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(rowGap);
    column->addWidget(header(ZuvaIcons::edit, QStringLiteral("Enter Agreed Terms")));

    // Keeps signs, decimal points and letters out of what is typed, while an empty field stays
    // possible. It checks no range; that is left to _validate. The validator belongs to the line
    // edit and goes with it, and an editor that is no QLineEdit gets none.
    const auto digitsOnly = [](ZuvaInput* input) {
        if (auto* line = qobject_cast<QLineEdit*>(input->editor()))
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), line));
    };
    _priceInput = new ZuvaInput(
        _price, {.leadingIcon = new ZuvaIconView(ZuvaIcons::rupee, 16, &ZuvaTokens::inkMute),
                 .keyboardType = ZuvaKeyboardType::number});
    _priceInput->setObjectName(QStringLiteral("agreed_price_field"));
    digitsOnly(_priceInput);
    _priceHint = errorAware(QStringLiteral("Min: ₹100 | Max: ₹1,000,000"));
    _priceHint->setObjectName(QStringLiteral("agreed_price_hint"));
    column->addWidget(labelled(QStringLiteral("Agreed Price (₹)"), _priceInput, _priceHint));

    _shippingInput = new ZuvaInput(
        _shipping, {.leadingIcon = new ZuvaIconView(ZuvaIcons::courier, 16, &ZuvaTokens::inkMute),
                    .keyboardType = ZuvaKeyboardType::number});
    _shippingInput->setObjectName(QStringLiteral("agreed_shipping_field"));
    digitsOnly(_shippingInput);
    _shippingHint = errorAware(QStringLiteral("Min: ₹0 | Max: ₹1,000"));
    _shippingHint->setObjectName(QStringLiteral("agreed_shipping_hint"));
    column->addWidget(
        labelled(QStringLiteral("Agreed Shipping (₹)"), _shippingInput, _shippingHint));

    // The preview: the fee, a rule, the total.
    auto* preview = new QWidget;
    preview->setObjectName(QStringLiteral("agreed_price_preview"));
    auto* lines = new QGridLayout(preview);
    lines->setContentsMargins(12, 10, 12, 10);
    lines->setVerticalSpacing(8);
    lines->addWidget(text(QStringLiteral("Vorn Fee (2%):"), 13, 400, &ZuvaTokens::inkMute), 0, 0);
    // Empty until the first _refresh, as is the total below.
    _fee = text({}, 13, 600, &ZuvaTokens::ink);
    _fee->setObjectName(QStringLiteral("agreed_price_fee"));
    _fee->setAlignment(Qt::AlignRight);
    lines->addWidget(_fee, 0, 1);
    lines->addWidget(new ZuvaHairline, 1, 0, 1, 2);
    lines->addWidget(text(QStringLiteral("Total:"), 14, 700, &ZuvaTokens::ink), 2, 0);
    // The total is the accent as text, on whichever ground the card stands.
    _total = new ZuvaText({}, [](const QWidget* w) {
        const ZuvaTokens& t = zuva(w);
        return zuvaSansText(zuvaText(w), 14, 700,
                            zuva_contrast::textInk(t.voltage, zuva_contrast::hardestGround(t)));
    });
    _total->setObjectName(QStringLiteral("agreed_price_total"));
    _total->setAlignment(Qt::AlignRight);
    lines->addWidget(_total, 2, 1);
    column->addWidget(preview);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(tileGap);
    // Cancel needs a page to go back to, so it is made only when there is an agreed price;
    // otherwise _cancel stays null. The same condition decides the label of the save button.
    const bool update = _agreedPrice.has_value();
    if (update) {
        _cancel = new ZuvaButton(
            QStringLiteral("Cancel"),
            [this] {
                // Only the page changes. The typed texts and their errors stay in the form and are
                // there again at the next "Edit".
                _editing = false;
                _refresh();
            },
            ZuvaButtonVariant::secondary);
        _cancel->setObjectName(QStringLiteral("agreed_price_cancel"));
        _cancel->setFullWidth(true);
        buttons->addWidget(_cancel, 1);
    }
    _save = new ZuvaButton(update ? QStringLiteral("Update") : QStringLiteral("Save & Continue"),
                           [this] { _saveTapped(); });
    _save->setObjectName(QStringLiteral("agreed_price_save"));
    _save->setFullWidth(true);
    buttons->addWidget(_save, 1);
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

// Needs an agreed price, as the optional is read unchecked; the constructor calls it only then.
// The tiles are filled once and not updated later.
QWidget* AgreedPriceCard::_buildDisplayPage() {
    const double p = *_agreedPrice;
    const double s = _agreedShipping.value_or(0.0);
    // None when the price or the shipping is no amount; the card total below is then none as well,
    // and numbers::total gets the empty value to show.
    const std::optional<double> upi = upiTotalOf(p, s);
    const std::optional<double> card = upi ? std::optional(*upi * cardGatewayShare) : std::nullopt;

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("agreed_price_display"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(rowGap);
    _edit = new ZuvaButton(
        QStringLiteral("Edit"), [this] { edit(); }, ZuvaButtonVariant::ghost, ZuvaButtonSize::sm);
    _edit->setObjectName(QStringLiteral("agreed_price_edit_button"));
    _edit->setLeadingIcon(ZuvaIcons::edit);
    column->addWidget(header(ZuvaIcons::wallet, QStringLiteral("Agreed Terms"), _edit));

    auto* grid = new QGridLayout;
    grid->setSpacing(tileGap);
    grid->addWidget(
        new Tile(ZuvaIcons::rupee, QStringLiteral("Price"), numbers::price(p, numbers::Whole::cut)),
        0, 0);
    grid->addWidget(new Tile(ZuvaIcons::courier, QStringLiteral("Shipping"),
                             numbers::price(s, numbers::Whole::cut)),
                    0, 1);
    grid->addWidget(
        new Tile(ZuvaIcons::money, QStringLiteral("Vorn Fee"), numbers::price(vornFee(p))), 1, 0);
    grid->addWidget(
        new Tile(ZuvaIcons::calculator, QStringLiteral("UPI Total"), numbers::total(upi)), 1, 1);
    // Spans both columns, as the fifth tile of a two-column grid.
    grid->addWidget(
        new Tile(ZuvaIcons::creditCard, QStringLiteral("Card Total (incl. 3% gateway fee)"),
                 numbers::total(card)),
        2, 0, 1, 2);
    column->addLayout(grid);
    column->addStretch(1);
    return page;
}

void AgreedPriceCard::edit() {
    _editing = true;
    _refresh();
}

// Both conditions are needed: after the first save of a card without an agreed price, _editing is
// false but there is no display page, so the form has to stay visible.
bool AgreedPriceCard::showsDisplay() const {
    return !_editing && _agreedPrice.has_value();
}

// An empty or unreadable price counts as 0, so the preview has a number to work with while the
// user is still typing.
QString AgreedPriceCard::feeText() const {
    return numbers::price(vornFee(numberIn(_price->text()).value_or(0)));
}

QString AgreedPriceCard::totalText() const {
    const double price = numberIn(_price->text()).value_or(0);
    const double shipping = numberIn(_shipping->text()).value_or(0);
    return numbers::total(upiTotalOf(price, shipping), numbers::Whole::cut);
}

bool AgreedPriceCard::canSave() const {
    const QString price = _price->text();
    const QString shipping = _shipping->text();
    // Empty texts are tested apart from the errors because an untouched first-entry form is empty
    // but has not been validated, so it carries no error yet.
    if (price.isEmpty() || shipping.isEmpty() || _priceError || _shippingError) return false;
    // An update needs a difference from the starting texts. Changing 500 to 600 turns the button
    // on, and typing 500 again turns it off.
    if (_agreedPrice) return price != _originalPrice || shipping != _originalShipping;
    return true;
}

QString AgreedPriceCard::tileValue(const QString& label) const {
    // Without an agreed price there are no tiles to search.
    if (!_displayPage) return {};
    // Tile has no meta-object of its own: findChildren<Tile*> would give every widget.
    for (const QWidget* widget : _displayPage->findChildren<QWidget*>())
        if (const auto* tile = dynamic_cast<const Tile*>(widget);
            tile && tile->property("label").toString() == label)
            return tile->value();
    return {};
}

void AgreedPriceCard::_validate() {
    const QString priceText = _price->text();
    const std::optional<double> price = numberIn(priceText);
    // Emptiness is tested first, since an empty text is also no number and would otherwise get the
    // minimum message. The test for no value precedes the comparison so that the optional is never
    // read empty: "99" ends in the minimum message and "1000001" in the maximum one.
    if (priceText.isEmpty())
        _priceError = QStringLiteral("Price is required");
    else if (!price || *price < minPrice)
        _priceError = QStringLiteral("Price must be at least ₹100");
    else if (*price > maxPrice)
        _priceError = QStringLiteral("Price cannot exceed ₹1,000,000");
    else
        _priceError.reset();

    const QString shippingText = _shipping->text();
    const std::optional<double> shipping = numberIn(shippingText);
    // Same order as for the price, but zero is accepted: "0" and "1000" pass, "1001" fails.
    if (shippingText.isEmpty())
        _shippingError = QStringLiteral("Shipping is required");
    else if (!shipping || *shipping < 0)
        _shippingError = QStringLiteral("Shipping must be at least ₹0");
    else if (*shipping > maxShipping)
        _shippingError = QStringLiteral("Shipping cannot exceed ₹1,000");
    else
        _shippingError.reset();
}

// The one place where the card's state reaches its widgets. Whoever changes _editing or an error
// has to call it afterwards, or the page and the button keep showing the old state.
void AgreedPriceCard::_refresh() {
    const bool display = showsDisplay();
    if (_displayPage) _displayPage->setVisible(display);
    _editPage->setVisible(!display);
    // Treats the hint line and the input's error look as one, so a field can't show an error text
    // without its error state, or keep either once the error is reset.
    const auto hintLine = [](ZuvaText* hint, ZuvaInput* input, const std::optional<QString>& error,
                             const QString& normal) {
        hint->setText(error.value_or(normal));
        hint->setColor(error ? &ZuvaTokens::magma : &ZuvaTokens::inkMute);
        input->setErrorState(error.has_value());
    };
    hintLine(_priceHint, _priceInput, _priceError, QStringLiteral("Min: ₹100 | Max: ₹1,000,000"));
    hintLine(_shippingHint, _shippingInput, _shippingError,
             QStringLiteral("Min: ₹0 | Max: ₹1,000"));
    _fee->setText(feeText());
    _total->setText(totalText());
    _save->setEnabled(canSave());
}

void AgreedPriceCard::_saveTapped() {
    // Checked again at the tap, so the callback gets no values that fail the rules even if the
    // button's state should lag behind.
    if (!canSave()) return;
    const double price = numberIn(_price->text()).value_or(0);
    const double shipping = numberIn(_shipping->text()).value_or(0);
    // Leaves the form before calling out. With an agreed price the tiles return, still with the
    // old values; without one the form stays.
    _editing = false;
    _refresh();
    // Comes last, so a callback that asks showsDisplay or isEditing already sees the state after
    // the save.
    if (_onSave) _onSave(price, shipping);
}

// Reached by presses that no child widget took, such as those on the card's empty area. Passing
// the event on to QWidget leaves it unaccepted, so a parent can still handle it.
void AgreedPriceCard::mousePressEvent(QMouseEvent* event) {
    KeyboardUtils::dismissKeyboard(this);
    QWidget::mousePressEvent(event);
}

}  // namespace vornex

/*
 * Builds form fields for an amount, a duration, a choice from options and a toggle, with the
 * sheets and pop-up they open. The fields paint their own box from the theme's tokens and report
 * through callbacks. Duration, dropdown and toggle leave their shown value alone until the caller
 * calls setValue, while the currency field writes its editor and controller itself. Picking is a
 * coroutine: the field shows a card on the overlay host and waits, a row in the card closes the
 * route with its value, and an invalid result means nothing was chosen. A field may be destroyed
 * during that wait, so it is held through a QPointer.
 */
#include "core/widgets/zuva/zuva_value_fields.h"

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

#include "core/navigation/overlay_host.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"

namespace vornex {
namespace {

constexpr qreal boxRadius = 10;
constexpr double ringSpread = 4;
// Room around the currency box for its focus ring. It must be at least ringSpread on each side, or
// the ring is cut at the widget's edge.
constexpr QMargins focusOverflow{4, 4, 4, 4};
constexpr auto focusDuration = std::chrono::milliseconds(140);
constexpr int boxPaddingX = 14;
constexpr int signGap = 8;
constexpr QMargins sheetRowPadding{20, 14, 20, 14};
constexpr QMargins popupRowPadding{14, 10, 14, 10};
constexpr QMargins popupCardPadding{0, 6, 0, 6};
// More options than this scroll inside the pop-up.
constexpr int maxVisibleRows = 8;
constexpr QMargins sheetHeadingPadding{20, 8, 20, 8};
constexpr qreal smallGlyph = 14;

// Measures of one currency field size: the amount's text and weight, the sign's text, and the
// padding above the editor.
struct CurrencyMetrics {
    double textSize;
    int weight;
    double signSize;
    int paddingY;
};

CurrencyMetrics currencyMetrics(ZuvaCurrencySize size) {
    return size == ZuvaCurrencySize::md ? CurrencyMetrics{14, 500, 13, 9}
                                        : CurrencyMetrics{22, 600, 18, 14};
}

// Keeps only ASCII digits, so "₹1,23,456" gives "123456". Digits of other scripts are dropped as
// well.
QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') digits += c;
    }
    return digits;
}

// Refuses an edit that would leave more digits than a field may hold; the
// line edit then keeps its text and caret.
class DigitLimit : public QValidator {
public:
    using QValidator::QValidator;
    // Counts digits alone, so the commas put in by grouping do not use up the limit. Text with no
    // digits is acceptable, which lets the field be emptied.
    State validate(QString& input, int&) const override {
        return digitsOf(input).size() > ZuvaCurrencyField::maxDigits ? Invalid : Acceptable;
    }
};

// The chosen choice of a sheet's list, the accent as text on the card's `panel`.
Argb sheetAccent(const QWidget* w) {
    const ZuvaTokens& tokens = zuva(w);
    return zuva_contrast::accentText(tokens, tokens.panel);
}

ZuvaTextStyle geist(double size, int weight, Argb color) {
    ZuvaTextStyle style;
    style.family = QStringLiteral("Geist");
    style.size = size;
    style.weight = weight;
    style.color = color;
    return style;
}

// Returned without a parent: the card functions hand it to a ZuvaSheetCard together with the
// sheet's body.
QWidget* sheetHeading(const QString& text) {
    auto* heading = new QWidget;
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The eyebrow gets a padded layout of its own, so the hairline below it can run the full width
    // of the heading.
    auto* row = new QVBoxLayout;
    row->setContentsMargins(sheetHeadingPadding);
    auto* eyebrow = new ZuvaEyebrow(text);
    eyebrow->setObjectName(QStringLiteral("sheetHeading"));
    row->addWidget(eyebrow);
    column->addLayout(row);
    column->addWidget(new ZuvaHairline);
    return heading;
}

// Only exactly 1 is singular; 0 and 5 both give "Days".
QString unitOf(int days) {
    return days == 1 ? QObject::tr("Day") : QObject::tr("Days");
}

// A preset of the duration sheet.
class PresetRow : public ZuvaInkWell {
public:
    // Whether the row is selected is fixed here, since the sheet is built anew for each pick. A
    // tap closes the route with the number of days, which becomes the result that
    // ZuvaDateDurationField::pick waits for.
    PresetRow(int days, bool selected, QWidget* parent) : ZuvaInkWell(parent), _days(days) {
        setObjectName(QStringLiteral("preset%1").arg(days));
        setProperty("selected", selected);
        setOnTap([this] { popCurrentRoute(this, _days); });
    }
    bool isSelected() const { return property("selected").toBool(); }
    QSize sizeHint() const override {
        // Measured on a single "0" and not on the row's own number, because only the height counts
        // and it is the same for other digits.
        const qreal number = measureText(QStringLiteral("0"), numberStyle()).height();
        return {200, qCeil(number) + sheetRowPadding.top() + sheetRowPadding.bottom()};
    }

protected:
    ZuvaTextStyle numberStyle() const {
        ZuvaTextStyle style = ZuvaNumeric::style(this, ZuvaNumSize::lg, &ZuvaTokens::ink, 600);
        // Number, unit and check mark change colour together for the selected row; the size and
        // weight stay, so selection does not alter the row's height.
        if (isSelected()) style.color = sheetAccent(this);
        return style;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintInk(painter, rect(), 0);
        const QRectF area = QRectF(rect()).marginsRemoved(sheetRowPadding.toMarginsF());
        const QString number = QString::number(_days);
        const auto numStyle = numberStyle();
        const qreal numWidth = measureText(number, numStyle).width();
        drawText(painter, area, number, numStyle, Qt::AlignLeft | Qt::AlignVCenter);
        auto unitStyle = ZuvaEyebrow::style(this, &ZuvaTokens::inkMute);
        if (isSelected()) unitStyle.color = sheetAccent(this);
        // The unit follows the number as drawn: a number 12 wide puts it 20 from the left of the
        // area.
        ZuvaEyebrow::paint(painter, area.adjusted(numWidth + 8, 0, 0, 0),
                           ZuvaEyebrow::shown(unitOf(_days)), unitStyle);
        if (isSelected()) {
            paintZuvaIcon(painter,
                          QRectF(area.right() - smallGlyph, area.center().y() - smallGlyph / 2,
                                 smallGlyph, smallGlyph),
                          ZuvaIcons::check, smallGlyph, zuva(this).voltageDeep.color());
        }
    }

private:
    int _days;
};

class EndDateRow : public ZuvaInkWell {
public:
    // Has no tap handler of its own; ZuvaDurationSheet sets one that opens the date picker.
    EndDateRow(QWidget* parent) : ZuvaInkWell(parent) {
        setObjectName(QStringLiteral("pickEndDate"));
    }
    static QString text() { return QObject::tr("Pick end date"); }
    ZuvaTextStyle style() const { return geist(14, 600, sheetAccent(this)); }
    QSize sizeHint() const override {
        return {200, qCeil(measureText(text(), style()).height()) + sheetRowPadding.top() +
                         sheetRowPadding.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintInk(painter, rect(), 0);
        const QRectF area = QRectF(rect()).marginsRemoved(sheetRowPadding.toMarginsF());
        paintZuvaIcon(
            painter,
            QRectF(area.left(), area.center().y() - smallGlyph / 2, smallGlyph, smallGlyph),
            ZuvaIcons::forward, smallGlyph, zuva(this).voltageDeep.color());
        drawText(painter, area.adjusted(smallGlyph + 8, 0, 0, 0), text(), style(),
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
};

// A fixed list of options for one showing of a sheet or pop-up. The options and the chosen value
// do not change after construction, so no change signals are sent.
class OptionModel : public QAbstractListModel {
public:
    OptionModel(std::vector<ZuvaDropdownOption> options, QVariant value, QObject* parent)
        : QAbstractListModel(parent), _options(std::move(options)), _value(std::move(value)) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // A list model has rows only under the invalid root index; a row itself has no children.
        return parent.isValid() ? 0 : int(_options.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto& option = _options.at(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return option.label;
            case Qt::UserRole:
                return option.value;
            case Qt::CheckStateRole:
                // Returns a plain bool under this role, which OptionDelegate reads with toBool.
                // The validity test matters because two invalid variants compare equal, and an
                // option without a value would otherwise look chosen when nothing is.
                return option.value == _value && _value.isValid();
            default:
                return {};
        }
    }

private:
    std::vector<ZuvaDropdownOption> _options;
    QVariant _value;
};

// Paints the rows of both the option sheet and the option pop-up, which differ only in padding.
// Theme and colours are read through the view, which is also the delegate's parent.
class OptionDelegate : public QStyledItemDelegate {
public:
    explicit OptionDelegate(QWidget* view, QMargins padding = sheetRowPadding)
        : QStyledItemDelegate(view), _view(view), _padding(padding) {}
    // The chosen option in the accent as text on the card's `panel`.
    Argb accent() const { return sheetAccent(_view); }
    ZuvaTextStyle style(bool selected) const {
        return geist(14, selected ? 600 : 400, selected ? accent() : zuva(_view).ink);
    }
    // "Ag" has both an ascender and a descender, so it stands for a full line. The unselected
    // weight is used for the chosen row too, which keeps rows equally high, as the lists' uniform
    // item sizes and the height sums built on this value require.
    int rowHeight() const {
        return qCeil(measureText(QStringLiteral("Ag"), style(false)).height()) + _padding.top() +
               _padding.bottom();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {100, rowHeight()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = index.data(Qt::CheckStateRole).toBool();
        // The keyboard's row looks hovered while the list has the focus.
        const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
        // A button held down counts only on the row under the mouse or the keyboard, so other rows
        // do not look pressed.
        const bool pressed = hovered && (option.state & QStyle::State_Sunken);
        // On the card's `panel`, the recessed fill marks the row plainly.
        paintZuvaInk(*painter, option.rect, 0, hovered, pressed, {.hover = zuva(_view).paper2},
                     _view);
        const QRectF area = QRectF(option.rect).marginsRemoved(_padding.toMarginsF());
        // The chosen row gives up 14 + 8 = 22 on the right, so a long label is cut before it
        // reaches the check mark.
        drawText(*painter, area.adjusted(0, 0, selected ? -(smallGlyph + 8) : 0, 0),
                 index.data().toString(), style(selected), Qt::AlignLeft | Qt::AlignVCenter, 1);
        if (selected) {
            paintZuvaIcon(*painter,
                          QRectF(area.right() - smallGlyph, area.center().y() - smallGlyph / 2,
                                 smallGlyph, smallGlyph),
                          ZuvaIcons::check, smallGlyph, accent().color());
        }
    }

private:
    QWidget* _view;
    QMargins _padding;
};

// The toggle row's description: the `caption` style in `inkMute`, wrapped.
class Caption : public QWidget {
public:
    explicit Caption(const QString& text) : _text(text) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    ZuvaTextStyle style() const { return zuvaText(this).caption.withColor(zuva(this).inkMute); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return qCeil(measureText(_text, style(), width).height());
    }
    // The preferred width stops at 320. Text 100 wide asks for 100 and its own height; text 900
    // wide asks for 320 and the height it has when wrapped there.
    QSize sizeHint() const override {
        const QSizeF size = measureText(_text, style());
        return {std::min(qCeil(size.width()), 320), heightForWidth(320)};
    }

protected:
    bool event(QEvent* event) override {
        // Font and size come from the theme, so the wrapped height has to be asked for again.
        if (event->type() == themeChangeEvent()) updateGeometry();
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawText(painter, rect(), _text, style());
    }

private:
    QString _text;
};

}  // namespace

// Currency field.

ZuvaCurrencyField::ZuvaCurrencyField(TextEditingController* controller,
                                     ZuvaCurrencyFieldOptions options, QWidget* parent)
    : QFrame(parent),
      _controller(controller),
      _options(std::move(options)),
      _editor(new QLineEdit(this)),
      _focus(new ZuvaTween(this, focusDuration)) {
    // The widget is larger than its visible box by these margins. boxRect takes them off for
    // painting and placing, and sizeHint adds them, so the three must use the same value.
    setLayoutOverflow(this, focusOverflow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _editor->setObjectName(QStringLiteral("currencyEditor"));
    _editor->setFrame(false);
    _editor->setPlaceholderText(_options.hint);
    _editor->setInputMethodHints(Qt::ImhDigitsOnly);
    _editor->setValidator(new DigitLimit(_editor));
    // The controller's text is shown as it stands; grouping is applied only when the user edits.
    _editor->setText(controller ? controller->text() : QString());
    _editor->setEnabled(_options.enabled);
    _editor->installEventFilter(this);
    // textEdited comes from the user's edits and not from setText, so text arriving from the
    // controller never calls onChanged.
    connect(_editor, &QLineEdit::textEdited, this, &ZuvaCurrencyField::edited);
    if (controller) {
        connect(controller, &TextEditingController::changed, this, [this] {
            // The comparison ends the round trip: an edit written to the controller comes back
            // through this signal, finds equal text and stops.
            if (_controller->text() != _editor->text()) _editor->setText(_controller->text());
        });
    }
    restyle();
    // Focus is asked for on the next turn of the event loop, when the caller has had the chance to
    // place the field in its window. With the editor as context the call is dropped if the editor
    // is gone by then.
    if (_options.autofocus) QTimer::singleShot(0, _editor, [e = _editor] { e->setFocus(); });
}

// Groups the last three digits and then pairs, as Indian amounts are written. For "1234567" the
// head is "1234"; a comma goes in where an even number of head digits remains, giving "12,34", and
// the result is "12,34,567". Three digits or fewer come back unchanged. The input must be digits
// only, which edited ensures through digitsOf.
QString ZuvaCurrencyField::groupDigits(const QString& digits) {
    if (digits.size() <= 3) return digits;
    const QString head = digits.left(digits.size() - 3);
    QString grouped;
    for (int i = 0; i < head.size(); ++i) {
        const int fromEnd = int(head.size()) - i;
        if (i > 0 && fromEnd % 2 == 0) grouped += u',';
        grouped += head[i];
    }
    return grouped + u',' + digits.right(3);
}

// Turns an edit into digits, regroups them and passes them on in a set order: editor, controller,
// callback. When onChanged runs, both texts already hold the grouped form.
void ZuvaCurrencyField::edited(const QString& text) {
    const QString digits = digitsOf(text);
    // An empty field reports no amount, which is different from 0. Leading zeros stay in the text
    // but not in the amount: "0012" shows as "0,012" and reports 12.
    const std::optional<qint64> amount =
        digits.isEmpty() ? std::nullopt : std::optional<qint64>(digits.toLongLong());
    const QString formatted = groupDigits(digits);
    // setText emits no textEdited, so this handler is not entered again.
    if (formatted != _editor->text()) _editor->setText(formatted);
    if (_controller && _controller->text() != formatted) {
        // The controller's caret goes behind the last character of the regrouped text, since an
        // offset into the ungrouped text may no longer fit.
        _controller->setValue(formatted, TextSelection::collapsed(int(formatted.size())));
    }
    if (_options.onChanged) _options.onChanged(amount);
}

bool ZuvaCurrencyField::isFocused() const {
    // The line edit inside takes the focus, never the frame around it.
    return _editor->hasFocus();
}

QColor ZuvaCurrencyField::rupeeColor() const {
    const ZuvaTokens& t = zuva(this);
    // The sign is text on the field's own ground.
    return (isFocused() ? zuva_contrast::accentText(t, zuva_contrast::over(t.paper2, t.paper))
                        : t.inkMute)
        .color();
}

QRect ZuvaCurrencyField::boxRect() const {
    // A widget of 208 by 47 has its visible box at 4, 4 with 200 by 39.
    return rect().marginsRemoved(focusOverflow);
}

// Sets font, colours and place of the editor in one go, because the editor starts after the sign,
// whose width depends on the font. It has to run again whenever the size or the theme changes.
void ZuvaCurrencyField::restyle() {
    const auto metrics = currencyMetrics(_options.size);
    ZuvaTextStyle style;
    style.family = QStringLiteral("GeistMono");
    style.size = metrics.textSize;
    style.weight = metrics.weight;
    style.tabular = true;
    _editor->setFont(style.font());
    QPalette palette = _editor->palette();
    // The editor's own ground is transparent, so the box drawn in paintEvent shows through it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, zuva(this).numeric.color());
    palette.setColor(QPalette::PlaceholderText, zuva(this).inkSoft.color());
    _editor->setPalette(palette);
    // The colour passed here has no bearing on the measured width.
    const int signWidth =
        qCeil(measureText(QStringLiteral("₹"), geist(metrics.signSize, 600, 0xFF000000)).width());
    // sizeHint uses the same factor of 1.3; if the two part, the editor no longer fits the height
    // asked for.
    const int editorHeight = qCeil(metrics.textSize * 1.3);
    const QRect box = boxRect();
    // In a box 200 wide with a sign 10 wide, the editor starts 14 + 10 + 8 = 32 from the left and
    // is 200 - 28 - 18 = 154 wide, which leaves the padding free on the right.
    _editor->setGeometry(box.left() + boxPaddingX + signWidth + signGap,
                         box.top() + metrics.paddingY,
                         box.width() - 2 * boxPaddingX - signWidth - signGap, editorHeight);
}

QSize ZuvaCurrencyField::sizeHint() const {
    const auto metrics = currencyMetrics(_options.size);
    // For md this is 19 + 18 + 2 = 39, for the larger size 29 + 28 + 2 = 59; the ring's margins
    // then add 8 to either.
    const int height = qCeil(metrics.textSize * 1.3) + 2 * metrics.paddingY + 2;
    return QSize(200, height).grownBy(focusOverflow);
}

bool ZuvaCurrencyField::event(QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == themeChangeEvent()) restyle();
    return QFrame::event(event);
}

// Focus events go to the editor and not to this frame, so they are watched from here. The event is
// passed on, and the editor still handles it.
bool ZuvaCurrencyField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _editor &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        _focus->animateTo(event->type() == QEvent::FocusIn ? 1 : 0);
        // The sign's colour switches at once with the focus instead of following the tween, so a
        // repaint is asked for directly.
        update();
    }
    return QFrame::eventFilter(watched, event);
}

void ZuvaCurrencyField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& tokens = zuva(this);
    const ZuvaDecoration rest{tokens.paper2, 0x00000000, 1, {}};
    const ZuvaDecoration focused{
        tokens.paper2, tokens.voltage, 1, {{tokens.voltageDim, {0, 0}, 0, ringSpread}}};
    // Border and ring fade in together from a transparent border and no ring; the ground is the
    // same in both states.
    ZuvaDecoration::lerp(rest, focused, _focus->value()).paint(painter, boxRect(), boxRadius);
    const auto metrics = currencyMetrics(_options.size);
    const QRect box = boxRect();
    // The sign shares the editor's top and height, so both are centred on the same line even
    // though their text sizes differ.
    drawText(painter,
             QRectF(box.left() + boxPaddingX, _editor->geometry().top(), 40,
                    _editor->geometry().height()),
             QStringLiteral("₹"), geist(metrics.signSize, 600, Argb(rupeeColor().rgba())),
             Qt::AlignLeft | Qt::AlignVCenter);
}

void ZuvaCurrencyField::mousePressEvent(QMouseEvent* event) {
    if (!_editor->isEnabled()) return QFrame::mousePressEvent(event);
    // Taken here, as ZuvaInput takes it: nothing under the field sees the press.
    _editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

// Duration field and sheet.

ZuvaDateDurationField::ZuvaDateDurationField(int value, std::function<void(int)> onChanged,
                                             std::vector<int> presets, int maxDays, QWidget* parent)
    : ZuvaInkWell(parent),
      _value(value),
      _onChanged(std::move(onChanged)),
      _presets(std::move(presets)),
      _maxDays(maxDays) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap([this] { pick(); });
}

// The size hint is measured on a fixed "0", so a new value needs a repaint but no new layout. The
// callback is not called.
void ZuvaDateDurationField::setValue(int value) {
    _value = value;
    update();
}

QString ZuvaDateDurationField::unitText() const {
    return ZuvaEyebrow::shown(unitOf(_value));
}

// Opens the duration sheet and waits until it closes. The chosen days go both to the callback and
// to the awaiting caller; without a host, or when the sheet is closed without a choice, the result
// is empty and the callback stays silent. The field's own value is not touched.
QCoro::Task<std::optional<int>> ZuvaDateDurationField::pick() {
    auto* host = OverlayHost::of(this);
    if (!host) co_return std::nullopt;
    QPointer<ZuvaDateDurationField> self(this);
    const QVariant picked =
        co_await host->showModalBottomSheet(ZuvaDurationSheet::card(_value, _presets, _maxDays));
    if (!picked.isValid()) co_return std::nullopt;
    const int days = picked.toInt();
    // The field may have been destroyed while the sheet was open. From the co_await on, members
    // are reached only through this check, and the result is returned from a local.
    if (self && self->_onChanged) self->_onChanged(days);
    co_return days;
}

QSize ZuvaDateDurationField::sizeHint() const {
    const qreal number =
        measureText(QStringLiteral("0"), ZuvaNumeric::style(this, ZuvaNumSize::md)).height();
    // 22 is the 11 above and 11 below that paintEvent takes off again.
    return {200, qCeil(number) + 22};
}

bool ZuvaDateDurationField::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void ZuvaDateDurationField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& tokens = zuva(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.paper2.color());
    painter.drawRoundedRect(rect(), boxRadius, boxRadius);
    paintInk(painter, rect(), boxRadius);
    const QRectF area = QRectF(rect()).adjusted(boxPaddingX, 11, -boxPaddingX, -11);
    const auto numStyle = ZuvaNumeric::style(this, ZuvaNumSize::md, &ZuvaTokens::ink, 600);
    const QString number = QString::number(_value);
    drawText(painter, area, number, numStyle, Qt::AlignLeft | Qt::AlignVCenter);
    // The unit is placed by the number's measured width, so it moves along as the value gains or
    // loses digits.
    const qreal numWidth = measureText(number, numStyle).width();
    ZuvaEyebrow::paint(painter, area.adjusted(numWidth + 6, 0, 0, 0), unitText(),
                       ZuvaEyebrow::style(this));
    paintZuvaIcon(painter,
                  QRectF(area.right() - smallGlyph, area.center().y() - smallGlyph / 2, smallGlyph,
                         smallGlyph),
                  ZuvaIcons::caretDown, smallGlyph, tokens.inkMute.color());
}

ZuvaDurationSheet::ZuvaDurationSheet(int value, const std::vector<int>& presets, int maxDays,
                                     QWidget* parent)
    : QWidget(parent), _maxDays(maxDays) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    // A value that is not among the presets, such as one from the date picker, leaves every row
    // unselected.
    for (int days : presets) column->addWidget(new PresetRow(days, days == value, this));
    column->addWidget(new ZuvaHairline);
    auto* endDate = new EndDateRow(this);
    endDate->setOnTap([this] { pickEndDate(); });
    _endDate = endDate;
    column->addWidget(_endDate);
}

QWidget* ZuvaDurationSheet::card(int value, const std::vector<int>& presets, int maxDays) {
    auto* card = new ZuvaSheetCard(new ZuvaDurationSheet(value, presets, maxDays),
                                   sheetHeading(QObject::tr("Auction duration")));
    card->setObjectName(QStringLiteral("durationSheet"));
    return card;
}

// Turns a chosen end date into a number of days and closes the sheet with it, as a preset row
// does. Closing the picker without a date leaves the sheet open.
QCoro::Task<> ZuvaDurationSheet::pickEndDate() {
    auto* host = OverlayHost::of(this);
    if (!host) co_return;
    QPointer<QWidget> self(this);
    // The day comes from the host's clock in local time and is read once, before the picker opens,
    // so midnight passing meanwhile does not shift the count.
    const QDate today = host->clock().now().toLocalTime().date();
    const QDate first = today.addDays(1);
    const QDate last = today.addDays(_maxDays);
    // The picker opens a week ahead, or on the nearest allowed day: with a maximum of 30 it starts
    // at day 7, with a maximum of 5 at day 5. The clamp needs first not to lie after last, so the
    // maximum must be at least 1.
    const auto picked =
        co_await host->showDatePicker(std::clamp(today.addDays(7), first, last), first, last);
    // The sheet may have gone while the picker was open.
    if (!picked || !self) co_return;
    // The result is an int like that of a preset row, so the waiting pick reads both alike. An end
    // date seven days after today gives 7.
    popCurrentRoute(self, int(today.daysTo(*picked)));
}

// Dropdown field and option sheet.

ZuvaDropdownField::ZuvaDropdownField(std::vector<ZuvaDropdownOption> options, QVariant value,
                                     const QString& hint,
                                     std::function<void(const QVariant&)> onChanged, bool enabled,
                                     ZuvaInputDensity density, QWidget* parent)
    : ZuvaInkWell(parent),
      _options(std::move(options)),
      _value(std::move(value)),
      _hint(hint),
      _onChanged(std::move(onChanged)),
      _density(density) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(enabled);
    setOnTap([this] { pick(); });
}

void ZuvaDropdownField::setValue(const QVariant& value) {
    _value = value;
    update();
}

// The first option with an equal value wins. The pointer leads into this field's own vector and
// holds only as long as that vector is unchanged. It is null for an unset value and for a value
// that no option has.
const ZuvaDropdownOption* ZuvaDropdownField::selected() const {
    if (!_value.isValid()) return nullptr;
    for (const auto& option : _options) {
        if (option.value == _value) return &option;
    }
    return nullptr;
}

QString ZuvaDropdownField::shownText() const {
    const auto* option = selected();
    // A value that matches no option shows the hint, just as an unset one does.
    return option ? option->label : _hint;
}

QColor ZuvaDropdownField::shownColor() const {
    return (selected() ? zuva(this).ink : zuva(this).inkSoft).color();
}

ZuvaTextStyle ZuvaDropdownField::textStyle() const {
    auto style =
        geist(_density == ZuvaInputDensity::comfortable ? 16 : 13, 400, Argb(shownColor().rgba()));
    style.lineHeight = 1.4;
    return style;
}

// Opens the options in a pop-up at the field and waits for a choice, with the same rules as the
// duration field's pick: empty result when nothing is chosen, and the caller sets the new value.
QCoro::Task<std::optional<QVariant>> ZuvaDropdownField::pick() {
    auto* host = OverlayHost::of(this);
    if (!host) co_return std::nullopt;
    QPointer<ZuvaDropdownField> self(this);
    auto* list = new ZuvaOptionPopup(_options, _value);
    // The task is kept and awaited further down, because the focus has to be set while the pop-up
    // is open and the co_await returns only after it has closed.
    auto shown = host->showPopup(this, ZuvaOptionPopup::card(list, boxRect().width()));
    // Typing goes to the list at once.
    list->list()->setFocus(Qt::PopupFocusReason);
    const QVariant picked = co_await std::move(shown);
    if (!picked.isValid()) co_return std::nullopt;
    if (self && self->_onChanged) self->_onChanged(picked);
    co_return picked;
}

QSize ZuvaDropdownField::sizeHint() const {
    const bool comfortable = _density == ZuvaInputDensity::comfortable;
    const int text = qCeil(measureText(QStringLiteral("Ag"), textStyle()).height());
    // With text 18 high the comfortable field asks for 18 + 26 + 2 = 46 and is raised to 48; the
    // other density gives 18 + 18 + 2 = 38 with no floor.
    return {200, std::max(comfortable ? 48 : 0, text + 2 * (comfortable ? 13 : 9) + 2)};
}

bool ZuvaDropdownField::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void ZuvaDropdownField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& tokens = zuva(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.paper2.color());
    painter.drawRoundedRect(rect(), boxRadius, boxRadius);
    paintInk(painter, rect(), boxRadius);
    const qreal caret = _density == ZuvaInputDensity::comfortable ? 16 : 14;
    const QRectF area = QRectF(rect()).adjusted(boxPaddingX + 1, 1, -boxPaddingX - 1, -1);
    // The text gives up the caret's width plus 8, so a long label is cut before the caret glyph:
    // 24 when comfortable, 22 otherwise.
    drawText(painter, area.adjusted(0, 0, -(caret + 8), 0), shownText(), textStyle(),
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    paintZuvaIcon(painter,
                  QRectF(area.right() - caret, area.center().y() - caret / 2, caret, caret),
                  ZuvaIcons::caretDown, caret, tokens.inkMute.color());
}

ZuvaOptionSheet::ZuvaOptionSheet(const std::vector<ZuvaDropdownOption>& options,
                                 const QVariant& value, QWidget* parent)
    : QWidget(parent), _list(new QListView(this)), _rows(int(options.size())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->addWidget(_list);
    _list->setObjectName(QStringLiteral("optionList"));
    setUpPaintedList(_list, {.selectable = true});
    // The list never scrolls by itself, since it is given the height of its full set of rows.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(true);
    _list->setModel(new OptionModel(options, value, _list));
    auto* delegate = new OptionDelegate(_list);
    _list->setItemDelegate(delegate);
    // The sheet's card scrolls; the list is as tall as its rows.
    _list->setFixedHeight(_rows * delegate->rowHeight());
    // A click closes the route with the option's value, not its label or row number.
    connect(_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { popCurrentRoute(this, index.data(Qt::UserRole)); });
}

// In the coordinates of the list's viewport, not of this widget.
QRect ZuvaOptionSheet::rowRect(int row) const {
    return _list->visualRect(_list->model()->index(row, 0));
}

QSize ZuvaOptionSheet::sizeHint() const {
    // The 4 is the column's bottom margin.
    return {200, _list->height() + 4};
}

QWidget* ZuvaOptionSheet::card(const std::vector<ZuvaDropdownOption>& options,
                               const QVariant& value, const QString& hint) {
    auto* card = new ZuvaSheetCard(new ZuvaOptionSheet(options, value), sheetHeading(hint));
    card->setObjectName(QStringLiteral("optionSheet"));
    return card;
}

ZuvaOptionPopup::ZuvaOptionPopup(const std::vector<ZuvaDropdownOption>& options,
                                 const QVariant& value, QWidget* parent)
    : QWidget(parent), _list(new QListView(this)), _rows(int(options.size())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(_list);
    _list->setObjectName(QStringLiteral("optionList"));
    setUpPaintedList(_list);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(true);
    auto* model = new OptionModel(options, value, _list);
    _list->setModel(model);
    _delegate = new OptionDelegate(_list, popupRowPadding);
    _list->setItemDelegate(_delegate);
    // The keyboard starts on the chosen option; typing its first letters
    // moves to another (the list's own keyboard search).
    int current = 0;
    // If no option has the value, or none is set, the keyboard starts on the first row.
    for (int row = 0; row < _rows; ++row)
        if (value.isValid() && options[size_t(row)].value == value) current = row;
    // An empty list has no row that could be made current.
    if (_rows > 0) _list->setCurrentIndex(model->index(current));
    // Mouse and keyboard end the same way: clicked brings the pressed row, activated the current
    // one, for instance on Enter. The route closes with that option's value.
    const auto choose = [this](const QModelIndex& index) {
        if (index.isValid()) popCurrentRoute(this, index.data(Qt::UserRole));
    };
    connect(_list, &QListView::clicked, this, choose);
    connect(_list, &QListView::activated, this, choose);
}

QWidget* ZuvaOptionPopup::card(ZuvaOptionPopup* popup, int width) {
    auto* card = new ZuvaPopupCard(popup, popupCardPadding);
    card->setObjectName(QStringLiteral("optionPopup"));
    // The card takes the width its caller gives, which is how the pop-up comes to match the field
    // it opens from.
    card->setFixedWidth(width);
    return card;
}

QRect ZuvaOptionPopup::rowRect(int row) const {
    return _list->visualRect(_list->model()->index(row, 0));
}

QSize ZuvaOptionPopup::sizeHint() const {
    // Three options give three rows of height, twenty give eight and the rest scrolls. The cast
    // holds because the constructor sets no other kind of delegate.
    return {200,
            std::min(_rows, maxVisibleRows) * static_cast<OptionDelegate*>(_delegate)->rowHeight()};
}

void ZuvaOptionPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Scrolling waits until the pop-up shows, because in the constructor the list has no laid-out
    // height to scroll within. It brings a chosen option beyond the eighth row into view.
    _list->scrollTo(_list->currentIndex(), QAbstractItemView::EnsureVisible);
}

// Toggle field.

ZuvaToggleField::ZuvaToggleField(const QString& label, const QString& description, bool value,
                                 std::function<void(bool)> onChanged, bool enabled, QWidget* parent)
    : ZuvaInkWell(parent), _value(value), _onChanged(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* labelView = new ZuvaEyebrow(label);
    texts->addWidget(labelView);
    _description = new Caption(description);
    _description->setObjectName(QStringLiteral("toggleDescription"));
    texts->addWidget(_description);
    row->addLayout(texts, 1);
    // The switch handles clicks on its own track, and the row's tap covers the area around it.
    // Both only report the wanted state; what is shown changes when the caller calls setValue.
    _switch = new ZuvaSwitch(value,
                             [this](bool on) {
                                 if (_onChanged) _onChanged(on);
                             },
                             {.thumbOn = &ZuvaTokens::voltageInk,
                              .thumbOff = &ZuvaTokens::inkSoft,
                              .trackOn = &ZuvaTokens::voltage,
                              .trackOff = &ZuvaTokens::paper2,
                              .outlineOn = &ZuvaTokens::voltage,
                              .outlineOff = &ZuvaTokens::line});
    row->addWidget(_switch);
    setEnabled(enabled);
    // Qt does not re-enable an explicitly disabled child along with its parent, so the field and
    // its switch are set together.
    _switch->setEnabled(enabled);
    // Reports the opposite of the field's own copy of the value, so that copy must stay in step
    // with the switch.
    setOnTap([this] {
        if (_onChanged) _onChanged(!_value);
    });
}

// Updates both copies of the value: the one a tap on the row negates and the one the switch shows.
void ZuvaToggleField::setValue(bool value) {
    _value = value;
    _switch->setValue(value);
}

void ZuvaToggleField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the hover and press ink is drawn; the row has no fill, so what lies under it shows
    // through.
    paintInk(painter, rect(), boxRadius);
}

}  // namespace vornex

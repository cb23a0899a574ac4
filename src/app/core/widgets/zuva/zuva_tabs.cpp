/*
 * Paints and drives two segmented strips, one of text tabs with optional counts and one of
 * icon-over-label options, and maps theme modes to option positions and back. A strip holds its
 * buttons as child widgets beside the selected index. A tap only reports the button's position
 * through the callback; the look changes once the caller hands an index to setSelectedIndex. That
 * marks the buttons, whose tweens run towards 0 or 1, and their paint code blends fill and text
 * colour by the tween's value. New items reuse the buttons already there by position.
 */
#include "core/widgets/zuva/zuva_tabs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/providers/theme_provider.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_named_style.h"

namespace vornex {

namespace {

constexpr std::chrono::milliseconds fillDuration(200);

constexpr QMargins tabsPadding(10, 4, 10, 8);
constexpr qreal tabRadius = 6;
constexpr int tabPaddingX = 10;
constexpr int tabPaddingY = 7;
constexpr qreal countGap = 4;
constexpr double countOpacity = 0.6;

constexpr int trackPadding = 4;
constexpr qreal trackRadius = 10;
constexpr qreal optionRadius = 7;
constexpr int optionPaddingX = 6;
constexpr int optionPaddingY = 9;
constexpr qreal optionIconSize = 16;
constexpr qreal optionIconGap = 4;

ZuvaTextStyle tabLabelStyle() {
    return zuvaNamedStyle(zuvaMono, 9.5, 600, 1.2);
}

ZuvaTextStyle tabCountStyle() {
    return zuvaNamedStyle(zuvaMono, 9.5, 400);
}

ZuvaTextStyle optionLabelStyle() {
    return zuvaNamedStyle(zuvaMono, 9.5, 600, 1.0);
}

// A fully transparent colour is skipped, which is the case for an unselected button at rest, where
// the blend gives alpha 0.
void fillRounded(QPainter& painter, const QRectF& box, qreal radius, Argb colour) {
    if (colour.alpha() == 0) return;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, colour.color());
}

// Equal widths whatever the texts: the strip shares its width by stretch.
void addEqually(QHBoxLayout* row, QWidget* button) {
    // Ignored takes the label's own width out of the layout's reckoning, so a long label cannot
    // win more room than a short one.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(button, 1);
}

}  // namespace

ZuvaSegmentButton::ZuvaSegmentButton(QWidget* parent)
    : ZuvaInkWell(parent), _selection(new ZuvaTween(this, fillDuration)) {}

// An unchanged state returns early, so a strip can call this on its whole row and only the buttons
// that change start an animation.
void ZuvaSegmentButton::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    _selection->animateTo(selected ? 1 : 0);
}

// A new theme can change the measured text, so the layout is told to ask for the size hint again
// before the base class handles the event.
bool ZuvaSegmentButton::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

ZuvaTabButton::ZuvaTabButton(QWidget* parent) : ZuvaSegmentButton(parent) {}

// Label and count are compared together, and a missing count differs from a count of 0. A real
// change touches the accessible name, the size and the painting, so those are refreshed together.
void ZuvaTabButton::setItem(const ZuvaTabItem& item) {
    if (_item.label == item.label && _item.count == item.count) return;
    _item = item;
    // The accessible name keeps the label's own case, unlike the painted text: "Bids" with 3 reads
    // "Bids 3". Both arguments go in through one arg call, so a label that itself contains %2 is
    // not substituted again.
    setAccessibleName(countText().isEmpty()
                          ? _item.label
                          : QStringLiteral("%1 %2").arg(_item.label, countText()));
    updateGeometry();
    update();
}

QString ZuvaTabButton::labelText() const {
    return _item.label.toUpper();
}

// The test is for the presence of a count, not its value, so a count of 0 shows as "0".
QString ZuvaTabButton::countText() const {
    return _item.count ? QString::number(*_item.count) : QString();
}

// Label and count sit side by side, so widths add up and the taller height wins. A label 30.2 wide
// with a count 6.1 wide gives 40.3, rounded up to 41, plus 20 of padding: 61.
QSize ZuvaTabButton::sizeHint() const {
    QSizeF text = measureText(labelText(), tabLabelStyle());
    if (_item.count) {
        const QSizeF count = measureText(countText(), tabCountStyle());
        text = {text.width() + countGap + count.width(), qMax(text.height(), count.height())};
    }
    return {int(std::ceil(text.width())) + 2 * tabPaddingX,
            int(std::ceil(text.height())) + 2 * tabPaddingY};
}

// Horizontally only the padding is insisted on, since the label may be cut; the height stays that
// of the full hint.
QSize ZuvaTabButton::minimumSizeHint() const {
    return {2 * tabPaddingX, sizeHint().height()};
}

void ZuvaTabButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    const double t = selectionTween().value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // The blend starts from the same colour at opacity 0, so only the alpha moves and no other hue
    // shows on the way.
    fillRounded(painter, box, tabRadius,
                Argb::lerp(tokens.paper2.withOpacity(0), tokens.paper2, t));
    // The ink goes over the fill and under the text, so hover and press feedback never covers the
    // label.
    paintInk(painter, box, tabRadius);

    const Argb colour = Argb::lerp(tokens.inkSoft, tokens.ink, t);
    ZuvaTextStyle label = tabLabelStyle();
    label.color = colour;
    ZuvaTextStyle count = tabCountStyle();
    // The count's opacity is scaled by the alpha the blended colour already has: alpha 255 gives
    // 0.6, alpha 128 gives about 0.3.
    count.color = colour.withOpacity(countOpacity * colour.alpha() / 255.0);
    const QString labelText = this->labelText();
    const QString countText = this->countText();
    const qreal labelWidth = measureText(labelText, label).width();
    // This width includes the gap before the count, so label and count are centred as one block.
    const qreal countWidth = _item.count ? countGap + measureText(countText, count).width() : 0;
    const QRectF content = box.adjusted(tabPaddingX, 0, -tabPaddingX, 0);
    // Centres the block but never starts left of the padding. In a box 100 wide the content runs
    // from 10 to 90: a block of 40 starts at 30, while one of 120 would start at -10 and is held
    // at 10.
    const qreal x = qMax(content.left(), content.center().x() - (labelWidth + countWidth) / 2);
    drawText(painter, QRectF(x, box.top(), content.right() - x, box.height()), labelText, label,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (_item.count)
        drawText(painter, QRectF(x + labelWidth + countGap, box.top(), countWidth, box.height()),
                 countText, count, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

ZuvaTabs::ZuvaTabs(std::vector<ZuvaTabItem> items, int selectedIndex,
                   std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), _selected(selectedIndex), _onChanged(std::move(onChanged)) {
    // The layout has to exist before setItems runs, because setItems fetches it through layout()
    // and adds the buttons to it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(tabsPadding);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setItems(std::move(items));
}

// Grows or shrinks the row at its end only, so a button's position, and the index its tap handler
// captured, stay the same for its whole life.
void ZuvaTabs::setItems(std::vector<ZuvaTabItem> items) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (_tabs.size() > items.size()) {
        delete _tabs.back();
        _tabs.pop_back();
    }
    while (_tabs.size() < items.size()) {
        auto* tab = new ZuvaTabButton(this);
        const int index = int(_tabs.size());
        // The callback is looked up at the tap, not copied here, so setOnChanged also reaches tabs
        // made earlier.
        tab->setOnTap([this, index] {
            if (_onChanged) _onChanged(index);
        });
        addEqually(row, tab);
        _tabs.push_back(tab);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        _tabs[i]->setItem(items[i]);
        // The selected index is kept as given, without clamping. If it lies past the last item no
        // tab is selected, and the tab at that index is selected again once the list grows back.
        _tabs[i]->setSelected(int(i) == _selected);
    }
}

// Does not call the callback, so a caller can set the index from inside it without a loop. An
// index outside the row deselects the tabs.
void ZuvaTabs::setSelectedIndex(int index) {
    _selected = index;
    for (size_t i = 0; i < _tabs.size(); ++i) _tabs[i]->setSelected(int(i) == index);
}

void ZuvaTabs::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zuva(this).panel.color());
}

ZuvaSegmentOptionButton::ZuvaSegmentOptionButton(QWidget* parent) : ZuvaSegmentButton(parent) {}

void ZuvaSegmentOptionButton::setOption(const ZuvaSegmentOption& option) {
    _option = option;
    setAccessibleName(option.label);
    updateGeometry();
    update();
}

QString ZuvaSegmentOptionButton::labelText() const {
    return _option.label.toUpper();
}

// The wider of icon and label sets the width, and the two heights stack. A label 40.5 by 12 gives
// 41 + 12 = 53 wide and 16 + 4 + 12 + 18 = 50 high.
QSize ZuvaSegmentOptionButton::sizeHint() const {
    const QSizeF label = measureText(labelText(), optionLabelStyle());
    return {int(std::ceil(qMax(label.width(), optionIconSize))) + 2 * optionPaddingX,
            int(std::ceil(optionIconSize + optionIconGap + label.height())) + 2 * optionPaddingY};
}

// 16 + 12 = 28 wide: the icon always fits whole, while the label may be cut.
QSize ZuvaSegmentOptionButton::minimumSizeHint() const {
    return {int(optionIconSize) + 2 * optionPaddingX, sizeHint().height()};
}

void ZuvaSegmentOptionButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    const double t = selectionTween().value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    fillRounded(painter, box, optionRadius,
                Argb::lerp(tokens.voltage.withOpacity(0), tokens.voltage, t));
    paintInk(painter, box, optionRadius);

    const Argb colour = Argb::lerp(tokens.inkSoft, tokens.voltageInk, t);
    ZuvaTextStyle label = optionLabelStyle();
    label.color = colour;
    // Icon, gap and label are centred vertically as one block. With a label 12 high in a box 50
    // high, the block of 32 starts at 25 - 16 = 9, which is the vertical padding.
    const qreal labelHeight = measureText(labelText(), label).height();
    const qreal top = box.center().y() - (optionIconSize + optionIconGap + labelHeight) / 2;
    paintZuvaIcon(painter, QRectF(box.left(), top, box.width(), optionIconSize), _option.icon,
                  optionIconSize, colour.color());
    drawText(painter,
             QRectF(box.left() + optionPaddingX, top + optionIconSize + optionIconGap,
                    box.width() - 2 * optionPaddingX, labelHeight),
             labelText(), label, Qt::AlignHCenter | Qt::AlignTop, 1);
}

ZuvaAppearanceSegmented::ZuvaAppearanceSegmented(std::vector<ZuvaSegmentOption> options,
                                                 int selectedIndex,
                                                 std::function<void(int)> onChanged,
                                                 QWidget* parent)
    : QWidget(parent), _selected(selectedIndex), _onChanged(std::move(onChanged)) {
    // As in ZuvaTabs, the layout must be in place before setOptions fetches it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(trackPadding, trackPadding, trackPadding, trackPadding);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setOptions(std::move(options));
}

// Works as ZuvaTabs::setItems does: changes happen at the end of the row, so captured indexes keep
// matching positions.
void ZuvaAppearanceSegmented::setOptions(std::vector<ZuvaSegmentOption> options) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (_options.size() > options.size()) {
        delete _options.back();
        _options.pop_back();
    }
    while (_options.size() < options.size()) {
        auto* option = new ZuvaSegmentOptionButton(this);
        const int index = int(_options.size());
        option->setOnTap([this, index] {
            if (_onChanged) _onChanged(index);
        });
        addEqually(row, option);
        _options.push_back(option);
    }
    for (size_t i = 0; i < options.size(); ++i) {
        _options[i]->setOption(options[i]);
        _options[i]->setSelected(int(i) == _selected);
    }
}

void ZuvaAppearanceSegmented::setSelectedIndex(int index) {
    _selected = index;
    for (size_t i = 0; i < _options.size(); ++i) _options[i]->setSelected(int(i) == index);
}

void ZuvaAppearanceSegmented::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This track shows through the options that are not selected, because their own fill is
    // transparent.
    fillRounded(painter, rect(), trackRadius, zuva(this).paper2);
}

int appearanceIndexOf(AppThemeMode mode) {
    switch (mode) {
        case AppThemeMode::system:
            return 0;
        case AppThemeMode::light:
            return 1;
        case AppThemeMode::dark:
        case AppThemeMode::oled:
            return 2;
    }
    // The switch has no default, so a compiler can warn when a mode is added without a case. A
    // value outside the enumerators falls back to system.
    return 0;
}

// Not an exact inverse of appearanceIndexOf: oled maps to 2, and 2 maps back to dark. Indexes
// other than 1 and 2, negative ones included, give system.
AppThemeMode appearanceModeAt(int index) {
    switch (index) {
        case 1:
            return AppThemeMode::light;
        case 2:
            return AppThemeMode::dark;
        default:
            return AppThemeMode::system;
    }
}

}  // namespace vornex

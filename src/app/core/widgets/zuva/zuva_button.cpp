/*
 * Sizes and paints two ink-well buttons, one with a label and optional icons, one with a lone
 * icon. The labelled button stores no finished look: it is computed on demand from the theme
 * tokens, the variant and two tweens. The press and interactivity hooks of the base class retarget
 * those tweens between 0 and 1. Size hints, eliding and painting share one label style and one
 * icon width, so they must change together to keep the label fitting.
 */
#include "core/widgets/zuva/zuva_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_motion.h"

namespace vornex {

namespace {

constexpr qreal radius = 10;
constexpr qreal iconSize = 16;
constexpr qreal iconGap = 8;
constexpr double letterSpacing = -0.13;
constexpr double sinkDepth = 2;
constexpr std::chrono::milliseconds decorationDuration(60);
// Room for the honor edge above the box (3 px) and the sunk box below it.
constexpr QMargins overflow(0, 3, 0, 2);

constexpr qreal iconButtonRadius = 6;

// The nested initialisers give the box first (fill, border colour, border width, shadows), then
// the label colour and the sink offset. A value outside the enum yields an empty look.
ZuvaButtonLook variantLook(const ZuvaTokens& t, ZuvaButtonVariant variant) {
    // A filled button keeps its label's colour; its fill moves in lightness
    // until the label reads on it.
    using zuva_contrast::inkOn;
    switch (variant) {
        case ZuvaButtonVariant::primary:
            // The shadow is shifted 2 px up and shows as an edge along the top, within the 3 px
            // that the overflow margin reserves there.
            return {{inkOn(t.voltage, t.voltageInk), 0x00000000, 0, {{0x1F000000, {0, -2}, 0, 0}}},
                    t.voltageInk,
                    0};
        case ZuvaButtonVariant::secondary:
            // The label is text on whatever ground the button stands on; its edge keeps the accent.
            return {{0x00000000, t.voltageDeep, 1, {}},
                    zuva_contrast::textInk(t.voltageDeep, zuva_contrast::hardestGround(t)),
                    0};
        case ZuvaButtonVariant::ghost:
            return {{0x00000000, t.lineStrong, 1, {}}, t.ink, 0};
        case ZuvaButtonVariant::honor:
            return {{inkOn(t.honor, t.honorInk), 0x00000000, 0, {{t.honorEdge, {0, -3}, 0, 0}}},
                    t.honorInk,
                    0};
    }
    return {};
}

// Independent of the variant, so the fade to disabled ends in the same look for them all.
ZuvaButtonLook disabledLook(const ZuvaTokens& t) {
    return {{t.line, 0x00000000, 0, {}}, t.inkSoft, 0};
}

}  // namespace

// The triples are height, side padding and font size; a value outside the enum gets the md row.
ZuvaButtonMetrics ZuvaButtonMetrics::of(ZuvaButtonSize size) {
    switch (size) {
        case ZuvaButtonSize::sm:
            return {36, 16, 12};
        case ZuvaButtonSize::md:
            return {42, 16, 13};
        case ZuvaButtonSize::lg:
            return {48, 18, 13};
        case ZuvaButtonSize::xl:
            return {52, 18, 15};
    }
    return {42, 16, 13};
}

ZuvaButtonLook ZuvaButtonLook::lerp(const ZuvaButtonLook& a, const ZuvaButtonLook& b, double t) {
    return {ZuvaDecoration::lerp(a.box, b.box, t), Argb::lerp(a.foreground, b.foreground, t),
            a.offsetY + (b.offsetY - a.offsetY) * t};
}

ZuvaButton::ZuvaButton(const QString& label, std::function<void()> onPressed,
                       ZuvaButtonVariant variant, ZuvaButtonSize size, QWidget* parent)
    : ZuvaInkWell(parent),
      _label(label),
      _variant(variant),
      _size(size),
      _sink(new ZuvaTween(this, decorationDuration)),
      _disabled(new ZuvaTween(this, decorationDuration)) {
    setLayoutOverflow(this, overflow);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setOnTap(std::move(onPressed));
    // Needs the handler installed above, since a button without one counts as disabled. Jumping
    // sets the end state at once, so a new button does not fade in.
    _disabled->jumpTo(isDisabledLook() ? 1 : 0);
    restyle();
}

void ZuvaButton::setLabel(const QString& label) {
    if (_label == label) return;
    _label = label;
    restyle();
}

void ZuvaButton::setLeadingIcon(ZuvaIcon icon) {
    if (_leading == icon) return;
    _leading = icon;
    restyle();
}

void ZuvaButton::setTrailingIcon(ZuvaIcon icon) {
    if (_trailing == icon) return;
    _trailing = icon;
    restyle();
}

void ZuvaButton::setVariant(ZuvaButtonVariant variant) {
    if (_variant == variant) return;
    _variant = variant;
    // Also retargets the sink: a primary button held down while it turns secondary rises again,
    // because secondary is not depressable.
    updateState();
    update();
}

void ZuvaButton::setButtonSize(ZuvaButtonSize size) {
    if (_size == size) return;
    _size = size;
    restyle();
}

void ZuvaButton::setFullWidth(bool fullWidth) {
    if (_fullWidth == fullWidth) return;
    _fullWidth = fullWidth;
    // Maximum lets the layout shrink the button below its hint, where the label is elided, but not
    // stretch it. Setting the policy already notifies the layout, so a repaint is enough
    // afterwards.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    update();
}

bool ZuvaButton::isDisabledLook() const {
    return !isInteractive();
}

bool ZuvaButton::isDepressable() const {
    return !isDisabledLook() &&
           (_variant == ZuvaButtonVariant::primary || _variant == ZuvaButtonVariant::honor);
}

ZuvaButtonLook ZuvaButton::look() const {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaButtonLook normal = variantLook(tokens, _variant);
    ZuvaButtonLook sunk = normal;
    sunk.box.shadows.clear();
    sunk.offsetY = sinkDepth;
    const ZuvaButtonLook enabled = ZuvaButtonLook::lerp(normal, sunk, _sink->value());
    return ZuvaButtonLook::lerp(enabled, disabledLook(tokens), _disabled->value());
}

QString ZuvaButton::shownLabel() const {
    const ZuvaButtonMetrics metrics = ZuvaButtonMetrics::of(_size);
    // Negative when the box is narrower than its padding and icons, hence the floor of 0 before
    // eliding.
    const qreal available = boxRect().width() - 2 * metrics.padding - iconsWidth();
    const ZuvaTextStyle style = labelStyle();
    if (measureText(_label, style).width() <= available) return _label;
    return QFontMetricsF(style.font())
        .elidedText(_label, Qt::ElideRight, qMax(0.0, available) / style.fontScale());
}

QFont ZuvaButton::labelFont() const {
    return labelStyle().font();
}

QSize ZuvaButton::sizeHint() const {
    const ZuvaButtonMetrics metrics = ZuvaButtonMetrics::of(_size);
    const qreal label = measureText(_label, labelStyle()).width();
    // The label width is rounded up, or a button at its own hint would elide its text. An md
    // button with one icon and a 50.2 px label needs 32 + 24 + 51 = 107 by 42, and the overflow
    // makes that 107 by 47.
    const QSize box(2 * metrics.padding + iconsWidth() + int(std::ceil(label)), metrics.height);
    return box.grownBy(overflow);
}

// Reserves padding, icons and a bare ellipsis, so a squeezed layout takes its space from the label
// alone.
QSize ZuvaButton::minimumSizeHint() const {
    const ZuvaButtonMetrics metrics = ZuvaButtonMetrics::of(_size);
    const qreal ellipsis = measureText(QStringLiteral("…"), labelStyle()).width();
    const QSize box(2 * metrics.padding + iconsWidth() + int(std::ceil(ellipsis)), metrics.height);
    return box.grownBy(overflow);
}

bool ZuvaButton::event(QEvent* event) {
    // Fonts come from the theme, so the size hint may change with it.
    if (event->type() == themeChangeEvent()) restyle();
    return ZuvaInkWell::event(event);
}

void ZuvaButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaButtonLook current = look();
    // What follows is placed against this shifted box, so ink, rings, icons and label sink
    // together.
    const QRectF box = QRectF(boxRect()).translated(0, current.offsetY);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order matters: the ink goes over the fill but under the border, and the focus ring comes
    // after both.
    current.box.paintBox(painter, box, radius);
    const ZuvaInkColors ink{.hover = {}, .highlight = tokens.voltageDim};
    paintInk(painter, box, radius, ink);
    current.box.paintBorder(painter, box, radius);
    paintFocusRing(painter, box, radius, current.box.fill, ink);

    // The row of icons and label, centred in the box.
    const QString shown = shownLabel();
    ZuvaTextStyle style = labelStyle();
    style.color = current.foreground;
    const qreal labelWidth = measureText(shown, style).width();
    // The icon width includes the gaps, so the whole row is centred. In a 107 px box with a
    // leading icon and a 50.2 px label the row is 74.2 wide and starts at 53.5 - 37.1 = 16.4.
    qreal x = box.center().x() - (iconsWidth() + labelWidth) / 2;
    const QColor foreground = current.foreground.color();
    if (!_leading.isNull()) {
        paintZuvaIcon(painter, QRectF(x, box.top(), iconSize, box.height()), _leading, iconSize,
                      foreground);
        x += iconSize + iconGap;
    }
    drawText(painter, QRectF(x, box.top(), labelWidth, box.height()), shown, style,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    x += labelWidth;
    if (!_trailing.isNull())
        paintZuvaIcon(painter, QRectF(x + iconGap, box.top(), iconSize, box.height()), _trailing,
                      iconSize, foreground);
}

void ZuvaButton::downChanged(bool) {
    updateState();
}

void ZuvaButton::interactivityChanged() {
    updateState();
}

// The letter spacing changes the text width, so measuring and drawing must both start from this
// style.
ZuvaTextStyle ZuvaButton::labelStyle() const {
    ZuvaTextStyle style = zuvaText(this).label.withSize(ZuvaButtonMetrics::of(_size).fontSize);
    style.letterSpacing = letterSpacing;
    return style;
}

// An icon brings its gap with it: 24 for one, 48 for two, 0 for none.
int ZuvaButton::iconsWidth() const {
    int width = 0;
    if (!_leading.isNull()) width += int(iconSize + iconGap);
    if (!_trailing.isNull()) width += int(iconGap + iconSize);
    return width;
}

// For changes that can alter the size hint; the layout is told before the repaint is queued.
void ZuvaButton::restyle() {
    updateGeometry();
    update();
}

// Both targets are derived afresh from the current state, so the hooks may arrive in any order. A
// pressed button that becomes disabled also loses its sink, since it is no longer depressable.
void ZuvaButton::updateState() {
    _disabled->animateTo(isDisabledLook() ? 1 : 0);
    _sink->animateTo(isDepressable() && isDown() ? 1 : 0);
}

// The iconSize parameter hides the file's 16 px constant here; painting uses the stored member.
ZuvaIconButton::ZuvaIconButton(ZuvaIcon icon, std::function<void()> onTap, int boxSize,
                               qreal iconSize, ZuvaIconTone tone, const QString& tooltip,
                               QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon), _boxSize(boxSize), _iconSize(iconSize), _tone(tone) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    if (!tooltip.isEmpty()) setToolTip(tooltip);
}

void ZuvaIconButton::setIcon(ZuvaIcon icon) {
    if (_icon == icon) return;
    _icon = icon;
    update();
}

void ZuvaIconButton::setTone(ZuvaIconTone tone) {
    if (_tone == tone) return;
    _tone = tone;
    update();
}

QSize ZuvaIconButton::sizeHint() const {
    return {_boxSize, _boxSize};
}

void ZuvaIconButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    const ZuvaInkColors ink{.hover = tokens.paper2, .highlight = {}};
    paintInk(painter, box, iconButtonRadius, ink);
    // This button paints no fill of its own, so the ring is given a fully transparent one.
    paintFocusRing(painter, box, iconButtonRadius, 0x00000000, ink);
    const Argb colour = _tone == ZuvaIconTone::voltage ? tokens.voltageDeep : tokens.inkMute;
    paintZuvaIcon(painter, box, _icon, _iconSize, colour.color());
}

}  // namespace vornex

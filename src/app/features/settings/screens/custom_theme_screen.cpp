/*
 * Edits a custom theme and shows it live before it is applied. The screen keeps one spec, and
 * setSpec is the single way to change it: the toggle, swatches, sliders and switch send their
 * input there, and it passes the new values back to the controls and the preview. The custom
 * controls therefore report input without changing their own value, and their setters do not
 * report back, which keeps this from looping. The preview sits in a theme scope of its own, while
 * the rest of the page stays in the app's theme. The spec reaches the theme provider when apply
 * runs.
 */
#include "features/settings/screens/custom_theme_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/providers/theme_provider.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "features/settings/settings_style.h"
#include "platform/fonts/font_service.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace style = settings_style;

namespace {

// Starts from the theme's body style and drops its line height and letter spacing, which belong to
// the body size. A named family also drops the body's fallback families. A caller that wants
// letter spacing has to set it on the result.
ZuvaTextStyle textStyle(const QWidget* widget, double size, int weight, Argb colour,
                        const QString& family = {}) {
    ZuvaTextStyle text = zuvaText(widget).body;
    if (!family.isEmpty()) {
        text.family = platform::FontService::instance().lookup(family);
        text.fallbackFamilies.clear();
    }
    text.size = size;
    text.weight = weight;
    text.lineHeight.reset();
    text.letterSpacing.reset();
    text.color = colour;
    return text;
}

// The box is moved in by half the border because the pen is centred on the outline: a border of 1
// is drawn along 0.5 and covers 0 to 1. The painter keeps this pen and brush, so later shapes must
// set their own.
void paintBox(QPainter& painter, const QRectF& box, qreal radius, Argb fill, Argb border,
              qreal borderWidth) {
    const qreal inset = borderWidth / 2.0;
    painter.setPen(QPen(QColor(border), borderWidth));
    painter.setBrush(QColor(fill));
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// The label has no parent yet; the layout it is added to gives it one. The spacing is set after
// textStyle, which clears it.
ZuvaText* editorLabel(const QString& text) {
    return new ZuvaText(text, [](const QWidget* w) {
        ZuvaTextStyle s =
            textStyle(w, style::editorLabelSize, 600, zuva(w).inkSoft, QStringLiteral("GeistMono"));
        s.letterSpacing = style::editorLabelSpacing;
        return s;
    });
}

// The HSL components the sliders show: of the stored (rounded) accent, a
// grey's undefined hue as 0.
struct Hsl {
    double hue, saturation, lightness;  // 0..1 each
};

// Qt reports a hue of -1 for greys, and max turns that into 0: 0xff808080 gives hue 0, saturation
// 0 and lightness of about 0.5. The alpha is not carried over.
Hsl hslOf(quint32 argb) {
    const QColor colour = QColor::fromRgba(argb);
    return {std::max<double>(0, colour.hslHueF()), colour.hslSaturationF(), colour.lightnessF()};
}

// Only the hue is clamped here; saturation and lightness must already be between 0 and 1. The
// result is opaque.
QColor fromHsl(const Hsl& hsl) {
    return QColor::fromHslF(float(std::clamp(hsl.hue, 0.0, 1.0)), float(hsl.saturation),
                            float(hsl.lightness), 1.0f);
}

}  // namespace

// Mode toggle.

ThemeSegToggle::ThemeSegToggle(std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Does not call _onChanged, so the screen can set the mode in answer to a tap without starting
// another change.
void ThemeSegToggle::setDark(bool dark) {
    if (dark == _dark) return;
    _dark = dark;
    update();
}

// Painting and hit testing both use this, so a tap lands on the segment that is drawn there. The
// dark half takes the odd pixel: an inner width of 101 gives 50 for light and 51 for dark.
QRect ThemeSegToggle::segmentRect(bool dark) const {
    const QRect inner = rect().adjusted(style::togglePadding, style::togglePadding,
                                        -style::togglePadding, -style::togglePadding);
    const int half = inner.width() / 2;
    return dark ? QRect(inner.left() + half, inner.top(), inner.width() - half, inner.height())
                : QRect(inner.left(), inner.top(), half, inner.height());
}

// The height is the taller of one text line and the icon, plus the padding of the segment and of
// the toggle. The width is just a preference, as the size policy lets it expand.
QSize ThemeSegToggle::sizeHint() const {
    const qreal text = measureText(QStringLiteral("Dark"), textStyle(this, style::segmentLabelSize,
                                                                     600, zuva(this).inkMute))
                           .height();
    const int content = int(std::ceil(std::max<qreal>(text, style::segmentIcon)));
    return {240, content + 2 * style::segmentPadY + 2 * style::togglePadding};
}

void ThemeSegToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    paintBox(painter, rect(), style::toggleRadius, t.paper2, t.line, style::plainBorder);
    for (const bool dark : {false, true}) {
        const bool on = dark == _dark;
        const QRectF segment = segmentRect(dark);
        // The fill of the current segment comes first, so that its icon and label lie on top.
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(t.voltage));
            painter.drawRoundedRect(segment, style::segmentRadius, style::segmentRadius);
        }
        const Argb colour = on ? t.voltageInk : t.inkMute;
        const QString label = dark ? QStringLiteral("Dark") : QStringLiteral("Light");
        const ZuvaTextStyle text = textStyle(this, style::segmentLabelSize, 600, colour);
        // Icon, gap and label are centred as one group. With an icon of 16, a gap of 6 and a label
        // of 38 the group is 60 wide, so in a segment centred at 100 it starts at 70.
        const qreal width =
            style::segmentIcon + style::segmentGap + measureText(label, text).width();
        const qreal left = segment.center().x() - width / 2;
        paintZuvaIcon(painter,
                      QRectF(left, segment.center().y() - style::segmentIcon / 2.0,
                             style::segmentIcon, style::segmentIcon),
                      dark ? ZuvaIcons::darkMode : ZuvaIcons::lightMode, style::segmentIcon,
                      colour);
        // The rectangle is one pixel wider than the measured label, as an allowance for rounding.
        drawText(painter,
                 QRectF(left + style::segmentIcon + style::segmentGap, segment.top(),
                        width - style::segmentIcon - style::segmentGap + 1, segment.height()),
                 label, text, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Reports the segment under the pointer on release, even if it is the current one. A release on
// the padding or outside the toggle reports nothing. The highlight does not move here but when the
// owner calls setDark.
void ThemeSegToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (const bool dark : {false, true}) {
        if (segmentRect(dark).contains(event->position().toPoint()) && _onChanged) {
            _onChanged(dark);
        }
    }
}

// Swatch.

AccentSwatch::AccentSwatch(quint32 value, QWidget* parent) : ZuvaInkWell(parent), _value(value) {
    // Reserves the shadow's blur on each side of the circle, so the shadow is not cut off at the
    // widget's edge. The row of swatches takes this room off its spacing again.
    const int reach = int(style::swatchShadowBlur);
    setLayoutOverflow(this, QMargins(reach, reach, reach, reach));
}

void AccentSwatch::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    update();
}

// The circle plus the shadow's room on both sides: a circle of 40 with a reach of 8 asks for 56.
QSize AccentSwatch::sizeHint() const {
    return QSize(style::swatchSize, style::swatchSize).grownBy(layoutOverflow(this));
}

void AccentSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box = boxRect();
    const Argb colour(_value);
    // The shadow is painted first so that the circle covers its middle.
    paintZuvaShadow(painter, box, box.width() / 2,
                    {colour.withOpacity(style::swatchShadowOpacity),
                     {},
                     style::swatchShadowBlur,
                     style::swatchShadowSpread});
    // The selected border can have another width, so the circle's inset is worked out from the
    // border in use and the outer edge stays in place.
    const qreal border = _selected ? style::swatchSelectedBorder : style::plainBorder;
    painter.setPen(QPen(QColor(_selected ? t.ink : t.line), border));
    painter.setBrush(QColor(colour));
    painter.drawEllipse(box.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    if (_selected) {
        // The check mark contrasts with the accent by HSL lightness: a pink of 0xffff80c0 has
        // about 0.75 and gets black, a navy of 0xff000080 has about 0.25 and gets white.
        const bool light = QColor(colour).lightnessF() > 0.5;
        paintZuvaIcon(painter, box, ZuvaIcons::check, style::swatchCheck,
                      QColor::fromRgba(light ? style::black : style::white));
    }
}

// Gradient slider.

GradientSlider::GradientSlider(const QString& name, double maximum, Stops stops,
                               std::function<void(double)> onChanged, QWidget* parent)
    : QWidget(parent),
      _name(name),
      _maximum(maximum),
      _stops(std::move(stops)),
      _onChanged(std::move(onChanged)) {
    // Strong focus lets the slider be reached by Tab as well as by a click, which the arrow keys
    // need.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Clamps and repaints but does not call _onChanged. setSpec sends values to all four sliders, also
// to the one being dragged, and a call back from here would start the round again.
void GradientSlider::setValue(double value) {
    value = std::clamp(value, 0.0, _maximum);
    if (value == _value) return;
    _value = value;
    update();
}

// Repaints without comparing the colours. The bar's stops are worked out while painting and can
// change although this slider's value did not, so this call also brings the bar up to date.
void GradientSlider::setAccent(const QColor& accent) {
    _accent = accent;
    update();
}

namespace {
// Shared by the painting, the bar's position and the size hint, which must agree on the height of
// the name.
qreal nameHeight(const QWidget* w, const QString& name) {
    return measureText(name, textStyle(w, style::sliderNameSize, 400, zuva(w).inkMute)).height();
}
}  // namespace

// The centre lies one thumb radius below the gap under the name, so the thumb does not reach into
// the name. With an outer space of 4, a name of 16, a gap of 6 and a radius of 10 the centre is at
// 36, and a bar of 8 starts at 32.
QRectF GradientSlider::barRect() const {
    const qreal centre =
        style::sliderOuter + nameHeight(this, _name) + style::sliderNameGap + style::thumbRadius;
    return {qreal(style::sliderInset), centre - style::sliderBar / 2.0,
            width() - 2.0 * style::sliderInset, qreal(style::sliderBar)};
}

// The range of the thumb's centre, shorter than the bar. With an inset of 2 and a thumb radius of
// 10, the bar starts at 2 and the travel at 10, which puts the thumb's left edge at 0.
QRectF GradientSlider::travelRect() const {
    // The thumb stays whole inside the widget at both ends.
    const qreal reach = style::thumbRadius - style::sliderInset;
    return barRect().adjusted(reach, 0, -reach, 0);
}

// Maps a value to its place on the travel: with a maximum of 360 and a travel from 10 to 210, 90
// is a quarter of the way and lands at 60. A maximum of 0 gives the left end instead of a division
// by zero.
QPoint GradientSlider::thumbCentre(double value) const {
    const QRectF bar = travelRect();
    const double share = _maximum > 0 ? std::clamp(value, 0.0, _maximum) / _maximum : 0;
    return QPointF(bar.left() + bar.width() * share, bar.center().y()).toPoint();
}

// Adds up the same parts as barRect, with the outer space again below the thumb. A change to one
// needs the same change in the other.
QSize GradientSlider::sizeHint() const {
    return {240, int(std::ceil(2 * style::sliderOuter + nameHeight(this, _name) +
                               style::sliderNameGap + 2 * style::thumbRadius))};
}

void GradientSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawText(painter, QRectF(0, style::sliderOuter, width(), nameHeight(this, _name)), _name,
             textStyle(this, style::sliderNameSize, 400, zuva(this).inkMute));
    const QRectF bar = barRect();
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // Asked for at every paint, so stops that depend on the current accent or theme are up to
    // date.
    const std::vector<QColor> stops = _stops(this);
    for (size_t i = 0; i < stops.size(); ++i) {
        // Spreads the stops evenly: three of them sit at 0, 0.5 and 1. A single stop is placed at
        // 0, because dividing by size - 1 would give 0 / 0.
        gradient.setColorAt(stops.size() == 1 ? 0 : double(i) / (stops.size() - 1), stops[i]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, style::sliderBarRadius, style::sliderBarRadius);
    const QPointF centre = thumbCentre(_value);
    // The press overlay is drawn before the thumb and so shows as a ring around it.
    if (_pressed) {
        QColor overlay = _accent;
        overlay.setAlphaF(style::pressOverlayOpacity);
        painter.setBrush(overlay);
        painter.drawEllipse(centre, style::pressOverlayRadius, style::pressOverlayRadius);
    }
    painter.setBrush(_accent);
    painter.drawEllipse(centre, style::thumbRadius, style::thumbRadius);
}

// Hands the clamped value to the owner and leaves _value alone. The thumb moves when the owner
// answers with setValue, so without a callback it stays where it is.
void GradientSlider::moveTo(double value) {
    value = std::clamp(value, 0.0, _maximum);
    if (_onChanged) _onChanged(value);
}

void GradientSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    _pressed = true;
    const QRectF bar = travelRect();
    // The reverse of thumbCentre: with a travel from 10 to 210 and a maximum of 360, a press at 60
    // gives 90. A press beyond either end falls outside the range and is clamped in moveTo.
    moveTo((event->position().x() - bar.left()) / bar.width() * _maximum);
    update();
}

void GradientSlider::mouseMoveEvent(QMouseEvent* event) {
    // Only a drag that began with the left button moves the value.
    if (!_pressed) return;
    const QRectF bar = travelRect();
    moveTo((event->position().x() - bar.left()) / bar.width() * _maximum);
}

// The value is not touched, since the last press or move has already sent it; the repaint removes
// the press overlay.
void GradientSlider::mouseReleaseEvent(QMouseEvent*) {
    _pressed = false;
    update();
}

void GradientSlider::keyPressEvent(QKeyEvent* event) {
    // A key press moves the value by a hundredth of the range, so by 0.01 for a maximum of 1. At
    // either end moveTo clamps the result.
    const double step = _maximum / 100;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            moveTo(_value - step);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            moveTo(_value + step);
            break;
        default:
            // The base class ignores the key, which lets it go on to the parent widget.
            QWidget::keyPressEvent(event);
    }
}

// Live preview.

LiveThemePreview::LiveThemePreview(QWidget* parent) : QFrame(parent) {
    // Room around the card for the glow. sizeHint adds these margins and paintEvent takes them off
    // again to find the card.
    const int reach = style::previewGlowReach;
    setLayoutOverflow(this, QMargins(reach, reach, reach, reach));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The serif and sans headlines differ in size, so the layout has to ask for the size hint again,
// and a repaint alone would not be enough.
void LiveThemePreview::setSerif(bool serif) {
    if (serif == _serif) return;
    _serif = serif;
    updateGeometry();
    update();
}

namespace {

// Used by both sizeHint and paintEvent, so the headline is measured in the style it is drawn in.
ZuvaTextStyle headlineStyle(const QWidget* w, bool serif) {
    return serif ? textStyle(w, style::previewSerifSize, 700, zuva(w).ink,
                             QStringLiteral("InstrumentSerif"))
                 : textStyle(w, style::previewSansSize, 700, zuva(w).ink, QStringLiteral("Geist"));
}

}  // namespace

// Adds up the heights that paintEvent uses, with the same strings and styles. The two must be
// changed together: the panel is painted into the height that is left over, so a hint that is too
// small would squeeze its contents.
QSize LiveThemePreview::sizeHint() const {
    const ZuvaTokens& t = zuva(this);
    const qreal headline =
        measureText(QStringLiteral("Preview"), headlineStyle(this, _serif)).height();
    const qreal sub =
        measureText(QStringLiteral("Your custom theme, live"),
                    textStyle(this, style::previewSubSize, 400, t.inkMute, QStringLiteral("Geist")))
            .height();
    const qreal bubble = measureText(QStringLiteral("Looks gorgeous ✨"),
                                     textStyle(this, style::bubbleTextSize, 400, t.bubbleOutFg))
                             .height() +
                         2 * style::bubblePadY;
    // Top and bottom padding, the bubble, a gap, and a last row as high as the dot.
    const qreal panel =
        2 * style::previewPanelPadding + bubble + style::previewRowGap + style::previewDot;
    const qreal height = 2 * style::previewPadding + headline + sub + style::previewGap + panel;
    return QSize(320, int(std::ceil(height))).grownBy(layoutOverflow(this));
}

// Draws from the top down, each part placed from the measured size of the one before. The colours
// come from the theme of the scope around this widget and not from the app's own theme.
void LiveThemePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(layoutOverflow(this)));
    paintZuvaShadow(painter, box, style::previewRadius,
                    {t.voltageGlow, {}, style::previewGlowBlur, style::previewGlowSpread});
    paintBox(painter, box, style::previewRadius, t.paper, t.line, style::plainBorder);
    QRectF inner = box.adjusted(style::previewPadding, style::previewPadding,
                                -style::previewPadding, -style::previewPadding);

    const ZuvaTextStyle headline = headlineStyle(this, _serif);
    const QString title = QStringLiteral("Preview");
    const qreal titleHeight = measureText(title, headline).height();
    drawText(painter, QRectF(inner.left(), inner.top(), inner.width(), titleHeight), title,
             headline);
    const ZuvaTextStyle subStyle =
        textStyle(this, style::previewSubSize, 400, t.inkMute, QStringLiteral("Geist"));
    const QString sub = QStringLiteral("Your custom theme, live");
    const qreal subHeight = measureText(sub, subStyle).height();
    drawText(painter, QRectF(inner.left(), inner.top() + titleHeight, inner.width(), subHeight),
             sub, subStyle);

    // The panel takes the rest of the card, down to its inner bottom edge.
    const qreal panelTop = inner.top() + titleHeight + subHeight + style::previewGap;
    const QRectF panel(inner.left(), panelTop, inner.width(), inner.bottom() - panelTop);
    paintBox(painter, panel, style::previewPanelRadius, t.panel, t.line, style::plainBorder);
    const QRectF panelInner =
        panel.adjusted(style::previewPanelPadding, style::previewPanelPadding,
                       -style::previewPanelPadding, -style::previewPanelPadding);
    const ZuvaTextStyle bubbleText = textStyle(this, style::bubbleTextSize, 400, t.bubbleOutFg);
    const QString message = QStringLiteral("Looks gorgeous ✨");
    const QSizeF messageSize = measureText(message, bubbleText);
    // The bubble is fixed at the panel's right edge and grows to the left with its text.
    const QRectF bubble(panelInner.right() - messageSize.width() - 2 * style::bubblePadX,
                        panelInner.top(), messageSize.width() + 2 * style::bubblePadX,
                        messageSize.height() + 2 * style::bubblePadY);
    paintBox(painter, bubble, style::bubbleRadius, t.bubbleOutBg, t.bubbleOutBorder,
             style::plainBorder);
    drawText(painter, bubble, message, bubbleText, Qt::AlignCenter);

    // The row is filled from both ends: the dot on the left, the amount on the right, and the
    // button in what is left between them.
    const qreal rowTop = bubble.bottom() + style::previewRowGap;
    const QRectF dot(panelInner.left(), rowTop, style::previewDot, style::previewDot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(t.voltage));
    painter.drawEllipse(dot);
    paintZuvaIcon(painter, dot, ZuvaIcons::bolt, style::previewBolt, t.voltageInk);
    ZuvaTextStyle amount =
        textStyle(this, style::bubbleTextSize, 600, t.numeric, QStringLiteral("GeistMono"));
    // Digits of equal width can change the length of the text, so this is set before the amount is
    // measured.
    amount.tabular = true;
    const QString amountText = QStringLiteral("₹12,480");
    const qreal amountWidth = measureText(amountText, amount).width();
    const QRectF amountRect(panelInner.right() - amountWidth, rowTop, amountWidth + 1,
                            style::previewDot);
    drawText(painter, amountRect, amountText, amount, Qt::AlignRight | Qt::AlignVCenter);
    // One gap on either side of the button. If the dot ends at 40, the amount starts at 240 and
    // the gap is 8, the button starts at 48, is 184 wide and ends at 232.
    const QRectF button(
        dot.right() + style::previewItemGap, rowTop,
        amountRect.left() - style::previewItemGap - dot.right() - style::previewItemGap,
        style::previewDot);
    // Set again because the icon and text drawn since the dot may have changed the pen and brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(t.voltage));
    painter.drawRoundedRect(button, style::continueRadius, style::continueRadius);
    drawText(painter, button, QStringLiteral("Continue"),
             textStyle(this, style::bubbleTextSize, 700, t.voltageInk), Qt::AlignCenter);
}

namespace {

// Keeps `row` centred under a scroll area's column: while the area shows its
// scroll bar, the row leaves the bar's width free on its right.
class ScrollBarRoom : public QObject {
public:
    // The row is the parent and deletes this object with itself, so nobody needs to keep a pointer
    // to it. The row must have a layout, as the filter sets its margins.
    ScrollBarRoom(QScrollArea* area, QWidget* row) : QObject(row), _row(row) {
        _bar = area->verticalScrollBar();
        _bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize) {
            // Qt updates the visibility before it sends Show or Hide, so isVisible already gives
            // the new state. A bar 12 wide leaves 12 free on the right, a hidden one leaves 0.
            const int room = _bar->isVisible() ? _bar->width() : 0;
            _row->layout()->setContentsMargins(0, 0, room, 0);
        }
        // The event is only looked at; returning false lets the scroll bar handle it as usual.
        return false;
    }

private:
    QWidget* _row;
    QScrollBar* _bar;
};

}  // namespace

// Editor.

CustomThemeScreen::CustomThemeScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Create your own"), new QWidget, parent),
      _container(container),
      _spec(container.read(themeProvider).customTheme.value_or(CustomThemeSpec::defaultSpec())) {
    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* scroll = new QScrollArea;
    auto* content = new QWidget;
    content->setMaximumWidth(style::editorMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, style::editorBottom);
    column->setSpacing(0);

    // Just the preview lives in this scope. The controls below are outside it, so they keep the
    // app's theme while the accent or mode is being edited.
    _scope = new ThemeScope(_spec.themeData());
    auto* scopeLayout = new QVBoxLayout(_scope);
    // The scope spans the page so that the preview's glow is not cut at its edges.
    scopeLayout->setContentsMargins(style::editorSide, style::editorTop, style::editorSide,
                                    style::previewGlowReach);
    _preview = new LiveThemePreview;
    scopeLayout->addWidget(_preview);
    column->addWidget(_scope);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(style::editorSide, 0, style::editorSide, 0);
    controls->setSpacing(0);
    column->addLayout(controls);
    // From here `column` means the layout with the side margins, so what follows is inset while
    // the scope above keeps the full width.
    column = controls;

    // The scope's bottom margin has already added the glow's reach, so it is taken off this space.
    column->addSpacing(style::modeTop - style::previewGlowReach);
    column->addWidget(editorLabel(QStringLiteral("MODE")));
    column->addSpacing(style::modeLabelGap);
    // copyWith takes the accent, the mode, the serif flag and the tint in that order, and {}
    // stands for one that is left out.
    _toggle = new ThemeSegToggle([this](bool dark) { setSpec(_spec.copyWith({}, dark)); });
    column->addWidget(_toggle);

    column->addSpacing(style::accentTop);
    column->addWidget(editorLabel(QStringLiteral("ACCENT")));
    column->addSpacing(style::swatchGap);
    // Each swatch brings its shadow's room on both sides, so that is taken off the gap. With a gap
    // of 12 and a blur of 8 the spacing is -4, and 8 - 4 + 8 puts the circles 12 apart again.
    auto* swatches = new WrapRow(style::swatchGap - 2 * int(style::swatchShadowBlur));
    for (const quint32 value : style::accentSwatches) {
        auto* swatch = new AccentSwatch(value);
        // The value is captured by copy, since the loop variable does not live until the tap.
        swatch->setOnTap([this, value] { setSpec(_spec.copyWith(value)); });
        swatches->add(swatch);
        _swatches.push_back(swatch);
    }
    column->addWidget(swatches);

    column->addSpacing(style::slidersTop);
    // This slider runs up to hueMax while the colour maths uses 0 to 1, so the callback divides
    // and setSpec multiplies. Its stops are fixed and do not depend on the accent.
    _hue = new GradientSlider(
        QStringLiteral("Hue"), style::hueMax,
        [](const QWidget*) {
            std::vector<QColor> stops;
            for (const quint32 stop : style::hueStops) stops.push_back(QColor::fromRgba(stop));
            return stops;
        },
        [this](double value) { setAccentComponent(0, value / style::hueMax); });
    // The bar runs from grey to full colour at the accent's present hue and lightness. The lambda
    // reads _spec when the bar is painted, so it follows the other sliders.
    _saturation = new GradientSlider(
        QStringLiteral("Saturation"), 1,
        [this](const QWidget*) {
            const Hsl hsl = hslOf(_spec.accentValue);
            return std::vector<QColor>{fromHsl({hsl.hue, 0, hsl.lightness}),
                                       fromHsl({hsl.hue, 1, hsl.lightness})};
        },
        [this](double value) { setAccentComponent(1, value); });
    // In HSL a lightness of 0 is black and 1 is white whatever the hue, with the strongest colour
    // at 0.5, hence three stops.
    _lightness = new GradientSlider(
        QStringLiteral("Lightness"), 1,
        [this](const QWidget*) {
            const Hsl hsl = hslOf(_spec.accentValue);
            return std::vector<QColor>{QColor::fromRgba(style::black),
                                       fromHsl({hsl.hue, hsl.saturation, 0.5}),
                                       QColor::fromRgba(style::white)};
        },
        [this](double value) { setAccentComponent(2, value); });
    column->addWidget(_hue);
    column->addWidget(_saturation);
    column->addWidget(_lightness);

    column->addSpacing(style::slidersTop);
    column->addWidget(editorLabel(QStringLiteral("SURFACE TINT")));
    // The bar starts at the panel of the theme the app shows now.
    _tint = new GradientSlider(
        QStringLiteral("Tint"), 1,
        [this](const QWidget* w) {
            return std::vector<QColor>{QColor(zuva(w).panel), QColor::fromRgba(_spec.accentValue)};
        },
        [this](double value) { setSpec(_spec.copyWith({}, {}, {}, value)); });
    column->addWidget(_tint);

    column->addSpacing(style::serifTop);
    auto* serifRow = new QHBoxLayout;
    serifRow->setContentsMargins(0, 0, 0, 0);
    auto* serifTexts = new QVBoxLayout;
    serifTexts->setSpacing(0);
    serifTexts->addWidget(new ZuvaText(QStringLiteral("Serif headlines"), [](const QWidget* w) {
        return textStyle(w, zuvaText(w).body.size, 600, zuva(w).ink);
    }));
    serifTexts->addWidget(new ZuvaText(
        QStringLiteral("Editorial Instrument-Serif titles, Geist body"), [](const QWidget* w) {
            return textStyle(w, style::serifSubtitleSize, 400, zuva(w).inkMute);
        }));
    serifRow->addLayout(serifTexts, 1);
    _serif = new ZuvaSwitch(_spec.serifHeadings,
                            [this](bool on) { setSpec(_spec.copyWith({}, {}, on)); },
                            {.thumbOn = &ZuvaTokens::voltage});
    serifRow->addWidget(_serif, 0, Qt::AlignVCenter);
    column->addLayout(serifRow);
    column->addStretch(1);
    // The width limit is on `content`, so it is wrapped in a centred column, which can fill a
    // wider page.
    setUpZuvaScrollArea(scroll, centredColumn(content));
    page->addWidget(scroll, 1);

    // The button lines up with the column above it.
    auto* applyBar = new QWidget;
    // The same width limit and side margins as the column above, or the button's edges would not
    // meet those of the controls.
    applyBar->setMaximumWidth(style::editorMaxWidth);
    auto* bottom = new QVBoxLayout(applyBar);
    bottom->setContentsMargins(style::editorSide, 0, style::editorSide, style::applyBottom);
    _apply = new ZuvaButton(
        QStringLiteral("Apply theme"), [this] { apply(); }, ZuvaButtonVariant::primary,
        ZuvaButtonSize::xl);
    _apply->setFullWidth(true);
    _apply->setFixedHeight(style::applyHeight);
    bottom->addWidget(_apply);
    QWidget* applyRow = centredColumn(applyBar);
    page->addWidget(applyRow);
    // Not stored here because applyRow owns it. Without it the button would sit off centre from
    // the column while the scroll bar takes up width.
    new ScrollBarRoom(scroll, applyRow);

    // The spec is passed to itself to fill the controls. Nothing differs, so the scope, which
    // already has this theme, is not given it a second time.
    setSpec(_spec);
}

// Compares before it overwrites _spec, as afterwards there would be no difference to find. The
// theme data is built again only when one of the four values changed, while the controls are
// updated on each call.
void CustomThemeScreen::setSpec(const CustomThemeSpec& spec) {
    const bool themeChanged = spec.isDark != _spec.isDark ||
                              spec.accentValue != _spec.accentValue || spec.tint != _spec.tint ||
                              spec.serifHeadings != _spec.serifHeadings;
    _spec = spec;
    if (themeChanged) _scope->setTheme(_spec.themeData());
    _preview->setSerif(_spec.serifHeadings);
    _toggle->setDark(_spec.isDark);
    // An accent made with the sliders that equals no swatch leaves all of them unselected.
    for (AccentSwatch* swatch : _swatches)
        swatch->setSelected(swatch->value() == _spec.accentValue);
    // The sliders show what the accent colour itself holds, not the last position they were
    // dragged to. A grey holds no hue, so at saturation 0 the hue slider stands at 0.
    const Hsl hsl = hslOf(_spec.accentValue);
    const QColor accent = QColor::fromRgba(_spec.accentValue);
    _hue->setValue(hsl.hue * style::hueMax);
    _saturation->setValue(hsl.saturation);
    _lightness->setValue(hsl.lightness);
    _tint->setValue(_spec.tint);
    for (GradientSlider* slider : {_hue, _saturation, _lightness, _tint}) {
        slider->setAccent(accent);
    }
    _serif->setValue(_spec.serifHeadings);
}

// Component 0 is the hue, 1 the saturation and any other number the lightness; the value is from 0
// to 1. Starting from pure red, hue 0, setting component 0 to 0.5 keeps the saturation and
// lightness and gives cyan.
void CustomThemeScreen::setAccentComponent(int component, double value) {
    Hsl hsl = hslOf(_spec.accentValue);
    (component == 0 ? hsl.hue : component == 1 ? hsl.saturation : hsl.lightness) = value;
    setSpec(_spec.copyWith(fromHsl(hsl).rgba()));
}

// Waits for the provider, then closes the page, or stays open for another try if that failed. The
// flag turns away a second call while the first is still waiting, even one that does not come from
// the button.
QCoro::Task<> CustomThemeScreen::apply() {
    if (_applying) co_return;
    _applying = true;
    _apply->setEnabled(false);
    // The page can be closed and deleted during the wait. Until this pointer has been checked, the
    // code after the wait may use local variables only, which is why the container is taken as a
    // local reference and the outcome kept in a local flag.
    QPointer<CustomThemeScreen> self(this);
    auto& container = _container;
    bool stored = false;
    try {
        co_await container.notifier(themeProvider).setCustomTheme(_spec);
        stored = true;
    } catch (const std::exception& error) {
        LoggerService().error(QStringLiteral("Custom theme not applied"),
                              {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
    // Must come before the first use of a member after the wait.
    if (!self) co_return;
    if (!stored) {
        // Reset on failure alone. After a success the button stays disabled, so the theme cannot
        // be applied twice while the page closes.
        _applying = false;
        _apply->setEnabled(true);
        co_return;
    }
    // The host is looked up from this widget, so this is done before the page is popped. Without a
    // host the message is skipped and the page still closes.
    if (auto* host = OverlayHost::of(this)) {
        host->showSnackBar({.message = QStringLiteral("Custom theme applied")});
    }
    popCurrentRoute(this);
}

}  // namespace vornex

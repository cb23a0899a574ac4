/*
 * Paints the kit's check boxes, radio buttons, sliders, scroll bars, progress bars and tooltips in
 * the colours of the theme that holds for the widget, and leaves the rest to Fusion. Scroll bar
 * geometry comes from one function that serves both painting and subControlRect, so the thumb is
 * grabbed where it is drawn. The free functions at the end store per-widget settings as dynamic
 * properties, which the style reads back when Qt asks for a metric or a layout rect.
 */
#include "core/theme/zuva_style.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"

namespace vornex {

namespace {

// Dynamic property names shared by the setters at the end of the file and the style methods that
// read them. Both sides must use the same constant, as a mistyped name would simply read as unset.
constexpr const char* overflowProperty = "zuvaLayoutOverflow";
constexpr const char* caretProperty = "zuvaOwnCaret";

// The kit's scroll bar: its breadth, the thumb's thickness idle and hovered
// within it, the thumb's shortest length and its opacity over `inkMute`.
constexpr int scrollBarExtent = 10;
// In the 10 px bar an idle thumb leaves 3 px free on each side and a hovered one 1 px.
constexpr qreal thumbIdle = 4;
constexpr qreal thumbHovered = 8;
constexpr int thumbMinLength = 32;
constexpr qreal thumbIdleOpacity = 0.45;
constexpr qreal thumbHoveredOpacity = 0.85;

const AppTheme& themeOf(const QWidget* widget) {
    // Qt may call a style without a widget; the app's theme answers then.
    return widget ? appTheme(widget) : ThemeHost::instance().theme();
}

// A 1-px stroke lands on whole pixels when the shape is inset by half.
QRectF strokeRect(const QRect& rect) {
    // A 16 px box at 0 becomes 0.5 to 15.5, so a 1 px pen covers pixels 0 and 15 fully instead of
    // blurring over two.
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

void drawCheckBox(const QStyleOption& option, QPainter& p, const CheckboxThemeData& theme) {
    // A partly checked box takes the checked fill; only the mark drawn below tells the two apart.
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    const QRectF box = strokeRect(option.rect);
    p.setPen(QPen(theme.side.color.color(), theme.side.width));
    p.setBrush(theme.fill.resolve(on).color());
    p.drawRoundedRect(box, theme.radius, theme.radius);
    if (!on) return;
    // The stroke grows with the box but stays at least 1.5 px: a 16 px indicator gives 15 / 8 =
    // 1.875.
    QPen mark(theme.check.color(), qMax(1.5, box.width() / 8), Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const qreal s = box.width() / 4;
    if (option.state & QStyle::State_NoChange) {
        p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        return;
    }
    // Short arm down, long arm up, about the centre. For a 16 px indicator at the origin s is
    // 3.75, so the points are (4.25, 8), (6.75, 10.625) and (11.75, 5.375).
    const QPointF tick[] = {
        {c.x() - s, c.y()}, {c.x() - s / 3, c.y() + s * 0.7}, {c.x() + s, c.y() - s * 0.7}};
    p.drawPolyline(tick, 3);
}

void drawRadio(const QStyleOption& option, QPainter& p, const RadioThemeData& theme) {
    const bool on = option.state & QStyle::State_On;
    // The 1.5 px pen reaches 0.75 px outside the ellipse, so an inset of 1 keeps the ring within
    // the indicator.
    const QRectF ring = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const Argb colour = theme.fill.resolve(on);
    p.setPen(QPen(colour.color(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (!on) return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour.color());
    // The dot is half as wide as the ring: an 18 px indicator has a 16 px ring, an inset of 4 and
    // a dot of 8.
    const qreal inset = ring.width() / 4;
    p.drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
}

void drawSlider(const QStyleOptionSlider& option, QPainter& p, const QStyle& style,
                const QWidget* widget, const SliderThemeData& theme) {
    // The rects come from the style itself, the same source Qt's slider asks when it handles the
    // mouse, so the painted handle stays under the pointer.
    const QRect groove =
        style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, widget);
    const QRect handle =
        style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget);
    const bool horizontal = option.orientation == Qt::Horizontal;
    const qreal thickness = 4;
    // Keeps the groove's length and replaces only its thickness, centred: in a groove 16 px high
    // the track starts 6 px down.
    QRectF track(groove);
    if (horizontal) {
        track.setHeight(thickness);
        track.moveTop(QRectF(groove).center().y() - thickness / 2);
    } else {
        track.setWidth(thickness);
        track.moveLeft(QRectF(groove).center().x() - thickness / 2);
    }
    // The active part runs from the minimum, which is at the far end (right
    // or bottom) when the slider is drawn upside down, to the handle.
    const QPointF centre = QRectF(handle).center();
    // Starts as the whole track and has one end pulled to the handle's centre, so both parts share
    // thickness and far end.
    QRectF active = track;
    if (option.upsideDown) {
        if (horizontal)
            active.setLeft(centre.x());
        else
            active.setTop(centre.y());
    } else {
        if (horizontal)
            active.setRight(centre.x());
        else
            active.setBottom(centre.y());
    }

    p.setPen(Qt::NoPen);
    p.setBrush(theme.inactiveTrack.color());
    p.drawRoundedRect(track, thickness / 2, thickness / 2);
    p.setBrush(theme.activeTrack.color());
    p.drawRoundedRect(active, thickness / 2, thickness / 2);

    // Half the handle's shorter side. With a 20 px handle the thumb gets a radius of 8 and the
    // halo 16, which reaches past the handle's rect. The halo is painted first so that it lies
    // under the thumb.
    const qreal radius = qMin(handle.width(), handle.height()) / 2.0;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        p.setBrush(theme.overlay.color());
        p.drawEllipse(centre, radius * 1.6, radius * 1.6);
    }
    p.setBrush(theme.thumb.color());
    p.drawEllipse(centre, radius * 0.8, radius * 0.8);
}

// A scroll bar's parts: the track is the whole bar, the thumb runs along
// it, the pages lie before and after the thumb, and there are no arrow
// buttons.
QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const QRect& box = bar.rect;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? box.width() : box.height();
    // Widened to 64 bits, since the distance between two ints can exceed an int.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // With nothing to scroll the thumb fills the bar.
    int thumb = length;
    if (range > 0) {
        // The thumb's share of the bar is the page's share of the content: length 200, range 300
        // and page 100 give 200 * 100 / 400 = 50. With a range of 9900 the share would be 2, which
        // is raised to 32.
        const qint64 share = qint64(length) * bar.pageStep / (range + bar.pageStep);
        // The lower bound is capped by the length because std::clamp needs its low bound no higher
        // than its high one, and a bar may be shorter than 32 px.
        thumb = int(std::clamp<qint64>(share, std::min(thumbMinLength, length), length));
    }
    // The thumb travels only over what it leaves free: with length 200 and thumb 50, position 150
    // of 0 to 300 starts it at 75.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      length - thumb, bar.upsideDown);
    const auto span = [&](int from, int size) {
        const QRect rect = horizontal ? QRect(box.x() + from, box.y(), size, box.height())
                                      : QRect(box.x(), box.y() + from, box.width(), size);
        // Mirrors a horizontal bar in right-to-left layouts. A vertical span is as wide as the
        // box, so mirroring leaves it where it is.
        return QStyle::visualRect(bar.direction, box, rect);
    };
    switch (part) {
        case QStyle::SC_ScrollBarGroove:
            return box;
        case QStyle::SC_ScrollBarSlider:
            return span(start, thumb);
        case QStyle::SC_ScrollBarSubPage:
            return span(0, start);
        case QStyle::SC_ScrollBarAddPage:
            return span(start + thumb, length - start - thumb);
        // An empty rect holds no point, so a press cannot land on an arrow button.
        default:
            return {};
    }
}

void drawScrollBar(const QStyleOptionSlider& bar, QPainter& p, const ZuvaTokens& tokens) {
    // Nothing to scroll, so no thumb is painted, though scrollBarPart would give one that fills
    // the bar.
    if (bar.maximum <= bar.minimum) return;
    const bool dragging =
        (bar.state & QStyle::State_Sunken) && (bar.activeSubControls & QStyle::SC_ScrollBarSlider);
    // A drag counts as hovering, so the thumb stays wide when the pointer strays off the bar with
    // the button held.
    const bool hovered = (bar.state & QStyle::State_MouseOver) || dragging;
    const qreal thickness = hovered ? thumbHovered : thumbIdle;
    // Only the breadth is narrowed for painting; the part that takes the mouse spans the full
    // breadth of the bar.
    QRectF thumb(scrollBarPart(bar, QStyle::SC_ScrollBarSlider));
    // Centred across the bar, a pixel short of each end.
    if (bar.orientation == Qt::Horizontal)
        thumb = QRectF(thumb.left() + 1, thumb.center().y() - thickness / 2, thumb.width() - 2,
                       thickness);
    else
        thumb = QRectF(thumb.center().x() - thickness / 2, thumb.top() + 1, thickness,
                       thumb.height() - 2);
    p.setPen(Qt::NoPen);
    p.setBrush(
        tokens.inkMute.withOpacity(hovered ? thumbHoveredOpacity : thumbIdleOpacity).color());
    p.drawRoundedRect(thumb, thickness / 2, thickness / 2);
}

}  // namespace

// The proxy takes ownership of the Fusion style and forwards to it whatever the overrides below do
// not handle.
ZuvaStyle::ZuvaStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ZuvaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    const AppTheme& theme = themeOf(widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Fades the whole element, so the themes need no separate disabled colours for it.
    if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
    switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            drawCheckBox(*option, *painter, theme.checkboxTheme);
            break;
        case PE_IndicatorRadioButton:
            drawRadio(*option, *painter, theme.radioTheme);
            break;
        case PE_PanelScrollAreaCorner:
            // Between two scroll bars: as transparent as their tracks.
            break;
        case PE_PanelTipLabel: {
            const TooltipThemeData& tip = theme.tooltipTheme;
            painter->setPen(QPen(tip.side.color.color(), tip.side.width));
            painter->setBrush(tip.background.color());
            painter->drawRoundedRect(strokeRect(option->rect), tip.radius, tip.radius);
            break;
        }
        default:
            // Undone before Fusion draws, so that neither the antialiasing nor the faded opacity
            // carries over into its painting.
            painter->restore();
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    painter->restore();
}

void ZuvaStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    // Null for any option of another type, so other controls go to the base, as do the progress
    // bar's remaining elements. A range of 0 to 0 is Qt's busy indicator, which has no share to
    // fill and is also left to the base.
    const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
    const bool busy = bar && bar->minimum == 0 && bar->maximum == 0;
    if (!bar || busy || (element != CE_ProgressBarGroove && element != CE_ProgressBarContents))
        return QProxyStyle::drawControl(element, option, painter, widget);

    const ProgressIndicatorThemeData& theme = themeOf(widget).progressIndicatorTheme;
    const QRectF rect(option->rect);
    const qreal radius = qMin(rect.width(), rect.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (element == CE_ProgressBarGroove) {
        painter->setBrush(theme.linearTrack.color());
        painter->drawRoundedRect(rect, radius, radius);
    } else {
        // At least 1, so a range such as 5 to 5 does not divide by zero. Progress 50 of 0 to 200
        // gives 0.25, and the bound keeps progress outside the range from filling past either end.
        const qreal span = qMax(1, bar->maximum - bar->minimum);
        const qreal done = qBound(0.0, (bar->progress - bar->minimum) / span, 1.0);
        // Vertical bars fill from the bottom up, inverted horizontal ones from the right, others
        // from the left: at 0.25 of 120 px the filled part is 30 px long.
        QRectF filled = rect;
        const bool vertical = !(bar->state & State_Horizontal);
        if (vertical)
            filled.setTop(rect.bottom() - rect.height() * done);
        else if (bar->invertedAppearance)
            filled.setLeft(rect.right() - rect.width() * done);
        else
            filled.setWidth(rect.width() * done);
        painter->setBrush(theme.color.color());
        if (done > 0) painter->drawRoundedRect(filled, radius, radius);
    }
    painter->restore();
}

void ZuvaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    // Sliders and scroll bars share this option type; without it there is no range or position to
    // draw from, so the base takes over.
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if ((control != CC_Slider && control != CC_ScrollBar) || !slider)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
    if (control == CC_ScrollBar)
        drawScrollBar(*slider, *painter, themeOf(widget).tokens);
    else
        drawSlider(*slider, *painter, *this, widget, themeOf(widget).sliderTheme);
    painter->restore();
}

int ZuvaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_Mask && option) {
        // Rounded corners on a window that has no transparency.
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            const qreal radius = themeOf(widget).tooltipTheme.radius;
            QPainterPath path;
            path.addRoundedRect(QRectF(option->rect), radius, radius);
            // A window mask is made of whole pixels, so the rounded outline is snapped to integer
            // points. Returning 1 tells the tooltip that the region was filled in.
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
    }
    // Qt divides this by 255 for the tooltip window's opacity, so the tip is fully opaque.
    if (hint == SH_ToolTipLabel_Opacity) return 255;
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;  // •
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int ZuvaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    // QTipLabel builds its margin from this, so it sets the space between the tip's border and its
    // text.
    if (metric == PM_ToolTipLabelFrameWidth) return 6;
    if (metric == PM_ScrollBarExtent) return scrollBarExtent;
    // The same minimum that scrollBarPart enforces, so Qt's own size calculations agree with the
    // thumb drawn.
    if (metric == PM_ScrollBarSliderMin) return thumbMinLength;
    // Concerns only editors marked by hideStyleCaret; the rest keep the base's caret width.
    if (metric == PM_TextCursorWidth && widget && widget->property(caretProperty).toBool())
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect ZuvaStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const {
    // Layouts place a frame by this rect instead of its full geometry. With an overflow of 4 on
    // every side a 100 by 40 frame counts as 92 by 32, and its outer 4 px spill over what
    // surrounds it.
    if (element == SE_FrameLayoutItem && option) {
        const QMargins overflow = layoutOverflow(widget);
        if (!overflow.isNull()) return option->rect.marginsRemoved(overflow);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect ZuvaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl subControl, const QWidget* widget) const {
    // QScrollBar asks here when it handles presses and drags, so the answer must match what
    // drawScrollBar paints. Slider rects stay with the base.
    if (control == CC_ScrollBar)
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return scrollBarPart(*bar, subControl);
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void ZuvaStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // The thumb widens as the pointer comes over any part of the bar.
        bar->setAttribute(Qt::WA_Hover);
        // Polishing a bar again is harmless: Qt keeps one installation per filter object and moves
        // it to the front.
        bar->installEventFilter(this);
    }
}

void ZuvaStyle::unpolish(QWidget* widget) {
    // Undoes polish, so a bar handed to another style no longer calls into this one.
    if (qobject_cast<QScrollBar*>(widget)) widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ZuvaStyle::eventFilter(QObject* watched, QEvent* event) {
    // The cast relies on this filter being installed on widgets only, as polish does. The event is
    // passed on afterwards, so the bar still handles it.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        static_cast<QWidget*>(watched)->update();
    return QProxyStyle::eventFilter(watched, event);
}

void setLayoutOverflow(QFrame* frame, const QMargins& overflow) {
    // An unchanged value costs no new layout. A frame never set reads as zero margins, so giving
    // it zero also ends here.
    if (layoutOverflow(frame) == overflow) return;
    // Stored before the calls below, because they lead back to subElementRect, which reads it.
    frame->setProperty(overflowProperty, QVariant::fromValue(overflow));
    // Makes the frame ask the style for its layout item rect again.
    frame->setFrameStyle(frame->frameStyle());
    frame->updateGeometry();
}

QMargins layoutOverflow(const QWidget* widget) {
    // An unset property converts to zero margins, which subElementRect takes as no overflow. A
    // null widget gives the same.
    return widget ? widget->property(overflowProperty).value<QMargins>() : QMargins();
}

void hideStyleCaret(QWidget* editor) {
    editor->setProperty(caretProperty, true);
}

}  // namespace vornex

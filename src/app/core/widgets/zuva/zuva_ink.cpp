/*
 * Paints hover and press feedback on a rounded box and turns mouse and keyboard events into taps
 * on a focusable frame. A left press or Space goes through setDown, Enter goes straight to tap,
 * and leaving the box or losing the focus ends in cancel. The hovered and down states need a
 * handler and an enabled widget; updateInteractivity has to run when either changes, and drops
 * both states once the widget is inert. Drawing is left to subclasses, which call paintInk and
 * paintFocusRing from their own painting.
 */
#include "core/widgets/zuva/zuva_ink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_theme.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"

namespace vornex {

namespace {

constexpr qreal focusRingWidth = 2;
constexpr qreal focusRingInset = 1.5;

// Set, a box looks focused without the keyboard focus, which one widget of a
// window holds at most: for pictures of the kit's states side by side.
constexpr const char* focusShown = "zuvaFocusShown";

bool showsFocus(const QWidget* w) {
    return w->hasFocus() || w->property(focusShown).toBool();
}

}  // namespace

namespace {

// Shared by the ink and the focus ring, so the ring's contrast is judged against the hover colour
// that is really painted.
Argb hoverColour(const ZuvaInkColors& colors, const AppTheme& theme) {
    return colors.hover.value_or(theme.tokens.ink.withOpacity(0.04));
}

}  // namespace

void paintZuvaInk(QPainter& painter, const QRectF& box, qreal radius, bool hovered, bool pressed,
                  const ZuvaInkColors& colors, const QWidget* themeSource) {
    if (!hovered && !pressed) return;
    const AppTheme& theme = appTheme(themeSource);
    const Argb colour =
        pressed ? colors.highlight.value_or(theme.highlightColor) : hoverColour(colors, theme);
    if (colour.alpha() == 0) return;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, colour.color());
    painter.restore();
}

ZuvaInkWell::ZuvaInkWell(QWidget* parent) : QFrame(parent) {
    setMouseTracking(true);
    // Without a handler yet, this turns the focus policy off. The virtual hook it calls is this
    // class's own, as no subclass is constructed at this point.
    updateInteractivity();
}

void ZuvaInkWell::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    updateInteractivity();
    update();
}

bool ZuvaInkWell::isInteractive() const {
    return _onTap && isEnabled();
}

void ZuvaInkWell::setDown(bool down) {
    // A press is refused while inert, but a release passes, so the state can still be cleared
    // after the handler is gone.
    down = down && isInteractive();
    if (_down == down) return;
    _down = down;
    downChanged(down);
    update();
}

QRect ZuvaInkWell::boxRect() const {
    return rect().marginsRemoved(layoutOverflow(this));
}

void ZuvaInkWell::paintInk(QPainter& painter, const QRectF& box, qreal radius,
                           const ZuvaInkColors& colors) const {
    if (!isInteractive()) return;
    paintZuvaInk(painter, box, radius, _hovered || showsFocus(this), _down, colors, this);
}

void ZuvaInkWell::paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, Argb fill,
                                 const ZuvaInkColors& colors) const {
    if (!isInteractive() || !showsFocus(this)) return;
    const AppTheme& theme = appTheme(this);
    const ZuvaTokens& t = theme.tokens;
    // The focused box shows the hover ink over its fill, over the page.
    const Argb under = zuva_contrast::over(
        isDown() ? colors.highlight.value_or(theme.highlightColor) : hoverColour(colors, theme),
        zuva_contrast::over(fill, t.paper));
    const Argb ring = zuva_contrast::focusOn(t, under);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ring.color(), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the path lies 1.5 + 1 = 2.5 px inside the box. The
    // radius shrinks as much to keep the corners concentric: 10 becomes 7.5, and 2 becomes 0.
    const qreal inset = focusRingInset + focusRingWidth / 2.0;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset),
                            std::max<qreal>(0, radius - inset), std::max<qreal>(0, radius - inset));
    painter.restore();
}

void ZuvaInkWell::downChanged(bool) {}

void ZuvaInkWell::interactivityChanged() {}

void ZuvaInkWell::mousePressEvent(QMouseEvent* event) {
    const bool inside = boxRect().contains(event->position().toPoint());
    if (!isInteractive() || event->button() != Qt::LeftButton || !inside) {
        // An ignored press goes on to the parent, so the overflow margin does not block what lies
        // around the box.
        event->ignore();
        return;
    }
    setDown(true);
}

void ZuvaInkWell::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = boxRect().contains(event->position().toPoint());
    setHovered(inside);
    // Leaving the box cancels the press; coming back does not resume it.
    if (_down && !inside) cancel();
}

void ZuvaInkWell::mouseReleaseEvent(QMouseEvent* event) {
    if (!_down || event->button() != Qt::LeftButton) return;
    if (boxRect().contains(event->position().toPoint()))
        tap();
    else
        cancel();
}

void ZuvaInkWell::enterEvent(QEnterEvent* event) {
    setHovered(boxRect().contains(event->position().toPoint()));
}

void ZuvaInkWell::leaveEvent(QEvent*) {
    setHovered(false);
    cancel();
}

void ZuvaInkWell::keyPressEvent(QKeyEvent* event) {
    // Other modifiers leave the key to shortcuts; the keypad flag is masked out so that the
    // keypad's Enter still taps.
    if (!isInteractive() || event->modifiers() & ~Qt::KeypadModifier)
        return QFrame::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Space:
            // Repeats of a held key are swallowed: Space taps once on its release, Enter once on
            // its first press.
            if (!event->isAutoRepeat()) setDown(true);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event->isAutoRepeat()) tap();
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

void ZuvaInkWell::keyReleaseEvent(QKeyEvent* event) {
    // Losing the focus has cleared _down, so a Space released after that does not tap.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && _down) return tap();
    QFrame::keyReleaseEvent(event);
}

void ZuvaInkWell::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void ZuvaInkWell::focusOutEvent(QFocusEvent* event) {
    cancel();
    QFrame::focusOutEvent(event);
    update();
}

void ZuvaInkWell::changeEvent(QEvent* event) {
    // Enabling can also change through an ancestor, so the event is watched and not a setter.
    if (event->type() == QEvent::EnabledChange) updateInteractivity();
    QFrame::changeEvent(event);
}

void ZuvaInkWell::setHovered(bool hovered) {
    hovered = hovered && isInteractive();
    if (_hovered == hovered) return;
    _hovered = hovered;
    update();
}

void ZuvaInkWell::cancel() {
    setDown(false);
}

void ZuvaInkWell::tap() {
    setDown(false);
    // Checked again because downChanged may have dropped the handler, and calling an empty
    // std::function throws.
    if (!isInteractive()) return;
    // The handler may replace itself or delete this widget: nothing after it.
    const auto onTap = _onTap;
    onTap();
}

void ZuvaInkWell::updateInteractivity() {
    const bool interactive = isInteractive();
    // TabFocus leaves clicks out: a click taps without taking the focus from another widget.
    setFocusPolicy(interactive ? Qt::TabFocus : Qt::NoFocus);
    if (!interactive) {
        if (hasFocus()) clearFocus();
        _hovered = false;
        setDown(false);
    }
    interactivityChanged();
}

}  // namespace vornex

/*
 * Draws a round button over a scroll area and animates the list back up when it is tapped. Scroll
 * bar signals lead to follow(), which compares the value with the threshold and starts the opacity
 * and scale tweens that paintEvent() reads. A tap runs a separate animation whose values are
 * written to the scroll bar; these writes come back through follow(), so the button hides by
 * itself on the way up. The parent's events keep it in its corner and on top.
 */
#include "core/widgets/scroll_to_top_button.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

constexpr int diameter = 40;
constexpr int edgeGap = 16;
constexpr qreal iconSize = 24;
constexpr std::chrono::milliseconds fadeDuration(160);
constexpr std::chrono::milliseconds scaleDuration(200);
constexpr int scrollDurationMs = 320;
// Elevation 4.
const BoxShadow elevation{0x33000000, {0, 2}, 8, 0};

}  // namespace

// The extents are fractional; rounding up keeps the shadow's last partial pixel inside the widget.
QMargins floatingButtonOverflow() {
    const QMarginsF extent = zuvaShadowExtent({&elevation, 1});
    return QMargins(int(std::ceil(extent.left())), int(std::ceil(extent.top())),
                    int(std::ceil(extent.right())), int(std::ceil(extent.bottom())));
}

void paintFloatingButton(QPainter& p, const QRectF& box, ZuvaIcon icon, qreal iconSize,
                         const ZuvaInkWell& button) {
    const ZuvaTokens& tokens = zuva(&button);
    const qreal radius = box.width() / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintZuvaShadow(p, box, radius, elevation);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.panel.color());
    p.drawEllipse(box);
    if (button.isInteractive())
        paintZuvaInk(p, box, radius, button.isHovered() || button.hasFocus(), button.isDown(), {},
                     &button);
    p.setPen(QPen(tokens.line.color(), 1));
    p.setBrush(Qt::NoBrush);
    // A 1 px pen straddles its path, so half a pixel of inset keeps the line inside the box: on a
    // 40 px disc it runs from 0.5 to 39.5.
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    paintZuvaIcon(p, box, icon, iconSize, tokens.ink.color());
    p.restore();
}

ScrollToTopButton::ScrollToTopButton(QAbstractScrollArea* area, QWidget* over)
    : ZuvaInkWell(over),
      _opacity(new ZuvaTween(this, fadeDuration, 0)),
      _scale(new ZuvaTween(this, scaleDuration, 0, ZuvaCurves::easeOutBack())),
      _scroll(new QVariantAnimation(this)) {
    setLayoutOverflow(this, floatingButtonOverflow());
    // The button starts hidden, so clicks pass through to what lies below until follow() shows it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _scroll->setDuration(scrollDurationMs);
    _scroll->setEasingCurve(ZuvaCurves::easeOutCubic());
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The list may be destroyed or stop being scrollable while the animation runs.
        if (attached()) _area->verticalScrollBar()->setValue(value.toInt());
    });
    setOnTap([this] { scrollToTop(); });
    over->installEventFilter(this);
    resize(sizeHint());
    place();
    raise();
    show();
    setScrollArea(area);
}

QSize ScrollToTopButton::sizeHint() const {
    return QSize(diameter, diameter).grownBy(layoutOverflow(this));
}

void ScrollToTopButton::setScrollArea(QAbstractScrollArea* area) {
    disconnect(_valueConnection);
    disconnect(_rangeConnection);
    // A running animation would otherwise go on and move the new list's bar.
    _scroll->stop();
    _area = area;
    if (area) {
        QScrollBar* bar = area->verticalScrollBar();
        _valueConnection = connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
        _rangeConnection = connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    }
    follow();
}

bool ScrollToTopButton::attached() const {
    if (!_area) return false;
    const QScrollBar* bar = _area->verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

void ScrollToTopButton::follow() {
    if (!attached()) return;
    const bool shown = _area->verticalScrollBar()->value() > threshold;
    // The bar reports every step, but only crossing the threshold may start the tweens: 400 is
    // still hidden, 401 shows.
    if (shown == _shown) return;
    _shown = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // Hiding in the middle of a press must not leave the button pressed.
    if (!shown) setDown(false);
    _opacity->animateTo(shown ? 1 : 0);
    _scale->animateTo(shown ? 1 : 0);
}

void ScrollToTopButton::scrollToTop() {
    if (!_shown || !attached()) return;
    _scroll->stop();
    _scroll->setStartValue(_area->verticalScrollBar()->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

void ScrollToTopButton::place() {
    const QWidget* over = parentWidget();
    const QMargins overflow = layoutOverflow(this);
    // Taking off the overflow puts the disc, not the widget, 16 px from the edges: in a parent 400
    // px wide the disc starts at 344, and the widget starts its left overflow before that.
    move(over->width() - edgeGap - diameter - overflow.left(),
         over->height() - edgeGap - diameter - overflow.top());
}

bool ScrollToTopButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // A child added later is stacked on top and would cover the button.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded) raise();
    return ZuvaInkWell::eventFilter(watched, event);
}

void ScrollToTopButton::paintEvent(QPaintEvent*) {
    const double opacity = _opacity->value();
    const double scale = _scale->value();
    if (opacity <= 0 || scale <= 0) return;
    QPainter p(this);
    p.setOpacity(opacity);
    const QRectF box = boxRect();
    // Scaling happens around the disc's centre; without the two moves it would grow out of the
    // widget's corner.
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    paintFloatingButton(p, box, ZuvaIcons::chevronUp, iconSize, *this);
}

}  // namespace vornex

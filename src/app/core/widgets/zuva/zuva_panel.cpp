/*
 * Paints a bordered panel around one child, and a grid background. The panel keeps a tween
 * position between its inactive and active looks, and each paint blends the two at that position.
 * Margin, padding and the theme's glow meet in relayout(), which has to run again when one of them
 * changes. The grid is drawn from a cached tile.
 */
#include "core/widgets/zuva/zuva_panel.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

constexpr std::chrono::milliseconds activeDuration(180);

}  // namespace

ZuvaDecoration ZuvaPanel::inactiveLook(const ZuvaTokens& t) {
    return {t.panel, t.line, 1, {}};
}

ZuvaDecoration ZuvaPanel::activeLook(const ZuvaTokens& t) {
    // Fill and border width match the inactive look, so the blend moves only the border colour and
    // the glow.
    return {t.panel, t.voltage, 1, {t.glowActive.begin(), t.glowActive.end()}};
}

ZuvaPanel::ZuvaPanel(QWidget* child, const QMargins& padding, const QMargins& margin,
                     QWidget* parent)
    : ZuvaInkWell(parent),
      _padding(padding),
      _margin(margin),
      _activeTween(new ZuvaTween(this, activeDuration, 0, ZuvaCurves::easeOut())) {
    // The layout has to exist before the next calls: relayout() and setChild() both reach it
    // through layout().
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    relayout();
    setChild(child);
}

void ZuvaPanel::setChild(QWidget* child) {
    // Without this check, setting the same child again would delete it and then add the dead
    // pointer.
    if (_child == child) return;
    // The panel owns its child; deleting it also takes it out of the layout. A null child leaves
    // the panel empty.
    delete _child;
    _child = child;
    if (child) layout()->addWidget(child);
}

void ZuvaPanel::setPadding(const QMargins& padding) {
    _padding = padding;
    relayout();
}

void ZuvaPanel::setMargin(const QMargins& margin) {
    _margin = margin;
    relayout();
}

void ZuvaPanel::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    _activeTween->animateTo(active ? 1 : 0);
}

ZuvaDecoration ZuvaPanel::decoration() const {
    const ZuvaTokens& tokens = zuva(this);
    return ZuvaDecoration::lerp(inactiveLook(tokens), activeLook(tokens), _activeTween->value());
}

bool ZuvaPanel::event(QEvent* event) {
    // The glow's reach comes from the theme.
    if (event->type() == themeChangeEvent()) relayout();
    return ZuvaInkWell::event(event);
}

void ZuvaPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = panelBox();
    const ZuvaDecoration look = decoration();
    look.paintBox(painter, box, radius);
    // The ink goes over the fill but under the border, so hover and press do not tint the line.
    paintInk(painter, box, radius);
    look.paintBorder(painter, box, radius);
}

QRectF ZuvaPanel::panelBox() const {
    return QRectF(boxRect()).marginsRemoved(QMarginsF(_margin));
}

void ZuvaPanel::relayout() {
    // The glow reaches past the box; the margin may already give it room.
    const QMarginsF glow = zuvaShadowExtent(zuva(this).glowActive);
    // What the glow needs beyond the margin: a reach of 20.3 with a margin of 8 gives 21 - 8 = 13,
    // with a margin of 24 it gives 0.
    const auto past = [](qreal reach, int margin) {
        return qMax(0, int(std::ceil(reach)) - margin);
    };
    const QMargins overflow(past(glow.left(), _margin.left()), past(glow.top(), _margin.top()),
                            past(glow.right(), _margin.right()),
                            past(glow.bottom(), _margin.bottom()));
    setLayoutOverflow(this, overflow);
    layout()->setContentsMargins(overflow + _margin + _padding);
    update();
}

void ZuvaGridPainter::paint(QPainter& painter, const QSize& size, Argb stroke) {
    const qreal dpr = painter.device()->devicePixelRatioF();
    if (_tile.isNull() || _stroke != stroke || _dpr != dpr) {
        // The tile is sized in device pixels: at a ratio of 2 it is 48 by 48, still 24 logical
        // pixels wide.
        _tile = QPixmap(QSize(cellSize, cellSize) * dpr);
        _tile.setDevicePixelRatio(dpr);
        _tile.fill(Qt::transparent);
        QPainter tile(&_tile);
        tile.fillRect(QRectF(0, 0, 1, cellSize), stroke.color());
        // Starts at 1 because the vertical line already covers the corner; a translucent stroke
        // would be denser where the two overlap.
        tile.fillRect(QRectF(1, 0, cellSize - 1, 1), stroke.color());
        _stroke = stroke;
        _dpr = dpr;
        ++_builds;
    }
    // One past the size, so a line at exactly the width or height is drawn.
    painter.drawTiledPixmap(QRectF(0, 0, size.width() + 1, size.height() + 1), _tile);
}

ZuvaGridBackground::ZuvaGridBackground(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    if (child) column->addWidget(child);
}

void ZuvaGridBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    _painter.paint(painter, size(), zuva(this).gridStroke);
}

}  // namespace vornex

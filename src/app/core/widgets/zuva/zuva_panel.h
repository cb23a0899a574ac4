#pragma once

#include <QPixmap>

#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaTween;

// A bordered surface around one child. Active, its border takes the accent
// and it glows; the change animates over 180 ms. With an on-tap handler it
// answers hover, press and taps; without one it is inert. The outer margin
// is room around the box, the inner padding room inside it.
class ZuvaPanel final : public ZuvaInkWell {
    Q_OBJECT

public:
    static constexpr qreal radius = 14;

    // The box's two looks under a token set, for painters of panel-like rows
    // that draw them with ZuvaDecoration::paint.
    static ZuvaDecoration inactiveLook(const ZuvaTokens& tokens);
    static ZuvaDecoration activeLook(const ZuvaTokens& tokens);

    explicit ZuvaPanel(QWidget* child = nullptr, const QMargins& padding = {},
                       const QMargins& margin = {}, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    void setChild(QWidget* child);
    void setPadding(const QMargins& padding);
    void setMargin(const QMargins& margin);
    bool isActive() const { return _active; }
    void setActive(bool active);

    // The box as painted now, animation included.
    ZuvaDecoration decoration() const;
    ZuvaTween& activeTween() const { return *_activeTween; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF panelBox() const;
    void relayout();

    QWidget* _child = nullptr;
    QMargins _padding;
    QMargins _margin;
    bool _active = false;
    ZuvaTween* _activeTween;
};

// Paints the square grid from a tile it keeps until the stroke colour
// changes: 1-px lines at every multiple of the cell up to and including the
// size's own width and height.
class ZuvaGridPainter {
public:
    static constexpr int cellSize = 24;

    void paint(QPainter& painter, const QSize& size, Argb stroke);
    int tileBuilds() const { return _builds; }

private:
    QPixmap _tile;
    Argb _stroke = 0x00000000;
    qreal _dpr = 0;
    int _builds = 0;
};

// Lays a child on the theme's background grid.
class ZuvaGridBackground final : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaGridBackground(QWidget* child = nullptr, QWidget* parent = nullptr);

    const ZuvaGridPainter& gridPainter() const { return _painter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaGridPainter _painter;
};

}  // namespace vornex

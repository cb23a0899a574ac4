#pragma once

#include <QWidget>

class QPainter;

namespace vornex {

struct ZuvaTokens;

// The one-pixel divider, filled with `line`: as wide as its parent allows, or,
// vertical, as tall.
class ZuvaHairline : public QWidget {
public:
    explicit ZuvaHairline(QWidget* parent = nullptr) : ZuvaHairline(Qt::Horizontal, parent) {}
    explicit ZuvaHairline(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

    // For list delegates: a hairline across `rect`'s width at its top.
    static void paint(QPainter& painter, const QRectF& rect, const ZuvaTokens& tokens);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation _orientation;
};

}  // namespace vornex

#pragma once

#include <QWidget>

class QPainter;

namespace vornex {

struct ZuvaTokens;

// The one-pixel divider: as wide as its parent allows, filled with `line`.
class ZuvaHairline : public QWidget {
public:
    explicit ZuvaHairline(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }

    // For list delegates: a hairline across `rect`'s width at its top.
    static void paint(QPainter& painter, const QRectF& rect, const ZuvaTokens& tokens);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vornex

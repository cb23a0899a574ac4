#pragma once

#include <QFrame>
#include <functional>
#include <optional>

#include "core/theme/argb.h"

class QPainter;

namespace vornex {

// The colours of an ink response; unset ones come from the theme: hover is
// `ink` at 4 % (a faint lightening on dark themes, darkening on light ones),
// highlight the theme's highlight colour (`voltageDim`).
struct ZuvaInkColors {
    std::optional<Argb> hover;
    std::optional<Argb> highlight;
};

// Paints the ink of a box over its fill: the highlight while pressed, else the
// hover colour while hovered or focused, clipped to the rounded box. For
// widgets and list delegates alike.
void paintZuvaInk(QPainter& painter, const QRectF& box, qreal radius, bool hovered, bool pressed,
                  const ZuvaInkColors& colors, const QWidget* themeSource);

// The desktop form of an ink response, as a base for the kit's tappable
// boxes. With a tap handler and enabled it is interactive: hovering and
// keyboard focus show the hover colour, a press shows the highlight, and a
// release inside the box taps; a press that leaves the box, or ends outside
// it, is cancelled. Space (press and release) and Enter tap from the
// keyboard. Without a handler it is inert: no feedback, no focus, no taps.
//
// The box may be smaller than the widget (setLayoutOverflow); only presses
// inside the box count.
class ZuvaInkWell : public QFrame {
    Q_OBJECT

public:
    explicit ZuvaInkWell(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool hasOnTap() const { return bool(_onTap); }
    bool isInteractive() const;

    bool isHovered() const { return _hovered; }
    bool isDown() const { return _down; }
    // Shows the pressed state without tapping, as QAbstractButton::setDown.
    void setDown(bool down);

    // The widget's rect without its layout overflow.
    QRect boxRect() const;

protected:
    // Paints the ink as this widget's state says.
    void paintInk(QPainter& painter, const QRectF& box, qreal radius,
                  const ZuvaInkColors& colors = {}) const;
    // While it has the keyboard focus: a 2-px ring just inside the box, in
    // the theme's focus colour for what lies under it (the box's fill and its
    // ink, over the page), at 3:1 or better against it.
    void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, Argb fill,
                        const ZuvaInkColors& colors = {}) const;
    virtual void downChanged(bool down);
    // The handler or the enabled state changed.
    virtual void interactivityChanged();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void cancel();
    void tap();
    void updateInteractivity();

    std::function<void()> _onTap;
    bool _hovered = false;
    bool _down = false;
};

}  // namespace vornex

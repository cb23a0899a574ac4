#pragma once

#include <QEasingCurve>
#include <QObject>
#include <chrono>

class QVariantAnimation;
class QWidget;

namespace vornex {

// The kit's easing curves.
namespace ZuvaCurves {

const QEasingCurve& easeIn();        // cubic Bézier (0.42, 0, 1, 1)
const QEasingCurve& easeOut();       // cubic Bézier (0, 0, 0.58, 1)
const QEasingCurve& easeInOut();     // cubic Bézier (0.42, 0, 0.58, 1)
const QEasingCurve& easeOutCubic();  // cubic Bézier (0.215, 0.61, 0.355, 1)
const QEasingCurve& easeOutBack();   // cubic Bézier (0.175, 0.885, 0.32, 1.275)
const QEasingCurve& elasticOut();    // period 0.4

}  // namespace ZuvaCurves

// A number that eases towards its target on Qt's animation timer, repainting
// its widget on every frame. It is the widget's child, so it stops and dies
// with it. Components blend their looks by its value at paint time and expose
// the tween, so tests and the gallery can finish or pin it.
class ZuvaTween final : public QObject {
    Q_OBJECT

public:
    ZuvaTween(QWidget* widget, std::chrono::milliseconds duration, double initial = 0,
              const QEasingCurve& curve = QEasingCurve::Linear);

    double value() const { return _value; }
    double target() const { return _target; }
    bool isRunning() const;

    // Runs from the current value to `target` over the duration; nothing
    // happens when that is the target already.
    void animateTo(double target);
    // Stops on `value`, which becomes the target.
    void jumpTo(double value);
    // Stops on the target.
    void finish() { jumpTo(_target); }

signals:
    // Each new value, for widgets that place children by it.
    void valueChanged(double value);

private:
    QWidget* _widget;
    QVariantAnimation* _animation;
    double _value;
    double _target;
};

}  // namespace vornex

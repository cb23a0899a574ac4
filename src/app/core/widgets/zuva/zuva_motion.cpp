/*
 * Builds the shared easing curves and runs a tween that moves one number towards its target for a
 * widget to paint with. animateTo starts a Qt animation from the current value; each frame and the
 * end of the run store the value, ask the widget to repaint and then emit valueChanged. jumpTo
 * does the same in one step, without a run.
 */
#include "core/widgets/zuva/zuva_motion.h"

#include <QVariantAnimation>
#include <QWidget>

namespace vornex {

namespace ZuvaCurves {

namespace {

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace

const QEasingCurve& easeIn() {
    static const QEasingCurve curve = bezier(0.42, 0, 1, 1);
    return curve;
}

const QEasingCurve& easeOut() {
    static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& easeInOut() {
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& easeOutCubic() {
    static const QEasingCurve curve = bezier(0.215, 0.61, 0.355, 1);
    return curve;
}

// The second control point lies above 1, so a value on this curve passes its target before it
// settles.
const QEasingCurve& easeOutBack() {
    static const QEasingCurve curve = bezier(0.175, 0.885, 0.32, 1.275);
    return curve;
}

const QEasingCurve& elasticOut() {
    // With amplitude 1 Qt's formula is 2^(-10t) · sin((t - p/4) · 2π / p) + 1.
    static const QEasingCurve curve = [] {
        // At t = 0 this gives sin(-0.1 · 2π / 0.4) + 1 = -1 + 1 = 0, so the curve starts at 0.
        QEasingCurve c(QEasingCurve::OutElastic);
        c.setAmplitude(1);
        c.setPeriod(0.4);
        return c;
    }();
    return curve;
}

}  // namespace ZuvaCurves

ZuvaTween::ZuvaTween(QWidget* widget, std::chrono::milliseconds duration, double initial,
                     const QEasingCurve& curve)
    : QObject(widget),
      _widget(widget),
      _animation(new QVariantAnimation(this)),
      _value(initial),
      _target(initial) {
    _animation->setDuration(int(duration.count()));
    _animation->setEasingCurve(curve);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // A stopped animation can also emit when its start or end value is set; that must not
        // overwrite _value.
        if (_animation->state() != QAbstractAnimation::Running) return;
        _value = value.toDouble();
        _widget->update();
        emit valueChanged(_value);
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        _value = _target;
        _widget->update();
        emit valueChanged(_value);
    });
}

bool ZuvaTween::isRunning() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void ZuvaTween::animateTo(double target) {
    if (target == _target) return;
    _target = target;
    _animation->stop();
    if (_animation->duration() <= 0) return jumpTo(target);
    // Starting at the present value avoids a jump: at 0.3 on the way to 1, animateTo(0) runs from
    // 0.3 to 0 over the full duration.
    _animation->setStartValue(_value);
    _animation->setEndValue(target);
    _animation->start();
}

void ZuvaTween::jumpTo(double value) {
    _animation->stop();
    _value = value;
    _target = value;
    _widget->update();
    emit valueChanged(_value);
}

}  // namespace vornex

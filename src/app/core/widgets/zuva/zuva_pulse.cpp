#include "core/widgets/zuva/zuva_pulse.h"

#include <QVariantAnimation>

namespace vornex {

ZuvaPulse::ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent)
    : QObject(parent), _animation(new QVariantAnimation(this)) {
    // One loop is there and back, so the value folds at the half.
    _animation->setStartValue(0.0);
    _animation->setEndValue(2.0);
    _animation->setDuration(int(halfPeriod.count() * 2));
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double x = v.toDouble();
        _value = x <= 1 ? x : 2 - x;
        emit changed();
    });
}

bool ZuvaPulse::isRunning() const {
    return _animation->state() == QAbstractAnimation::Running;
}

void ZuvaPulse::start() {
    if (!isRunning()) _animation->start();
}

void ZuvaPulse::stop() {
    _animation->stop();
}

void ZuvaPulse::pin(double value) {
    _animation->stop();
    _value = value;
    emit changed();
}

}  // namespace vornex

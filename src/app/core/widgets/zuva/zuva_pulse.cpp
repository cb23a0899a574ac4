#include "core/widgets/zuva/zuva_pulse.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vornex {

ZuvaPulse::ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent)
    : QObject(parent),
      _halfPeriod(std::max(halfPeriod, std::chrono::milliseconds(1))),
      _frame(new QTimer(this)),
      _pinned(0.0) {
    _frame->setSingleShot(true);
    _frame->setTimerType(Qt::PreciseTimer);
    _frame->setInterval(frameInterval());
    connect(_frame, &QTimer::timeout, this, [this] {
        if (_running) emit changed();
    });
    _clock.start();
}

double ZuvaPulse::value() const {
    if (_pinned) return *_pinned;
    if (_running && !_frame->isActive()) _frame->start();
    // One loop is there and back, so the value folds at the half.
    const double half = double(_halfPeriod.count());
    const double x = std::fmod(double(_clock.elapsed()) / half, 2.0);
    return x <= 1 ? x : 2 - x;
}

bool ZuvaPulse::framePending() const {
    return _frame->isActive();
}

std::chrono::milliseconds ZuvaPulse::frameInterval() const {
    return std::max(std::chrono::milliseconds(1), _halfPeriod / framesPerHalf);
}

void ZuvaPulse::start() {
    if (_running) return;
    _running = true;
    _pinned.reset();
    _clock.start();
    // The first frame: whoever paints it asks for the next.
    emit changed();
}

void ZuvaPulse::stop() {
    // Still where it was, as an animation stops.
    if (_running) _pinned = value();
    _running = false;
    _frame->stop();
}

void ZuvaPulse::pin(double value) {
    stop();
    _pinned = value;
    emit changed();
}

}  // namespace vornex

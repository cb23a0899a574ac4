/*
 * Runs a value back and forth and shares one single-shot timer among pulses of equal half period.
 * Reading a running pulse puts it on the clock's list; the tick takes it off and emits changed(),
 * and a repaint that reads the value again keeps the cycle going.
 */
#include "core/widgets/zuva/zuva_pulse.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vornex {

namespace {

std::chrono::milliseconds atLeastOne(std::chrono::milliseconds duration) {
    // value() divides by the half period, so zero must not get through.
    return std::max(duration, std::chrono::milliseconds(1));
}

}  // namespace

std::shared_ptr<ZuvaFrameClock> ZuvaFrameClock::forHalfPeriod(
    std::chrono::milliseconds halfPeriod) {
    // Weak pointers, so the map keeps no clock alive; an expired entry is refilled on the next
    // request.
    static std::map<qint64, std::weak_ptr<ZuvaFrameClock>> clocks;
    halfPeriod = atLeastOne(halfPeriod);
    std::weak_ptr<ZuvaFrameClock>& held = clocks[halfPeriod.count()];
    std::shared_ptr<ZuvaFrameClock> clock = held.lock();
    if (!clock) {
        clock.reset(new ZuvaFrameClock(halfPeriod));
        held = clock;
    }
    return clock;
}

ZuvaFrameClock::ZuvaFrameClock(std::chrono::milliseconds halfPeriod) : _halfPeriod(halfPeriod) {
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(interval());
    QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
}

ZuvaFrameClock::~ZuvaFrameClock() = default;

std::chrono::milliseconds ZuvaFrameClock::interval() const {
    // Whole milliseconds: 1000 / 16 gives 62, and 10 / 16 gives 0, which is raised to 1.
    return atLeastOne(_halfPeriod / ZuvaPulse::framesPerHalf);
}

void ZuvaFrameClock::ask(ZuvaPulse* pulse) {
    _asking.emplace_back(pulse);
    if (!_timer.isActive()) _timer.start();
}

void ZuvaFrameClock::drop(ZuvaPulse* pulse) {
    std::erase_if(_asking, [pulse](const QPointer<ZuvaPulse>& p) { return !p || p == pulse; });
    if (_asking.empty()) _timer.stop();
}

void ZuvaFrameClock::tick() {
    // A pulse painted while the others are told asks for the next frame anew.
    const std::vector<QPointer<ZuvaPulse>> due = std::exchange(_asking, {});
    for (const QPointer<ZuvaPulse>& pulse : due) {
        if (!pulse) continue;
        // Cleared before the signal, or a slot reading value() could not ask for the next frame.
        pulse->_asked = false;
        if (pulse->_running) emit pulse->changed();
    }
}

ZuvaPulse::ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent)
    : QObject(parent),
      _halfPeriod(atLeastOne(halfPeriod)),
      _frameClock(ZuvaFrameClock::forHalfPeriod(_halfPeriod)),
      _pinned(0.0) {
    _clock.start();
}

ZuvaPulse::~ZuvaPulse() {
    if (_asked) _frameClock->drop(this);
}

double ZuvaPulse::value() const {
    if (_pinned) return *_pinned;
    if (_running && !_asked) {
        _asked = true;
        _frameClock->ask(const_cast<ZuvaPulse*>(this));
    }
    // One loop is there and back, so the value folds at the half.
    const double half = double(_halfPeriod.count());
    // With a half of 1000 ms, 1250 ms gives 1.25, folded to 0.75; 2500 ms wraps to 0.5.
    const double x = std::fmod(double(_clock.elapsed()) / half, 2.0);
    return x <= 1 ? x : 2 - x;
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
    // Comes after value() above, which may itself have asked for a frame.
    if (std::exchange(_asked, false)) _frameClock->drop(this);
}

void ZuvaPulse::pin(double value) {
    stop();
    _pinned = value;
    emit changed();
}

}  // namespace vornex

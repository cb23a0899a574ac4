/*
 * Turns mouse positions into page offsets while dragging and into a page turn at the end. A press
 * stores the start, moves past the threshold begin the drag and keep the latest speed, and the
 * release weighs distance against speed; without a press first, moves and releases yield nothing.
 */
#include "features/market/widgets/pager_drag.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vornex {

void PagerDrag::press(double x, quint64 time, double offset) {
    _pressX = _lastX = x;
    _pressOffset = offset;
    _dragging = false;
    _lastAt = time;
    _speed = 0;
}

std::optional<double> PagerDrag::move(double x, quint64 time, double last) {
    if (!_pressX) return std::nullopt;
    const double dx = x - *_pressX;
    // The threshold only gates the start: a running drag still follows the pointer back within 6
    // pixels of the press.
    if (!_dragging && std::abs(dx) < threshold) return std::nullopt;
    _dragging = true;
    // Events with equal times keep the earlier speed, as there is no interval to divide by.
    if (const quint64 elapsed = time - _lastAt; elapsed > 0)
        _speed = (x - _lastX) * 1000.0 / double(elapsed);
    _lastX = x;
    _lastAt = time;
    return std::clamp(_pressOffset - dx, 0.0, last);
}

std::optional<int> PagerDrag::release(double x, quint64 time, double width) {
    if (!_pressX) return std::nullopt;
    const double dx = x - *_pressX;
    _pressX.reset();
    if (!std::exchange(_dragging, false)) return std::nullopt;
    // A flick counts only when the pointer still moved as it let go.
    const bool moving = time - _lastAt < 100;
    // From -10 to -40 in 20 ms is -1500 pixels a second; it counts only because dx is negative
    // too, so a flick back against the drag turns nothing.
    const bool flick = moving && std::abs(_speed) > _flick && (_speed < 0) == (dx < 0);
    if (std::abs(dx) <= width * _turnShare && !flick) return 0;
    return dx < 0 ? 1 : -1;
}

std::optional<int> PagerDrag::keyStep(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Right) return 1;
    if (event.key() == Qt::Key_Left) return -1;
    return std::nullopt;
}

}  // namespace vornex

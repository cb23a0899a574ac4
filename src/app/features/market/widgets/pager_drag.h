#pragma once

#include <QtGlobal>
#include <optional>

class QKeyEvent;

namespace vornex {

// A horizontal pager's mouse drag, for the market's photo pagers: a press
// that moves a few pixels sideways drags the pages, held at the first and the
// last; its release turns one page when it went past a share of the width or
// ended in a flick that way. Times are the events' own, in milliseconds.
class PagerDrag {
public:
    PagerDrag(double turnShare, double flickSpeed) : _turnShare(turnShare), _flick(flickSpeed) {}

    bool isPressed() const { return _pressX.has_value(); }
    void press(double x, quint64 time, double offset);
    // The pages' offset while dragging, within 0…last; none until the drag starts.
    std::optional<double> move(double x, quint64 time, double last);
    // The pages to turn (-1, 0 or 1); none when the press never dragged (a click).
    std::optional<int> release(double x, quint64 time, double width);

    // The page Left and Right turn to from `current`; none for other keys.
    static std::optional<int> keyStep(const QKeyEvent& event);

private:
    static constexpr double threshold = 6;  // pixels sideways before a press drags

    double _turnShare;
    double _flick;  // pixels a second
    std::optional<double> _pressX;
    double _pressOffset = 0;
    bool _dragging = false;
    double _lastX = 0;
    quint64 _lastAt = 0;
    double _speed = 0;  // pixels a second, positive to the right
};

}  // namespace vornex

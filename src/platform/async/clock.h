#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

#include "platform/async/subscription.h"

namespace vornex {

// The one source of "now" and of timers longer than a moment (purge, keep-alive,
// retry back-off, safety timers, countdowns, debounces), so that tests advance
// time instead of sleeping. Callbacks run on the event loop of the thread that
// scheduled them; dropping or cancelling the returned Subscription stops the timer.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    [[nodiscard]] virtual Subscription schedule(std::chrono::milliseconds delay,
                                                std::function<void()> callback) = 0;
    [[nodiscard]] virtual Subscription schedulePeriodic(std::chrono::milliseconds interval,
                                                        std::function<void()> callback) = 0;

    // The process-wide wall clock with QTimer-backed timers.
    static Clock& system();
};

}  // namespace vornex

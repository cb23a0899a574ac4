#pragma once

#include <chrono>
#include <functional>

#include "platform/async/clock.h"

namespace vornex {

// Runs only the last of a burst of actions, once the clock has seen no new one
// for the delay (search-as-you-type, batched cache writes). Destroying the
// debouncer drops the pending action.
class Debouncer {
public:
    Debouncer(Clock& clock, std::chrono::milliseconds delay) : _clock(clock), _delay(delay) {}
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    // Replaces the pending action and restarts the wait.
    void call(std::function<void()> action) {
        _timer = _clock.schedule(_delay, [this, action = std::move(action)] {
            const auto run = action;  // resetting _timer below may free this lambda
            _timer = Subscription();
            run();
        });
    }
    void cancel() { _timer.cancel(); }
    bool isPending() const { return _timer.isActive(); }

private:
    Clock& _clock;
    std::chrono::milliseconds _delay;
    Subscription _timer;
};

}  // namespace vornex

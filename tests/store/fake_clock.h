/*
 * Holds timers in a list and runs them from advance(), so time-dependent code can be tested
 * without waiting. Both schedule calls go through add(), and ending a subscription only marks its
 * timer inactive.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/async/clock.h"

namespace vornex::test {

// A clock that stands still until the test moves it; due timers fire inside
// advance().
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime now) : _now(std::move(now)) {}

    QDateTime now() const override { return _now; }

    Subscription schedule(std::chrono::milliseconds delay,
                          std::function<void()> callback) override {
        return add(delay, std::move(callback), false);
    }
    Subscription schedulePeriodic(std::chrono::milliseconds interval,
                                  std::function<void()> callback) override {
        ++periodicStarts;
        return add(interval, std::move(callback), true);
    }

    void advance(std::chrono::milliseconds by) {
        const QDateTime end = _now.addMSecs(by.count());
        // Searches again after each callback, since a callback may add or cancel timers. Equal due
        // times run in the order added.
        for (;;) {
            Timer* next = nullptr;
            for (const auto& t : _timers) {
                if (t->active && t->due <= end && (!next || t->due < next->due)) next = t.get();
            }
            if (!next) break;
            // The callback sees its own due time as now. With a 10 ms period, advancing by 25
            // fires at 10 and 20 and then ends at 25.
            _now = next->due;
            // Rearmed before the callback runs, so a cancellation made inside it holds.
            if (next->periodic) {
                next->due = next->due.addMSecs(next->interval.count());
            } else {
                next->active = false;
            }
            next->callback();
        }
        _now = end;
    }

    int periodicStarts = 0;

private:
    struct Timer {
        QDateTime due;
        std::chrono::milliseconds interval;
        std::function<void()> callback;
        bool periodic;
        bool active = true;
    };

    Subscription add(std::chrono::milliseconds delay, std::function<void()> callback,
                     bool periodic) {
        auto timer = std::make_shared<Timer>(
            Timer{_now.addMSecs(delay.count()), delay, std::move(callback), periodic});
        _timers.push_back(timer);
        std::weak_ptr<Timer> weak = timer;
        return Subscription([weak] {
            if (auto t = weak.lock()) t->active = false;
        });
    }

    QDateTime _now;
    std::vector<std::shared_ptr<Timer>> _timers;
};

}  // namespace vornex::test

/*
 * Simulates time for tests: timers wait in a map and run only inside advance(), which steps the
 * current time from one due moment to the next. The clock owns the shared state, subscriptions
 * refer to it weakly and erase their timer by id, so cancelling after the clock is gone does
 * nothing.
 */
#include "platform/async/manual_clock.h"

#include <QTimeZone>
#include <algorithm>
#include <map>

namespace vornex {

struct ManualClock::State {
    struct Timer {
        qint64 due = 0;
        qint64 interval = 0;  // 0 for a one-shot timer
        // Ranks timers due at the same moment: the lower number runs first.
        quint64 order = 0;
        std::function<void()> callback;
    };

    QDateTime origin;
    qint64 nowMs = 0;
    quint64 nextOrder = 0;
    quint64 nextId = 0;
    std::map<quint64, Timer> timers;

    static Subscription add(const std::shared_ptr<State>& state, qint64 delay, qint64 interval,
                            std::function<void()> callback) {
        const quint64 id = ++state->nextId;
        state->timers[id] = Timer{state->nowMs + std::max<qint64>(delay, 0), interval,
                                  ++state->nextOrder, std::move(callback)};
        return Subscription([weak = std::weak_ptr<State>(state), id] {
            if (auto s = weak.lock()) s->timers.erase(id);
        });
    }
};

ManualClock::ManualClock(QDateTime start) : _state(std::make_shared<State>()) {
    if (!start.isValid()) start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    setNow(start);
}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const {
    // Counted from the origin, so the result keeps the time zone that was given to setNow().
    return _state->origin.addMSecs(_state->nowMs - _state->origin.toMSecsSinceEpoch());
}

void ManualClock::setNow(const QDateTime& now) {
    _state->origin = now;
    _state->nowMs = now.toMSecsSinceEpoch();
}

Subscription ManualClock::schedule(std::chrono::milliseconds delay,
                                   std::function<void()> callback) {
    return State::add(_state, delay.count(), 0, std::move(callback));
}

Subscription ManualClock::schedulePeriodic(std::chrono::milliseconds interval,
                                           std::function<void()> callback) {
    // A zero interval would make advance() spin forever.
    const qint64 step = std::max<qint64>(interval.count(), 1);
    return State::add(_state, step, step, std::move(callback));
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const auto state = _state;  // a callback may destroy the clock's owner
    const qint64 target = state->nowMs + std::max<qint64>(by.count(), 0);
    for (;;) {
        auto next = state->timers.end();
        for (auto it = state->timers.begin(); it != state->timers.end(); ++it) {
            const auto& t = it->second;
            // With a periodic timer of 100 ms and an advance of 250 ms from its start, the
            // callback runs at 100 and 200; the next due time, 300, lies past the target, and the
            // clock ends at 250.
            if (t.due > target) continue;
            if (next == state->timers.end() || t.due < next->second.due ||
                (t.due == next->second.due && t.order < next->second.order)) {
                next = it;
            }
        }
        if (next == state->timers.end()) break;

        auto& timer = next->second;
        state->nowMs = timer.due;
        std::function<void()> callback;
        if (timer.interval > 0) {
            // The callback is copied and the timer rescheduled before the call, because the
            // callback may cancel its own subscription and so erase this entry. The search starts
            // afresh each round for the same reason.
            callback = timer.callback;
            timer.due += timer.interval;
            timer.order = ++state->nextOrder;
        } else {
            callback = std::move(timer.callback);
            state->timers.erase(next);
        }
        callback();
    }
    state->nowMs = target;
}

int ManualClock::pendingTimers() const {
    return static_cast<int>(_state->timers.size());
}

}  // namespace vornex

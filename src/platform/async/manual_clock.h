#pragma once

#include <QDateTime>
#include <memory>

#include "platform/async/clock.h"

namespace vornex {

// A clock for tests: time stands still until advance() moves it, and due
// timers fire inside advance(), in the order of their due times (timers due
// at the same moment in the order they were scheduled). Each callback sees
// now() at its own due time. A periodic timer fires once per interval passed.
class ManualClock final : public Clock {
public:
    // Starts at 2024-01-01 00:00:00 UTC unless told otherwise.
    explicit ManualClock(QDateTime start = {});
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    QDateTime now() const override;
    Subscription schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    Subscription schedulePeriodic(std::chrono::milliseconds interval,
                                  std::function<void()> callback) override;

    // Moves the time forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Sets the reading without firing anything; timers keep their due times.
    void setNow(const QDateTime& now);
    // Timers scheduled and neither fired (one-shot) nor cancelled.
    int pendingTimers() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

}  // namespace vornex

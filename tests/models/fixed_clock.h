#pragma once

#include "platform/async/clock.h"

namespace vornex::test {

// A clock that always reads the same instant; readers take "now" from it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : _now(std::move(now)) {}
    QDateTime now() const override { return _now; }
    Subscription schedule(std::chrono::milliseconds, std::function<void()>) override { return {}; }
    Subscription schedulePeriodic(std::chrono::milliseconds, std::function<void()>) override {
        return {};
    }

private:
    QDateTime _now;
};

inline const QDateTime readingTime(QDate(2026, 3, 4), QTime(17, 5, 9, 120), Qt::LocalTime);

}  // namespace vornex::test

/*
 * Implements the clock with the system's time and Qt timers. One-shot and periodic scheduling
 * share a helper that creates a QTimer in the calling thread, so that thread needs a running event
 * loop for callbacks to fire. The returned Subscription stops the timer when cancelled or
 * destroyed, so the caller must hold on to it.
 */
#include <QPointer>
#include <QTimer>

#include "platform/async/clock.h"

namespace vornex {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    Subscription schedule(std::chrono::milliseconds delay,
                          std::function<void()> callback) override {
        return start(delay, std::move(callback), true);
    }

    Subscription schedulePeriodic(std::chrono::milliseconds interval,
                                  std::function<void()> callback) override {
        return start(interval, std::move(callback), false);
    }

private:
    static Subscription start(std::chrono::milliseconds delay, std::function<void()> callback,
                              bool singleShot) {
        // The timer lives in the scheduling thread and is deleted when cancelled
        // or, for a one-shot timer, once it has fired.
        QPointer<QTimer> timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(singleShot);
        QObject::connect(timer, &QTimer::timeout, timer, [t = timer.data(), callback, singleShot] {
            // Deletion waits for the event loop, so the timer outlives this signal and the
            // callback may still cancel its subscription.
            if (singleShot) t->deleteLater();
            callback();
        });
        timer->start(delay);
        return Subscription([timer] {
            // Null once a fired one-shot timer has been deleted; cancelling then does nothing.
            if (!timer) return;
            timer->stop();
            timer->deleteLater();
        });
    }
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace vornex

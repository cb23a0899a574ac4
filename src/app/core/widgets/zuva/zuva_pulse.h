#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace vornex {

class ZuvaPulse;

// The one timer that gives every pulse of one half period its frames. The
// pulses' frames then come in the same turn of the event loop, and the
// widgets they repaint reach the window in one repaint, not one each. It
// runs only while some pulse of its period has asked for a frame.
class ZuvaFrameClock final {
public:
    // The clock of that half period, shared while any pulse holds it.
    static std::shared_ptr<ZuvaFrameClock> forHalfPeriod(std::chrono::milliseconds halfPeriod);

    ~ZuvaFrameClock();
    ZuvaFrameClock(const ZuvaFrameClock&) = delete;
    ZuvaFrameClock& operator=(const ZuvaFrameClock&) = delete;

    std::chrono::milliseconds interval() const;
    bool isTicking() const { return _timer.isActive(); }

private:
    friend class ZuvaPulse;
    explicit ZuvaFrameClock(std::chrono::milliseconds halfPeriod);
    void ask(ZuvaPulse* pulse);
    void drop(ZuvaPulse* pulse);
    void tick();

    std::chrono::milliseconds _halfPeriod;
    QTimer _timer;
    std::vector<QPointer<ZuvaPulse>> _asking;
};

// A value that runs from 0 to 1 over the half period and back again, for
// ever: the breathing of halos and dots. Frames come on demand: reading the
// value (as a paint does) while the pulse runs asks for one more frame, and
// `changed` comes when it is due. So a pulse that nobody paints (its widget
// hidden, scrolled away, the window minimised) wakes nothing and costs
// nothing until it is painted again. A frame comes every 1/framesPerHalf of
// the half period, as often as the breathing shows, on the frame clock of
// its period. Pinning stops it on a value (gallery, tests).
class ZuvaPulse final : public QObject {
    Q_OBJECT

public:
    static constexpr int framesPerHalf = 16;

    ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent = nullptr);
    ~ZuvaPulse() override;

    // The value now; while running, also asks for the next frame.
    double value() const;
    bool isRunning() const { return _running; }
    // Whether a frame has been asked for and not yet come.
    bool framePending() const { return _asked; }
    std::chrono::milliseconds frameInterval() const { return _frameClock->interval(); }
    const ZuvaFrameClock& frameClock() const { return *_frameClock; }
    void start();
    void stop();
    void pin(double value);

signals:
    void changed();

private:
    friend class ZuvaFrameClock;

    std::chrono::milliseconds _halfPeriod;
    std::shared_ptr<ZuvaFrameClock> _frameClock;
    QElapsedTimer _clock;
    mutable bool _asked = false;
    bool _running = false;
    std::optional<double> _pinned;  // the value while not running
};

}  // namespace vornex

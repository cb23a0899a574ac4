#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <optional>

class QTimer;

namespace vornex {

// A value that runs from 0 to 1 over the half period and back again, for
// ever: the breathing of halos and dots. Frames come on demand: reading the
// value (as a paint does) while the pulse runs asks for one more frame, and
// `changed` comes when it is due. So a pulse that nobody paints (its widget
// hidden, scrolled away, the window minimised) wakes nothing and costs
// nothing until it is painted again. A frame comes every 1/framesPerHalf of
// the half period, as often as the breathing shows. Pinning stops it on a
// value (gallery, tests).
class ZuvaPulse final : public QObject {
    Q_OBJECT

public:
    static constexpr int framesPerHalf = 16;

    ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent = nullptr);

    // The value now; while running, also asks for the next frame.
    double value() const;
    bool isRunning() const { return _running; }
    // Whether a frame has been asked for and not yet come.
    bool framePending() const;
    std::chrono::milliseconds frameInterval() const;
    void start();
    void stop();
    void pin(double value);

signals:
    void changed();

private:
    std::chrono::milliseconds _halfPeriod;
    QElapsedTimer _clock;
    QTimer* _frame;
    bool _running = false;
    std::optional<double> _pinned;  // the value while not running
};

}  // namespace vornex

#pragma once

#include <QObject>
#include <chrono>

class QVariantAnimation;

namespace vornex {

// A value that runs from 0 to 1 over the half period and back again, for
// ever, on Qt's animation timer: the breathing of halos and dots. Calls
// `changed` on every frame. Pinning stops it on a value (gallery, tests).
class ZuvaPulse final : public QObject {
    Q_OBJECT

public:
    ZuvaPulse(std::chrono::milliseconds halfPeriod, QObject* parent = nullptr);

    double value() const { return _value; }
    bool isRunning() const;
    void start();
    void stop();
    void pin(double value);

signals:
    void changed();

private:
    QVariantAnimation* _animation;
    double _value = 0;
};

}  // namespace vornex

#pragma once

#include <QObject>
#include <QPointF>
#include <chrono>
#include <functional>

class QTimer;

namespace vornex {

// The desktop form of a touch long press: a left press held still for
// 500 ms. Moving past the drag distance, the release or cancel() ends the
// press unheld. The owner forwards its presses, moves and releases.
class ZuvaLongPress final : public QObject {
public:
    static constexpr std::chrono::milliseconds delay{500};

    ZuvaLongPress(QObject* parent, std::function<void()> onHeld);

    void press(const QPointF& at);
    void move(const QPointF& at);
    void release();
    void cancel();
    // The press going on, or the last one, was held: its release clicks nothing.
    bool wasHeld() const { return _held; }

private:
    QTimer* _timer;
    std::function<void()> _onHeld;
    QPointF _at;
    bool _held = false;
};

}  // namespace vornex

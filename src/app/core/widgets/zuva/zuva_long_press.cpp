/*
 * A single-shot timer stands for the hold: a press starts it, and enough movement, a release or a
 * cancel stops it before it can fire.
 */
#include "core/widgets/zuva/zuva_long_press.h"

#include <QApplication>
#include <QTimer>

namespace vornex {

ZuvaLongPress::ZuvaLongPress(QObject* parent, std::function<void()> onHeld)
    : QObject(parent), _timer(new QTimer(this)), _onHeld(std::move(onHeld)) {
    _timer->setSingleShot(true);
    _timer->setInterval(delay);
    connect(_timer, &QTimer::timeout, this, [this] {
        _held = true;
        if (_onHeld) _onHeld();
    });
}

void ZuvaLongPress::press(const QPointF& at) {
    _at = at;
    _held = false;
    _timer->start();
}

void ZuvaLongPress::move(const QPointF& at) {
    if (_timer->isActive() && (at - _at).manhattanLength() >= QApplication::startDragDistance())
        _timer->stop();
}

// Leaves _held as it is, so the owner can still ask wasHeld() while handling the release.
void ZuvaLongPress::release() {
    _timer->stop();
}

void ZuvaLongPress::cancel() {
    _timer->stop();
    _held = false;
}

}  // namespace vornex

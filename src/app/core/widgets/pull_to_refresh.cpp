/*
 * Watches the events of a list's viewport without consuming them and runs the given callback after
 * a drag down, enough upward wheel turn, or F5. The drag spans three events: the press stores its
 * position if the list stands at its top, moves are measured against it, and the release fires.
 * The wheel keeps its own running sum, apart from the drag state.
 */
#include "core/widgets/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <utility>

namespace vornex {

PullToRefresh::PullToRefresh(QAbstractScrollArea* list, std::function<void()> refresh)
    : QObject(list), _list(list), _viewport(list->viewport()), _refresh(std::move(refresh)) {
    _viewport->installEventFilter(this);
    // The window's: the key reaches no list that lacks the focus.
    auto* key = new QShortcut(
        QKeySequence(Qt::Key_F5), list, [this] { this->refresh(); }, Qt::WindowShortcut);
    // A held key refreshes once.
    key->setAutoRepeat(false);
}

bool PullToRefresh::atTop() const {
    const QScrollBar* bar = _list->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void PullToRefresh::refresh() {
    if (_refresh) _refresh();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _viewport) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            _pulled = false;
            _pressAt.reset();
            if (mouse->button() == Qt::LeftButton && atTop()) _pressAt = mouse->position();
            break;
        }
        case QEvent::MouseMove:
            // A press at y 20 needs a move to y 100. Once that is reached, dragging back up does
            // not call the refresh off.
            if (_pressAt &&
                static_cast<QMouseEvent*>(event)->position().y() - _pressAt->y() >= dragDistance)
                _pulled = true;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
            _pressAt.reset();
            // The flag is cleared before the callback runs, so one pull refreshes once.
            if (std::exchange(_pulled, false)) refresh();
            break;
        case QEvent::Wheel: {
            const int up = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (up <= 0 || !atTop()) {
                _wheel = 0;
                break;
            }
            // With 120 per notch the sum must reach 240, in one event or in many small ones.
            _wheel += up;
            if (_wheel >= wheelNotches * QWheelEvent::DefaultDeltasPerStep) {
                _wheel = 0;
                refresh();
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace vornex

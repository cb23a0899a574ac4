#include "core/widgets/near_end_guard.h"

#include <QAbstractScrollArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace vornex {

NearEndGuard::NearEndGuard(QAbstractScrollArea* area, std::function<void()> check)
    : QObject(area), _area(area), _viewport(area->viewport()), _check(std::move(check)) {
    QScrollBar* bar = area->verticalScrollBar();
    _value = bar->value();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value > _value) _stalled = false;
        _value = value;
        _check();
    });
    area->viewport()->installEventFilter(this);
}

void NearEndGuard::follow(bool loadingMore, qsizetype loaded) {
    if (loadingMore && !_loadingMore) {
        _started(loaded);
    } else if (!loadingMore && _loadingMore) {
        // Failed, or brought only items shown already.
        _stalled = loaded == _loadedBefore;
    } else if (loaded != _loadedBefore) {
        // Another list now (a reload): its end is new.
        _stalled = false;
    }
    _loadingMore = loadingMore;
}

void NearEndGuard::asking(qsizetype loaded) {
    if (_loadingMore) return;
    _loadingMore = true;
    _started(loaded);
}

void NearEndGuard::_started(qsizetype loaded) {
    _loadedBefore = loaded;
    _windowHeightAtStart = _viewport->window()->height();
}

void NearEndGuard::_approached() {
    if (!_stalled) return;
    _stalled = false;
    // Once the list knows its new size.
    QMetaObject::invokeMethod(
        this, [this] { _check(); }, Qt::QueuedConnection);
}

bool NearEndGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _viewport) {
        if (event->type() == QEvent::Wheel) {
            // At the end the value cannot grow: the turn itself is the approach.
            const QScrollBar* bar = _area->verticalScrollBar();
            if (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 &&
                bar->value() == bar->maximum())
                _approached();
        } else if (event->type() == QEvent::Resize) {
            // A view grown with its window: the list's own bars coming and
            // going (a sync line animating) move it by a pixel or two.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().height() > resize->oldSize().height() &&
                _viewport->window()->height() > _windowHeightAtStart)
                _approached();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vornex

#include "platform/state/widget_watch.h"

#include <QWidget>
#include <exception>

namespace vornex {

WidgetWatch::WidgetWatch(QWidget* widget, ProviderContainer& container,
                         std::function<void()> refresh)
    : QObject(widget), _container(container), _refresh(std::move(refresh)) {}

void WidgetWatch::scheduleRefresh() {
    if (_scheduled) return;
    _scheduled = true;
    // Queued on this object: a refresh still pending when the widget goes is dropped with it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _scheduled = false;
            try {
                _refresh();
            } catch (const std::exception& e) {
                qWarning("[WidgetWatch] refresh failed: %s", e.what());
            }
        },
        Qt::QueuedConnection);
}

}  // namespace vornex

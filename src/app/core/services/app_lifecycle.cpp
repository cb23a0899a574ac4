#include "core/services/app_lifecycle.h"

#include <QGuiApplication>

namespace vornex {

AppLifecycleState lifecycleStateOf(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationActive:
            return AppLifecycleState::resumed;
        case Qt::ApplicationInactive:
            return AppLifecycleState::inactive;
        case Qt::ApplicationHidden:
            return AppLifecycleState::hidden;
        case Qt::ApplicationSuspended:
            return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle lifecycle;
    return lifecycle;
}

AppLifecycle::AppLifecycle(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        _state = lifecycleStateOf(QGuiApplication::applicationState());
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &AppLifecycle::handleApplicationState);
        connect(app, &QCoreApplication::aboutToQuit, this, &AppLifecycle::handleQuit);
    }
}

void AppLifecycle::handleApplicationState(Qt::ApplicationState state) {
    _set(lifecycleStateOf(state));
}

void AppLifecycle::handleQuit() {
    _set(AppLifecycleState::detached);
}

void AppLifecycle::_set(AppLifecycleState state) {
    if (state == _state) return;
    _state = state;
    emit stateChanged(state);
}

}  // namespace vornex

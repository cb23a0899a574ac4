#pragma once

#include <QObject>

#include "platform/state/provider.h"

namespace vornex {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// Qt's application state as a lifecycle state: active is resumed, inactive
// inactive, hidden hidden, suspended paused.
AppLifecycleState lifecycleStateOf(Qt::ApplicationState state);

// The application's lifecycle. Observers connect to stateChanged, which tells
// every change once; detached comes when the application is about to quit.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    // Follows the running application.
    static AppLifecycle& instance();

    // Starts at the application's current state and follows it.
    explicit AppLifecycle(QObject* parent = nullptr);

    AppLifecycleState state() const { return _state; }

    // The entry points of Qt's notifications; tests drive the lifecycle through them.
    void handleApplicationState(Qt::ApplicationState state);
    void handleQuit();

signals:
    void stateChanged(AppLifecycleState state);

private:
    void _set(AppLifecycleState state);

    AppLifecycleState _state = AppLifecycleState::resumed;
};

// How screens reach the lifecycle; tests override it with one of their own.
inline const Provider<AppLifecycle*> appLifecycleProvider([](Ref&) {
    return &AppLifecycle::instance();
});

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <chrono>
#include <optional>

namespace vornex {

class Clock;
class ProviderContainer;
enum class AppLifecycleState;

// Around the signed-in home screen: refreshes the backend session token when
// the home screen mounts and on every return to the foreground, at most once
// per minute. Diagnostic lines begin with "[AuthSessionSync] ".
class AuthSessionSync : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds refreshThrottle{60000};

    AuthSessionSync(ProviderContainer& container, Clock& clock, QWidget* child,
                    QWidget* parent = nullptr);
    ~AuthSessionSync() override;

    QWidget* child() const { return _child; }

private:
    void _onLifecycle(AppLifecycleState state);
    QCoro::Task<> _sync(QString reason);

    ProviderContainer& _container;
    Clock& _clock;
    QWidget* _child;
    // Set before each refresh, so that a failed attempt also counts.
    std::optional<QDateTime> _lastAttempt;
};

}  // namespace vornex

/*
 * Wraps a child widget and renews the session token in the background. Both triggers, a timer
 * after construction and the lifecycle signal, end in _sync, which stops early without a user or
 * when the last attempt is too recent. A new token goes to the auth notifier; a failure is only
 * logged.
 */
#include "features/auth/widgets/auth_session_sync.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/providers/app_services_provider.h"
#include "core/services/app_lifecycle.h"
#include "features/auth/providers/auth_provider.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

// The container and the clock are kept as references and must outlive this widget; the child is
// placed in the layout, which makes this widget its parent.
AuthSessionSync::AuthSessionSync(ProviderContainer& container, Clock& clock, QWidget* child,
                                 QWidget* parent)
    : QWidget(parent), _container(container), _clock(clock), _child(child) {
    setObjectName(QStringLiteral("AuthSessionSync"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(child);

    connect(container.read(appLifecycleProvider), &AppLifecycle::stateChanged, this,
            &AuthSessionSync::_onLifecycle);
    // After the first frame.
    QTimer::singleShot(0, this, [this] { _sync(QStringLiteral("mount")); });
}

AuthSessionSync::~AuthSessionSync() = default;

void AuthSessionSync::_onLifecycle(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed) _sync(QStringLiteral("foreground"));
}

// The reason is taken by value, because it is logged after the wait, when a caller's string could
// be gone.
QCoro::Task<> AuthSessionSync::_sync(QString reason) {
    if (!_container.read(authProvider).user) co_return;
    const QDateTime now = _clock.now();
    // After an attempt at 12:00:00, one at 12:00:59 is skipped and one at 12:01:00 goes through.
    if (_lastAttempt && _lastAttempt->msecsTo(now) < refreshThrottle.count()) co_return;
    _lastAttempt = now;

    QPointer<AuthSessionSync> self(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    std::optional<QString> token;
    try {
        token = co_await api->refreshMobileAccessToken();
    } catch (const std::exception&) {
        // Gives none on any failure; nothing may escape a detached refresh.
    }
    qDebug().noquote() << QStringLiteral("[AuthSessionSync] refresh-mobile on ") + reason +
                              QStringLiteral(": ") +
                              (token ? QStringLiteral("true") : QStringLiteral("false"));
    // A refresh that ends after the home screen was left (sign-out) changes nothing.
    if (!token || !self || !_container.read(authProvider).user) co_return;
    _container.notifier(authProvider).applyRefreshedJwt(*token);
}

}  // namespace vornex

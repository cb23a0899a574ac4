#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "features/auth/screens/auth_screen_services.h"
#include "platform/async/subscription.h"

namespace vornex {

class AuthNotifier;
class AuthSessionSync;
class LoginScreen;
class ZuvaBootLoader;
enum class AppLifecycleState;
namespace firebase {
class FirebaseAuth;
struct AuthUser;
}  // namespace firebase

// The gate at the root of the app: the boot loader while the session settles,
// the home screen when both a Firebase user and a decodable backend token
// exist, the login screen otherwise. It restores the session after its first
// frame, follows Firebase Authentication's user changes, and lowers its own
// restore flag when the restore never ends (10-second safety timer, or a return
// to the foreground more than 15 seconds after the restore began).
//
// During a sign-in started from the login screen the login screen stays in
// place under the boot loader, so that it can show the outcome of a failed
// sign-in itself. Diagnostic lines begin with "[AuthWrapper] ".
class AuthWrapper : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds safetyTimeout{10};
    static constexpr int stuckSeconds = 15;

    enum class Gate { bootLoader, login, home };

    explicit AuthWrapper(AuthScreenServices services, QWidget* parent = nullptr);
    ~AuthWrapper() override;

    // What the gate shows now; the boot loader also while it covers the login screen.
    Gate gate() const { return _gate; }
    bool isInitializing() const { return _isInitializing; }

    // The shown pieces; null while not shown.
    LoginScreen* loginScreen() const;
    AuthSessionSync* home() const;
    ZuvaBootLoader* bootLoader() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _scheduleBuild();
    void _build();
    void _showLogin(bool covered);
    void _showHome();
    void _showBootLoader();
    void _place(QWidget* child);
    void _setInitializing(bool initializing);

    QCoro::Task<> _initializeAuth();
    QCoro::Task<> _runPostLoginInit();
    void _onSafetyTimer();
    void _onAuthStateChanged(const std::optional<firebase::AuthUser>& user);
    void _onLifecycle(AppLifecycleState state);
    void _onAppResumed();

    AuthNotifier& _notifier() const;
    firebase::FirebaseAuth& _auth() const;

    AuthScreenServices _services;
    bool _isInitializing = true;
    std::optional<QDateTime> _restoreStart;
    Subscription _safetyTimer;
    Subscription _authSubscription;
    Subscription _sessionWatch;
    bool _buildScheduled = false;

    Gate _gate = Gate::bootLoader;
    QPointer<ZuvaBootLoader> _bootLoader;
    QPointer<LoginScreen> _login;
    QPointer<AuthSessionSync> _home;
};

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include "core/utils/vorn_auth_exception.h"
#include "data/models/user_model.h"
#include "data/repositories/user_repository.h"
#include "platform/state/notifier.h"

namespace vornex {

class NotificationService;
class VornApiService;

// The signed-in session as the screens see it.
struct AuthState {
    std::optional<UserModel> user;
    bool isLoading = false;
    // The session is being set up or torn down; the REST client's auth-loading
    // gate follows it.
    bool authLoading = false;
    std::optional<QString> error;
    std::optional<VornAuthErrorCode> authErrorCode;

    // A field is set to none only through its clear flag, which wins over a
    // value given with it.
    struct Changes {
        std::optional<UserModel> user;
        std::optional<bool> isLoading;
        std::optional<bool> authLoading;
        std::optional<QString> error;
        std::optional<VornAuthErrorCode> authErrorCode;
        bool clearUser = false;
        bool clearError = false;
        bool clearAuthErrorCode = false;
    };
    AuthState copyWith(Changes changes) const;

    bool operator==(const AuthState&) const = default;
};

// True when the REST client holds a non-empty session token that decodes; the
// token's expiry plays no part.
bool isApiAuthenticated(const VornApiService& api);

// Owns the signed-in session: credential sign-in, sign-up, the restore at
// start, the background profile load, refreshed tokens, profile updates and
// sign-out. Every raise and lower of authLoading goes through the REST client's
// gate. Diagnostic lines begin with "[Auth] ".
class AuthNotifier : public Notifier<AuthState> {
public:
    struct Collaborators {
        UserRepository& users;
        VornApiService& api;
        NotificationService& notifications;
    };

    static constexpr std::chrono::seconds profileLoadLimit{10};

    explicit AuthNotifier(Collaborators collaborators);

    UserRepository& userRepository() const { return _users; }
    // Set while signInWithEmail runs: the auth gate then leaves Firebase's user
    // changes alone.
    bool signInInProgress() const { return _signInInProgress; }
    bool isApiAuthenticated() const;

    // True when both identities are set afterwards; a failure is published, never thrown.
    QCoro::Task<bool> signInWithEmail(QString email, QString password);
    // Creates the account, signing nobody in. None on success, else {"message": text}.
    QCoro::Task<std::optional<QVariantMap>> signUpWithVorn(VornSignUpDetails details);
    QCoro::Task<> completeSessionAfterLogin(UserModel user);
    // Restores the session at start from the stored token pair and Firebase's user.
    QCoro::Task<> bootstrapFromStorage();
    QCoro::Task<> syncAuthenticatedUser();
    // Carries the e-mail, call sign and type of a refreshed session token into the user.
    void applyRefreshedJwt(const QString& token);
    // Publishes the failure and rethrows it.
    QCoro::Task<> updateProfile(ProfileChanges changes);
    // Never fails: whatever goes wrong, the session ends and the root route shows.
    QCoro::Task<> signOut();
    void clearError();
    void clearAuthErrorCode();

protected:
    AuthState build() override { return {.isLoading = false, .authLoading = true}; }

private:
    // Who started a background profile load: the restore or a sign-in.
    enum class ProfileLoad { restore, signIn };

    void _setAuthLoading(bool flag);
    void _hydrateProfileInBackground(ProfileLoad load);
    QCoro::Task<> _loadProfile(quint64 generation, ProfileLoad load);
    QCoro::Task<> _hydrateAuthenticatedUser(firebase::AuthUser user);
    QCoro::Task<> _handleBootstrapError(std::exception_ptr error);
    void _popToRootAfterSignOut();
    // Marks the user online without waiting; a failure is only printed.
    void _startPresence(const QString& uid);
    // A profile read back from the store lacks what the local row does not keep.
    UserModel _withSessionFields(UserModel fetched) const;

    UserRepository& _users;
    VornApiService& _api;
    NotificationService& _notifications;
    bool _signInInProgress = false;
    quint64 _signOutGeneration = 0;
};

// Over the container's user repository, REST client and notification service.
extern const NotifierProvider<AuthNotifier> authProvider;

// Whether the signed-in identity's ID token claims the role "admin"; false when
// nobody is signed in or the token cannot be read. Recomputed on every change
// of the session, so no value outlives its user.
QCoro::Task<bool> readIsAdmin(firebase::FirebaseAuth& auth);
inline const FutureProvider<bool> isAdminProvider([](Ref& ref) {
    ref.watch(authProvider);
    return readIsAdmin(ref.notifier(authProvider).userRepository().auth());
});

}  // namespace vornex

#include "features/auth/providers/auth_provider.h"

#include <QDebug>
#include <exception>

#include "core/navigation/navigator.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/repository_providers.h"
#include "core/providers/shell_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/vorn_jwt.h"
#include "platform/async/time_limit.h"
#include "platform/firebase/firebase_exception.h"

namespace vornex {

const NotifierProvider<AuthNotifier> authProvider([](Ref& ref) {
    return std::make_unique<AuthNotifier>(AuthNotifier::Collaborators{
        *ref.read(userRepositoryProvider), *ref.read(vornApiServiceProvider),
        *ref.read(notificationServiceProvider)});
});

namespace {

void print(const QString& line) {
    qDebug().noquote() << line;
}

QString failureText(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

const AuthState signedOut{.isLoading = false, .authLoading = false};

const QString permissionDenied = QStringLiteral("permission-denied");

QCoro::Task<> markOnline(UserRepository& users, QString uid) {
    try {
        co_await users.updateUserPresence(uid, true);
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] updateUserPresence failed (non-critical): ") + failureText(e));
    }
}

}  // namespace

AuthState AuthState::copyWith(Changes c) const {
    AuthState next = *this;
    if (c.user) next.user = std::move(c.user);
    if (c.isLoading) next.isLoading = *c.isLoading;
    if (c.authLoading) next.authLoading = *c.authLoading;
    if (c.error) next.error = std::move(c.error);
    if (c.authErrorCode) next.authErrorCode = c.authErrorCode;
    if (c.clearUser) next.user.reset();
    if (c.clearError) next.error.reset();
    if (c.clearAuthErrorCode) next.authErrorCode.reset();
    return next;
}

bool isApiAuthenticated(const VornApiService& api) {
    const std::optional<QString>& token = api.token();
    return token && !token->isEmpty() && decodeVornJwt(*token).has_value();
}

QCoro::Task<bool> readIsAdmin(firebase::FirebaseAuth& auth) {
    if (!auth.currentUser()) co_return false;
    try {
        const firebase::IdTokenResult token = co_await auth.getIdTokenResult(false);
        const auto role = token.claims.find(QStringLiteral("role"));
        co_return role != token.claims.end() && role->second == firestore::Value("admin");
    } catch (const std::exception&) {
    }
    co_return false;
}

AuthNotifier::AuthNotifier(Collaborators c)
    : _users(c.users), _api(c.api), _notifications(c.notifications) {}

bool AuthNotifier::isApiAuthenticated() const {
    return vornex::isApiAuthenticated(_api);
}

void AuthNotifier::_setAuthLoading(bool flag) {
    _api.setAuthLoading(flag);
    setState(state().copyWith({.authLoading = flag}));
}

void AuthNotifier::clearError() {
    setState(state().copyWith({.clearError = true}));
}

void AuthNotifier::clearAuthErrorCode() {
    setState(state().copyWith({.clearAuthErrorCode = true}));
}

QCoro::Task<bool> AuthNotifier::signInWithEmail(QString email, QString password) {
    const AliveToken alive = aliveToken();
    _signInInProgress = true;
    _setAuthLoading(true);
    setState(state().copyWith({.isLoading = true, .clearError = true, .clearAuthErrorCode = true}));

    bool signedIn = false;
    try {
        const UserModel user = co_await _users.signInWithVornCredentials(email, password);
        if (!alive) co_return false;
        co_await completeSessionAfterLogin(user);
        if (!alive) co_return false;
        signedIn = _users.currentFirebaseUser().has_value() && isApiAuthenticated();
    } catch (const VornAuthException& e) {
        if (alive) {
            setState(state().copyWith({.isLoading = false,
                                       .authLoading = false,
                                       .error = e.message(),
                                       .authErrorCode = e.code()}));
        }
        _api.setAuthLoading(false);
    } catch (const std::exception& e) {
        if (alive) {
            setState(state().copyWith(
                {.isLoading = false, .authLoading = false, .error = failureText(e)}));
        }
        _api.setAuthLoading(false);
    }
    if (alive) _signInInProgress = false;
    co_return signedIn;
}

QCoro::Task<> AuthNotifier::completeSessionAfterLogin(UserModel user) {
    setState(state().copyWith({.user = user, .isLoading = false, .clearError = true}));
    try {
        print(QStringLiteral("[Auth] completeSessionAfterLogin: token already set"));
        _startPresence(user.id);
        _hydrateProfileInBackground(ProfileLoad::signIn);
        FutureExtensions::logIgnored(_notifications.registerCurrentToken(),
                                     QStringLiteral("registerCurrentToken"), LoggerService());
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] completeSessionAfterLogin ERROR: ") + failureText(e));
        setState(state().copyWith({.isLoading = false, .error = failureText(e)}));
    }
    _setAuthLoading(false);
    co_return;
}

void AuthNotifier::_startPresence(const QString& uid) {
    FutureExtensions::logIgnored(markOnline(_users, uid), QStringLiteral("updateUserPresence"),
                                 LoggerService());
}

void AuthNotifier::_hydrateProfileInBackground(ProfileLoad load) {
    if (!_users.currentFirebaseUser()) return;
    FutureExtensions::logIgnored(_loadProfile(_signOutGeneration, load),
                                 QStringLiteral("_hydrateProfileInBackground"), LoggerService());
}

QCoro::Task<> AuthNotifier::_loadProfile(quint64 generation, ProfileLoad load) {
    const AliveToken alive = aliveToken();
    Clock& clock = ref().clock();
    std::exception_ptr refused;
    try {
        print(QStringLiteral("[Auth] background profile hydration: fetching user..."));
        std::optional<std::optional<UserModel>> loaded =
            co_await withinLimit(_users.getCurrentUser(), clock, profileLoadLimit);
        if (!loaded) print(QStringLiteral("[Auth] getCurrentUser timed out after 10s"));
        if (!alive || _signOutGeneration != generation) co_return;

        const std::optional<UserModel> fetched = loaded ? *loaded : std::nullopt;
        print(QStringLiteral("[Auth] user fetched: ") +
              (fetched ? fetched->id : QStringLiteral("(null — keeping placeholder)")));
        const std::optional<UserModel> target = fetched ? fetched : state().user;
        if (!target) co_return;
        if (fetched) setState(state().copyWith({.user = _withSessionFields(*fetched)}));
        _startPresence(target->id);
    } catch (const firebase::FirebaseException& e) {
        print(QStringLiteral("[Auth] background profile hydration failed (non-critical): ") +
              failureText(e));
        if (e.code() == permissionDenied) refused = std::current_exception();
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] background profile hydration failed (non-critical): ") +
              failureText(e));
    }
    // A restored session whose profile can be neither read nor created cannot
    // go on; after a sign-in the document was just written, so it stays a note.
    if (refused && load == ProfileLoad::restore && alive && _signOutGeneration == generation)
        co_await _handleBootstrapError(refused);
}

UserModel AuthNotifier::_withSessionFields(UserModel fetched) const {
    const std::optional<UserModel>& current = state().user;
    if (!current || current->id != fetched.id) return fetched;
    if (fetched.callSign.isEmpty()) fetched.callSign = current->callSign;
    if (!fetched.slug) fetched.slug = current->slug;
    if (fetched.type == 0) fetched.type = current->type;
    if (fetched.level.isEmpty()) fetched.level = current->level;
    return fetched;
}

QCoro::Task<> AuthNotifier::bootstrapFromStorage() {
    const AliveToken alive = aliveToken();
    _setAuthLoading(true);
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    const std::optional<firebase::AuthUser> firebaseUser = _users.currentFirebaseUser();

    std::exception_ptr failure;
    try {
        print(QStringLiteral("[Auth] bootstrapFromStorage: restoring token..."));
        const RestoredTokens restored = co_await _api.restoreToken();
        if (!alive) co_return;
        print(QStringLiteral("[Auth] token restored: ") +
              (_api.token() ? QStringLiteral("SET") : QStringLiteral("NULL")));

        if (!firebaseUser) {
            if (_api.token()) co_await _api.clearAllTokens();
            if (!alive) co_return;
            print(QStringLiteral("[Auth] no Firebase user, showing login"));
            setState(state().copyWith({.isLoading = false, .authLoading = false}));
            _setAuthLoading(false);
        } else if (isApiAuthenticated()) {
            co_await _hydrateAuthenticatedUser(*firebaseUser);
        } else if (restored.storageFailed()) {
            // Nothing says the session is gone: a store that did not answer must
            // not cost the user the local data, unsent messages included.
            print(QStringLiteral("[Auth] token store unavailable — keeping local data"));
            setState(signedOut);
            _setAuthLoading(false);
        } else {
            print(QStringLiteral("[Auth] Firebase user but no valid JWT — signing out"));
            co_await _users.signOut();
            if (!alive) co_return;
            setState(signedOut);
            _setAuthLoading(false);
        }
    } catch (const std::exception& e) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
        print(QStringLiteral("[Auth] bootstrapFromStorage ERROR: ") + failureMessage(failure));
        co_await _handleBootstrapError(failure);
        if (!alive) co_return;
    }
    _setAuthLoading(false);
}

QCoro::Task<> AuthNotifier::_hydrateAuthenticatedUser(firebase::AuthUser firebaseUser) {
    std::optional<UserModel> user = state().user;
    if (!user) {
        const QDateTime now = ref().clock().now();
        UserModel placeholder;
        placeholder.id = firebaseUser.uid;
        placeholder.email = firebaseUser.email.value_or(QString());
        placeholder.displayName = firebaseUser.displayName.value_or(QStringLiteral("User"));
        placeholder.photoUrl = firebaseUser.photoURL;
        placeholder.isOnline = true;
        placeholder.createdAt = now;
        placeholder.updatedAt = now;
        user = placeholder;
    }
    setState(state().copyWith({.user = user, .isLoading = false}));
    _hydrateProfileInBackground(ProfileLoad::restore);
    co_return;
}

QCoro::Task<> AuthNotifier::syncAuthenticatedUser() {
    const std::optional<firebase::AuthUser> firebaseUser = _users.currentFirebaseUser();
    if (!firebaseUser || !isApiAuthenticated()) co_return;
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    try {
        co_await _hydrateAuthenticatedUser(*firebaseUser);
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] syncAuthenticatedUser ERROR: ") + failureText(e));
        if (alive) setState(state().copyWith({.isLoading = false, .error = failureText(e)}));
    }
}

QCoro::Task<> AuthNotifier::_handleBootstrapError(std::exception_ptr error) {
    bool denied = false;
    try {
        std::rethrow_exception(error);
    } catch (const firebase::FirebaseException& e) {
        denied = e.code() == permissionDenied;
    } catch (...) {
    }
    if (!denied) {
        setState(state().copyWith({.isLoading = false, .error = failureMessage(error)}));
        co_return;
    }

    // The document may not be readable yet: create it from the identity, once.
    const AliveToken alive = aliveToken();
    if (const std::optional<firebase::AuthUser> user = _users.currentFirebaseUser()) {
        std::optional<QString> otherFailure;
        try {
            const UserModel created = co_await _users.ensureUserDocument(*user);
            if (!alive) co_return;
            setState(state().copyWith({.user = created, .isLoading = false}));
            _startPresence(created.id);
            co_return;
        } catch (const firebase::FirebaseException& e) {
            if (e.code() != permissionDenied)
                otherFailure = e.message().isEmpty() ? e.code() : e.message();
        } catch (const std::exception& e) {
            otherFailure = failureText(e);
        }
        if (!alive) co_return;
        if (otherFailure) {
            setState(state().copyWith({.isLoading = false, .error = otherFailure}));
            co_return;
        }
    }
    try {
        co_await _users.auth().signOut();
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] Firebase signOut after a refused profile: ") + failureText(e));
    }
    if (!alive) co_return;
    AuthState refused = signedOut;
    refused.error = QStringLiteral("Could not access your profile. Please sign in again.");
    setState(refused);
}

void AuthNotifier::applyRefreshedJwt(const QString& token) {
    const std::optional<VornJwtPayload> payload = decodeVornJwt(token);
    const std::optional<UserModel>& user = state().user;
    if (!payload || !user) return;
    setState(state().copyWith(
        {.user = user->copyWith(
             {.email = payload->email, .callSign = payload->callSign, .type = payload->type})}));
}

QCoro::Task<> AuthNotifier::updateProfile(ProfileChanges changes) {
    if (!state().user) co_return;
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    try {
        const UserModel updated = co_await _users.updateProfile(changes);
        if (!alive) co_return;
        setState(state().copyWith({.user = _withSessionFields(updated), .isLoading = false}));
    } catch (const std::exception& e) {
        if (alive) setState(state().copyWith({.isLoading = false, .error = failureText(e)}));
        throw;
    }
}

QCoro::Task<std::optional<QVariantMap>> AuthNotifier::signUpWithVorn(VornSignUpDetails details) {
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true, .clearError = true}));
    QString message;
    try {
        co_await _users.signUpWithVorn(details);
        if (alive) setState(state().copyWith({.isLoading = false}));
        co_return std::nullopt;
    } catch (const std::exception& e) {
        message = failureText(e);
    }
    if (alive) setState(state().copyWith({.isLoading = false}));
    const qsizetype prefix = message.indexOf(QStringLiteral("Exception: "));
    if (prefix >= 0) message.remove(prefix, QStringLiteral("Exception: ").size());
    co_return QVariantMap{{QStringLiteral("message"), message}};
}

QCoro::Task<> AuthNotifier::signOut() {
    const AliveToken alive = aliveToken();
    ++_signOutGeneration;
    _setAuthLoading(true);
    setState(state().copyWith({.isLoading = true, .clearUser = true, .clearError = true}));

    // Each step on its own: a failed reset or token unregistration must not
    // leave the previous user's data on disk.
    const auto report = [](const std::exception& e) {
        print(QStringLiteral("[Auth] signOut error (will force-clear session): ") + failureText(e));
    };
    try {
        invalidateUserScopedProviders(ref());
    } catch (const std::exception& e) {
        report(e);
    }
    try {
        co_await _notifications.unregisterCurrentToken();
    } catch (const std::exception& e) {
        report(e);
    }
    if (!alive) co_return;
    try {
        co_await _users.signOut();
    } catch (const std::exception& e) {
        report(e);
    }
    if (!alive) co_return;

    _api.wipeSessionMemory();
    try {
        co_await _api.clearAllTokens();
    } catch (const std::exception& e) {
        print(QStringLiteral("[Auth] clearAllTokens in signOut finally: ") + failureText(e));
    }
    if (_users.currentFirebaseUser()) {
        try {
            co_await _users.auth().signOut();
        } catch (const std::exception& e) {
            print(QStringLiteral("[Auth] Firebase signOut in finally: ") + failureText(e));
        }
    }
    if (!alive) co_return;
    setState(signedOut);
    _api.setAuthLoading(false);
    _popToRootAfterSignOut();
}

void AuthNotifier::_popToRootAfterSignOut() {
    if (Navigator* navigator = NotificationService::navigatorKey.currentState())
        navigator->popToRoot();
}

}  // namespace vornex

#pragma once

#include <QDateTime>
#include <functional>
#include <map>

#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {
class SecureStorage;
}

namespace vornex::firebase {

// Firebase Authentication in the process. A custom token is read as the
// backend issues it: a JSON Web Token whose payload names the "uid" and the
// custom "claims". The session (user and claims) is kept in the secure store,
// so the next process has it as soon as restoreSession has run. ID tokens are
// JSON Web Tokens carrying the claims, valid for an hour: signed (HS256) with
// the key the service that checks them gave, unsigned without one.
class LocalFirebaseAuth : public platform::Plugin, public FirebaseAuth {
public:
    // The store may be found only later (the host registers it after this plug-in);
    // without one the session lives in memory only.
    using StorageLookup = std::function<platform::SecureStorage*()>;

    // The secure-store key of the persisted session.
    static constexpr auto sessionKey = "firebase_auth_session";

    explicit LocalFirebaseAuth(StorageLookup storage, Clock& clock = Clock::system(),
                               QObject* parent = nullptr);
    ~LocalFirebaseAuth() override;

    QString channel() const override;

    // Signs the ID tokens handed out from now on.
    void setIdTokenKey(QByteArray key);

    static constexpr auto customTokenAudience =
        "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit";

    // A custom token as the backend issues it, for the backend's stand-in in
    // tests; unsigned, as only the Authentication emulator accepts it.
    static QString createCustomToken(const QString& uid, const firestore::Map& claims);

    // Takes over the session persisted by an earlier process and tells the
    // auth-state listeners; runs once, as part of the app's initialisation.
    // Until then nobody is signed in.
    QCoro::Task<> restoreSession();

    std::optional<AuthUser> currentUser() const override { return _user; }
    QCoro::Task<AuthUser> signInWithCustomToken(QString token) override;
    QCoro::Task<QString> getIdToken(bool forceRefresh = false) override;
    QCoro::Task<IdTokenResult> getIdTokenResult(bool forceRefresh = false) override;
    QCoro::Task<> updateDisplayName(QString displayName) override;
    QCoro::Task<> updatePhotoURL(QString photoURL) override;
    QCoro::Task<> reload() override;
    QCoro::Task<> signOut() override;
    Stream<std::optional<AuthUser>> authStateChanges() override { return _authState.stream(); }

private:
    const AuthUser& requireUser() const;
    QString freshIdToken(bool forceRefresh);
    QCoro::Task<> persist();

    StorageLookup _storage;
    Clock& _clock;
    std::optional<AuthUser> _user;
    firestore::Map _claims;                 // the session's custom claims
    std::map<QString, AuthUser> _accounts;  // profiles by uid, as the service keeps them
    QByteArray _idTokenKey;
    QString _idToken;
    QDateTime _idTokenExpiry;
    bool _restoreStarted = false;
    StreamController<std::optional<AuthUser>> _authState =
        StreamController<std::optional<AuthUser>>::seeded(
            std::optional<std::optional<AuthUser>>(std::in_place));
};

}  // namespace vornex::firebase

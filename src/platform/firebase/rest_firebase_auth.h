#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/json/json.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {
class HttpClient;
class SecureStorage;
struct HttpResponse;
}  // namespace vornex::platform

namespace vornex::firebase {

// Firebase Authentication over its REST protocols: the Identity Toolkit
// (sign-in, profile) and the Secure Token service (ID tokens from the refresh
// token), both with the project's API key. The refresh token and the profile
// live in the secure store only, under sessionKeyFor(apiKey); the ID token
// lives in memory. restoreSession, run once at start, takes the saved session
// up again with a refresh, as the Firebase SDKs do with theirs.
class RestFirebaseAuth : public platform::Plugin, public FirebaseAuth {
public:
    using StorageLookup = std::function<platform::SecureStorage*()>;

    struct Options {
        QString apiKey;
        // Both end in "/".
        QString identityToolkitUrl = QStringLiteral("https://identitytoolkit.googleapis.com/v1/");
        QString secureTokenUrl = QStringLiteral("https://securetoken.googleapis.com/v1/");
        std::chrono::milliseconds timeout{30000};

        // The Authentication emulator at this origin ("http://127.0.0.1:9099").
        static Options emulator(const QString& origin, const QString& apiKey);
    };

    // The store may be found only later (the host registers it after this plug-in);
    // without one the session lasts as long as the process.
    RestFirebaseAuth(Options options, StorageLookup storage, Clock& clock = Clock::system(),
                     QObject* parent = nullptr);
    ~RestFirebaseAuth() override;

    QString channel() const override;

    // The secure-store key of the saved session, as the Firebase SDKs name theirs.
    static QString sessionKeyFor(const QString& apiKey);

    // Takes over the session saved by an earlier process: refreshes its ID
    // token, then tells the auth-state listeners. A refresh the service refuses
    // (user deleted or disabled, token revoked) ends the session; one that
    // cannot reach the service keeps the user, whose next ID token is fetched
    // when asked for. Runs once, as part of the app's initialisation.
    QCoro::Task<> restoreSession();

    std::optional<AuthUser> currentUser() const override { return _user; }
    QCoro::Task<AuthUser> signInWithCustomToken(QString token) override;
    // The held token until 5 minutes before its expiry, then a refreshed one;
    // callers meanwhile share the one refresh in flight.
    QCoro::Task<QString> getIdToken(bool forceRefresh = false) override;
    QCoro::Task<IdTokenResult> getIdTokenResult(bool forceRefresh = false) override;
    QCoro::Task<> updateDisplayName(QString displayName) override;
    QCoro::Task<> updatePhotoURL(QString photoURL) override;
    QCoro::Task<> reload() override;
    QCoro::Task<> signOut() override;
    Stream<std::optional<AuthUser>> authStateChanges() override { return _authState.stream(); }

private:
    struct Tokens {
        QString idToken;
        QString refreshToken;
        qint64 expiresIn = 0;
    };

    const AuthUser& requireUser() const;
    QCoro::Task<Json> call(QUrl url, QByteArray body, QByteArray contentType);
    QCoro::Task<Json> identityToolkit(QString method, Json body);
    QCoro::Task<> refresh();
    QCoro::Task<> runRefresh(Completer<> done);
    QCoro::Task<AuthUser> lookup(QString idToken);
    QCoro::Task<Json> userCall(QString method, Json body);
    QCoro::Task<> updateProfile(Json changes);
    void takeTokens(const Tokens& tokens);
    // Ends the session here when the service said it is over; true if it did.
    bool endIfRefused(const FirebaseException& error);
    void forget();
    QCoro::Task<> persist();

    Options _options;
    StorageLookup _storage;
    Clock& _clock;
    std::unique_ptr<platform::HttpClient> _http;
    std::optional<AuthUser> _user;
    QString _refreshToken;
    QString _idToken;
    QDateTime _idTokenExpiry;
    // Each sign-in and sign-out starts a new session; work begun for an
    // earlier one changes nothing when it ends.
    quint64 _session = 0;
    std::optional<Completer<>> _refreshing;
    bool _restoreStarted = false;
    // Whether the listeners were last told of a user.
    bool _announced = false;
    StreamController<std::optional<AuthUser>> _authState =
        StreamController<std::optional<AuthUser>>::seeded(
            std::optional<std::optional<AuthUser>>(std::in_place));
};

}  // namespace vornex::firebase

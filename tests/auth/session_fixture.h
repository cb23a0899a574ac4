#pragma once

#include <QSet>
#include <QSettings>
#include <QTest>
#include <memory>
#include <vector>

#include "core/providers/quick_launch_provider.h"
#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_provider.h"
#include "platform/async/alive_token.h"
#include "platform/async/completer.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/state/provider_container.h"
#include "store/store_fixture.h"
#include "support/console_capture.h"
#include "support/fake_backend.h"
#include "support/log_capture.h"

namespace vornex {

// Readable failures for the session's state.
inline void PrintTo(const AuthState& s, std::ostream* os) {
    *os << "{user: " << (s.user ? s.user->id.toStdString() : "none")
        << ", isLoading: " << s.isLoading << ", authLoading: " << s.authLoading
        << ", error: " << (s.error ? s.error->toStdString() : "none")
        << ", code: " << (s.authErrorCode ? int(*s.authErrorCode) : -1) << "}";
}

}  // namespace vornex

namespace vornex::test {

using namespace std::chrono_literals;
using firebase::FirebaseException;

// Firebase Authentication, the stand-in unless a test puts another in its
// place, with failures a test switches on. Its sign-outs go into the same log
// as the document writes.
class SessionAuth : public firebase::FirebaseAuth {
public:
    SessionAuth(Clock& clock, QStringList& events)
        : _inner(std::make_unique<firebase::LocalFirebaseAuth>([] { return nullptr; }, clock)),
          _events(events) {}

    // Runs over `inner` instead; before anything listens.
    void use(std::unique_ptr<firebase::FirebaseAuth> inner) { _inner = std::move(inner); }
    // Without the failures and the log.
    firebase::FirebaseAuth& inner() { return *_inner; }

    bool failIdToken = false;
    bool failSignOut = false;
    int reloads = 0;

    std::optional<firebase::AuthUser> currentUser() const override { return _inner->currentUser(); }
    QCoro::Task<firebase::AuthUser> signInWithCustomToken(QString token) override {
        return _inner->signInWithCustomToken(std::move(token));
    }
    QCoro::Task<QString> getIdToken(bool forceRefresh) override {
        return _inner->getIdToken(forceRefresh);
    }
    QCoro::Task<firebase::IdTokenResult> getIdTokenResult(bool forceRefresh) override {
        if (failIdToken) throw FirebaseException("internal", "ID token refused");
        co_return co_await _inner->getIdTokenResult(forceRefresh);
    }
    QCoro::Task<> updateDisplayName(QString displayName) override {
        return _inner->updateDisplayName(std::move(displayName));
    }
    QCoro::Task<> updatePhotoURL(QString photoURL) override {
        return _inner->updatePhotoURL(std::move(photoURL));
    }
    QCoro::Task<> reload() override {
        ++reloads;
        co_await _inner->reload();
    }
    QCoro::Task<> signOut() override {
        _events << QStringLiteral("auth sign-out");
        if (failSignOut) throw FirebaseException("network-request-failed", "Firebase unreachable");
        co_await _inner->signOut();
    }
    Stream<std::optional<firebase::AuthUser>> authStateChanges() override {
        return _inner->authStateChanges();
    }

private:
    std::unique_ptr<firebase::FirebaseAuth> _inner;
    QStringList& _events;
};

// The local document store; writes are logged, and the reads or writes of
// one document can be held until the test releases them.
class SessionFirestore : public firestore::LocalFirestore {
public:
    SessionFirestore(Clock& clock, QStringList& events) : LocalFirestore(clock), _events(events) {}

    QString heldReads;
    QString heldWrites;
    Completer<> release;

    // A read or write still held when the test ends is let go as the store
    // goes; it must not reach the store after that.
    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path) override {
        const AliveToken alive = _alive.token();
        if (path == heldReads) co_await release.future();
        if (!alive) throw FirebaseException("cancelled", "The store is gone");
        co_return co_await LocalFirestore::getDocument(path);
    }
    QCoro::Task<> commit(std::vector<firestore::Write> writes) override {
        const AliveToken alive = _alive.token();
        bool held = false;
        for (const firestore::Write& w : writes) {
            _events << QStringLiteral("write ") + w.path;
            held = held || w.path == heldWrites;
        }
        if (held) co_await release.future();
        if (!alive) throw FirebaseException("cancelled", "The store is gone");
        co_await LocalFirestore::commit(std::move(writes));
    }

private:
    QStringList& _events;
    AliveGuard _alive;  // last, so it dies before `release` lets anything go
};

// The in-memory store, whose reads of some keys never answer and whose
// writes can fail.
class SessionStorage : public platform::InMemorySecureStorage {
public:
    QSet<QString> hangingReads;
    bool failWrites = false;
    bool hangingRemovals = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (hangingReads.contains(key)) co_await Completer<>().future();
        co_return co_await InMemorySecureStorage::read(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (failWrites) throw platform::SecureStorageError("keychain locked");
        co_await InMemorySecureStorage::write(key, value);
    }
    QCoro::Task<> remove(QString key) override {
        if (hangingRemovals) co_await Completer<>().future();
        if (failWrites) throw platform::SecureStorageError("keychain locked");
        co_await InMemorySecureStorage::remove(key);
    }
};

// The session's whole world: the fake backend, the local document store,
// Firebase Authentication in the process, a database of its own, an in-memory
// secure store, the manual clock and a provider container.
class SessionTest : public StoreTest {
protected:
    static constexpr auto uid = "uid-1";
    static constexpr auto mongoId = "m1";
    static constexpr QByteArrayView signInPath = "api/v7/vornex/auth";
    static constexpr QByteArrayView registerPath = "api/v7/vornex/notify/register-token";
    static constexpr QByteArrayView unregisterPath = "api/v7/vornex/notify/unregister-token";
    static inline const QString sessionKey = QStringLiteral("vorn_auth_token");
    static inline const QString refreshKey = QStringLiteral("vorn_refresh_token");
    static inline const QString userDocument = QStringLiteral("users/uid-1");

    void SetUp() override;
    void TearDown() override;

    // An unsigned backend session token with these claims.
    static QString sessionToken(const Json& claims = {{"email", "asha@example.in"}});
    // The backend's accepted sign-in reply for uid-1.
    Json acceptedSignIn(Json user = {}) const;
    void answerSignIn(QList<FakeReply> replies);

    // Signed in through the backend, with the work a sign-in leaves running
    // (presence marks, profile load, push token) ended; the event log is empty.
    void signInAndSettle();
    // Signed in to Firebase as the backend would make it, without the backend.
    void signInToFirebase(firestore::Map claims = {{"mongoUserId", "m1"}, {"callSign", "HAWK"}});
    void storeTokens(const QString& session, const QString& refresh = QStringLiteral("r1"));
    QString stored(const QString& key) const { return storage.values().value(key); }
    bool storedKey(const QString& key) const { return storage.values().contains(key); }
    std::optional<db::User> row(const QString& id = QStringLiteral("uid-1"));
    firestore::DocumentSnapshot document(const QString& path = QStringLiteral("users/uid-1"));
    // The local row of uid-1 as an earlier session left it.
    void cachedRow(std::optional<QString> mongoUserId = QStringLiteral("m1"));

    AuthNotifier& notifier() { return container->notifier(authProvider); }
    AuthState state() { return container->read(authProvider); }
    // Everything the session publishes from now on.
    void recordStates();
    // The failure's message; empty when the work succeeded.
    template <typename T>
    static QString failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    bool printed(const QString& line) const { return console.lines.contains(line); }
    bool printedStartingWith(const QString& start) const;

    QStringList events;
    FakeBackend backend;
    platform::HttpClient http;
    SessionStorage storage;
    SessionAuth auth{clock, events};
    SessionFirestore firestore{clock, events};
    firebase::LocalFirebaseMessaging messaging;
    platform::DesktopNotifications localNotifications;
    RetryQueueService retryQueue{clock};
    DatabaseService databaseService{[this]() -> AppDatabase& { return *store; }, clock};
    QTemporaryDir preferencesDir;
    std::unique_ptr<VornApiService> api;
    std::unique_ptr<PactoraRepository> pactoras;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<ProviderContainer> container;
    std::vector<AuthState> states;
    Subscription stateRecording;
    ConsoleCapture console;
    LogCapture log;
};

// Which Firebase Authentication the session runs over: the stand-in, or the
// REST client against the Authentication emulator.
enum class FirebaseAuthKind { standIn, emulator };

// The REST client over the Authentication emulator, its accounts cleared; its
// session, like the stand-in's here, lives in memory.
std::unique_ptr<firebase::FirebaseAuth> emulatorFirebaseAuth(Clock& clock);

// The session's tests, once over each Firebase Authentication.
template <typename Base>
class OverFirebaseAuth : public Base, public ::testing::WithParamInterface<FirebaseAuthKind> {
protected:
    void SetUp() override {
        if (this->GetParam() == FirebaseAuthKind::emulator)
            this->auth.use(emulatorFirebaseAuth(this->clock));
        Base::SetUp();
    }
};

// Names the instances of a suite after the Firebase Authentication they run over.
std::string firebaseAuthName(const ::testing::TestParamInfo<FirebaseAuthKind>& info);

}  // namespace vornex::test

// Runs the suite once over the stand-in and once over the emulator.
#define VORNEX_OVER_FIREBASE_AUTH(suite)                                                    \
    INSTANTIATE_TEST_SUITE_P(, suite,                                                       \
                             ::testing::Values(::vornex::test::FirebaseAuthKind::standIn,   \
                                               ::vornex::test::FirebaseAuthKind::emulator), \
                             ::vornex::test::firebaseAuthName)

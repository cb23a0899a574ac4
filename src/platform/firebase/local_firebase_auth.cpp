/*
 * Keeps one signed-in user with its custom claims in memory, mirrors them to the secure store and
 * mints ID tokens from them. Sign-in, restore and sign-out replace the user and the claims
 * together and put the new state on the auth-state stream. Profile changes go to the user and to
 * the per-uid accounts, from which reload and a later sign-in take them. The ID token is cached
 * until it nears its expiry, is refreshed by force, or the key or the session changes. Call
 * restoreSession before relying on a session saved by an earlier process.
 */
#include "platform/firebase/local_firebase_auth.h"

#include <QPointer>
#include <QSet>
#include <QtDebug>

#include "platform/async/next_turn.h"
#include "platform/firebase/auth_json.h"
#include "platform/json/json.h"
#include "platform/json/jwt.h"
#include "platform/plugins/channels.h"
#include "platform/secure_storage/secure_storage.h"

namespace vornex::firebase {

namespace {

using firestore::Map;
using firestore::Value;

constexpr qint64 idTokenLifetimeSeconds = 3600;
// A token this close to its expiry is replaced before it is handed out.
constexpr qint64 idTokenRefreshMarginSeconds = 300;

// Claims that only the sign-in itself sets; a custom claim of one of these
// names is left out of the ID token.
bool isReservedClaim(const QString& name) {
    // Holds each name freshIdToken sets itself, so a custom "exp" or "sub" cannot replace the real
    // one.
    static const QSet<QString> reserved = {
        "acr", "amr",      "at_hash", "aud", "auth_time", "azp", "c_hash", "cnf", "email",
        "exp", "firebase", "iat",     "iss", "jti",       "nbf", "nonce",  "sub", "user_id",
    };
    return reserved.contains(name);
}

FirebaseException noCurrentUser() {
    return FirebaseException(QStringLiteral("no-current-user"),
                             QStringLiteral("No user is signed in."));
}

FirebaseException invalidCustomToken() {
    return FirebaseException(QStringLiteral("invalid-custom-token"),
                             QStringLiteral("The custom token format is incorrect."));
}

// The URL-safe alphabet without "=" padding is the form a JSON Web Token needs for its parts.
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The text ends in a dot because a token has three parts and the signature of an unsigned one is
// empty.
QString unsignedJwt(const Json& payload) {
    const Json header = {{"alg", "none"}, {"typ", "JWT"}};
    return QString::fromLatin1(base64Url(dumpJson(header)) + '.' + base64Url(dumpJson(payload)) +
                               '.');
}

}  // namespace

// The clock is held by reference and must outlive this object; the storage lookup is called anew
// each time the store is needed.
LocalFirebaseAuth::LocalFirebaseAuth(StorageLookup storage, Clock& clock, QObject* parent)
    : Plugin(parent), _storage(std::move(storage)), _clock(clock) {}

LocalFirebaseAuth::~LocalFirebaseAuth() = default;

QString LocalFirebaseAuth::channel() const {
    return QString::fromLatin1(platform::channels::firebaseAuth);
}

// Dropping the cached token makes the next request mint one with the new key; otherwise a token
// made under the old key could be handed out until near its expiry.
void LocalFirebaseAuth::setIdTokenKey(QByteArray key) {
    _idTokenKey = std::move(key);
    _idToken.clear();
}

QString LocalFirebaseAuth::createCustomToken(const QString& uid, const firestore::Map& claims) {
    Json payload = Json::object();
    // The audience the identity service asks of every custom token.
    payload["aud"] = toStd(QString::fromLatin1(customTokenAudience));
    payload["uid"] = toStd(uid);
    // Empty claims are left out; signInWithCustomToken takes a missing "claims" member as no
    // claims.
    if (!claims.empty()) payload["claims"] = firestore::valueToJson(Value(claims));
    return unsignedJwt(payload);
}

QCoro::Task<> LocalFirebaseAuth::restoreSession() {
    if (_restoreStarted) co_return;
    // Set before the first suspension, so a second call returns at once even while the first is
    // still reading.
    _restoreStarted = true;
    // The object may be destroyed while the store is read, so the members are touched again only
    // after this pointer is checked.
    QPointer<LocalFirebaseAuth> self(this);
    std::optional<QString> stored;
    if (platform::SecureStorage* storage = _storage ? _storage() : nullptr) {
        try {
            stored = co_await storage->read(QString::fromLatin1(sessionKey));
        } catch (const std::exception& e) {
            // A failed read is logged and leaves nothing stored, so the app starts signed out.
            qWarning().noquote() << "[FirebaseAuth] Could not read the saved session:" << e.what();
        }
    }
    if (!self) co_return;
    // A sign-in made while the store was read wins over the older session.
    if (!_user && stored) {
        const auto json = parseJson(stored->toUtf8());
        const auto user = json ? authUserFromJson(*json) : std::nullopt;
        if (user) {
            _user = user;
            // The account entry is needed by reload, which looks the uid up without a fallback.
            _accounts[user->uid] = *user;
            const Json* claims = jsonMember(*json, "claims");
            const Value value = claims ? firestore::valueFromJson(*claims) : Value();
            // Claims that are missing or not a map become an empty map, and the user is restored
            // all the same.
            _claims = value.is<Map>() ? *value.get<Map>() : Map{};
            _authState.add(_user);
        } else {
            qWarning().noquote() << "[FirebaseAuth] The saved session is unreadable; signed out.";
        }
    }
}

// Everything is checked before any member changes, so a malformed token leaves the current session
// as it was.
QCoro::Task<AuthUser> LocalFirebaseAuth::signInWithCustomToken(QString token) {
    const auto payload = jwtPayload(token);
    const auto uid = payload ? jsonText(*payload, "uid") : std::nullopt;
    if (!uid || uid->isEmpty()) throw invalidCustomToken();
    Map claims;
    if (const Json* c = jsonMember(*payload, "claims")) {
        if (!c->is_object()) throw invalidCustomToken();
        // The map is copied within this statement, because the value it points into is a
        // temporary.
        claims = *firestore::valueFromJson(*c).get<Map>();
    }

    // An existing entry is kept, so a uid that signs in again in this process gets back its
    // display name and photo; a new uid starts with an empty profile.
    auto account = _accounts.try_emplace(*uid, AuthUser{*uid, {}, {}, {}, {}}).first;
    _user = account->second;
    _claims = std::move(claims);
    // The cached token names the former user and claims.
    _idToken.clear();
    _authState.add(_user);
    // Copied before the awaits, since a sign-out or another sign-in may change the member before
    // this call returns.
    const AuthUser user = *_user;

    co_await persist();
    // Listeners hear of the new user before the caller goes on.
    co_await nextTurn();
    co_return user;
}

// The reference points into the current session, so it must not be held across a suspension,
// during which a sign-out could end it.
const AuthUser& LocalFirebaseAuth::requireUser() const {
    if (!_user) throw noCurrentUser();
    return *_user;
}

// A token issued at second 0 expires at 3600. At 3299 there are 301 seconds left and it is reused;
// at 3300 exactly 300 are left, which is not above the margin, so a new one is made.
QString LocalFirebaseAuth::freshIdToken(bool forceRefresh) {
    const AuthUser& user = requireUser();
    const QDateTime now = _clock.now();
    if (!forceRefresh && !_idToken.isEmpty() &&
        now.secsTo(_idTokenExpiry) > idTokenRefreshMarginSeconds)
        return _idToken;

    const qint64 issuedAt = now.toSecsSinceEpoch();
    Json payload = Json::object();
    payload["iss"] = "vornex-local";
    payload["sub"] = toStd(user.uid);
    payload["user_id"] = toStd(user.uid);
    payload["iat"] = issuedAt;
    payload["exp"] = issuedAt + idTokenLifetimeSeconds;
    if (user.email) payload["email"] = toStd(*user.email);
    for (const auto& [name, value] : _claims)
        if (!isReservedClaim(name)) payload[toStd(name)] = firestore::valueToJson(value);

    // Without a key the token is unsigned, with one it is signed; the payload is the same either
    // way.
    _idToken = _idTokenKey.isEmpty() ? unsignedJwt(payload) : JwtSigner(_idTokenKey).sign(payload);
    _idTokenExpiry = QDateTime::fromSecsSinceEpoch(issuedAt + idTokenLifetimeSeconds);
    return _idToken;
}

QCoro::Task<QString> LocalFirebaseAuth::getIdToken(bool forceRefresh) {
    co_return freshIdToken(forceRefresh);
}

QCoro::Task<IdTokenResult> LocalFirebaseAuth::getIdTokenResult(bool forceRefresh) {
    // The result is read back from the token text, so it describes the very token getIdToken would
    // hand out.
    co_return *readIdToken(freshIdToken(forceRefresh));
}

QCoro::Task<> LocalFirebaseAuth::updateDisplayName(QString displayName) {
    requireUser();
    // An empty name removes the display name instead of storing an empty text. Auth-state
    // listeners get no event for a profile change.
    _user->displayName = displayName.isEmpty() ? std::nullopt : std::optional(displayName);
    _accounts[_user->uid] = *_user;
    co_await persist();
}

QCoro::Task<> LocalFirebaseAuth::updatePhotoURL(QString photoURL) {
    requireUser();
    _user->photoURL = photoURL.isEmpty() ? std::nullopt : std::optional(photoURL);
    _accounts[_user->uid] = *_user;
    co_await persist();
}

QCoro::Task<> LocalFirebaseAuth::reload() {
    const AuthUser& user = requireUser();
    // The lookup finds an entry because sign-in and restore both add one before or as they set the
    // user.
    _user = _accounts.at(user.uid);
    co_return;
}

QCoro::Task<> LocalFirebaseAuth::signOut() {
    // Without a user there is no state change, so listeners get no event and the store is not
    // touched.
    if (!_user) co_return;
    // The account entry stays, so the profile is there again at the next sign-in with this uid.
    // The user must be reset before persist, which removes the saved session only when nobody is
    // signed in.
    _user.reset();
    _claims.clear();
    _idToken.clear();
    _authState.add(std::nullopt);
    co_await persist();
    co_await nextTurn();
}

// A store that refuses only costs the next process its session; it is reported,
// never thrown at the caller.
QCoro::Task<> LocalFirebaseAuth::persist() {
    platform::SecureStorage* storage = _storage ? _storage() : nullptr;
    if (!storage) co_return;
    const QString key = QString::fromLatin1(sessionKey);
    try {
        if (!_user) {
            co_await storage->remove(key);
            co_return;
        }
        Json session = authUserToJson(*_user);
        // The claims sit beside the profile fields in one object, which is the layout
        // restoreSession reads.
        session["claims"] = firestore::valueToJson(Value(_claims));
        co_await storage->write(key, QString::fromUtf8(dumpJson(session)));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[FirebaseAuth] Could not save the session:" << e.what();
    }
}

}  // namespace vornex::firebase

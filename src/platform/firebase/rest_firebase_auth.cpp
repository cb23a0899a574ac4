/*
 * Signs users in through the identity service's REST calls, keeps their ID token fresh and saves
 * the session so that a later process can restore it. Requests go through call(); those made for
 * the signed-in user pass through userCall(), which first obtains a current token. _session
 * changes with each sign-in, sign-out and restore, and coroutines compare it after an await so
 * that a late reply cannot touch a newer session. Where the object may be destroyed during an
 * await, a QPointer tells before members are used again. Changes to the session in memory are
 * followed by persist(), which writes or removes the saved copy.
 */
#include "platform/firebase/rest_firebase_auth.h"

#include <QPointer>
#include <QUrlQuery>
#include <QtDebug>

#include "platform/async/next_turn.h"
#include "platform/firebase/auth_json.h"
#include "platform/firebase/firebase_rest_errors.h"
#include "platform/http/http_client.h"
#include "platform/plugins/channels.h"
#include "platform/secure_storage/secure_storage.h"

namespace vornex::firebase {

namespace {

// A token this close to its expiry is replaced before it is handed out.
constexpr qint64 idTokenRefreshMarginSeconds = 300;
// The last resort of lifetimeOf, when neither the reply nor the token's claims give a span.
constexpr qint64 defaultTokenLifetimeSeconds = 3600;

FirebaseException noCurrentUser() {
    return FirebaseException(QStringLiteral("no-current-user"),
                             QStringLiteral("No user is signed in."));
}

FirebaseException gone() {
    return FirebaseException(QStringLiteral("app-deleted"),
                             QStringLiteral("Firebase Authentication has shut down."));
}

FirebaseException malformedReply() {
    return FirebaseException(QStringLiteral("internal-error"),
                             QStringLiteral("The identity service's reply is unreadable."));
}

// The seconds a reply gives as text ("3600"), or else the token's own span.
qint64 lifetimeOf(const Json& reply, std::string_view key, const QString& idToken) {
    // Missing or non-numeric text leaves ok false, and zero or a negative number is turned down as
    // well; each falls through to the token's claims.
    bool ok = false;
    const qint64 given = jsonText(reply, key).value_or(QString()).toLongLong(&ok);
    if (ok && given > 0) return given;
    if (const auto token = readIdToken(idToken)) {
        const auto claim = [&](const char* name) {
            auto it = token->claims.find(QString::fromLatin1(name));
            const qint64* value = it == token->claims.end() ? nullptr : it->second.get<qint64>();
            return value ? *value : 0;
        };
        // With iat 1000 and exp 4600 the result is 3600. With both claims missing the test is 0 >
        // 0, so the default applies.
        if (claim("exp") > claim("iat")) return claim("exp") - claim("iat");
    }
    return defaultTokenLifetimeSeconds;
}

// Makes empty text count as absent, so a profile field holds either real text or nothing.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// The first user of an accounts:lookup reply.
AuthUser userFromLookup(const Json& reply) {
    const Json* users = jsonMember(reply, "users");
    // The order matters: front() on an empty array is undefined, so emptiness is tested first.
    if (!users || !users->is_array() || users->empty() || !users->front().is_object())
        throw malformedReply();
    const Json& user = users->front();
    const std::optional<QString> uid = nonEmpty(jsonText(user, "localId"));
    // Only the user id is required; the other profile fields may be absent.
    if (!uid) throw malformedReply();
    return AuthUser{*uid, nonEmpty(jsonText(user, "email")),
                    nonEmpty(jsonText(user, "displayName")), nonEmpty(jsonText(user, "photoUrl")),
                    nonEmpty(jsonText(user, "phoneNumber"))};
}

}  // namespace

RestFirebaseAuth::Options RestFirebaseAuth::Options::emulator(const QString& origin,
                                                              const QString& apiKey) {
    Options options;
    options.apiKey = apiKey;
    // Method names are appended directly to these URLs, so they must end in a slash, and origin
    // must come without one.
    options.identityToolkitUrl = origin + QStringLiteral("/identitytoolkit.googleapis.com/v1/");
    options.secureTokenUrl = origin + QStringLiteral("/securetoken.googleapis.com/v1/");
    return options;
}

RestFirebaseAuth::RestFirebaseAuth(Options options, StorageLookup storage, Clock& clock,
                                   QObject* parent)
    : Plugin(parent),
      _options(std::move(options)),
      _storage(std::move(storage)),
      _clock(clock),
      _http(std::make_unique<platform::HttpClient>()) {}

RestFirebaseAuth::~RestFirebaseAuth() = default;

QString RestFirebaseAuth::channel() const {
    return QString::fromLatin1(platform::channels::firebaseAuth);
}

QString RestFirebaseAuth::sessionKeyFor(const QString& apiKey) {
    // The API key is part of the storage key, so sessions of different projects' keys do not
    // overwrite each other.
    return QStringLiteral("firebase:authUser:%1:[DEFAULT]").arg(apiKey);
}

// The reference points into _user and must not be kept across a co_await, since a sign-out or
// reload can clear or replace the user meanwhile.
const AuthUser& RestFirebaseAuth::requireUser() const {
    if (!_user) throw noCurrentUser();
    return *_user;
}

// One POST; a reply other than 200 is the service's refusal, mapped to its code.
QCoro::Task<Json> RestFirebaseAuth::call(QUrl url, QByteArray body, QByteArray contentType) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), _options.apiKey);
    url.setQuery(query);
    platform::HttpRequest request{"POST",
                                  std::move(url),
                                  {{"Content-Type", std::move(contentType)}},
                                  std::move(body),
                                  _options.timeout};
    platform::HttpResponse reply;
    try {
        reply = co_await _http->send(std::move(request));
    } catch (const platform::HttpFailure& e) {
        throw FirebaseException(
            QStringLiteral("network-request-failed"),
            QStringLiteral("A network error occurred: ") + QString::fromUtf8(e.what()));
    }
    if (reply.status != 200) throw authRefusal(reply.status, reply.body);
    std::optional<Json> json = parseJson(reply.body);
    // Anything but a JSON object is turned down here, so callers can look up members directly.
    if (!json || !json->is_object()) throw malformedReply();
    co_return std::move(*json);
}

QCoro::Task<Json> RestFirebaseAuth::identityToolkit(QString method, Json body) {
    co_return co_await call(QUrl(_options.identityToolkitUrl + method), dumpJson(body),
                            "application/json");
}

QCoro::Task<AuthUser> RestFirebaseAuth::lookup(QString idToken) {
    // Named: GCC 12 cannot build a braced JSON inside co_await.
    Json request{{"idToken", toStd(idToken)}};
    const Json reply = co_await identityToolkit(QStringLiteral("accounts:lookup"), request);
    co_return userFromLookup(reply);
}

void RestFirebaseAuth::takeTokens(const Tokens& tokens) {
    _idToken = tokens.idToken;
    // A reply may bring a new ID token without a refresh token; the held one then stays in use.
    if (!tokens.refreshToken.isEmpty()) _refreshToken = tokens.refreshToken;
    // The expiry is counted from the local clock at arrival. With expiresIn 3600, getIdToken hands
    // this token out for just under 3300 seconds before refreshing.
    _idTokenExpiry = _clock.now().addSecs(tokens.expiresIn);
}

// The held session is not touched until both the token exchange and the profile lookup have
// succeeded, so a failed sign-in leaves an earlier user signed in.
QCoro::Task<AuthUser> RestFirebaseAuth::signInWithCustomToken(QString token) {
    QPointer<RestFirebaseAuth> self(this);
    Json request{{"token", toStd(token)}, {"returnSecureToken", true}};
    const Json reply =
        co_await identityToolkit(QStringLiteral("accounts:signInWithCustomToken"), request);
    if (!self) throw gone();
    Tokens tokens{jsonText(reply, "idToken").value_or(QString()),
                  jsonText(reply, "refreshToken").value_or(QString()), 0};
    if (tokens.idToken.isEmpty() || tokens.refreshToken.isEmpty()) throw malformedReply();
    tokens.expiresIn = lifetimeOf(reply, "expiresIn", tokens.idToken);
    // The profile, as the SDKs read it right after a sign-in.
    const AuthUser user = co_await lookup(tokens.idToken);
    if (!self) throw gone();

    // The user and the tokens are swapped with no await in between, so no other coroutine sees one
    // without the other. The new session number makes a refresh still running for the earlier
    // session drop its tokens.
    ++_session;
    _refreshing.reset();
    _user = user;
    takeTokens(tokens);
    _authState.add(_user);
    _announced = true;
    co_await persist();
    // Listeners hear of the new user before the caller goes on.
    co_await nextTurn();
    // Returns the local copy, because _user may have changed during the two awaits above.
    co_return user;
}

// Concurrent callers share one request: the first creates the completer and starts runRefresh, and
// later ones find it and wait for the same result.
QCoro::Task<> RestFirebaseAuth::refresh() {
    if (!_refreshing) {
        _refreshing.emplace();
        (void)runRefresh(*_refreshing);
    }
    // Copied because _refreshing can be cleared or replaced while this caller waits.
    const Completer<> running = *_refreshing;
    co_await running.future();
}

// Runs detached: its end, success or failure, goes to `done` only.
QCoro::Task<> RestFirebaseAuth::runRefresh(Completer<> done) {
    QPointer<RestFirebaseAuth> self(this);
    // Noted before the await: the session number tells later whether the reply still belongs to
    // the current session, and the old refresh token whether the service has issued another.
    const quint64 session = _session;
    const QString previous = _refreshToken;
    std::exception_ptr failure;
    bool ended = false;
    try {
        // The token is percent-encoded because characters such as "+" or "&" have a meaning of
        // their own in a form body.
        const QByteArray form =
            "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(_refreshToken);
        const Json reply = co_await call(QUrl(_options.secureTokenUrl + QStringLiteral("token")),
                                         form, "application/x-www-form-urlencoded");
        if (!self) throw gone();
        Tokens tokens{jsonText(reply, "id_token").value_or(QString()),
                      jsonText(reply, "refresh_token").value_or(QString()), 0};
        if (tokens.idToken.isEmpty()) throw malformedReply();
        tokens.expiresIn = lifetimeOf(reply, "expires_in", tokens.idToken);
        if (_session == session) takeTokens(tokens);
    } catch (const FirebaseException& e) {
        // co_await is not allowed inside a catch block, so the error is kept and the saving is
        // done below.
        failure = std::current_exception();
        // endIfRefused comes last because it signs the user out; it must run only if the object
        // still exists and the session is the one that asked.
        ended = self && _session == session && endIfRefused(e);
    } catch (...) {
        failure = std::current_exception();
    }
    // A sign-in or sign-out may have cleared this refresh and a newer one may be running; only its
    // own entry is removed.
    if (self && _refreshing == done) _refreshing.reset();
    // A rotated refresh token replaces the saved one; an ended session leaves none.
    if (self && (ended || (!failure && _session == session && _refreshToken != previous)))
        co_await persist();
    // Waiters are released last, after the tokens and the saved session are up to date. done is
    // this coroutine's own copy, so they get an answer even if the object is gone.
    if (failure)
        done.completeError(failure);
    else
        done.complete();
}

// Returns true if it ended the session. It clears only the memory, so the caller must still await
// persist() to remove the saved copy.
bool RestFirebaseAuth::endIfRefused(const FirebaseException& error) {
    if (!isRefusedSession(error.code())) return false;
    qWarning().noquote() << "[FirebaseAuth] The identity service ended the session (" +
                                error.code() + QStringLiteral("); signed out.");
    forget();
    return true;
}

void RestFirebaseAuth::forget() {
    // The new number tells coroutines still waiting for a reply that their session is over.
    ++_session;
    _refreshing.reset();
    _user.reset();
    _refreshToken.clear();
    _idToken.clear();
    _idTokenExpiry = {};
    // A restored session that never got as far as its listeners ends silently.
    if (_announced) _authState.add(std::nullopt);
    _announced = false;
}

// The token goes out as a copy: QCoro 0.8 moves from a member handed to co_return.
QCoro::Task<QString> RestFirebaseAuth::getIdToken(bool forceRefresh) {
    requireUser();
    // A token with 301 seconds left is handed out, one with 300 is refreshed. After a restore
    // _idToken is empty, which also leads to a refresh.
    if (!forceRefresh && !_idToken.isEmpty() &&
        _clock.now().secsTo(_idTokenExpiry) > idTokenRefreshMarginSeconds) {
        QString held = _idToken;
        co_return held;
    }
    QPointer<RestFirebaseAuth> self(this);
    co_await refresh();
    if (!self) throw gone();
    // Checked again because the user may have signed out, or the service ended the session, during
    // the refresh.
    requireUser();
    QString fresh = _idToken;
    co_return fresh;
}

QCoro::Task<IdTokenResult> RestFirebaseAuth::getIdTokenResult(bool forceRefresh) {
    const QString token = co_await getIdToken(forceRefresh);
    std::optional<IdTokenResult> result = readIdToken(token);
    if (!result) throw malformedReply();
    co_return std::move(*result);
}

// A call for the signed-in user, with its ID token. A refusal that says the
// session is over ends it here; a session changed meanwhile fails the call.
QCoro::Task<Json> RestFirebaseAuth::userCall(QString method, Json body) {
    QPointer<RestFirebaseAuth> self(this);
    const QString idToken = co_await getIdToken();
    if (!self) throw gone();
    // Taken after getIdToken, whose refresh may itself have waited through a change of session.
    const quint64 session = _session;
    body["idToken"] = toStd(idToken);
    Json reply;
    std::optional<FirebaseException> refused;
    try {
        reply = co_await identityToolkit(method, std::move(body));
    } catch (const FirebaseException& e) {
        if (!self) throw gone();
        // Only a refusal of the session that made the call signs the user out; any other error is
        // rethrown unchanged.
        if (_session == session && endIfRefused(e)) refused = e;
        if (!refused) throw;
    }
    if (!self) throw gone();
    // Handled outside the catch block because persist() has to be awaited.
    if (refused) {
        co_await persist();
        throw *refused;
    }
    // Keeps one user's reply from being applied to another, and guarantees to updateProfile and
    // reload that _user is set when they continue.
    if (_session != session || !_user) throw noCurrentUser();
    co_return reply;
}

// accounts:update; the reply's profile fields and any new tokens replace the held ones.
QCoro::Task<> RestFirebaseAuth::updateProfile(Json changes) {
    changes["returnSecureToken"] = true;
    const Json reply = co_await userCall(QStringLiteral("accounts:update"), std::move(changes));
    // A field missing from the reply clears the held value, which is how a deleted name or photo
    // disappears here. Email and phone number stay as they were, and _authState gets no event.
    _user->displayName = nonEmpty(jsonText(reply, "displayName"));
    _user->photoURL = nonEmpty(jsonText(reply, "photoUrl"));
    if (const auto newIdToken = nonEmpty(jsonText(reply, "idToken")))
        takeTokens({*newIdToken, jsonText(reply, "refreshToken").value_or(QString()),
                    lifetimeOf(reply, "expiresIn", *newIdToken)});
    co_await persist();
}

QCoro::Task<> RestFirebaseAuth::updateDisplayName(QString displayName) {
    // An empty name removes it, as the stand-in does.
    Json changes = displayName.isEmpty() ? Json{{"deleteAttribute", Json::array({"DISPLAY_NAME"})}}
                                         : Json{{"displayName", toStd(displayName)}};
    co_await updateProfile(std::move(changes));
}

QCoro::Task<> RestFirebaseAuth::updatePhotoURL(QString photoURL) {
    // An empty URL asks the service to delete the attribute, as with the display name.
    Json changes = photoURL.isEmpty() ? Json{{"deleteAttribute", Json::array({"PHOTO_URL"})}}
                                      : Json{{"photoUrl", toStd(photoURL)}};
    co_await updateProfile(std::move(changes));
}

QCoro::Task<> RestFirebaseAuth::reload() {
    Json request = Json::object();
    const Json reply = co_await userCall(QStringLiteral("accounts:lookup"), std::move(request));
    // Replaces the whole profile but leaves the tokens alone. An unreadable reply throws before
    // the assignment, so the old profile stays.
    _user = userFromLookup(reply);
    co_await persist();
}

QCoro::Task<> RestFirebaseAuth::signOut() {
    // Without a user there is no event and the store is not touched.
    if (!_user) co_return;
    forget();
    // With _user now empty, persist() removes the saved session. The turn after it lets listeners
    // hear of the sign-out before the caller goes on.
    co_await persist();
    co_await nextTurn();
}

QCoro::Task<> RestFirebaseAuth::restoreSession() {
    // Restoring is tried once per object, even if the first attempt found no storage or could not
    // read it.
    if (_restoreStarted) co_return;
    _restoreStarted = true;
    QPointer<RestFirebaseAuth> self(this);
    platform::SecureStorage* storage = _storage ? _storage() : nullptr;
    if (!storage) co_return;
    std::optional<QString> stored;
    try {
        stored = co_await storage->read(sessionKeyFor(_options.apiKey));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[FirebaseAuth] Could not read the saved session:" << e.what();
    }
    // A sign-in made while the store was read wins over the older session.
    if (!self || !stored || _user) co_return;

    const std::optional<Json> json = parseJson(stored->toUtf8());
    const std::optional<AuthUser> user = json ? authUserFromJson(*json) : std::nullopt;
    const std::optional<QString> refreshToken =
        json ? nonEmpty(jsonText(*json, "refreshToken")) : std::nullopt;
    if (!user || !refreshToken) {
        qWarning().noquote() << "[FirebaseAuth] The saved session is unreadable; signed out.";
        co_return;
    }
    ++_session;
    const quint64 session = _session;
    // Set before the refresh, which needs the refresh token, but not announced yet: _announced is
    // still false, so a refusal ends the session without listeners having seen this user.
    _user = user;
    _refreshToken = *refreshToken;

    std::optional<QString> unreachable;
    try {
        co_await refresh();
    } catch (const FirebaseException& e) {
        // Holds the error code, such as "network-request-failed". If the session survives, the
        // user stays signed in without an ID token, and the next getIdToken tries the refresh
        // again.
        unreachable = e.code();
    }
    // Refused, the session has ended already; a sign-in since then is news of its own.
    if (!self || _session != session || !_user) co_return;
    if (unreachable)
        qWarning().noquote() << "[FirebaseAuth] Could not refresh the saved session (" +
                                    *unreachable + QStringLiteral("); the user stays signed in.");
    _authState.add(_user);
    _announced = true;
}

// A store that refuses only costs the next process its session; it is reported,
// never thrown at the caller. Nothing of the session appears in the report.
QCoro::Task<> RestFirebaseAuth::persist() {
    platform::SecureStorage* storage = _storage ? _storage() : nullptr;
    if (!storage) co_return;
    const QString key = sessionKeyFor(_options.apiKey);
    try {
        // _user decides what happens: without one the saved entry is removed, otherwise it is
        // overwritten.
        if (!_user) {
            co_await storage->remove(key);
            co_return;
        }
        Json session = authUserToJson(*_user);
        // The refresh token is saved but the ID token is not, which is why restoreSession starts
        // with a refresh.
        session["refreshToken"] = toStd(_refreshToken);
        co_await storage->write(key, QString::fromUtf8(dumpJson(session)));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[FirebaseAuth] Could not save the session:" << e.what();
    }
}

}  // namespace vornex::firebase

/*
 * Holds the session and refresh tokens, in memory and in secure storage, and sends the service's
 * HTTP requests with them. An operation passes through an executor such as flag or apiResponse to
 * _send, which makes the request and wraps the answer in a Reply for the executor to judge.
 * _authorizedGet is a separate path that waits for sign-in, renews a token about to expire and
 * repeats once after a 401. Clearing tokens raises _pairGeneration, by which a refresh under way
 * learns that its result is no longer wanted. Methods that go on using the object after an await
 * hold a QPointer and check it first.
 */
#include "core/services/vorn_api_service.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "core/services/vorn_api_request.h"
#include "core/utils/number_format.h"
#include "core/utils/vorn_jwt.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/secure_storage/secure_storage.h"

namespace vornex {
namespace {

using Header = std::pair<QByteArray, QByteArray>;

const QString authTokenKey = QStringLiteral("vorn_auth_token");
const QString refreshTokenKey = QStringLiteral("vorn_refresh_token");

// Not owned: setInstance stores the pointer, and the destructor clears it only when it still
// points at the object being destroyed, so a replacement stays installed.
VornApiService* installed = nullptr;

void log(const QString& line) {
    qDebug().noquote() << QStringLiteral("[VornApiService] ") + line;
}

QString failureText(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

class StorageTimeout : public std::runtime_error {
public:
    explicit StorageTimeout(std::chrono::milliseconds limit)
        : std::runtime_error(("TimeoutException: secure storage did not answer within " +
                              platform::durationText(limit))
                                 .toStdString()) {}
};

// An integer claim written as text: optional sign and digits, white space
// around ignored; 0 when it is anything else.
qint64 integerFromText(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch()) return 0;
    // The pattern admits any number of digits, so the conversion can still overflow; such a value
    // gives 0 as well.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? value : 0;
}

QString textForm(const Json& value) {
    // A string is taken without its JSON quotes, so that the claim "1700000000" can pass
    // integerFromText; dumpJson would keep them.
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    if (value.is_number_float()) return numbers::realText(value.get<double>());
    return QString::fromUtf8(dumpJson(value));
}

// Hands the work's outcome to the completer whenever it comes.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> work, Completer<T> done) {
    // Every outcome has to go into the completer, because _readStored discards this task and
    // nobody else would see an exception.
    try {
        done.complete(co_await std::move(work));
    } catch (...) {
        done.completeError(std::current_exception());
    }
}

}  // namespace

VornApiService::VornApiService(Collaborators c, QObject* parent)
    : QObject(parent),
      _http(c.http),
      _storage(c.secureStorage),
      _auth(c.auth),
      _clock(c.clock),
      _baseUrl(std::move(c.baseUrl)),
      _timeLimits(c.limits) {}

VornApiService::~VornApiService() {
    if (installed == this) installed = nullptr;
}

VornApiService& VornApiService::instance() {
    if (!installed) throw std::logic_error("VornApiService used before start-up installed it");
    return *installed;
}

void VornApiService::setInstance(VornApiService* service) {
    installed = service;
}

QCoro::Task<> VornApiService::setAuthToken(std::optional<QString> token) {
    // Memory changes before the storage write is awaited, so requests sent meanwhile already use
    // the new token. The generation is left alone: a refresh stores its own result through this
    // method and must not take that for a sign-out.
    _token = token;
    if (token)
        co_await _storage.write(authTokenKey, *token);
    else
        co_await _storage.remove(authTokenKey);
}

QCoro::Task<> VornApiService::setRefreshToken(QString token) {
    _refreshToken = token;
    co_await _storage.write(refreshTokenKey, token);
}

QCoro::Task<> VornApiService::clearToken() {
    _token.reset();
    // Raised before the await, so a refresh that resumes while storage is still removing the key
    // already sees the change.
    ++_pairGeneration;
    co_await _storage.remove(authTokenKey);
}

QCoro::Task<> VornApiService::clearRefreshToken() {
    _refreshToken.reset();
    ++_pairGeneration;
    co_await _storage.remove(refreshTokenKey);
}

QCoro::Task<> VornApiService::clearAllTokens() {
    QPointer<VornApiService> self(this);
    co_await clearToken();
    // The object may have been destroyed while the first removal was awaited, and the second call
    // would then run on a dead object.
    if (self) co_await clearRefreshToken();
}

void VornApiService::wipeSessionMemory() {
    // Only memory is dropped here. The stored copies stay, and a later restoreToken can read them
    // back.
    _token.reset();
    _refreshToken.reset();
    ++_pairGeneration;
}

QCoro::Task<std::optional<QString>> VornApiService::_readStored(QString key) {
    // The storage read and the timer share this completer, so whichever finishes first decides
    // what the caller gets: the stored value, the storage's exception or a StorageTimeout.
    Completer<std::optional<QString>> read;
    // The read keeps running past the limit; a late answer is dropped.
    (void)settle(_storage.read(key), read);
    const auto limit = _timeLimits.storageRead;
    // The handle is kept in a local so that it lives until the await below has finished. The limit
    // is captured by value for the exception text.
    Subscription timer = _clock.schedule(limit, [read, limit]() mutable {
        read.completeError(std::make_exception_ptr(StorageTimeout(limit)));
    });
    co_return co_await read.future();
}

// Reads both tokens back, each with its own outcome, so a caller can tell a token that was never
// stored from a read that failed. A token already in memory ends the call before storage is
// touched.
QCoro::Task<RestoredTokens> VornApiService::restoreToken() {
    RestoredTokens result;
    if (_token) {
        log(QStringLiteral("restoreToken skipped — token already hot"));
        co_return result;
    }
    QPointer<VornApiService> self(this);
    try {
        const std::optional<QString> stored = co_await _readStored(authTokenKey);
        if (!self) co_return result;
        if (stored) _token = stored;
        // An absent value is a normal answer and gives notStored; failed is kept for timeouts and
        // exceptions.
        result.session = stored ? StoredTokenRead::found : StoredTokenRead::notStored;
    } catch (const StorageTimeout&) {
        log(QStringLiteral("restoreToken timed out after 5s — secure storage hung"));
        result.session = StoredTokenRead::failed;
    } catch (const std::exception& failure) {
        log(QStringLiteral("restoreToken read error: ") + failureText(failure));
        result.session = StoredTokenRead::failed;
    }
    // A failed or empty session read does not stop here: the refresh token is still worth reading,
    // since refreshMobileAccessToken can obtain a session token with it alone.
    if (!self || _refreshToken) co_return result;
    try {
        const std::optional<QString> stored = co_await _readStored(refreshTokenKey);
        if (!self) co_return result;
        _refreshToken = stored;
        result.refresh = stored ? StoredTokenRead::found : StoredTokenRead::notStored;
    } catch (const std::exception& failure) {
        log(QStringLiteral("restoreRefreshToken error: ") + failureText(failure));
        result.refresh = StoredTokenRead::failed;
    }
    co_return result;
}

void VornApiService::setAuthLoading(bool loading) {
    if (loading == _authLoading) return;
    _authLoading = loading;
    if (loading) return;
    // The list is swapped for an empty one before anyone is woken. A resumed waitForAuthReady
    // erases from _waiters, which would otherwise change the list during this loop.
    for (auto& waiter : std::exchange(_waiters, {}))
        if (!waiter.isCompleted()) waiter.complete();
}

// Returns at once when no sign-in is running; otherwise it waits for setAuthLoading(false) or the
// time limit. A timeout is only logged and does not throw, so callers must check for a token
// themselves, as _authorizedGet does.
QCoro::Task<> VornApiService::waitForAuthReady() {
    if (!_authLoading) co_return;
    Completer<> waiter;
    _waiters.push_back(waiter);
    // Shared between the timer callback and this coroutine, since both wake-ups complete the same
    // waiter and the future alone does not tell them apart.
    auto timedOut = std::make_shared<bool>(false);
    Subscription limit = _clock.schedule(_timeLimits.authReady, [waiter, timedOut]() mutable {
        if (waiter.isCompleted()) return;
        *timedOut = true;
        waiter.complete();
    });
    QPointer<VornApiService> self(this);
    co_await waiter.future();
    if (!self) co_return;
    // After a timeout the waiter is still listed, so it is taken out here; after a normal wake-up
    // the list was already emptied and this finds nothing.
    std::erase(_waiters, waiter);
    if (*timedOut) log(QStringLiteral("waitForAuthReady timed out after 5s"));
}

// Concurrent callers share one refresh: the first runs it, and later ones wait for its completer
// and receive the same token or the same empty result. Two requests that meet a 401 together thus
// cause one call to the service.
QCoro::Task<std::optional<QString>> VornApiService::refreshMobileAccessToken() {
    if (_inFlightRefresh) co_return co_await _inFlightRefresh->future();
    Completer<std::optional<QString>> refresh;
    _inFlightRefresh = refresh;
    QPointer<VornApiService> self(this);
    const std::optional<QString> token = co_await _doRefreshMobileAccessToken();
    // The slot is emptied before the waiters are completed, so a waiter that asks again starts a
    // new refresh instead of joining the finished one. The completer is a local copy and is
    // completed even when the service is gone.
    if (self) _inFlightRefresh.reset();
    refresh.complete(token);
    co_return token;
}

// Trades the refresh token for a new session token, reading the refresh token from storage when
// memory has none. Failures are logged and returned as no token.
QCoro::Task<std::optional<QString>> VornApiService::_doRefreshMobileAccessToken() {
    QPointer<VornApiService> self(this);
    // Taken before the first await. If it is 4 here and clearToken makes it 5 while the request
    // runs, cleared() is true and the reply is dropped, so signing out is not undone by a late
    // answer.
    const quint64 generation = _pairGeneration;
    auto cleared = [&] { return !self || _pairGeneration != generation; };

    std::optional<QString> refreshToken = _refreshToken;
    if (!refreshToken) {
        try {
            refreshToken = co_await _readStored(refreshTokenKey);
        } catch (const std::exception& failure) {
            log(QStringLiteral("refresh-mobile: no refresh token (") + failureText(failure) + ')');
            co_return std::nullopt;
        }
        // Checked before the assignment below, which would otherwise put a token back into memory
        // after it had been cleared.
        if (cleared()) co_return std::nullopt;
        _refreshToken = refreshToken;
    }
    if (!refreshToken || refreshToken->isEmpty()) {
        log(QStringLiteral("refresh-mobile: no refresh token stored"));
        co_return std::nullopt;
    }

    try {
        api::Operation row{
            .verb = "POST",
            .path = QStringLiteral("api/v7/auth/refresh-mobile"),
            .bearer = api::Bearer::none(),
            .body =
                [token = *refreshToken] {
                    return Json{{"refreshToken", toStd(token)}};
                },
        };
        const std::optional<api::Reply> reply = co_await _send(std::move(row));
        if (cleared()) co_return std::nullopt;
        if (reply->status() != 200) {
            log(QStringLiteral("refresh-mobile failed: ") + QString::number(reply->status()));
            co_return std::nullopt;
        }
        // Establishes that "token" is present and is text, which the dereference on the next line
        // relies on.
        if (!api::tokenText(*reply)) co_return std::nullopt;
        const QString token = *reply->text("token");
        const std::optional<QString> nextRefreshToken = jsonText(reply->json(), "refreshToken");
        co_await setAuthToken(token);
        if (cleared()) co_return std::nullopt;
        // The service may send a new refresh token along with the session token. When it sends
        // none, the one in use stays.
        if (nextRefreshToken) co_await setRefreshToken(*nextRefreshToken);
        if (cleared()) co_return std::nullopt;
        log(QStringLiteral("refresh-mobile succeeded"));
        co_return token;
    } catch (const std::exception& failure) {
        log(QStringLiteral("refresh-mobile error: ") + failureText(failure));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> VornApiService::refreshAccessTokenFromSession() {
    if (!_auth.currentUser()) co_return false;
    QPointer<VornApiService> self(this);
    std::optional<QString> userId;
    try {
        // The false asks Firebase not to force a refresh, so a cached ID token that is still valid
        // can serve.
        const firebase::IdTokenResult idToken = co_await _auth.getIdTokenResult(false);
        userId = idToken.textClaim(QStringLiteral("mongoUserId"));
    } catch (const std::exception& failure) {
        log(QStringLiteral("refreshAccessTokenFromSession error: ") + failureText(failure));
        co_return false;
    }
    if (!self || !userId || userId->isEmpty()) co_return false;
    co_return co_await refreshAccessToken(*userId);
}

// Exchanges the session token held now for a new one, so it cannot start a session from nothing;
// refreshMobileAccessToken does that with the refresh token.
QCoro::Task<bool> VornApiService::refreshAccessToken(QString userId) {
    if (!_token) co_return false;
    QPointer<VornApiService> self(this);
    const quint64 generation = _pairGeneration;
    try {
        api::Operation row{
            .verb = "POST",
            .path = QStringLiteral("api/v7/getToken"),
            .bearer = api::Bearer::session(),
            .body =
                [userId] {
                    return Json{{"id", toStd(userId)}};
                },
        };
        const std::optional<api::Reply> reply = co_await _send(std::move(row));
        // Covers a destroyed service, a session token missing when _send started, and tokens
        // cleared while the request was running.
        if (!self || !reply || _pairGeneration != generation) co_return false;
        if (reply->status() != 200) {
            log(QStringLiteral("refreshAccessToken failed: ") + QString::number(reply->status()));
            co_return false;
        }
        if (!api::tokenText(*reply)) co_return false;
        co_await setAuthToken(*reply->text("token"));
        if (!self) co_return false;
        log(QStringLiteral("JWT refreshed"));
        co_return true;
    } catch (const std::exception& failure) {
        log(QStringLiteral("refreshAccessToken error: ") + failureText(failure));
        co_return false;
    }
}

QList<std::pair<QByteArray, QByteArray>> VornApiService::_bearerHeaders() const {
    if (!_token) return {};
    return {Header("Authorization", "Bearer " + _token->toUtf8())};
}

// Reports true for a token with under five minutes left, including one that has expired. A token
// that cannot be decoded, or that has no "exp", gives false and is sent as it is.
bool VornApiService::_isTokenExpiringSoon(const QString& token) const {
    if (!decodeVornJwt(token)) return false;
    const std::optional<Json> claims = vornJwtClaims(token);
    if (!claims) return false;
    const Json* exp = jsonMember(*claims, "exp");
    if (!exp || exp->is_null()) return false;
    // Wide enough that multiplying any 64-bit claim by 1000 cannot overflow.
    __int128 seconds = 0;
    if (exp->is_number_unsigned())
        seconds = exp->get<std::uint64_t>();
    else if (exp->is_number_integer())
        seconds = exp->get<std::int64_t>();
    else
        seconds = integerFromText(textForm(*exp));
    const __int128 leftMs = seconds * 1000 - _clock.now().toMSecsSinceEpoch();
    // With an "exp" of 1000 seconds and a clock at 700000 ms, exactly 300000 ms remain and the
    // answer is false; one millisecond later it is true.
    return leftMs < 300000;
}

QCoro::Task<api::Reply> VornApiService::_authorizedGet(
    QString url, std::optional<std::chrono::milliseconds> timeout, bool retried) {
    QPointer<VornApiService> self(this);
    // Waiting comes before the token check, because a sign-in under way may be about to supply the
    // token.
    co_await waitForAuthReady();
    if (!self || !_token) throw ApiException(api::notAuthenticatedText());
    if (_isTokenExpiringSoon(*_token)) {
        // The result is not examined: if the refresh fails, the request still goes out with the
        // token in memory. The headers are built afterwards, so they carry a new token when there
        // is one.
        co_await refreshMobileAccessToken();
        if (!self) throw ApiException(api::notAuthenticatedText());
    }
    platform::HttpRequest request{
        .method = "GET",
        .url = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode),
        .headers = _bearerHeaders(),
        .body = std::nullopt,
        .timeout = timeout.value_or(_timeLimits.request),
    };
    const platform::HttpResponse response = co_await _http.send(std::move(request));
    // The retried flag limits this to one repeat; a second 401 is returned to the caller. The
    // first 401 is also returned when the refresh yields no token.
    if (response.status == 401 && !retried && self) {
        const std::optional<QString> fresh = co_await refreshMobileAccessToken();
        if (fresh && self) co_return co_await _authorizedGet(url, timeout, true);
    }
    co_return api::Reply(response.status, response.body);
}

QString VornApiService::_url(const QString& path) const {
    return _baseUrl + path;
}

QCoro::Task<std::optional<api::Reply>> VornApiService::_send(api::Operation operation) {
    // Only Kind::session insists on a token. The empty result tells the executors to give their
    // not-authenticated answer, and nothing has been sent at that point.
    if (operation.bearer.kind == api::Bearer::Kind::session && !_token) co_return std::nullopt;
    platform::HttpRequest request;
    request.method = operation.verb;
    request.url = QUrl::fromEncoded(_url(operation.path).toUtf8(), QUrl::StrictMode);
    request.timeout = operation.timeout.value_or(_timeLimits.request);
    // The body is built here, inside the caller's await, so an exception from the builder reaches
    // the executor just as a transport failure would.
    if (operation.body) request.body = dumpJson(operation.body());
    if (operation.body || operation.jsonContentType)
        request.headers.append(Header("Content-Type", "application/json"));
    switch (operation.bearer.kind) {
        case api::Bearer::Kind::session:
        case api::Bearer::Kind::sessionWhenHeld:
            // For sessionWhenHeld without a token the list is empty and no header is added. For
            // session the token tested above is still there, as nothing is awaited in between.
            request.headers.append(_bearerHeaders());
            break;
        case api::Bearer::Kind::idToken:
            request.headers.append(
                Header("Authorization", "Bearer " + operation.bearer.idToken.toUtf8()));
            break;
        case api::Bearer::Kind::none:
            break;
    }
    // Not a ?: of two co_awaits: GCC 12 destroys such a result twice.
    platform::HttpResponse response;
    if (operation.file)
        response = co_await _http.sendMultipart(std::move(request), *operation.file);
    else
        response = co_await _http.send(std::move(request));
    api::Reply reply(response.status, response.body);
    // Called for its effect: it throws when the body is not JSON, whatever the status, and
    // otherwise leaves the decoded value cached for the tests and the refusal text.
    if (operation.decode == api::Decode::bodyFirst) reply.json();
    co_return reply;
}

QCoro::Task<bool> VornApiService::flag(api::Operation operation) {
    // Copied first, because the operation is moved into _send and its test could not be read
    // afterwards. The other executors do the same with the refusal.
    const api::SuccessTest test = operation.test;
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(operation));
        // The row must carry a test. Calling an empty one throws std::bad_function_call, which the
        // handler below turns into false.
        co_return reply.has_value() && test(*reply);
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<ApiResponse> VornApiService::apiResponse(api::Operation operation) {
    return apiResponse(std::move(operation), api::replyObject());
}

QCoro::Task<ApiResponse> VornApiService::apiResponse(api::Operation operation, api::DataRule data) {
    const api::SuccessTest test = operation.test;
    const api::Refusal refusal = operation.refusal;
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(operation));
        if (!reply) co_return ApiResponse::failed(api::notAuthenticatedText());
        // A row without a test passes with any status, so its caller has to judge the reply.
        const bool passed = !test || test(*reply);
        ApiResponse response{passed, passed ? std::nullopt : refusal.textFor(*reply), std::nullopt};
        // Reading the data can still fail the operation. With ok200 and replyObject, a 200 whose
        // body is not JSON passes the test, throws here and comes back as a network error.
        if (data.read && (passed || data.onRefusalToo)) response.data = data.read(*reply);
        co_return response;
    } catch (const std::exception& failure) {
        co_return ApiResponse::failed(api::networkError(failure));
    }
}

}  // namespace vornex

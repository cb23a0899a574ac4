#pragma once

// The request forms shared by every operation of VornApiService. An operation
// is its row (verb, path, bearer, body, success test, decode order, refusal
// text) handed to the executor of its result family, plus its result mapping:
//
//   QCoro::Task<bool> VornApiService::recordPactoraJoin(QString idToken, qint64 paID) {
//       return flag({.verb = "POST",
//                    .path = QStringLiteral("api/v7/vornex/pactora/join"),
//                    .bearer = api::Bearer::firebaseIdToken(idToken),
//                    .body = [=] { return Json{{"paID", paID}}; },
//                    .test = api::ok200});
//   }
//
// An operation that is only its row is a plain function returning the
// family's task, so its lambdas capture by value. An operation that must be a
// coroutine builds its row as a named local and moves it in: GCC 12 destroys a
// braced temporary inside a co_await expression twice.

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/services/vorn_api_service.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace vornex::api {

// The application version that bodies report to the service, whatever the build's own.
inline constexpr const char* appVersion = "34.0.0";

// A reply of another shape than the operation reads, or a body that is not
// JSON where it is decoded: a transport failure like any other.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bearer an operation sends (its token kind).
struct Bearer {
    enum class Kind { none, session, sessionWhenHeld, idToken };
    Kind kind = Kind::session;
    QString idToken;

    static Bearer none() { return {Kind::none, {}}; }
    // Without a session token the operation gives its family's
    // not-authenticated result and sends nothing.
    static Bearer session() { return {Kind::session, {}}; }
    // The session token when one is held; otherwise no "Authorization".
    static Bearer sessionWhenHeld() { return {Kind::sessionWhenHeld, {}}; }
    // The Firebase ID token the caller passes in, sent whatever it is.
    static Bearer firebaseIdToken(QString token) { return {Kind::idToken, std::move(token)}; }
};

// Status first: the body is decoded only when a success test or the mapping
// reads it. Body first: it is decoded before anything else, so a body that is
// not JSON fails the operation whatever the status.
enum class Decode { statusFirst, bodyFirst };

class Reply {
public:
    Reply(int status, QByteArray body) : _status(status), _body(std::move(body)) {}

    int status() const { return _status; }
    const QByteArray& body() const { return _body; }
    QString bodyText() const { return QString::fromUtf8(_body); }

    // Decoded once; throws ReplyError when the body is not JSON or nests
    // deeper than maxJsonDepth.
    const Json& json() const;
    bool isObject() const { return json().is_object(); }
    // The decoded reply when it was decoded already and is an object; never
    // decodes and never throws.
    const Json* decodedObject() const;

    // A member of the reply object, nothing when absent. Throws ReplyError when
    // the reply is not an object.
    const Json* member(std::string_view key) const;
    // Nothing when absent or null; throws ReplyError when of another kind.
    std::optional<QString> text(std::string_view key) const;

private:
    int _status;
    QByteArray _body;
    mutable std::optional<Json> _json;
};

using SuccessTest = std::function<bool(const Reply&)>;

// The success tests. Tests that read a key of "the reply object" treat a reply
// that is not an object as a shape failure; the others say how they treat it.
bool ok200(const Reply& reply);
bool ok200or201(const Reply& reply);
bool ok2xx(const Reply& reply);
// Status 200 and a JSON object whose "s" is the number 1 (not the text "1").
bool sOne(const Reply& reply);
// Status 200 and a JSON object whose "s" is the number 1 or whose "success" is true.
bool sOneOrSuccess(const Reply& reply);
// Status 200 and a JSON object whose "success" is the value true.
bool successTrue(const Reply& reply);
// Status 200 and "success" anything but false; a reply that is not an object passes.
bool successNotFalse(const Reply& reply);
// As successNotFalse, but a reply that is not an object fails.
bool successNotFalseOnObject(const Reply& reply);
// Status 200 and a JSON object whose "ok" is the value true.
bool okTrue(const Reply& reply);
// Status 200 and the reply's "s" is the text "d".
bool sD(const Reply& reply);
// Status 200 and none of the keys present with a non-null value.
SuccessTest noErrorKeys(std::initializer_list<std::string_view> keys);
// Status 200 and the key present and not null.
SuccessTest hasKey(std::string_view key);
// Status 200 and a JSON object whose "token" is text.
bool tokenText(const Reply& reply);

// The error text of a record whose success test failed.
struct Refusal {
    std::optional<QString> fixedText;      // none: the refusal has no text
    bool readsReplyError = false;          // the reply object's "error" text comes first
    std::optional<QString> notObjectText;  // when the decoded reply is not an object

    std::optional<QString> textFor(const Reply& reply) const;
};
// The reply's "error" when it is text, else the fixed text.
Refusal errorOr(QString fixedText, std::optional<QString> notObjectText = std::nullopt);
// The fixed text; the reply's "error" is not read.
Refusal fixed(QString text);

// What an ApiResponse carries as data.
struct DataRule {
    std::function<std::optional<Json>(const Reply&)> read;  // empty: no data
    bool onRefusalToo = false;
};
// The reply when it is a JSON object.
DataRule replyObject();
// The same, on success and refusal alike.
DataRule replyObjectAlways();
DataRule noData();

struct Operation {
    QByteArray verb;  // "GET", "POST", "PATCH", "DELETE"
    QString path;     // after the base URL, no leading "/": "api/v7/pactora/step"
    Bearer bearer = Bearer::session();
    // The JSON body, built when the request is sent, keys in the order given;
    // a throw while building fails the operation like a transport failure.
    std::function<Json()> body = {};
    // Empty: the result mapping judges the reply itself.
    SuccessTest test = {};
    Decode decode = Decode::statusFirst;
    Refusal refusal = {};
    std::optional<std::chrono::milliseconds> timeout = {};  // the request limit when none
    // "Content-Type" "application/json" on a request without a body.
    bool jsonContentType = false;
    // A multipart POST with this file as its one part; the time limit then
    // covers sending and the reply's head.
    std::optional<platform::MultipartFile> file = {};
};

// One path segment, percent-encoded: "a/b?c" gives "a%2Fb%3Fc".
QString segment(const QString& value);
QString segment(qint64 value);
// A query component: a space becomes "+", everything but letters, digits and
// "-._~" is percent-encoded with upper-case hexadecimal digits.
QString queryComponent(const QString& value);
// "?key=value&..." from the entries that have a value, each key and value a
// query component; the empty text when no entry has one.
QString query(std::initializer_list<std::pair<QString, std::optional<QString>>> entries);

// The one part of an image upload: field "file", file name stem + "." + the
// lower-case extension of the file's own name (the whole name when it has no
// "."), so nothing of the local folders reaches the server.
platform::MultipartFile uploadPart(const QString& stem, const QString& path);

QString notAuthenticatedText();
// "Network error: " followed by the failure's text.
QString networkError(const std::exception& failure);

}  // namespace vornex::api

namespace vornex {

template <typename T>
QCoro::Task<T> VornApiService::value(api::Operation operation,
                                     std::function<T(const api::Reply&)> read, T fallback) {
    const api::SuccessTest test = operation.test;
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(operation));
        if (!reply || (test && !test(*reply))) co_return fallback;
        co_return read(*reply);
    } catch (const std::exception&) {
        co_return fallback;
    }
}

template <typename R>
QCoro::Task<R> VornApiService::record(api::Operation operation,
                                      std::function<R(const api::Reply&)> map) {
    const api::SuccessTest test = operation.test;
    const api::Refusal refusal = operation.refusal;
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(operation));
        if (!reply) co_return R::failed(api::notAuthenticatedText());
        if (test && !test(*reply)) co_return R::failed(refusal.textFor(*reply));
        co_return map(*reply);
    } catch (const std::exception& failure) {
        co_return R::failed(api::networkError(failure));
    }
}

template <typename T>
QCoro::Task<T> VornApiService::throwing(api::Operation operation,
                                        std::function<T(const api::Reply&)> map) {
    const api::SuccessTest test = operation.test;
    const api::Refusal refusal = operation.refusal;
    const std::optional<api::Reply> reply = co_await _send(std::move(operation));
    if (!reply) throw ApiException(api::notAuthenticatedText());
    if (test && !test(*reply)) throw ApiException(refusal.textFor(*reply).value_or(QString()));
    co_return map(*reply);
}

}  // namespace vornex

/*
 * Turns scripted replies into HTTP behaviour, including stalls, cut bodies and dropped
 * connections. A FakeReply only describes what to do; FakeBackend picks one for each request in
 * nextReply, records the request, and carries the reply out in answer. Held and delayed replies
 * leave answer early and come back through it later, from release or from a timer, with the flag
 * that stopped them cleared.
 */
#include "support/fake_backend.h"

#include <QTest>
#include <QTimer>

namespace vornex::test {
namespace {

QByteArray routeKey(const QByteArray& method, const QByteArray& path) {
    return method.toUpper() + ' ' + path;
}

}  // namespace

FakeReply FakeReply::json(int status, const Json& body) {
    FakeReply r;
    r._status = status;
    r._body = dumpJson(body);
    r._headers << std::pair<QByteArray, QByteArray>("Content-Type",
                                                    "application/json; charset=utf-8");
    return r;
}

FakeReply FakeReply::text(int status, QByteArray body, QByteArray contentType) {
    FakeReply r;
    r._status = status;
    r._body = std::move(body);
    r._headers << std::pair<QByteArray, QByteArray>("Content-Type", std::move(contentType));
    return r;
}

FakeReply FakeReply::empty(int status) {
    FakeReply r;
    r._status = status;
    return r;
}

FakeReply FakeReply::stallBeforeHeaders() {
    FakeReply r;
    r._kind = Kind::StallBeforeHeaders;
    return r;
}

FakeReply FakeReply::stallMidBody(int status, QByteArray body) {
    FakeReply r = text(status, std::move(body), "application/json");
    r._kind = Kind::StallMidBody;
    return r;
}

FakeReply FakeReply::cutMidBody(int status, QByteArray body) {
    FakeReply r = text(status, std::move(body), "application/json");
    r._kind = Kind::CutMidBody;
    return r;
}

FakeReply FakeReply::drop() {
    FakeReply r;
    r._kind = Kind::Drop;
    return r;
}

FakeReply& FakeReply::header(QByteArray name, QByteArray value) {
    _headers << std::pair(std::move(name), std::move(value));
    return *this;
}

FakeReply& FakeReply::delay(std::chrono::milliseconds delay) {
    _delay = delay;
    return *this;
}

FakeReply& FakeReply::held() {
    _held = true;
    return *this;
}

FakeReply& FakeReply::keepAlive() {
    _keepAlive = true;
    return *this;
}

// Unlimited in practice: tests upload what they like.
FakeBackend::FakeBackend()
    : _server(new sample::HttpServer(
          [this](const sample::HttpRequest& request, sample::HttpExchange exchange) {
              handle(request, std::move(exchange));
          },
          {.maxHeadBytes = 1024 * 1024, .maxBodyBytes = 512 * 1024 * 1024}, this)) {}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::baseUrl() const {
    return _server->baseUrl();
}

void FakeBackend::on(const QByteArray& method, const QByteArray& path, QList<FakeReply> replies) {
    // A route has either a list or a responder: each overload removes the other's entry, so the
    // latest call wins.
    _responders.remove(routeKey(method, path));
    _routes.insert(routeKey(method, path), std::move(replies));
}

void FakeBackend::on(const QByteArray& method, const QByteArray& path, Responder answer) {
    _routes.remove(routeKey(method, path));
    _responders.insert(routeKey(method, path), std::move(answer));
}

QList<RecordedRequest> FakeBackend::requestsTo(const QByteArray& method,
                                               const QByteArray& path) const {
    QList<RecordedRequest> matching;
    for (const auto& r : _requests)
        if (r.method == method && r.path == path) matching << r;
    return matching;
}

bool FakeBackend::waitForRequests(int count, int timeoutMs) const {
    // Counts requests to every path since the backend was made, not since this call. The event
    // loop turns while waiting, which lets the server receive them.
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

void FakeBackend::release() {
    // The list is emptied before answering, so a request held meanwhile waits for the next
    // release.
    for (auto& [exchange, reply] : std::exchange(_held, {})) {
        // Without this, answer would put the reply straight back on the list. A delay set on the
        // reply still applies, counted from the release.
        reply._held = false;
        if (exchange.isOpen()) answer(exchange, reply);
    }
}

void FakeBackend::handle(const sample::HttpRequest& request, sample::HttpExchange exchange) {
    RecordedRequest recorded;
    static_cast<sample::HttpRequest&>(recorded) = request;
    recorded.parts = request.multipartParts();
    // The reply is chosen before the request is recorded, so a responder that looks at requests()
    // does not find the current one there.
    const FakeReply reply = nextReply(recorded);
    _requests << std::move(recorded);
    answer(exchange, reply);
}

FakeReply FakeBackend::nextReply(const RecordedRequest& request) {
    if (auto responder = _responders.find(routeKey(request.method, request.path));
        responder != _responders.end())
        return (*responder)(request);
    auto it = _routes.find(routeKey(request.method, request.path));
    if (it == _routes.end() || it->isEmpty())
        return FakeReply::json(404, Json{{"error", "not scripted"}});
    // The last reply stays in the list: with A and B scripted, three requests get A, B and B.
    return it->size() > 1 ? it->takeFirst() : it->first();
}

void FakeBackend::answer(const sample::HttpExchange& exchange, const FakeReply& reply) {
    if (reply._held) {
        _held << std::pair(exchange, reply);
        return;
    }
    if (reply._delay.count() > 0) {
        // The copy has no delay, so the second pass goes on to the reply itself instead of
        // starting another timer.
        FakeReply now = reply;
        now._delay = std::chrono::milliseconds(0);
        // With `this` as context, the timer does nothing once the backend is gone; the exchange is
        // checked again because the client may have left during the delay.
        QTimer::singleShot(reply._delay, this, [this, exchange, now] {
            if (exchange.isOpen()) answer(exchange, now);
        });
        return;
    }
    const sample::HttpResponse response{reply._status, reply._headers, reply._body,
                                        reply._keepAlive};
    switch (reply._kind) {
        case FakeReply::Kind::StallBeforeHeaders:
            // Returning without touching the exchange is the stall: the client sees neither head
            // nor end.
            return;
        case FakeReply::Kind::Drop:
            exchange.drop();
            return;
        case FakeReply::Kind::StallMidBody:
        case FakeReply::Kind::CutMidBody: {
            const QByteArray whole = response.serialized();
            // Takes off the body and adds half of it back: 90 bytes with a body of 11 give 90 - 11
            // + 5 = 84. The head is whole and was made for the full body, so the client can tell
            // that bytes are lacking.
            exchange.sendPartial(
                whole.left(whole.size() - reply._body.size() + reply._body.size() / 2));
            if (reply._kind == FakeReply::Kind::CutMidBody) exchange.close();
            return;
        }
        case FakeReply::Kind::Normal:
            exchange.respond(response);
            return;
    }
}

}  // namespace vornex::test

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "platform/json/json.h"
#include "sample/http/http_server.h"

namespace vornex::test {

using RecordedPart = sample::HttpPart;

// A request as the backend received it, with its multipart parts.
struct RecordedRequest : sample::HttpRequest {
    QList<RecordedPart> parts;
};

// What the backend does with one request.
class FakeReply {
public:
    static FakeReply json(int status, const Json& body);
    static FakeReply text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static FakeReply empty(int status);
    // Never answers; the connection stays open.
    static FakeReply stallBeforeHeaders();
    // Sends the head and half of the body, then nothing more.
    static FakeReply stallMidBody(int status, QByteArray body);
    // Sends the head and half of the body, then closes the connection.
    static FakeReply cutMidBody(int status, QByteArray body);
    // Closes the connection without a reply.
    static FakeReply drop();

    FakeReply& header(QByteArray name, QByteArray value);
    FakeReply& delay(std::chrono::milliseconds delay);
    // Waits until FakeBackend::release().
    FakeReply& held();
    // Leaves the connection open for the client's next request.
    FakeReply& keepAlive();

private:
    friend class FakeBackend;
    enum class Kind { Normal, StallBeforeHeaders, StallMidBody, CutMidBody, Drop };

    Kind _kind = Kind::Normal;
    int _status = 200;
    QByteArray _body;
    QList<std::pair<QByteArray, QByteArray>> _headers;
    std::chrono::milliseconds _delay{0};
    bool _held = false;
    bool _keepAlive = false;
};

// The REST service of the tests: HTTP/1.1 on 127.0.0.1 at a free port, with
// scripted replies per method and path and a record of every request.
// Unscripted requests get 404 with {"error": "not scripted"}.
class FakeBackend : public QObject {
public:
    FakeBackend();
    ~FakeBackend() override;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    // Answers method and path (as recorded, without query) with the replies in
    // turn; the last one answers every further request.
    void on(const QByteArray& method, const QByteArray& path, QList<FakeReply> replies);
    // Answers method and path with what `answer` makes of each request, as the
    // real backend would (it may write into the local Firestore first).
    using Responder = std::function<FakeReply(const RecordedRequest& request)>;
    void on(const QByteArray& method, const QByteArray& path, Responder answer);

    const QList<RecordedRequest>& requests() const { return _requests; }
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QByteArray& path) const;
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Requests received and not yet answered, dropped or closed by the client.
    int inFlight() const { return _server->inFlight(); }
    int maxInFlight() const { return _server->maxInFlight(); }

    // Answers every held request.
    void release();

private:
    void handle(const sample::HttpRequest& request, sample::HttpExchange exchange);
    void answer(const sample::HttpExchange& exchange, const FakeReply& reply);
    FakeReply nextReply(const RecordedRequest& request);

    QHash<QByteArray, QList<FakeReply>> _routes;
    QHash<QByteArray, Responder> _responders;
    QList<RecordedRequest> _requests;
    QList<std::pair<sample::HttpExchange, FakeReply>> _held;
    sample::HttpServer* _server;
};

}  // namespace vornex::test

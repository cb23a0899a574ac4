#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/json/json.h"

class QTcpServer;
class QTcpSocket;

namespace vornex::test {

// One part of a multipart/form-data request.
struct RecordedPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

struct RecordedRequest {
    QByteArray method;
    QByteArray path;   // as sent, still percent-encoded, without the leading "/" and the query
    QByteArray query;  // as sent, after "?"; empty without one
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<RecordedPart> parts;

    // Case-insensitive; nothing when the header was not sent.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // The body as JSON; a discarded value when it is not JSON.
    Json json() const;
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

    const QList<RecordedRequest>& requests() const { return _requests; }
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QByteArray& path) const;
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Requests received and not yet answered, dropped or closed by the client.
    int inFlight() const { return _inFlight; }
    int maxInFlight() const { return _maxInFlight; }

    // Answers every held request.
    void release();

private:
    struct Connection;
    void accept();
    void read(Connection& connection);
    void answer(QTcpSocket* socket, const FakeReply& reply);
    void finish(QTcpSocket* socket);
    FakeReply nextReply(const RecordedRequest& request);

    QTcpServer* _server;
    QHash<QTcpSocket*, Connection*> _connections;
    QHash<QByteArray, QList<FakeReply>> _routes;
    QList<RecordedRequest> _requests;
    QList<std::pair<QPointer<QTcpSocket>, FakeReply>> _held;
    int _inFlight = 0;
    int _maxInFlight = 0;
};

}  // namespace vornex::test

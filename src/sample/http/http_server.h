#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/json/json.h"

class QTcpServer;
class QTcpSocket;

namespace vornex::sample {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body.
struct HttpPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

// One request as it came in.
struct HttpRequest {
    QByteArray method;
    QByteArray path;   // as sent, still percent-encoded, without the leading "/" and the query
    QByteArray query;  // as sent, after "?"; empty without one
    HttpHeaders headers;
    QByteArray body;

    // Case-insensitive; nothing when the header was not sent.
    std::optional<QByteArray> header(QByteArrayView name) const;
    // The body as JSON; a discarded value when it is not JSON or nests too deep.
    Json json() const;
    // The parts of a multipart body, in order; none for any other body.
    QList<HttpPart> multipartParts() const;
};

struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    // Leaves the connection open for the client's next request.
    bool keepAlive = false;

    static HttpResponse json(int status, const Json& body);
    static HttpResponse text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static HttpResponse empty(int status);

    // Status line, headers, Content-Length and, unless kept alive,
    // "Connection: close", then the body.
    QByteArray serialized() const;
};

class HttpServer;

// The answer to one request, given at once or later. Once the answer is sent
// or the connection ended, the exchange is closed and further calls do nothing.
class HttpExchange {
public:
    HttpExchange() = default;

    // The client is still connected and no final answer went out.
    bool isOpen() const;
    // Sends the response, then closes the connection unless it is kept alive.
    void respond(const HttpResponse& response) const;
    // Sends raw bytes and keeps the exchange open (a reply cut short).
    void sendPartial(const QByteArray& bytes) const;
    // Closes the connection once what was sent has gone out.
    void close() const;
    // Resets the connection at once, without an answer.
    void drop() const;

private:
    friend class HttpServer;
    HttpExchange(HttpServer* server, quint64 connection) : _server(server), _id(connection) {}

    QPointer<HttpServer> _server;
    quint64 _id = 0;
};

// HTTP/1.1 on 127.0.0.1 at a free port. A connection carries its requests one
// after the other and closes after an answer that is not kept alive. Requests
// that cannot be read as HTTP are refused here (400 for a malformed head or
// length, 411 for a body without Content-Length, 413 for a body over the
// limit); the handler sees only whole, well-formed requests.
class HttpServer : public QObject {
public:
    struct Limits {
        qsizetype maxHeadBytes = 16 * 1024;
        qsizetype maxBodyBytes = 1024 * 1024;
    };
    using Handler = std::function<void(const HttpRequest&, HttpExchange)>;

    // Throws std::runtime_error when 127.0.0.1 cannot be listened on.
    explicit HttpServer(Handler handler, Limits limits, QObject* parent = nullptr);
    explicit HttpServer(Handler handler, QObject* parent = nullptr)
        : HttpServer(std::move(handler), Limits{}, parent) {}
    ~HttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    // Requests handed to the handler and not yet answered, dropped or closed by the client.
    int inFlight() const { return _inFlight; }
    int maxInFlight() const { return _maxInFlight; }

private:
    friend class HttpExchange;
    enum class State { Reading, Answering, Draining, Done };
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        State state = State::Reading;
        bool continued = false;   // "100 Continue" went out for the request being read
        qsizetype drainLeft = 0;  // body bytes still to discard after a refusal
    };

    void accept();
    void read(quint64 id);
    void refuse(quint64 id, int status, const char* error, qsizetype unreadBody = 0);
    void closed(quint64 id);
    Connection* open(quint64 id);
    void respond(quint64 id, const HttpResponse& response);
    void sendPartial(quint64 id, const QByteArray& bytes);
    void close(quint64 id);
    void drop(quint64 id);
    void finish(Connection& connection);

    Handler _handler;
    Limits _limits;
    QTcpServer* _server;
    std::unordered_map<quint64, Connection> _connections;
    quint64 _nextId = 0;
    int _inFlight = 0;
    int _maxInFlight = 0;
};

}  // namespace vornex::sample

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/async/clock.h"
#include "platform/json/json.h"

class QSocketNotifier;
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
    // The client's address, as the connection came from it.
    QString peer;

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

class HttpConnection;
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
// length or a second Host, 411 for a body without Content-Length, 413 for a body over the
// limit, 408 for a head or body that takes too long); the handler sees only
// whole, well-formed requests. Beyond the cap on connections a new one takes
// the place of the oldest idle one (nothing of a request come, not even
// unread), whose end never resets its client, or is refused with 503 when
// none is idle (once its request is read, so that the client reads the answer);
// when the process runs out of descriptors, accepting stops for a moment and
// a few descriptors held back for that go to the rest of the process.
class HttpServer : public QObject {
public:
    static constexpr int defaultMaxConnections = 256;
    static constexpr std::chrono::milliseconds defaultHeadTimeout{10'000};
    static constexpr std::chrono::milliseconds defaultBodyTimeout{60'000};
    static constexpr std::chrono::milliseconds defaultIdleTimeout{30'000};
    // How long a connection refused at the cap may take to send its request.
    static constexpr std::chrono::milliseconds turnAwayTimeout{2000};
    // How long accepting stops when no descriptor is left for a connection.
    static constexpr std::chrono::milliseconds acceptPause{100};
    // Descriptors held back while accepting, and given up to the rest of the
    // process while no descriptor is left (it runs the sanitizers' checks too).
    static constexpr size_t reservedDescriptors = 4;

    struct Limits {
        qsizetype maxHeadBytes = 16 * 1024;
        qsizetype maxBodyBytes = 1024 * 1024;
        int maxConnections = defaultMaxConnections;
        // From the connection's start, or from the first byte after a kept-alive answer.
        std::chrono::milliseconds headTimeout = defaultHeadTimeout;
        // From the end of the head.
        std::chrono::milliseconds bodyTimeout = defaultBodyTimeout;
        // A kept-alive connection without a next request.
        std::chrono::milliseconds idleTimeout = defaultIdleTimeout;
    };
    using Handler = std::function<void(const HttpRequest&, HttpExchange)>;

    // The clock times the limits above. Throws std::runtime_error when
    // 127.0.0.1 cannot be listened on.
    HttpServer(Handler handler, Limits limits, Clock& clock, QObject* parent = nullptr);
    HttpServer(Handler handler, Limits limits, QObject* parent = nullptr)
        : HttpServer(std::move(handler), limits, Clock::system(), parent) {}
    explicit HttpServer(Handler handler, QObject* parent = nullptr)
        : HttpServer(std::move(handler), Limits{}, parent) {}
    ~HttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    // Requests handed to the handler and not yet answered, dropped or closed by the client.
    int inFlight() const { return _inFlight; }
    int maxInFlight() const { return _maxInFlight; }
    // Connections accepted and not closing.
    int connectionCount() const;

private:
    friend class HttpExchange;
    friend class HttpConnection;

    void acceptPending();
    void resumeAccepting();
    // False, holding none, when the process has not that many left.
    bool reserveDescriptors();
    void releaseDescriptors();
    void admit(QTcpSocket* socket);
    void turnAway(HttpConnection* connection);
    void read(quint64 id);
    void refuse(quint64 id, int status, const char* error, qsizetype unreadBody = 0);
    void expire(quint64 id);
    void closed(quint64 id);
    HttpConnection* open(quint64 id) const;
    void respond(quint64 id, const HttpResponse& response);
    void sendPartial(quint64 id, const QByteArray& bytes);
    void close(quint64 id);
    void close(HttpConnection& connection);
    void letGo(HttpConnection& connection);
    void drop(quint64 id);
    void finish(HttpConnection& connection);

    Handler _handler;
    Limits _limits;
    Clock& _clock;
    QTcpServer* _server;
    QSocketNotifier* _acceptNotifier;
    Subscription _acceptResume;
    std::vector<int> _reserve;
    std::map<quint64, HttpConnection*> _connections;  // by id: the oldest first
    quint64 _nextId = 0;
    int _inFlight = 0;
    int _maxInFlight = 0;
};

}  // namespace vornex::sample

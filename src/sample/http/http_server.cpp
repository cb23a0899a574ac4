#include "sample/http/http_server.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <stdexcept>
#include <variant>

namespace vornex::sample {

namespace {

// The value of a header parameter such as boundary=... or name="...".
QByteArray parameter(const QByteArray& headerValue, const QByteArray& name) {
    for (QByteArray piece : headerValue.split(';')) {
        piece = piece.trimmed();
        if (!piece.startsWith(name + '=')) continue;
        QByteArray value = piece.mid(name.size() + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QList<HttpPart> multipartBody(const QByteArray& contentType, const QByteArray& body) {
    QList<HttpPart> parts;
    const QByteArray boundary = parameter(contentType, "boundary");
    if (!contentType.startsWith("multipart/") || boundary.isEmpty()) return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--") break;
        start += 2;  // CRLF after the delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0) break;
        const QByteArray raw = body.mid(start, next - start);
        const qsizetype split = raw.indexOf("\r\n\r\n");
        HttpPart part;
        for (const QByteArray& line : raw.left(split).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = parameter(value, "name");
                part.fileName = parameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.body = split < 0 ? QByteArray() : raw.mid(split + 4);
        parts << part;
        at = next + 2;
    }
    return parts;
}

// A refused body this large is not read to its end; the connection just closes.
constexpr qsizetype maxDrainBytes = 64 * 1024 * 1024;
// How long a refused client may take to finish sending its body.
constexpr std::chrono::milliseconds drainTimeout{5000};
// How long a closing connection may take to send its last bytes out.
constexpr std::chrono::milliseconds closeTimeout{30'000};
// What of its request a connection refused at the cap is read before its 503:
// a socket closed with bytes unread answers with a reset, which may reach the
// client before it has read the 503.
constexpr qsizetype maxTurnedAwayBytes = 64 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Content Too Large";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Content";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isTarget(QByteArrayView text) {
    return text.startsWith('/') && std::all_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
           });
}

struct Head {
    HttpRequest request;
    qsizetype contentLength = 0;
};

// A refusal of the head: the status and the reason given to the client.
struct HeadError {
    int status;
    const char* reason;
};

std::variant<Head, HeadError> parseHead(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);

    Head parsed;
    HttpRequest& request = parsed.request;
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !isTarget(requestLine[1]) ||
        (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
        return HeadError{400, "malformed request line"};
    request.method = requestLine[0];
    QByteArray target = requestLine[1].mid(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);

    std::optional<QByteArray> length;
    bool hasHost = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)) || line.contains('\0'))
            return HeadError{400, "malformed header line"};
        // Values as sent: only the space after the colon goes ("Bearer " keeps its own).
        QByteArray value = line.mid(colon + 1);
        if (value.startsWith(' ')) value.remove(0, 1);
        const QByteArray name = line.left(colon);
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return HeadError{411, "a body must come with Content-Length"};
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            const QByteArray digits = value.trimmed();
            if (length && *length != digits) return HeadError{400, "conflicting Content-Length"};
            length = digits;
        }
        // A second Host could name another site than the one the first was checked as.
        if (name.compare("Host", Qt::CaseInsensitive) == 0) {
            if (hasHost) return HeadError{400, "more than one Host"};
            hasHost = true;
        }
        request.headers << std::pair(name, value);
    }
    if (length) {
        if (length->isEmpty() || !std::all_of(length->begin(), length->end(),
                                              [](char c) { return c >= '0' && c <= '9'; }))
            return HeadError{400, "malformed Content-Length"};
        bool fits = false;
        parsed.contentLength = length->size() > 18 ? -1 : length->toLongLong(&fits);
        if (!fits) parsed.contentLength = std::numeric_limits<qsizetype>::max();
    }
    return parsed;
}

// A client that waits for leave to send its body sends none after a refusal.
bool waitsToSend(const HttpRequest& request) {
    return request.header("Expect")
               .value_or(QByteArray())
               .compare("100-continue", Qt::CaseInsensitive) == 0;
}

// Whether the bytes hold a whole request, or as much of one as its client
// sends before an answer; a head that cannot be read counts as whole.
bool isWholeRequest(const QByteArray& bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    const auto parsed = parseHead(bytes.first(headEnd));
    const Head* head = std::get_if<Head>(&parsed);
    if (!head || head->contentLength < 0) return true;
    return waitsToSend(head->request) || bytes.size() - (headEnd + 4) >= head->contentLength;
}

}  // namespace

std::optional<QByteArray> HttpRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

Json HttpRequest::json() const {
    return parseJson(body).value_or(Json(Json::value_t::discarded));
}

QList<HttpPart> HttpRequest::multipartParts() const {
    return multipartBody(header("Content-Type").value_or(QByteArray()), body);
}

HttpResponse HttpResponse::json(int status, const Json& body) {
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, dumpJson(body)};
}

HttpResponse HttpResponse::text(int status, QByteArray body, QByteArray contentType) {
    return {status, {{"Content-Type", std::move(contentType)}}, std::move(body)};
}

HttpResponse HttpResponse::empty(int status) {
    return {status, {}, {}};
}

QByteArray HttpResponse::serialized() const {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!keepAlive) head += "Connection: close\r\n";
    return head + "\r\n" + body;
}

// One accepted connection. It owns its socket, and it alone deletes it, with
// itself; the server only forgets it then.
class HttpConnection : public QObject {
public:
    enum class State { Reading, Answering, Draining, Done };
    // What the running deadline waits for.
    enum class Wait { Head, Body, NextRequest, Drain, Close };

    HttpConnection(quint64 id, QTcpSocket* socket, QObject* parent)
        : QObject(parent), id(id), socket(socket) {
        socket->setParent(this);
    }

    // Nothing of a next request has come, and no answer is owed or still on
    // its way out. Bytes may wait in the socket, or in the kernel before
    // readyRead tells of them: closing then would answer the client with a reset.
    bool isIdle() const {
        if (state != State::Reading || !buffer.isEmpty() || socket->bytesAvailable() > 0 ||
            socket->bytesToWrite() > 0)
            return false;
        int waiting = 0;
        return ::ioctl(int(socket->socketDescriptor()), FIONREAD, &waiting) == 0 && waiting == 0;
    }

    const quint64 id;
    QTcpSocket* const socket;
    QByteArray buffer;
    State state = State::Reading;
    bool continued = false;   // "100 Continue" went out for the request being read
    qsizetype drainLeft = 0;  // body bytes still to discard after a refusal
    Wait waiting = Wait::Head;
    Subscription deadline;
};

bool HttpExchange::isOpen() const {
    if (!_server) return false;
    const HttpConnection* c = _server->open(_id);
    return c && c->state == HttpConnection::State::Answering &&
           c->socket->state() == QAbstractSocket::ConnectedState;
}

void HttpExchange::respond(const HttpResponse& response) const {
    if (_server) _server->respond(_id, response);
}

void HttpExchange::sendPartial(const QByteArray& bytes) const {
    if (_server) _server->sendPartial(_id, bytes);
}

void HttpExchange::close() const {
    if (_server) _server->close(_id);
}

void HttpExchange::drop() const {
    if (_server) _server->drop(_id);
}

namespace {

using State = HttpConnection::State;
using Wait = HttpConnection::Wait;

// Starts the connection's one deadline, in place of any other.
void await(HttpConnection& c, Wait what, std::chrono::milliseconds limit, Clock& clock,
           std::function<void()> expired) {
    c.waiting = what;
    c.deadline = clock.schedule(limit, std::move(expired));
}

bool lacksDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

HttpServer::HttpServer(Handler handler, Limits limits, Clock& clock, QObject* parent)
    : QObject(parent),
      _handler(std::move(handler)),
      _limits(limits),
      _clock(clock),
      _server(new QTcpServer(this)) {
    if (!_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1: " +
                                 _server->errorString().toStdString());
    // Qt's own accepting retries a failed accept at once, for ever, when no
    // descriptor is left; this server accepts itself and waits instead.
    _server->pauseAccepting();
    _acceptNotifier = new QSocketNotifier(_server->socketDescriptor(), QSocketNotifier::Read, this);
    connect(_acceptNotifier, &QSocketNotifier::activated, this, &HttpServer::acceptPending);
    reserveDescriptors();
}

HttpServer::~HttpServer() {
    releaseDescriptors();
    delete _acceptNotifier;
    _server->close();
    for (auto& [id, connection] : std::exchange(_connections, {})) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection;
    }
}

quint16 HttpServer::port() const {
    return _server->serverPort();
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

int HttpServer::connectionCount() const {
    return int(std::count_if(_connections.begin(), _connections.end(),
                             [](const auto& entry) { return entry.second->state != State::Done; }));
}

HttpConnection* HttpServer::open(quint64 id) const {
    auto it = _connections.find(id);
    return it == _connections.end() ? nullptr : it->second;
}

void HttpServer::acceptPending() {
    for (;;) {
        const int descriptor =
            ::accept4(int(_server->socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (lacksDescriptors(errno)) {
                // The rest of the process gets the reserve while accepting waits.
                releaseDescriptors();
                _acceptNotifier->setEnabled(false);
                resumeAccepting();
            }
            return;  // nothing more waits
        }
        auto* socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        admit(socket);
    }
}

// Accepts again once the reserve is back, which takes descriptors freed meanwhile.
void HttpServer::resumeAccepting() {
    _acceptResume = _clock.schedule(acceptPause, [this] {
        if (!reserveDescriptors()) return resumeAccepting();
        _acceptNotifier->setEnabled(true);
    });
}

bool HttpServer::reserveDescriptors() {
    while (_reserve.size() < reservedDescriptors) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            releaseDescriptors();
            return false;
        }
        _reserve.push_back(descriptor);
    }
    return true;
}

void HttpServer::releaseDescriptors() {
    for (const int descriptor : std::exchange(_reserve, {})) ::close(descriptor);
}

void HttpServer::admit(QTcpSocket* socket) {
    const quint64 id = ++_nextId;
    auto* c = new HttpConnection(id, socket, this);
    // Connections on their way out do not count: the close deadline bounds them.
    if (connectionCount() >= _limits.maxConnections) {
        const auto idle = std::find_if(_connections.begin(), _connections.end(),
                                       [](const auto& entry) { return entry.second->isIdle(); });
        if (idle == _connections.end()) return turnAway(c);
        letGo(*idle->second);
    }
    _connections.emplace(id, c);
    connect(socket, &QTcpSocket::readyRead, c, [this, id] { read(id); });
    connect(socket, &QTcpSocket::disconnected, c, [this, id] { closed(id); });
    await(*c, Wait::Head, _limits.headTimeout, _clock, [this, id] { expire(id); });
}

// Refused before it counts, and never handed on: its request is read, within
// a bound, then the 503 goes out and the connection goes with it.
void HttpServer::turnAway(HttpConnection* c) {
    QTcpSocket* socket = c->socket;
    connect(socket, &QTcpSocket::disconnected, c, &QObject::deleteLater);
    const auto answer = [this, c] {
        if (c->state == State::Done) return;
        c->state = State::Done;
        c->buffer.clear();
        c->deadline = _clock.schedule(closeTimeout, [c] {
            c->socket->abort();
            c->deleteLater();
        });
        c->socket->write(
            HttpResponse::json(503, Json{{"error", "too many connections"}}).serialized());
        c->socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, c, [c, answer] {
        if (c->state == State::Done) {
            c->socket->readAll();  // what follows the answer is not kept either
            return;
        }
        c->buffer += c->socket->read(maxTurnedAwayBytes - c->buffer.size());
        if (c->buffer.size() >= maxTurnedAwayBytes || isWholeRequest(c->buffer)) answer();
    });
    c->deadline = _clock.schedule(turnAwayTimeout, answer);
}

// The handler and the refusals may close the socket, which ends the
// connection's record: nothing here touches it after they ran.
void HttpServer::read(quint64 id) {
    HttpConnection* c = open(id);
    if (!c) return;
    const QByteArray bytes = c->socket->readAll();
    if (c->state == State::Draining) {
        c->drainLeft -= bytes.size();
        if (c->drainLeft <= 0) close(*c);
        return;
    }
    if (c->state == State::Done) return;
    c->buffer += bytes;
    if (c->state != State::Reading) return;  // the next request waits for this one's answer
    if (c->buffer.isEmpty()) return;
    // The next request on a kept-alive connection has its own time for its head.
    if (c->waiting == Wait::NextRequest)
        await(*c, Wait::Head, _limits.headTimeout, _clock, [this, id] { expire(id); });

    const qsizetype headEnd = c->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0 ? c->buffer.size() > _limits.maxHeadBytes : headEnd > _limits.maxHeadBytes)
        return refuse(id, 400, "request head too large");
    if (headEnd < 0) return;

    auto parsed = parseHead(c->buffer.first(headEnd));
    if (const auto* error = std::get_if<HeadError>(&parsed))
        return refuse(id, error->status, error->reason);
    Head& head = std::get<Head>(parsed);
    const qsizetype bodyStart = headEnd + 4;
    const qsizetype received = c->buffer.size() - bodyStart;
    const bool waitsForLeave = waitsToSend(head.request);
    if (head.contentLength < 0 || head.contentLength > _limits.maxBodyBytes)
        return refuse(id, 413, "request body too large",
                      head.contentLength < 0 || waitsForLeave ? 0 : head.contentLength - received);
    if (received < head.contentLength) {
        if (waitsForLeave && !c->continued) c->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        c->continued = true;
        if (c->waiting == Wait::Head)
            await(*c, Wait::Body, _limits.bodyTimeout, _clock, [this, id] { expire(id); });
        return;
    }

    head.request.body = c->buffer.mid(bodyStart, head.contentLength);
    head.request.peer = c->socket->peerAddress().toString();
    c->buffer.remove(0, bodyStart + head.contentLength);
    c->continued = false;
    c->state = State::Answering;
    c->deadline.cancel();  // the handler has the connection now
    _maxInFlight = std::max(_maxInFlight, ++_inFlight);
    _handler(head.request, HttpExchange(this, id));
}

void HttpServer::refuse(quint64 id, int status, const char* error, qsizetype unreadBody) {
    HttpConnection* c = open(id);
    c->buffer.clear();
    c->socket->write(HttpResponse::json(status, Json{{"error", error}}).serialized());
    // Reading the rest of a refused body lets the client see the answer rather
    // than a reset connection.
    if (unreadBody > 0 && unreadBody <= maxDrainBytes) {
        c->state = State::Draining;
        c->drainLeft = unreadBody;
        await(*c, Wait::Drain, drainTimeout, _clock, [this, id] { expire(id); });
        return;
    }
    close(*c);
}

// A deadline passed: a client that began a request hears why it is cut off.
void HttpServer::expire(quint64 id) {
    HttpConnection* c = open(id);
    if (!c) return;
    switch (c->waiting) {
        case Wait::Head:
            if (!c->buffer.isEmpty()) return refuse(id, 408, "request head took too long");
            return close(*c);
        case Wait::Body:
            return refuse(id, 408, "request body took too long");
        case Wait::NextRequest:
        case Wait::Drain:
            return close(*c);
        case Wait::Close:
            c->socket->abort();
            return;
    }
}

// Gives up an idle connection's place. Its client may send a request just
// now, which a closed socket would answer with a reset: only this side ends,
// and whatever still comes is read and dropped until the client ends too, or
// for as long as a refused client may take to send its request.
void HttpServer::letGo(HttpConnection& c) {
    const quint64 id = c.id;
    finish(c);
    await(c, Wait::Close, turnAwayTimeout, _clock, [this, id] { expire(id); });
    ::shutdown(int(c.socket->socketDescriptor()), SHUT_WR);
}

// Closes once what was written has gone out, or at once when the client
// does not take it in time.
void HttpServer::close(HttpConnection& c) {
    const quint64 id = c.id;
    finish(c);
    await(c, Wait::Close, closeTimeout, _clock, [this, id] { expire(id); });
    c.socket->disconnectFromHost();
}

void HttpServer::respond(quint64 id, const HttpResponse& response) {
    HttpConnection* c = open(id);
    if (!c || c->state != State::Answering) return;
    c->socket->write(response.serialized());
    if (!response.keepAlive) return close(*c);
    finish(*c);
    c->state = State::Reading;
    await(*c, Wait::NextRequest, _limits.idleTimeout, _clock, [this, id] { expire(id); });
    // The next request may already wait in the buffer; it is read on the next
    // turn, out of the handler's way.
    QMetaObject::invokeMethod(
        c, [this, id] { read(id); }, Qt::QueuedConnection);
}

void HttpServer::sendPartial(quint64 id, const QByteArray& bytes) {
    HttpConnection* c = open(id);
    if (c && c->state == State::Answering) c->socket->write(bytes);
}

void HttpServer::close(quint64 id) {
    HttpConnection* c = open(id);
    if (c && c->state == State::Answering) close(*c);
}

void HttpServer::drop(quint64 id) {
    HttpConnection* c = open(id);
    if (!c || c->state != State::Answering) return;
    finish(*c);
    c->socket->abort();
}

void HttpServer::finish(HttpConnection& connection) {
    if (connection.state == State::Answering) --_inFlight;
    connection.state = State::Done;
}

void HttpServer::closed(quint64 id) {
    auto it = _connections.find(id);
    if (it == _connections.end()) return;
    HttpConnection* c = it->second;
    _connections.erase(it);
    finish(*c);
    c->deadline.cancel();
    c->deleteLater();
}

}  // namespace vornex::sample

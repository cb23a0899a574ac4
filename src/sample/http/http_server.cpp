#include "sample/http/http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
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
constexpr int drainTimeoutMs = 5000;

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
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Content Too Large";
        case 422:
            return "Unprocessable Content";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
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
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

bool HttpExchange::isOpen() const {
    if (!_server) return false;
    const HttpServer::Connection* c = _server->open(_id);
    return c && c->state == HttpServer::State::Answering &&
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

HttpServer::HttpServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent),
      _handler(std::move(handler)),
      _limits(limits),
      _server(new QTcpServer(this)) {
    if (!_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen on 127.0.0.1: " +
                                 _server->errorString().toStdString());
    connect(_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer() {
    _server->close();
    for (auto& [id, connection] : _connections) {
        connection.socket->disconnect(this);
        connection.socket->abort();
    }
}

quint16 HttpServer::port() const {
    return _server->serverPort();
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

HttpServer::Connection* HttpServer::open(quint64 id) {
    auto it = _connections.find(id);
    return it == _connections.end() ? nullptr : &it->second;
}

void HttpServer::accept() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        const quint64 id = ++_nextId;
        _connections.emplace(id, Connection{socket});
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { read(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { closed(id); });
    }
}

// The handler and the refusals may close the socket, which ends the
// connection's record at once: nothing here touches it after they ran.
void HttpServer::read(quint64 id) {
    Connection* c = open(id);
    if (!c) return;
    const QByteArray bytes = c->socket->readAll();
    if (c->state == State::Draining) {
        c->drainLeft -= bytes.size();
        if (c->drainLeft <= 0) {
            c->state = State::Done;
            c->socket->disconnectFromHost();
        }
        return;
    }
    c->buffer += bytes;
    if (c->state != State::Reading) return;  // the next request waits for this one's answer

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
    // A client that waits for leave to send its body sends none after a refusal.
    const bool waitsToSend = head.request.header("Expect")
                                 .value_or(QByteArray())
                                 .compare("100-continue", Qt::CaseInsensitive) == 0;
    if (head.contentLength < 0 || head.contentLength > _limits.maxBodyBytes)
        return refuse(id, 413, "request body too large",
                      head.contentLength < 0 || waitsToSend ? 0 : head.contentLength - received);
    if (received < head.contentLength) {
        if (waitsToSend && !c->continued) c->socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        c->continued = true;
        return;
    }

    head.request.body = c->buffer.mid(bodyStart, head.contentLength);
    c->buffer.remove(0, bodyStart + head.contentLength);
    c->continued = false;
    c->state = State::Answering;
    _maxInFlight = std::max(_maxInFlight, ++_inFlight);
    _handler(head.request, HttpExchange(this, id));
}

void HttpServer::refuse(quint64 id, int status, const char* error, qsizetype unreadBody) {
    Connection* c = open(id);
    c->buffer.clear();
    c->socket->write(HttpResponse::json(status, Json{{"error", error}}).serialized());
    // Reading the rest of a refused body lets the client see the answer rather
    // than a reset connection.
    if (unreadBody > 0 && unreadBody <= maxDrainBytes) {
        c->state = State::Draining;
        c->drainLeft = unreadBody;
        QTimer::singleShot(drainTimeoutMs, this, [this, id] {
            if (Connection* late = open(id); late && late->state == State::Draining)
                late->socket->disconnectFromHost();
        });
        return;
    }
    c->state = State::Done;
    c->socket->disconnectFromHost();
}

void HttpServer::respond(quint64 id, const HttpResponse& response) {
    Connection* c = open(id);
    if (!c || c->state != State::Answering) return;
    finish(*c);
    c->socket->write(response.serialized());
    if (!response.keepAlive) return c->socket->disconnectFromHost();
    c->state = State::Reading;
    // The next request may already wait in the buffer; it is read on the next
    // turn, out of the handler's way.
    QMetaObject::invokeMethod(
        this, [this, id] { read(id); }, Qt::QueuedConnection);
}

void HttpServer::sendPartial(quint64 id, const QByteArray& bytes) {
    Connection* c = open(id);
    if (c && c->state == State::Answering) c->socket->write(bytes);
}

void HttpServer::close(quint64 id) {
    Connection* c = open(id);
    if (!c || c->state != State::Answering) return;
    finish(*c);
    c->socket->disconnectFromHost();
}

void HttpServer::drop(quint64 id) {
    Connection* c = open(id);
    if (!c || c->state != State::Answering) return;
    finish(*c);
    c->socket->abort();
}

void HttpServer::finish(Connection& connection) {
    if (connection.state == State::Answering) --_inFlight;
    connection.state = State::Done;
}

void HttpServer::closed(quint64 id) {
    auto it = _connections.find(id);
    if (it == _connections.end()) return;
    finish(it->second);
    it->second.socket->deleteLater();
    _connections.erase(it);
}

}  // namespace vornex::sample

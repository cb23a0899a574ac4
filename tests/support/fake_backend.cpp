#include "support/fake_backend.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace vornex::test {
namespace {

QByteArray routeKey(const QByteArray& method, const QByteArray& path) {
    return method.toUpper() + ' ' + path;
}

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
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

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

QList<RecordedPart> multipartParts(const QByteArray& contentType, const QByteArray& body) {
    QList<RecordedPart> parts;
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
        RecordedPart part;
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

}  // namespace

struct FakeBackend::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool answering = false;  // a request was read and is in flight
};

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

Json RecordedRequest::json() const {
    return Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
}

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

FakeBackend::FakeBackend() : _server(new QTcpServer(this)) {
    if (!_server->listen(QHostAddress::LocalHost, 0))
        qFatal("fake backend cannot listen on 127.0.0.1");
    connect(_server, &QTcpServer::newConnection, this, &FakeBackend::accept);
}

FakeBackend::~FakeBackend() {
    _server->close();
    for (auto* connection : std::as_const(_connections)) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection;
    }
}

QString FakeBackend::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(_server->serverPort());
}

void FakeBackend::on(const QByteArray& method, const QByteArray& path, QList<FakeReply> replies) {
    _routes.insert(routeKey(method, path), std::move(replies));
}

QList<RecordedRequest> FakeBackend::requestsTo(const QByteArray& method,
                                               const QByteArray& path) const {
    QList<RecordedRequest> matching;
    for (const auto& r : _requests)
        if (r.method == method && r.path == path) matching << r;
    return matching;
}

bool FakeBackend::waitForRequests(int count, int timeoutMs) const {
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

void FakeBackend::release() {
    for (auto& [socket, reply] : std::exchange(_held, {})) {
        reply._held = false;
        if (socket && _connections.contains(socket)) answer(socket, reply);
    }
}

void FakeBackend::accept() {
    while (QTcpSocket* socket = _server->nextPendingConnection()) {
        auto* connection = new Connection{socket, {}, false};
        _connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (auto* c = _connections.value(socket)) read(*c);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            finish(socket);
            delete _connections.take(socket);
            socket->deleteLater();
        });
    }
}

void FakeBackend::read(Connection& connection) {
    connection.buffer += connection.socket->readAll();
    if (connection.answering) return;
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    QByteArray target = requestLine.value(1);
    if (target.startsWith('/')) target.remove(0, 1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        // Values as sent: only the space after the colon goes ("Bearer " keeps its own).
        QByteArray value = line.mid(colon + 1);
        if (value.startsWith(' ')) value.remove(0, 1);
        request.headers << std::pair(line.left(colon).trimmed(), value);
        if (request.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = request.headers.last().second.toLongLong();
    }
    if (connection.buffer.size() < headEnd + 4 + length) return;
    request.body = connection.buffer.mid(headEnd + 4, length);
    connection.buffer.remove(0, headEnd + 4 + length);
    request.parts =
        multipartParts(request.header("Content-Type").value_or(QByteArray()), request.body);

    connection.answering = true;
    _maxInFlight = std::max(_maxInFlight, ++_inFlight);
    const FakeReply reply = nextReply(request);
    _requests << std::move(request);
    answer(connection.socket, reply);
}

FakeReply FakeBackend::nextReply(const RecordedRequest& request) {
    auto it = _routes.find(routeKey(request.method, request.path));
    if (it == _routes.end() || it->isEmpty())
        return FakeReply::json(404, Json{{"error", "not scripted"}});
    return it->size() > 1 ? it->takeFirst() : it->first();
}

void FakeBackend::answer(QTcpSocket* socket, const FakeReply& reply) {
    if (reply._held) {
        _held << std::pair(socket, reply);
        return;
    }
    if (reply._delay.count() > 0) {
        FakeReply now = reply;
        now._delay = std::chrono::milliseconds(0);
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply._delay, this, [this, guard, now] {
            if (guard && _connections.contains(guard)) answer(guard, now);
        });
        return;
    }
    switch (reply._kind) {
        case FakeReply::Kind::StallBeforeHeaders:
            return;
        case FakeReply::Kind::Drop:
            socket->abort();
            finish(socket);
            return;
        case FakeReply::Kind::Normal:
        case FakeReply::Kind::StallMidBody:
        case FakeReply::Kind::CutMidBody:
            break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply._status) + ' ' +
                      reasonPhrase(reply._status) + "\r\n";
    for (const auto& [name, value] : reply._headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply._body.size()) + "\r\n";
    if (!reply._keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    switch (reply._kind) {
        case FakeReply::Kind::StallMidBody:
            socket->write(head + reply._body.left(reply._body.size() / 2));
            return;
        case FakeReply::Kind::CutMidBody:
            socket->write(head + reply._body.left(reply._body.size() / 2));
            socket->disconnectFromHost();
            finish(socket);
            return;
        default:
            break;
    }
    socket->write(head + reply._body);
    finish(socket);
    if (!reply._keepAlive) {
        socket->disconnectFromHost();
        return;
    }
    // The next request may already wait in the buffer.
    QPointer<QTcpSocket> guard(socket);
    QMetaObject::invokeMethod(
        this,
        [this, guard] {
            if (auto* c = guard ? _connections.value(guard) : nullptr) read(*c);
        },
        Qt::QueuedConnection);
}

void FakeBackend::finish(QTcpSocket* socket) {
    Connection* connection = _connections.value(socket);
    if (!connection || !connection->answering) return;
    connection->answering = false;
    --_inFlight;
}

}  // namespace vornex::test

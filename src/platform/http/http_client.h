#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vornex::platform {

// A request that brought no usable reply: no connection, a reply cut off or
// unreadable, the deadline. what() is the text shown after "Network error: ".
class HttpFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    QByteArray method;  // "GET", "POST", "PATCH", "DELETE"
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;  // sent in this order
    std::optional<QByteArray> body;                    // sent with any verb, DELETE included
    std::chrono::milliseconds timeout{30000};
};

// Any reply that carries an HTTP status, whatever the status.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    // The final reply's header lines, names as the server spelt them, in order.
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The first header of that name, ignoring case; nothing when none came.
    std::optional<QByteArray> header(QByteArrayView name) const;
};

// The one file part of a multipart/form-data POST, streamed from disk.
struct MultipartFile {
    QByteArray fieldName;
    QString fileName;
    QByteArray contentType;
    QString path;
};

// The engine under HttpClient. The desktop's (HTTP/1.1 over libcurl) is in
// the module "http" (platform/modules), loaded on the first request.
class HttpTransport {
public:
    HttpTransport() = default;
    virtual ~HttpTransport() = default;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
    virtual QCoro::Task<HttpResponse> sendMultipart(HttpRequest request, MultipartFile file) = 0;
};

// The HTTP layer under the REST client (HTTP/1.1 over libcurl, on the event
// loop of the thread that made it).
// - Each request is sent once and started at once, however many run to one
//   host. A request other than GET and HEAD goes on a connection of its own,
//   since a library may send a request again unasked when a reused connection
//   closes before any reply; a connection that drops is a failure, never a
//   second attempt.
// - The time limit is a deadline for the whole reply, not an idle transfer
//   timeout, so a server that trickles bytes still ends.
// - Redirects are never followed: a 3xx is a reply like any other.
// - Only https, and plain http to a loopback host; certificates are checked.
// - Besides the request's own headers, only those HTTP needs are sent (Host,
//   Content-Length, Content-Type of a form, Accept-Encoding).
// - libcurl is loaded with the first request, not with the program.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Throws HttpFailure.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // POST with the file as the form's only part; the request's body is unused.
    // The deadline covers sending and the reply's head; the body is then read
    // to its end. Throws HttpFailure, also when the file cannot be opened.
    QCoro::Task<HttpResponse> sendMultipart(HttpRequest request, MultipartFile file);

private:
    HttpTransport& _transport();

    std::unique_ptr<HttpTransport> _loaded;
};

// "30s", or "250ms" when not whole seconds.
inline QString durationText(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms % 1000 == 0) return QStringLiteral("%1s").arg(ms / 1000);
    return QStringLiteral("%1ms").arg(ms);
}

// Whether plain http may go to this host: localhost, 127.0.0.0/8 or ::1
// (also 127.0.0.0/8 mapped into IPv6, ::ffff:127.0.0.1). Takes a host as
// QUrl::host() gives it: IPv4 in its four decimal parts, IPv6 without
// brackets, perhaps with a zone ("::1%lo"). Any other spelling of an address
// ("127.1", "0x7f.1", white space around it) is refused.
bool isLoopbackHost(const QString& host);

}  // namespace vornex::platform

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

class CurlDriver;
struct HttpTransfer;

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
};

// The one file part of a multipart/form-data POST, streamed from disk.
struct MultipartFile {
    QByteArray fieldName;
    QString fileName;
    QByteArray contentType;
    QString path;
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
    enum class Deadline { wholeReply, untilHead };

    QCoro::Task<HttpResponse> _perform(std::unique_ptr<HttpTransfer> transfer,
                                       std::chrono::milliseconds limit, Deadline deadline);

    std::unique_ptr<CurlDriver> _driver;
};

// "30s", or "250ms" when not whole seconds.
QString durationText(std::chrono::milliseconds duration);

// localhost, 127.0.0.0/8 or ::1: the hosts that plain http may reach.
bool isLoopbackHost(const QString& host);

}  // namespace vornex::platform

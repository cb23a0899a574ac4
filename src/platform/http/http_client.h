#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkAccessManager;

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
};

// The one file part of a multipart/form-data POST, streamed from disk.
struct MultipartFile {
    QByteArray fieldName;
    QString fileName;
    QByteArray contentType;
    QString path;
};

// The HTTP layer under the REST client. Redirects are never followed: a 3xx is
// a reply like any other. The time limit is a deadline for the whole reply,
// not Qt's idle transfer timeout, so a server that trickles bytes still ends.
class HttpClient {
public:
    explicit HttpClient(QNetworkAccessManager& network) : _network(network) {}

    // Throws HttpFailure.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // POST with the file as the form's only part; the request's body is unused.
    // The deadline covers sending and the reply's head; the body is then read
    // to its end. Throws HttpFailure, also when the file cannot be opened.
    QCoro::Task<HttpResponse> sendMultipart(HttpRequest request, MultipartFile file);

private:
    QNetworkAccessManager& _network;
};

// "30s", or "250ms" when not whole seconds.
QString durationText(std::chrono::milliseconds duration);

}  // namespace vornex::platform

#include "platform/http/http_client.h"

#include <qcoro/qcoronetworkreply.h>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace vornex::platform {
namespace {

struct DeleteLater {
    void operator()(QObject* object) const {
        if (object) object->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

const char* const timedOutProperty = "vornexTimedOut";

QNetworkRequest networkRequest(const HttpRequest& request) {
    QNetworkRequest r(request.url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
    return r;
}

// Aborts the reply when the limit passes first; the timer dies with the reply.
QTimer* startDeadline(QNetworkReply* reply, std::chrono::milliseconds limit) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(timedOutProperty, true);
        reply->abort();
    });
    timer->start(limit);
    return timer;
}

// Qt reports 4xx and 5xx replies as errors too; those are replies with a
// status. Failures of the connection or of the reply's framing are not.
bool isTransportError(QNetworkReply::NetworkError error) {
    return error < QNetworkReply::ProxyConnectionRefusedError ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

HttpResponse readResponse(QNetworkReply& reply, const QString& timeoutText) {
    if (reply.property(timedOutProperty).toBool()) throw HttpFailure(timeoutText.toStdString());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply.error() != QNetworkReply::NoError &&
        (isTransportError(reply.error()) || !status.isValid()))
        throw HttpFailure(reply.errorString().toStdString());
    if (!status.isValid()) throw HttpFailure("reply without an HTTP status");
    return {status.toInt(), reply.readAll()};
}

// A quoted parameter of the part's header: quotes and line breaks inside the
// value would end it early or start a header of their own.
QByteArray quoted(const QString& value) {
    QByteArray bytes = value.toUtf8();
    bytes.replace('%', "%25").replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

}  // namespace

QString durationText(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms % 1000 == 0) return QStringLiteral("%1s").arg(ms / 1000);
    return QStringLiteral("%1ms").arg(ms);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    const QNetworkRequest r = networkRequest(request);
    ReplyPtr reply(request.body ? _network.sendCustomRequest(r, request.method, *request.body)
                                : _network.sendCustomRequest(r, request.method));
    startDeadline(reply.get(), request.timeout);
    co_await reply.get();
    co_return readResponse(*reply, QStringLiteral("TimeoutException: no complete reply within %1")
                                       .arg(durationText(request.timeout)));
}

QCoro::Task<HttpResponse> HttpClient::sendMultipart(HttpRequest request, MultipartFile file) {
    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto* device = new QFile(file.path, multiPart.get());
    if (!device->open(QIODevice::ReadOnly))
        throw HttpFailure(QStringLiteral("Cannot open file %1: %2")
                              .arg(file.path, device->errorString())
                              .toStdString());
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=" + quoted(QString::fromUtf8(file.fieldName)) +
                       "; filename=" + quoted(file.fileName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
    part.setBodyDevice(device);
    multiPart->append(part);

    ReplyPtr reply(_network.post(networkRequest(request), multiPart.get()));
    multiPart.release()->setParent(reply.get());
    QTimer* deadline = startDeadline(reply.get(), request.timeout);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, deadline, &QTimer::stop);
    co_await reply.get();
    co_return readResponse(
        *reply,
        QStringLiteral("TimeoutException: no reply within %1").arg(durationText(request.timeout)));
}

}  // namespace vornex::platform

#include "sample/sample_fixture.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "sample/sample_backend.h"

namespace vornex::test {
namespace {

// A whole reply: its head and as many body bytes as it announced.
bool isComplete(const QByteArray& reply) {
    // The blank line closes the head; until it has arrived the announced length may still be
    // missing.
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    // Lowering the case lets the header match however it is spelled. 15 is the length of
    // "content-length:", and the value runs up to the next carriage return. With no such header
    // the length is 0, so the reply is complete at its blank line.
    const qsizetype at = reply.toLower().indexOf("content-length:");
    const qsizetype length =
        at < 0 ? 0 : reply.mid(at + 15, reply.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    return reply.size() >= headEnd + 4 + length;
}

}  // namespace

SampleTest::SampleTest() {
    api.setAuthLoading(false);
    service.signIdTokensOf(auth);
}

VornAuthResponse SampleTest::signIn(const QString& role) {
    // The identity service is signed in just when the reply holds a token, so a refused sign-in
    // still returns its response for the caller to inspect.
    const sample::SampleAccount account = service.account(role);
    VornAuthResponse response = await(api.authenticateForChat(account.email, account.password));
    if (response.firebaseToken) await(auth.signInWithCustomToken(*response.firebaseToken));
    return response;
}

QString SampleTest::idToken() {
    return await(auth.getIdToken());
}

RawReply sendRaw(const QString& baseUrl, const QByteArray& bytes) {
    QTcpSocket socket;
    QEventLoop loop;
    QByteArray reply;
    // Data, a disconnect and an error all end up here. The state check ends the wait when the
    // connection is refused or closes early, instead of leaving it to the timer.
    const auto read = [&] {
        reply += socket.readAll();
        if (isComplete(reply) || socket.state() == QAbstractSocket::UnconnectedState) loop.quit();
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(bytes); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, read);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, read);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, read);
    // Only a guard against a hang: every case ends long before.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(baseUrl).port());
    loop.exec();
    // A reply cut short gives the default RawReply, with status 0, rather than a half-read body.
    if (!isComplete(reply)) return {};
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    // In "HTTP/1.1 200 OK" the status begins at offset 9 and takes three digits. Parsing without
    // exceptions lets an HTML page come back as discarded JSON with its text intact.
    return {reply.mid(9, 3).toInt(),
            Json::parse(reply.begin() + headEnd + 4, reply.end(), nullptr,
                        /*allow_exceptions=*/false),
            reply.mid(headEnd + 4)};
}

RawReply postFormRaw(const QString& baseUrl, const QByteArray& path, const QByteArray& form,
                     const QByteArray& headers) {
    return sendRaw(baseUrl,
                   "POST /" + path +
                       " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(QUrl(baseUrl).port()) +
                       "\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers +
                       "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form);
}

QString checkoutFormToken(const QString& baseUrl, const QString& orderId) {
    const QByteArray port = QByteArray::number(QUrl(baseUrl).port());
    const RawReply page =
        sendRaw(baseUrl, "GET /" + QByteArray(sample::SampleBackend::checkoutPath) +
                             "?order_id=" + QUrl::toPercentEncoding(orderId) +
                             " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n");
    static const QRegularExpression field(QStringLiteral("name=\"token\" value=\"([^\"]*)\""));
    return field.match(QString::fromUtf8(page.text)).captured(1);
}

RawReply payOnCheckoutPage(const QString& baseUrl, const QString& orderId) {
    const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(QUrl(baseUrl).port());
    // The page is opened first, inside the argument, because the form must send back the token
    // found there.
    return postFormRaw(baseUrl, QByteArray(sample::SampleBackend::checkoutPath) + "/confirm",
                       "order_id=" + QUrl::toPercentEncoding(orderId) +
                           "&token=" + QUrl::toPercentEncoding(checkoutFormToken(baseUrl, orderId)),
                       "Origin: " + origin + "\r\nSec-Fetch-Site: same-origin\r\n");
}

RawReply SampleTest::sendBytes(const QByteArray& bytes) {
    return sendRaw(service.baseUrl(), bytes);
}

RawReply SampleTest::send(const QByteArray& method, const QByteArray& path, const Json& body,
                          const std::optional<QString>& bearer) {
    // The body is turned into bytes before the head is written, since Content-Length counts bytes
    // and not characters.
    const QByteArray content = dumpJson(body);
    QByteArray request =
        method + " /" + path + " HTTP/1.1\r\n" + hostHeader() +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(content.size()) +
        "\r\n";
    if (bearer) request += "Authorization: Bearer " + bearer->toUtf8() + "\r\n";
    return sendBytes(request + "\r\n" + content);
}

QByteArray SampleTest::hostHeader() const {
    return "Host: 127.0.0.1:" + QByteArray::number(QUrl(service.baseUrl()).port()) + "\r\n";
}

firestore::DocumentSnapshot SampleTest::document(const QString& path) {
    return await(store.doc(path).get());
}

std::vector<firestore::DocumentSnapshot> SampleTest::collection(const QString& path) {
    return await(store.collection(path).get()).docs;
}

}  // namespace vornex::test

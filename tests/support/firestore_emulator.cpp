/*
 * Runs the Firestore emulator as a Java child process, talks to it over REST, and offers a relay
 * that tests can put in front of a port. `shared` starts the one instance on first use and leaves
 * its end to a Qt post routine. The REST helpers all go through `request`, which blocks its caller
 * in a local event loop and throws when the reply is an error. The relay keeps its sockets in
 * pairs, which stay valid until `cut` drops them.
 */
#include "support/firestore_emulator.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>
#include <sys/prctl.h>

namespace vornex::test {

namespace {

const char* const defaultJar =
    "/usr/lib/google-cloud-sdk/platform/cloud-firestore-emulator/cloud-firestore-emulator.jar";

// Holds the only owner of the shared emulator. It is empty before the first successful start and
// again after `stopShared`.
std::unique_ptr<FirestoreEmulator>& instance() {
    static std::unique_ptr<FirestoreEmulator> emulator;
    return emulator;
}

// Port 0 lets the system choose. The probe closes on return, so the port is known to have been
// free but is not reserved.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString rulesFile() {
    return QStringLiteral(VORNEX_FIRESTORE_RULES);
}

}  // namespace

// The new emulator moves into `instance` only once it has started. After a failure it is destroyed
// here and the holder stays empty, so the next call tries again. `failure` must not be null, as
// `start` writes to it unchecked.
FirestoreEmulator* FirestoreEmulator::shared(QString* failure) {
    auto& emulator = instance();
    if (emulator) return emulator.get();
    auto started = std::unique_ptr<FirestoreEmulator>(new FirestoreEmulator);
    if (!started->start(failure)) return nullptr;
    emulator = std::move(started);
    // Stopped while the application object still lives.
    qAddPostRoutine(&FirestoreEmulator::stopShared);
    return emulator.get();
}

void FirestoreEmulator::stopShared() {
    instance().reset();
}

// Waiting after the kill lets the process end before `_process` and then `_log`, which is declared
// first, are destroyed.
FirestoreEmulator::~FirestoreEmulator() {
    _process.kill();
    _process.waitForFinished(5000);
}

// True only when the log holds the ready line and Java still runs. Up to three ports are tried,
// each for at most a minute.
bool FirestoreEmulator::start(QString* failure) {
    // The emulator's own launcher runs Java as a child it does not wait for
    // in every case; Java is run here directly so that stopping it is sure.
    const QString jar = qEnvironmentVariableIsEmpty("VORNEX_FIRESTORE_EMULATOR_JAR")
                            ? QString::fromLatin1(defaultJar)
                            : qEnvironmentVariable("VORNEX_FIRESTORE_EMULATOR_JAR");
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (!QFileInfo::exists(jar) || java.isEmpty()) {
        *failure = QStringLiteral(
                       "The Cloud Firestore emulator is not installed (%1%2): run scripts/setup, "
                       "which installs google-cloud-cli-firestore-emulator")
                       .arg(jar, java.isEmpty() ? QStringLiteral(", no java") : QString());
        return false;
    }
    // Its output goes to a file: a pipe nobody reads any more fills up, and
    // the emulator then stalls on its next log line, in the middle of a call.
    if (!_log.open()) {
        *failure = QStringLiteral("No file for the emulator's output: ") + _log.errorString();
        return false;
    }
    // Merged, so that errors land in the same file and the searches below see them too.
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.setStandardOutputFile(_log.fileName());
    // The emulator goes with the program, also when the program crashes.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The free port found here can be taken before the emulator binds it (by
    // another test program, or by the emulator's own WebSocket server, which
    // takes any port): then it starts again on another.
    QByteArray output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        _port = freePort();
        // Each start truncates the file, so reading must go back to its beginning; from the old
        // offset a second attempt would miss its first lines.
        _log.seek(0);
        _process.start(
            java, {QStringLiteral("-Duser.language=en"), QStringLiteral("-cp"), jar,
                   QStringLiteral("com.google.cloud.datastore.emulator.firestore.CloudFirestore"),
                   QStringLiteral("start"), QStringLiteral("--host=127.0.0.1"),
                   QStringLiteral("--port=%1").arg(_port),
                   QStringLiteral("--rules=%1").arg(rulesFile())});
        output.clear();
        const bool ready = QTest::qWaitFor(
            [&] {
                // Collected across polls, since one read may end in the middle of the line sought.
                output += _log.readAll();
                return output.contains("Dev App Server is now running") ||
                       _process.state() == QProcess::NotRunning;
            },
            60000);
        // The wait also ends when the process exits, so being ready is not enough by itself.
        if (ready && _process.state() != QProcess::NotRunning) return true;
        // After a timeout Java may still be running, and a QProcess cannot be started again until
        // it has ended.
        _process.kill();
        _process.waitForFinished(5000);
        // Only a taken port is worth another attempt; after anything else the end of the output
        // becomes the reason.
        if (!output.contains("Address already in use")) break;
    }
    *failure = QStringLiteral("The Cloud Firestore emulator did not start: ") +
               QString::fromLocal8Bit(output.right(2000));
    return false;
}

// Other timers and slots of this thread run while the call waits. HTTP error statuses count as
// failures too, and the answer's body goes into the exception.
QByteArray FirestoreEmulator::request(const QByteArray& method, const QString& path,
                                      const QByteArray& body) {
    if (!_network) _network = std::make_unique<QNetworkAccessManager>();
    QNetworkAccessManager& network = *_network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1%2").arg(hostAndPort(), path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // The emulator's administrator: the rules do not apply.
    request.setRawHeader("Authorization", "Bearer owner");
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A quit sent before `exec` has no effect, so a reply that is already finished must not be
    // waited for.
    if (!reply->isFinished()) loop.exec();
    const QByteArray answer = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (failed)
        throw std::runtime_error(
            ("The emulator refused " + method + " " + path.toUtf8() + ": " + answer).toStdString());
    return answer;
}

void FirestoreEmulator::clear() {
    request("DELETE", QStringLiteral("/emulator/v1/projects/%1/databases/(default)/documents")
                          .arg(QLatin1String(projectId)));
}

// `parent` is relative to the root, and so are the results: a name ending in "/documents/users/a"
// comes back as "users/a".
QStringList FirestoreEmulator::restQuery(const QString& parent,
                                         const QJsonObject& structuredQuery) {
    QString path = QStringLiteral("/v1/projects/%1/databases/(default)/documents")
                       .arg(QLatin1String(projectId));
    if (!parent.isEmpty()) path += '/' + parent;
    const QByteArray answer =
        request("POST", path + QStringLiteral(":runQuery"),
                QJsonDocument(QJsonObject{{"structuredQuery", structuredQuery}}).toJson());
    const QString prefix =
        QStringLiteral("projects/%1/databases/(default)/documents/").arg(QLatin1String(projectId));
    QStringList paths;
    for (const auto& entry : QJsonDocument::fromJson(answer).array()) {
        // An entry without a document, as in the answer to a query that matches nothing, gives an
        // empty name and is skipped.
        const QString name = entry.toObject().value("document").toObject().value("name").toString();
        if (!name.isEmpty()) paths << name.mid(prefix.size());
    }
    return paths;
}

// With no update mask, the PATCH creates the document or replaces all its fields.
void FirestoreEmulator::restWrite(const QString& path, const QJsonObject& fields) {
    request("PATCH",
            QStringLiteral("/v1/projects/%1/databases/(default)/documents/%2")
                .arg(QLatin1String(projectId), path),
            QJsonDocument(QJsonObject{{"fields", fields}}).toJson());
}

// Returns the whole REST document, with its name and times beside "fields". A document that does
// not exist throws.
QJsonObject FirestoreEmulator::restRead(const QString& path) {
    return QJsonDocument::fromJson(
               request("GET", QStringLiteral("/v1/projects/%1/databases/(default)/documents/%2")
                                  .arg(QLatin1String(projectId), path)))
        .object();
}

TcpRelay::TcpRelay(quint16 targetPort) : _targetPort(targetPort) {
    QObject::connect(&_server, &QTcpServer::newConnection, this, [this] { accept(); });
    _server.listen(QHostAddress::LocalHost, 0);
    _port = _server.serverPort();
}

TcpRelay::~TcpRelay() {
    cut();
}

// One signal may stand for several waiting connections, hence the loop. `_holding` is read only
// here, so pairs made before `hold` go on forwarding.
void TcpRelay::accept() {
    while (QTcpSocket* inbound = _server.nextPendingConnection()) {
        ++_accepted;
        if (_holding) {
            _pairs.emplace_back(inbound, nullptr);
            continue;
        }
        auto* outbound = new QTcpSocket;
        outbound->connectToHost(QHostAddress::LocalHost, _targetPort);
        const auto forward = [](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
                if (to->state() == QAbstractSocket::ConnectedState) to->write(from->readAll());
            });
        };
        forward(inbound, outbound);
        forward(outbound, inbound);
        // Bytes that came before the outbound side was connected are still in the inbound buffer.
        // They are sent now, or a client waiting for its answer would stall.
        QObject::connect(outbound, &QTcpSocket::connected, inbound,
                         [inbound, outbound] { outbound->write(inbound->readAll()); });
        QObject::connect(inbound, &QTcpSocket::disconnected, outbound,
                         &QTcpSocket::disconnectFromHost);
        QObject::connect(outbound, &QTcpSocket::disconnected, inbound,
                         &QTcpSocket::disconnectFromHost);
        _pairs.emplace_back(inbound, outbound);
    }
}

// Signals are disconnected before the abort, so that closing one socket does not call into its
// partner. A second call finds no pairs and does nothing.
void TcpRelay::cut() {
    _server.close();
    for (auto& [inbound, outbound] : _pairs) {
        for (QTcpSocket* socket : {inbound, outbound}) {
            if (!socket) continue;
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    }
    _pairs.clear();
}

// Meant to follow `cut`, as a server already listening cannot listen again. Connections that were
// cut stay closed, and `_accepted` counts on.
void TcpRelay::reopen() {
    _holding = false;
    _server.listen(QHostAddress::LocalHost, _port);
}

}  // namespace vornex::test

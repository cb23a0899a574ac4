#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <memory>
#include <vector>

namespace vornex::test {

// Google's Cloud Firestore emulator, started once per test program on a free
// port of 127.0.0.1 and stopped when the program ends. Its rules refuse the
// collection "secret" to everyone and the collection "private" to anyone not
// signed in; everything else is open.
class FirestoreEmulator {
public:
    static constexpr auto projectId = "demo-vornex-test";

    // The running emulator; started on first use. Empty with the reason in
    // `failure` when it cannot run (not installed, no Java, no answer).
    static FirestoreEmulator* shared(QString* failure);
    // Stops the shared emulator, if one runs.
    static void stopShared();

    ~FirestoreEmulator();

    quint16 port() const { return _port; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(_port); }

    // Deletes every document of the project.
    void clear();
    // The emulator's own REST answer to a structured query (JSON, as the REST
    // API takes it) on the documents under `parent` ("" for the root): the
    // documents' paths in order.
    QStringList restQuery(const QString& parent, const QJsonObject& structuredQuery);
    // A REST write of one document's fields (REST JSON) and its read back,
    // for the round trip the benchmark sets beside the client's.
    void restWrite(const QString& path, const QJsonObject& fields);
    QJsonObject restRead(const QString& path);

private:
    FirestoreEmulator() = default;
    bool start(QString* failure);
    QByteArray request(const QByteArray& method, const QString& path, const QByteArray& body = {});

    QTemporaryFile _log;  // the emulator's output, removed with it
    QProcess _process;
    quint16 _port = 0;
    std::unique_ptr<QNetworkAccessManager> _network;  // one, so that connections stay open
};

// A TCP relay on 127.0.0.1 in front of another port, which a test can cut:
// the connections through it are closed and new ones refused until it is
// opened again on the same port. Held, it takes connections and forwards
// nothing, as a server that never answers.
class TcpRelay : public QObject {
public:
    explicit TcpRelay(quint16 targetPort);
    ~TcpRelay() override;

    quint16 port() const { return _port; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(_port); }
    int connectionsAccepted() const { return _accepted; }

    void cut();
    void reopen();
    void hold() { _holding = true; }

private:
    void accept();

    quint16 _targetPort;
    quint16 _port = 0;
    QTcpServer _server;
    bool _holding = false;
    int _accepted = 0;
    std::vector<std::pair<QTcpSocket*, QTcpSocket*>> _pairs;
};

}  // namespace vornex::test

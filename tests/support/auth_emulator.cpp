/*
 * Runs the Firebase Authentication emulator in a Node.js child process and changes its accounts
 * over HTTP. The first call of shared() starts the process and waits until it announces its port;
 * later calls get the same object. The account methods all go through administer(), which blocks
 * until the reply is in and throws if it is not a success. File-level pointers hold the one
 * instance and its process so that a Qt post routine can end both with the application.
 */
#include "support/auth_emulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

#include "platform/firebase/auth_json.h"
#include "platform/http/http_client.h"
#include "support/async.h"

namespace vornex::test {
namespace {

// The emulator looks nothing up at start, yet a loaded machine may take a while
// to load its modules.
constexpr int startLimitMs = 120000;

// The environment variable wins over the folder fixed at build time; an empty variable counts as
// unset.
QString firebaseTools() {
    QString folder = qEnvironmentVariable("VORNEX_FIREBASE_TOOLS");
    if (folder.isEmpty()) folder = QStringLiteral(VORNEX_FIREBASE_TOOLS_DIR);
    return QDir(folder).filePath(QStringLiteral("node_modules/firebase-tools"));
}

AuthEmulator* running = nullptr;
QProcess* runningProcess = nullptr;

// With the application: its standard input closes, and it ends.
void stopRunning() {
    // Closing standard input asks the script to end by itself. If it has not done so within 5
    // seconds it is killed, and the second wait lets the process finish before its QProcess is
    // deleted.
    if (!runningProcess) return;
    runningProcess->closeWriteChannel();
    if (!runningProcess->waitForFinished(5000)) {
        runningProcess->kill();
        runningProcess->waitForFinished(5000);
    }
    delete runningProcess;
    runningProcess = nullptr;
    delete running;
    running = nullptr;
}

}  // namespace

AuthEmulator& AuthEmulator::shared() {
    if (!running) {
        running = new AuthEmulator();
        // Qt calls post routines when the application object is destroyed. Registration comes
        // after the constructor has returned, so it happens only for an emulator that started.
        qAddPostRoutine(&stopRunning);
    }
    return *running;
}

// Returns only once the origin is known, so every request made afterwards has a port to go to.
// Each way of failing throws with its own message.
AuthEmulator::AuthEmulator() : _process(new QProcess) {
    runningProcess = _process;
    const QString tools = firebaseTools();
    if (!QFileInfo::exists(tools + QStringLiteral("/package.json")))
        throw std::runtime_error(("The Firebase tools are not installed in " + tools +
                                  "; run scripts/setup (it calls scripts/install-firebase-tools)")
                                     .toStdString());
    _process->start(QStringLiteral("node"),
                    {QStringLiteral(VORNEX_TESTS_SOURCE_DIR "/support/auth_emulator.js"), tools,
                     QString::fromLatin1(projectId)});
    if (!_process->waitForStarted(startLimitMs))
        throw std::runtime_error("Node.js did not start: " + _process->errorString().toStdString());
    static const QRegularExpression listening(QStringLiteral("^listening (\\d+)$"),
                                              QRegularExpression::MultilineOption);
    QByteArray said;
    while (true) {
        // Output is collected across reads because one read may end in the middle of a line.
        // Reading before waiting also catches what has already arrived.
        said += _process->readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(said));
        if (match.hasMatch()) {
            _origin = QStringLiteral("http://127.0.0.1:") + match.captured(1);
            break;
        }
        // The limit applies to each wait, not to the whole start: any new output begins another
        // one. A process that has ended fails at once.
        if (_process->state() == QProcess::NotRunning || !_process->waitForReadyRead(startLimitMs))
            throw std::runtime_error("The Authentication emulator did not start: " +
                                     _process->readAllStandardError().toStdString());
    }
}

// Waits through await, which turns the calling thread's event loop meanwhile. Any status but 200
// throws with the reply's text, and a reply that is not valid JSON comes back as an empty object.
Json AuthEmulator::administer(const QByteArray& method, const QString& path, const Json& body) {
    platform::HttpClient http;
    const platform::HttpResponse reply =
        await(http.send({method,
                         QUrl(_origin + path),
                         {{"Authorization", "Bearer owner"}, {"Content-Type", "application/json"}},
                         dumpJson(body)}));
    if (reply.status != 200)
        throw std::runtime_error("The emulator refused " + path.toStdString() + ": " +
                                 reply.body.toStdString());
    return parseJson(reply.body).value_or(Json::object());
}

// Empties the whole project, so tests sharing the one emulator can start without each other's
// accounts.
void AuthEmulator::clearAccounts() {
    administer("DELETE", QStringLiteral("/emulator/v1/projects/%1/accounts").arg(projectId), {});
}

void AuthEmulator::deleteUser(const QString& uid) {
    administer("POST",
               QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:delete")
                   .arg(projectId),
               {{"localId", toStd(uid)}});
}

// Keeps the account and only sets its disabled flag, unlike deleteUser.
void AuthEmulator::disableUser(const QString& uid) {
    administer("POST",
               QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:update")
                   .arg(projectId),
               {{"localId", toStd(uid)}, {"disableUser", true}});
}

// The claims travel as a JSON text inside the JSON body, hence the inner dumpJson: a claim role
// with value admin is sent as the string "{\"role\":\"admin\"}", not as a nested object.
void AuthEmulator::setCustomClaims(const QString& uid, const firestore::Map& claims) {
    administer(
        "POST",
        QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:update")
            .arg(projectId),
        {{"localId", toStd(uid)},
         {"customAttributes", toStd(QString::fromUtf8(dumpJson(firestore::valueToJson(claims))))}});
}

}  // namespace vornex::test

#pragma once

#include <QString>

#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

class QProcess;

namespace vornex::test {

// The Authentication emulator of the Firebase tools (pinned and installed by
// scripts/install-firebase-tools), run by Node.js on 127.0.0.1 at a free port:
// one per test program, started on first use and stopped with the
// application. It accepts unsigned custom tokens, as the backend's stand-in
// makes them.
class AuthEmulator {
public:
    static constexpr auto projectId = "demo-vornex";

    // Throws std::runtime_error, with what the emulator said, when it cannot start.
    static AuthEmulator& shared();

    // "http://127.0.0.1:<port>"
    QString origin() const { return _origin; }

    // The emulator's administrator's calls.
    void clearAccounts();
    void deleteUser(const QString& uid);
    void disableUser(const QString& uid);
    void setCustomClaims(const QString& uid, const firestore::Map& claims);

private:
    AuthEmulator();
    Json administer(const QByteArray& method, const QString& path, const Json& body);

    QProcess* _process;
    QString _origin;
};

}  // namespace vornex::test

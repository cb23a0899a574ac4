#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "platform/firebase/firestore.h"

namespace vornex {
class Clock;
}
namespace vornex::firebase {
class FirebaseAuth;
}

namespace vornex::firestore {

// Where a Cloud Firestore client connects, and how patiently.
struct FirestoreEndpoint {
    QString projectId;
    QString databaseId = QStringLiteral("(default)");
    QString host = QStringLiteral("firestore.googleapis.com:443");
    // The emulator: plaintext, no certificates.
    bool emulator = false;
    // The emulator's administrator, whom its rules do not bind: for a
    // backend's own writes, in place of a user's token.
    bool asEmulatorOwner = false;
    // Every call fails with "deadline-exceeded" when it has no answer by then.
    std::chrono::milliseconds callTimeout{60000};
    // A broken listen stream is opened again after a delay that grows by half
    // from the first to the last, each with up to a quarter either way at random.
    std::chrono::milliseconds firstReconnectDelay{1000};
    std::chrono::milliseconds maxReconnectDelay{60000};
    // A listen stream that says nothing this long while a target waits for
    // its complete answer is taken for stalled and opened again; the limit
    // doubles with each such restart until a target is answered.
    std::chrono::milliseconds quietListenLimit{10000};

    // The emulator at "host:port", as FIRESTORE_EMULATOR_HOST names it.
    static FirestoreEndpoint forEmulator(const QString& hostAndPort, const QString& projectId);
};

// Cloud Firestore over its own protocol (gRPC), in the module vornex_firestore,
// which is loaded on the first call that needs the service: settings and new
// document ids do not. Each call and the listen stream carry the signed-in
// user's ID token from `auth`; signed out, they carry none. The clock times
// the reconnection delays. `auth` and `clock` must outlive this object.
// Failures are FirebaseException, also when the module cannot be loaded
// ("unavailable").
class ModuleFirestore : public FirebaseFirestore {
public:
    ModuleFirestore(FirestoreEndpoint endpoint, firebase::FirebaseAuth* auth, Clock& clock);
    ~ModuleFirestore() override;

    void setSettings(const Settings& settings) override;
    Settings settings() const override;

    QString autoId() override;
    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> getQuery(QueryDescription query) override;
    QCoro::Task<> commit(std::vector<Write> writes) override;
    Stream<DocumentSnapshot> watchDocument(QString path) override;
    Stream<QuerySnapshot> watchQuery(QueryDescription query) override;

    const FirestoreEndpoint& endpoint() const { return _endpoint; }

private:
    FirebaseFirestore& _client();
    template <typename T, typename Start>
    Stream<T> _watch(Start start);

    FirestoreEndpoint _endpoint;
    firebase::FirebaseAuth* _auth;
    Clock& _clock;
    Settings _settings;
    std::unique_ptr<FirebaseFirestore> _loaded;
};

}  // namespace vornex::firestore

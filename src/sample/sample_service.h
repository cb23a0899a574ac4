#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "platform/async/clock.h"
#include "sample/server_commit.h"

class QTemporaryDir;

namespace vornex::firebase {
class LocalFirebaseAuth;
}

namespace vornex::sample {

class SampleBackend;
class SampleWorld;

// A pilot of the sample world who can sign in.
struct SampleAccount {
    QString role;  // "buyer", "seller" or "admin"
    QString email;
    QString password;
    QString userId;  // the backend user id, also the Firebase uid
    QString callSign;
    QString displayName;
    bool isAdmin = false;
};

// The sample service as a whole: the sample world, seeded into the given
// document store, and its REST service listening on 127.0.0.1 at a free port.
// The app runs against it by taking baseUrl() as its backend address and the
// same document store as its Cloud Firestore; the identity service takes the
// custom tokens the sign-in hands out as they are, and signs its ID tokens with
// the service's key (signIdTokensOf).
class SampleService {
public:
    struct Options {
        Clock* clock = nullptr;  // the system clock when none
        // Where the world's pictures are drawn; a temporary folder of the
        // service's own when empty.
        QString imagesFolder;
        // The password of every account; a fresh one per account and start when empty.
        QString password;
        // Signs the session and custom tokens; a fresh key per start when empty.
        QByteArray signingKey;
        // The app's identity service is the Authentication emulator, which
        // signs nothing: its ID tokens are taken by form, expiry and user.
        bool unsignedIdTokens = false;
    };

    // Loads the world, draws its pictures, seeds the store and starts
    // listening. Throws SampleDataError for a fault in the data files and
    // std::runtime_error when the pictures cannot be written or 127.0.0.1 not
    // listened on.
    SampleService(ServerCommit commit, Options options);
    SampleService(firestore::LocalFirestore& store, Options options)
        : SampleService(commitInto(store), std::move(options)) {}
    explicit SampleService(firestore::LocalFirestore& store) : SampleService(store, Options()) {}
    ~SampleService();
    SampleService(const SampleService&) = delete;
    SampleService& operator=(const SampleService&) = delete;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // The buyer, the seller and the administrator, in this order.
    QList<SampleAccount> accounts() const;
    // The account of that role ("buyer", "seller" or "admin").
    SampleAccount account(const QString& role) const;

    // Has the local identity service sign its ID tokens with this service's
    // key, which is the only kind of ID token the service takes.
    void signIdTokensOf(firebase::LocalFirebaseAuth& auth) const;

    SampleWorld& world() { return *_world; }
    SampleBackend& backend() { return *_backend; }

private:
    QByteArray _signingKey;
    std::unique_ptr<QTemporaryDir> _imagesDir;
    std::unique_ptr<SampleWorld> _world;
    std::unique_ptr<SampleBackend> _backend;
};

}  // namespace vornex::sample

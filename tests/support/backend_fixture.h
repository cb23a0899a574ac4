#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/json/json.h"
#include "support/fake_backend.h"

namespace vornex::firestore {
class LocalFirestore;
}

namespace vornex::test {

// A user as the backend knows them; the backend id is also the Firebase uid.
struct BackendUser {
    QString id;
    QString email;
    QString password;
    QString callSign;
    QString displayName;
    int type = 1;
    QString role = QStringLiteral("user");
};

// The fake backend acting as the real one over the local Firestore: it signs
// users in with the tokens the real service mints, keeps the session alive,
// and stores the deal messages the app sends where the app's listeners read
// them.
class BackendFixture {
public:
    static constexpr QByteArrayView signInPath = "api/v7/vornex/auth";
    static constexpr QByteArrayView refreshPath = "api/v7/auth/refresh-mobile";
    static constexpr QByteArrayView syncMessagePath = "api/v7/vornex/sync/message";
    static constexpr QByteArrayView registerTokenPath = "api/v7/vornex/notify/register-token";
    static constexpr QByteArrayView unregisterTokenPath = "api/v7/vornex/notify/unregister-token";

    BackendFixture(FakeBackend& backend, firestore::LocalFirestore& store);

    // The backend session token: an unsigned JSON Web Token with "id",
    // "email", "callSign", "type" and "exp".
    static QString sessionToken(const BackendUser& user, const QDateTime& expiry);
    // The Firebase custom token: uid = the backend user id, with the claims
    // "mongoUserId", "callSign" and "role".
    static QString customToken(const BackendUser& user);

    // Signs these users in by e-mail and password; an unknown e-mail gets
    // "USER_NOT_FOUND", a wrong password "INVALID_PASSWORD". Also answers the
    // token refresh and the push-token registrations.
    void acceptUsers(QList<BackendUser> users, const QDateTime& now);
    // Stores each synced message under its id in the deal's messages, as sent.
    void storeSyncedMessages();
    // A deal document of `buyer` and `seller` at step 1.
    void seedDeal(qint64 paID, const BackendUser& buyer, const BackendUser& seller,
                  const QString& productTitle, const QDateTime& date);

    static QString dealPath(qint64 paID) { return QStringLiteral("pactora_groups/%1").arg(paID); }

private:
    FakeReply _signIn(const RecordedRequest& request) const;
    FakeReply _syncMessage(const RecordedRequest& request);

    FakeBackend& _backend;
    firestore::LocalFirestore& _store;
    QList<BackendUser> _users;
    QDateTime _now;
};

}  // namespace vornex::test

#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "platform/async/stream.h"
#include "platform/firebase/firebase_exception.h"
#include "platform/firebase/firestore_value.h"

namespace vornex::firebase {

// The decoded ID token: its text and its claims, with the claims' own value kinds
// kept, so that a claim present but not text can be told from a missing one.
struct IdTokenResult {
    QString token;
    firestore::Map claims;

    // The claim's text; nothing when absent; throws FirebaseException
    // ("invalid-claim") when present but not text.
    std::optional<QString> textClaim(const QString& name) const;
};

struct AuthUser {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> photoURL;
    std::optional<QString> phoneNumber;
    bool operator==(const AuthUser&) const = default;
};

// Firebase Authentication as the app uses it.
class FirebaseAuth {
public:
    virtual ~FirebaseAuth() = default;

    // The signed-in user; available synchronously right after initialisation
    // when a session was persisted.
    virtual std::optional<AuthUser> currentUser() const = 0;

    virtual QCoro::Task<AuthUser> signInWithCustomToken(QString token) = 0;
    // Fail with "no-current-user" when nobody is signed in.
    virtual QCoro::Task<QString> getIdToken(bool forceRefresh = false) = 0;
    virtual QCoro::Task<IdTokenResult> getIdTokenResult(bool forceRefresh = false) = 0;
    virtual QCoro::Task<> updateDisplayName(QString displayName) = 0;
    virtual QCoro::Task<> updatePhotoURL(QString photoURL) = 0;
    virtual QCoro::Task<> reload() = 0;
    virtual QCoro::Task<> signOut() = 0;

    // The signed-in user, or nothing after sign-out. A new listener first gets
    // the current state. A sign-in is reported here before its own task
    // completes, so listeners hear of the new user before the caller resumes.
    virtual Stream<std::optional<AuthUser>> authStateChanges() = 0;
};

}  // namespace vornex::firebase

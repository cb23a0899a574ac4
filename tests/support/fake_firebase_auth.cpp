/*
 * Keeps one signed-in user and one ID token in memory, and publishes sign-in and sign-out on a
 * stream. Methods that need a user go through requireUser, whose exception reaches the caller when
 * it awaits the task.
 */
#include "support/fake_firebase_auth.h"

namespace vornex::test {

using firebase::AuthUser;
using firebase::FirebaseException;

void FakeFirebaseAuth::signIn(QString uid, firestore::Map claims) {
    // User and token are set before the state is published, so a listener that asks for them finds
    // the new ones.
    user = AuthUser{std::move(uid), {}, {}, {}, {}};
    idToken = {QStringLiteral("firebase-id-token"), std::move(claims)};
    _states.add(user);
}

void FakeFirebaseAuth::requireUser() const {
    if (!user)
        throw FirebaseException(QStringLiteral("no-current-user"),
                                QStringLiteral("No user is signed in."));
}

QCoro::Task<AuthUser> FakeFirebaseAuth::signInWithCustomToken(QString token) {
    // The token itself becomes the uid, with no claims.
    signIn(token);
    AuthUser signedIn = *user;
    co_return signedIn;
}

QCoro::Task<QString> FakeFirebaseAuth::getIdToken(bool) {
    requireUser();
    // A copy: QCoro 0.8 moves from a member named in co_return.
    QString token = idToken.token;
    co_return token;
}

QCoro::Task<firebase::IdTokenResult> FakeFirebaseAuth::getIdTokenResult(bool) {
    // Counted before the checks, so failed reads count too.
    ++idTokenReads;
    requireUser();
    if (idTokenFailure) throw *idTokenFailure;
    firebase::IdTokenResult result = idToken;
    co_return result;
}

QCoro::Task<> FakeFirebaseAuth::updateDisplayName(QString displayName) {
    requireUser();
    // Changes the user without publishing a new state.
    user->displayName = std::move(displayName);
    co_return;
}

QCoro::Task<> FakeFirebaseAuth::updatePhotoURL(QString photoURL) {
    requireUser();
    user->photoURL = std::move(photoURL);
    co_return;
}

QCoro::Task<> FakeFirebaseAuth::reload() {
    requireUser();
    co_return;
}

QCoro::Task<> FakeFirebaseAuth::signOut() {
    user.reset();
    _states.add(user);
    co_return;
}

Stream<std::optional<AuthUser>> FakeFirebaseAuth::authStateChanges() {
    return _states.stream();
}

}  // namespace vornex::test

#pragma once

#include <optional>

#include "platform/firebase/firebase_auth.h"

namespace vornex::test {

// Firebase Authentication as a test sets it: signed in or not, with the ID
// token's claims given, or failing to give the ID token.
class FakeFirebaseAuth : public firebase::FirebaseAuth {
public:
    std::optional<firebase::AuthUser> user;
    firebase::IdTokenResult idToken;
    std::optional<firebase::FirebaseException> idTokenFailure;
    int idTokenReads = 0;

    void signIn(QString uid, firestore::Map claims = {});

    std::optional<firebase::AuthUser> currentUser() const override { return user; }
    QCoro::Task<firebase::AuthUser> signInWithCustomToken(QString token) override;
    QCoro::Task<QString> getIdToken(bool forceRefresh = false) override;
    QCoro::Task<firebase::IdTokenResult> getIdTokenResult(bool forceRefresh = false) override;
    QCoro::Task<> updateDisplayName(QString displayName) override;
    QCoro::Task<> updatePhotoURL(QString photoURL) override;
    QCoro::Task<> reload() override;
    QCoro::Task<> signOut() override;
    Stream<std::optional<firebase::AuthUser>> authStateChanges() override;

private:
    void requireUser() const;
    StreamController<std::optional<firebase::AuthUser>> _states =
        StreamController<std::optional<firebase::AuthUser>>::seeded(
            std::optional<firebase::AuthUser>());
};

}  // namespace vornex::test

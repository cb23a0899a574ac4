#include <gtest/gtest.h>

#include "auth/session_fixture.h"
#include "firebase/recorder.h"

using namespace vornex;
using namespace vornex::test;
using firestore::LocalFirestore;

namespace {

QCoro::Task<> markWhenReady(VornApiService& api, bool& ready) {
    co_await api.waitForAuthReady();
    ready = true;
}

const AuthState signedOut{.isLoading = false, .authLoading = false};

using SignIn = OverFirebaseAuth<SessionTest>;

}  // namespace

VORNEX_OVER_FIREBASE_AUTH(SignIn);

TEST_P(SignIn, SignInPublishesTheUserAndWritesItsDocumentRowAndPushToken) {
    await(notifier().bootstrapFromStorage());
    firestore.serverSet(userDocument, {{"walletDetails", firestore::Map{{"upiId", "asha@upi"}}},
                                       {"displayName", "Old name"}});
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    recordStates();

    EXPECT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));

    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[0], (AuthState{.isLoading = false, .authLoading = true}));
    EXPECT_EQ(states[1], (AuthState{.isLoading = true, .authLoading = true}));
    ASSERT_TRUE(states[2].user);
    EXPECT_EQ(states[2].user->id, "uid-1");
    EXPECT_FALSE(states[2].isLoading);
    EXPECT_TRUE(states[2].authLoading);
    EXPECT_EQ(states[3].user, states[2].user);
    EXPECT_FALSE(states[3].authLoading);
    EXPECT_FALSE(notifier().signInInProgress());

    // The presence marks that follow rewrite the two times.
    const UserModel& user = *states[2].user;
    firestore::Map written = document().data;
    firestore::Map expected = user.toFirestore();
    expected["walletDetails"] = firestore::Map{{"upiId", "asha@upi"}};
    for (const char* time : {"lastSeen", "updatedAt"}) {
        written.erase(time);
        expected.erase(time);
    }
    EXPECT_TRUE(written == expected);
    const firestore::DocumentSnapshot doc = document();
    EXPECT_TRUE(doc.data.at("photoUrl").isNull());
    EXPECT_EQ(user.mongoUserId, "m1");
    EXPECT_EQ(user.slug, "asha");
    EXPECT_EQ(user.type, 2);

    const std::optional<db::User> cached = row();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->mongoUserId, "m1");
    EXPECT_EQ(cached->photoUrl, std::nullopt);
    EXPECT_EQ(cached->phoneNumber, "+919800000000");
    EXPECT_EQ(auth.currentUser()->displayName, "Asha");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return backend.requestsTo("POST", registerPath.toByteArray()).size() == 1; }));
}

TEST_P(SignIn, SignInKeepsADisplayNameFirebaseAlreadyHas) {
    signInToFirebase();
    await(auth.updateDisplayName("Kestrel"));
    await(auth.inner().signOut());
    answerSignIn({FakeReply::json(200, acceptedSignIn())});

    EXPECT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    EXPECT_EQ(auth.currentUser()->displayName, "Kestrel");
}

TEST_P(SignIn, ARefusedSignInPublishesItsReasonAndLeavesNoSession) {
    Json withoutFirebaseToken = acceptedSignIn();
    withoutFirebaseToken.erase("firebaseToken");
    struct Case {
        const char* name;
        FakeReply reply;
        QString error;  // the start of it for a transport failure
        VornAuthErrorCode code;
    };
    const Case cases[] = {
        {"user not found",
         FakeReply::json(401, {{"success", false},
                               {"error", "No pilot with that e-mail"},
                               {"code", "USER_NOT_FOUND"}}),
         "No pilot with that e-mail", VornAuthErrorCode::userNotFound},
        {"invalid password",
         FakeReply::json(
             401, {{"success", false}, {"error", "Wrong password"}, {"code", "INVALID_PASSWORD"}}),
         "Wrong password", VornAuthErrorCode::invalidPassword},
        {"no text", FakeReply::json(401, {{"success", false}}), "Authentication failed",
         VornAuthErrorCode::unknown},
        {"transport failure", FakeReply::drop(), "Network error: ", VornAuthErrorCode::unknown},
        {"no Firebase sign-in token", FakeReply::json(200, withoutFirebaseToken),
         "Vorn authentication failed", VornAuthErrorCode::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerSignIn({c.reply});
        bool released = false;
        QCoro::Task<bool> signIn = notifier().signInWithEmail("asha@example.in", "secret");
        QCoro::Task<> waiter = markWhenReady(*api, released);

        EXPECT_FALSE(await(std::move(signIn)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return released; }));
        const AuthState s = state();
        ASSERT_TRUE(s.error);
        EXPECT_TRUE(s.error->startsWith(c.error)) << s.error->toStdString();
        EXPECT_EQ(s.authErrorCode, c.code);
        EXPECT_FALSE(s.isLoading);
        EXPECT_FALSE(s.authLoading);
        EXPECT_FALSE(s.user);
        EXPECT_FALSE(auth.currentUser());
        EXPECT_FALSE(api->token());
        EXPECT_FALSE(storedKey(sessionKey) || storedKey(refreshKey));
    }
}

TEST_P(SignIn, ASignInThatFailsHalfWayLeavesNeitherIdentityBehind) {
    struct Case {
        const char* name;
        std::function<void()> break_;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"document write refused",
         [&] {
             firestore.injectFailure({userDocument, LocalFirestore::InjectedFailure::Write,
                                      "permission-denied", "Missing or insufficient permissions."});
         },
         [&] { firestore.clearInjectedFailures(); }},
        {"ID token refused", [&] { auth.failIdToken = true; }, [&] { auth.failIdToken = false; }},
        {"local row refused",
         [&] {
             sql("CREATE TRIGGER refuse BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'disk "
                 "full'); END;");
         },
         [&] { sql("DROP TRIGGER refuse;"); }},
    };
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.break_();
        EXPECT_FALSE(await(notifier().signInWithEmail("asha@example.in", "secret")));
        c.mend();

        const AuthState s = state();
        ASSERT_TRUE(s.error);
        EXPECT_TRUE(s.error->startsWith("Sign in failed: ")) << s.error->toStdString();
        EXPECT_FALSE(s.authErrorCode);
        EXPECT_FALSE(s.authLoading);
        EXPECT_FALSE(auth.currentUser());
        EXPECT_FALSE(api->token());
        EXPECT_FALSE(storedKey(sessionKey) || storedKey(refreshKey));
    }
}

TEST_P(SignIn, RestoreWithoutAFirebaseUserDeletesTheStoredPair) {
    storeTokens(sessionToken());
    recordStates();
    await(notifier().bootstrapFromStorage());

    EXPECT_FALSE(storedKey(sessionKey) || storedKey(refreshKey));
    EXPECT_TRUE(printed("[Auth] no Firebase user, showing login"));
    EXPECT_EQ(states,
              (std::vector<AuthState>{{.isLoading = true, .authLoading = true}, signedOut}));
}

TEST_P(SignIn, RestoreWithBothIdentitiesPublishesAPlaceholderThenTheProfile) {
    signInToFirebase();
    storeTokens(sessionToken());
    firestore.serverSet(
        userDocument,
        {{"displayName", "Asha"}, {"callSign", "HAWK"}, {"slug", "asha"}, {"mongoUserId", "m1"}});
    recordStates();
    await(notifier().bootstrapFromStorage());

    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], (AuthState{.isLoading = true, .authLoading = true}));
    ASSERT_TRUE(states[1].user);
    EXPECT_EQ(states[1].user->displayName, "User");
    EXPECT_EQ(states[1].user->id, "uid-1");
    EXPECT_FALSE(states[1].isLoading);
    EXPECT_TRUE(states[1].authLoading);
    EXPECT_EQ(states[2], (AuthState{.user = states[1].user}));
    EXPECT_FALSE(state().authLoading);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().user->slug == "asha"; }));
    EXPECT_EQ(state().user->displayName, "Asha");
    EXPECT_TRUE(row());
}

TEST_P(SignIn, RestoreWithAFirebaseUserButNoUsableTokenSignsOutCompletely) {
    const std::optional<QString> tokens[] = {std::nullopt, QStringLiteral("not-a-token")};
    for (const std::optional<QString>& token : tokens) {
        SCOPED_TRACE(token.value_or("none").toStdString());
        signInToFirebase();
        cachedRow();
        if (token) storeTokens(*token);

        await(notifier().bootstrapFromStorage());
        EXPECT_FALSE(auth.currentUser());
        EXPECT_FALSE(row());
        EXPECT_FALSE(storedKey(sessionKey));
        EXPECT_EQ(state(), signedOut);
        EXPECT_TRUE(printed("[Auth] Firebase user but no valid JWT — signing out"));
    }
}

TEST_P(SignIn, ASecureStoreThatTimesOutKeepsTheLocalDataAndTheNextSignInWorks) {
    signInToFirebase();
    cachedRow();
    storage.hangingReads << sessionKey;

    QCoro::Task<> restore = notifier().bootstrapFromStorage();
    clock.advance(5s);
    await(std::move(restore));
    EXPECT_TRUE(printed("[Auth] token store unavailable — keeping local data"));
    EXPECT_EQ(state(), signedOut);
    EXPECT_TRUE(auth.currentUser());
    EXPECT_TRUE(row());

    storage.hangingReads.clear();
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    EXPECT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    EXPECT_EQ(state().user->callSign, "HAWK");
}

TEST_P(SignIn, AnUnreadableProfileIsCreatedFromTheClaimsOnceThenTheRestoreGivesUp) {
    signInToFirebase();
    storeTokens(sessionToken());
    firestore.serverSet(userDocument, {{"walletDetails", firestore::Map{{"upiId", "asha@upi"}}}});
    firestore.injectFailure({userDocument, LocalFirestore::InjectedFailure::Get,
                             "permission-denied", "Missing or insufficient permissions."});
    await(notifier().bootstrapFromStorage());
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().user->displayName == "HAWK"; }));
    EXPECT_EQ(state().user->mongoUserId, "m1");
    firestore.clearInjectedFailures();
    const firestore::Map created = document().data;
    EXPECT_EQ(created.at("callSign"), firestore::Value("HAWK"));
    EXPECT_TRUE(created.contains("walletDetails"));

    // The document can be neither read nor written, once the online mark has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row() && !row()->lastSeen; }));
    await(store->clearAllData());
    firestore.injectFailure(
        {userDocument,
         LocalFirestore::InjectedFailure::Get | LocalFirestore::InjectedFailure::Write,
         "permission-denied", "Missing or insufficient permissions."});
    await(notifier().syncAuthenticatedUser());
    const QString refused = QStringLiteral("Could not access your profile. Please sign in again.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().error == refused; }));
    EXPECT_EQ(state(), (AuthState{.isLoading = false, .authLoading = false, .error = refused}));
    EXPECT_FALSE(auth.currentUser());
}

TEST_P(SignIn, AProfileLoadPastItsLimitOrAfterASignOutChangesNothing) {
    signInToFirebase();
    storeTokens(sessionToken());
    firestore.heldReads = userDocument;
    await(notifier().bootstrapFromStorage());
    const AuthState placeholder = state();
    ASSERT_TRUE(placeholder.user);

    clock.advance(10s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return printed("[Auth] getCurrentUser timed out after 10s"); }));
    EXPECT_EQ(state(), placeholder);

    // A second load, still held when the user signs out.
    await(notifier().syncAuthenticatedUser());
    await(notifier().signOut());
    firestore.release.complete();
    flush();
    EXPECT_EQ(state(), signedOut);
    EXPECT_FALSE(printed("[Auth] user fetched: uid-1"));
    EXPECT_FALSE(row());
}

TEST_P(SignIn, ARefreshedTokenCarriesItsClaimsIntoTheUser) {
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    struct Case {
        const char* name;
        QString token;
        QString email;
        QString callSign;
        qint64 type;
    };
    const Case cases[] = {
        {"all three", sessionToken({{"email", "b@x.in"}, {"callSign", "FALCON"}, {"type", "3"}}),
         "b@x.in", "FALCON", 3},
        {"call sign only", sessionToken({{"callSign", "OWL"}}), "b@x.in", "OWL", 3},
        {"zero type", sessionToken({{"type", 0}}), "b@x.in", "OWL", 3},
        {"does not decode", "not.a-token", "b@x.in", "OWL", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier().applyRefreshedJwt(c.token);
        const UserModel user = *state().user;
        EXPECT_EQ(user.email, c.email);
        EXPECT_EQ(user.callSign, c.callSign);
        EXPECT_EQ(user.type, c.type);
    }

    await(notifier().signOut());
    notifier().applyRefreshedJwt(sessionToken({{"email", "c@x.in"}}));
    EXPECT_EQ(state(), signedOut);
}

TEST_P(SignIn, TheBackgroundProfileKeepsWhatTheLocalRowLacks) {
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed("[Auth] user fetched: uid-1"); }));
    flush();
    const UserModel user = *state().user;
    EXPECT_EQ(user.callSign, "HAWK");
    EXPECT_EQ(user.slug, "asha");
    EXPECT_EQ(user.type, 2);
    EXPECT_EQ(user.level, "Pro");
}

TEST_P(SignIn, IsAdminFollowsTheSignedInIdentity) {
    const auto isAdmin = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !container->read(isAdminProvider).isLoading(); }));
        return container->read(isAdminProvider).value();
    };
    EXPECT_FALSE(isAdmin());

    Json admin = acceptedSignIn();
    admin["firebaseToken"] = toStd(firebase::LocalFirebaseAuth::createCustomToken(
        uid, {{"mongoUserId", "m1"}, {"role", "admin"}}));
    answerSignIn({FakeReply::json(200, admin)});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    EXPECT_TRUE(isAdmin());

    await(notifier().signOut());
    EXPECT_FALSE(isAdmin());

    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    EXPECT_FALSE(isAdmin());
}

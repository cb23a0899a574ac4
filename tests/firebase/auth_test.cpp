/*
 * Checks the local sign-in service: claims, malformed input, the auth state stream and sessions
 * that survive a restart. The fixture keeps one clock and one in-memory storage, and startAuth
 * builds a service over them and runs initialisation, so a second call within a test acts as an
 * app restart. A saved session must be in storage before startAuth, because the restore runs
 * during initialisation. The last test needs no fixture and covers repeated initialisation of the
 * core.
 */
#include <gtest/gtest.h>

#include "platform/async/next_turn.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_core.h"
#include "platform/json/json.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "recorder.h"
#include "support/nested_json.h"

using namespace vornex;
using namespace vornex::firebase;
using firestore::Map;
using firestore::Value;
using test::await;
using test::failureCode;
using test::Recorder;

namespace {

// GoogleTest builds a new fixture for each test, so a saved session carries over between startAuth
// calls but not between tests. The service reaches storage through this, so it must not outlive
// the fixture.
class LocalFirebaseAuthTest : public ::testing::Test {
protected:
    // What the app's initialisation does for this plug-in.
    std::unique_ptr<LocalFirebaseAuth> startAuth() {
        auto auth = std::make_unique<LocalFirebaseAuth>([this] { return &storage; }, clock);
        // The initialiser holds auth by reference, which works because core lives only inside this
        // function and initializeApp has finished before auth is returned.
        LocalFirebaseCore core({[&auth]() { return auth->restoreSession(); }});
        await(core.initializeApp({}));
        return auth;
    }

    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000)};
    platform::InMemorySecureStorage storage;
    const QString token = LocalFirebaseAuth::createCustomToken(
        "uid-1", {{"role", "admin"}, {"mongoUserId", "m-42"}, {"level", 3}});
};

}  // namespace

TEST_F(LocalFirebaseAuthTest, CustomTokenSignInCarriesTheClaims) {
    auto auth = startAuth();
    const AuthUser user = await(auth->signInWithCustomToken(token));
    EXPECT_EQ(user.uid, "uid-1");
    EXPECT_EQ(auth->currentUser(), user);

    const IdTokenResult result = await(auth->getIdTokenResult());
    EXPECT_EQ(result.token, await(auth->getIdToken()));
    EXPECT_EQ(result.textClaim("role"), "admin");
    EXPECT_EQ(result.textClaim("mongoUserId"), "m-42");
    EXPECT_EQ(result.textClaim("callSign"), std::nullopt);
    EXPECT_EQ(result.claims.at("level"), Value(3));
    // An absent claim such as callSign reads as nullopt, but a claim of another type must throw:
    // level is the number 3 and is not turned into text.
    try {
        (void)result.textClaim("level");
        ADD_FAILURE() << "a number read as text";
    } catch (const FirebaseException& e) {
        EXPECT_EQ(e.code(), "invalid-claim");
    }
}

TEST_F(LocalFirebaseAuthTest, ReservedClaimsComeFromTheSignInItself) {
    auto auth = startAuth();
    const QString forged = LocalFirebaseAuth::createCustomToken(
        "uid-1", {{"sub", "someone-else"},
                  {"exp", 1},
                  {"iss", "x"},
                  {"user_id", "someone-else"},
                  {"email", "other@example.in"},
                  {"aud", "elsewhere"},
                  {"firebase", Map{{"sign_in_provider", "password"}}},
                  {"role", "admin"}});
    await(auth->signInWithCustomToken(forged));
    const Map claims = await(auth->getIdTokenResult()).claims;
    const qint64 now = clock.now().toSecsSinceEpoch();
    // Comparing the whole map also proves that email, aud and firebase were dropped. The clock
    // stands at 1700000000, so exp is 1700003600 and not the 1 given in the token.
    const Map expected = {{"iss", "vornex-local"}, {"sub", "uid-1"},
                          {"user_id", "uid-1"},    {"iat", now},
                          {"exp", now + 3600},     {"role", "admin"}};
    EXPECT_EQ(claims, expected);
}

TEST_F(LocalFirebaseAuthTest, RefusesMalformedCustomTokens) {
    auto auth = startAuth();
    const QString payloadOnly = LocalFirebaseAuth::createCustomToken("", {});
    for (const QString& bad :
         {QString("not a token"), QString("a.b.c"), payloadOnly, QString("e30.WzFd.")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(failureCode(auth->signInWithCustomToken(bad)), "invalid-custom-token");
    }
    EXPECT_EQ(auth->currentUser(), std::nullopt);
    EXPECT_EQ(failureCode(auth->getIdToken()), "no-current-user");
}

TEST_F(LocalFirebaseAuthTest, DeeplyNestedTokensAndSavedSessionsAreMalformed) {
    struct Case {
        const char* name;
        QByteArray claims;  // nested two levels below the top
        bool reads;
    };
    // maxJsonDepth - 2 is the deepest nesting expected to read; one more must fail on restore and
    // on sign-in alike.
    const Case cases[] = {
        {"at the limit", test::nestedJson(maxJsonDepth - 2), true},
        {"one level past it", test::nestedJson(maxJsonDepth - 1), false},
        {"the hostile body", test::hostileNestedJson(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray payload = "{\"uid\":\"uid-9\",\"claims\":" + c.claims + "}";

        await(storage.write(QString::fromLatin1(LocalFirebaseAuth::sessionKey),
                            QString::fromLatin1(payload)));
        auto restored = startAuth();
        EXPECT_EQ(restored->currentUser().has_value(), c.reads) << "saved session";
        // Without this, the session restored in the readable case would still be in storage when
        // the second service starts.
        await(restored->signOut());

        auto auth = startAuth();
        // Hides the fixture's token. The payload that served as a saved session becomes the middle
        // segment, in unpadded base64url, and the final dot leaves the last segment empty.
        const QString token = "e30." +
                              QString::fromLatin1(payload.toBase64(
                                  QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                              ".";
        if (c.reads) {
            EXPECT_EQ(await(auth->signInWithCustomToken(token)).uid, "uid-9");
        } else {
            EXPECT_EQ(failureCode(auth->signInWithCustomToken(token)), "invalid-custom-token");
        }
    }
}

TEST_F(LocalFirebaseAuthTest, AuthStateReportsSignInBeforeItCompletesAndSignOut) {
    auto auth = startAuth();
    Recorder<std::optional<AuthUser>> states(auth->authStateChanges());
    EXPECT_EQ(states.at(1), std::nullopt);  // the current state on listening

    bool heardBeforeCompletion = false;
    // The lambda needs a name because a coroutine reads its captures through the lambda object,
    // which must live until the body has finished.
    auto signIn = [&]() -> QCoro::Task<> {
        co_await auth->signInWithCustomToken(token);
        // Runs as soon as the sign-in resumes its caller. Two entries mean the initial null state
        // and the new user have both been recorded by then.
        heardBeforeCompletion = states.values.size() == 2;
    };
    await(signIn());
    EXPECT_TRUE(heardBeforeCompletion);
    EXPECT_EQ(states.values[1]->uid, "uid-1");

    await(auth->signOut());
    EXPECT_EQ(states.at(3), std::nullopt);
    EXPECT_EQ(auth->currentUser(), std::nullopt);
}

TEST_F(LocalFirebaseAuthTest, PersistedSessionIsCurrentRightAfterInitialisation) {
    {
        // Destroyed at the end of the block, so what next knows about the user can only come from
        // storage.
        auto first = startAuth();
        await(first->signInWithCustomToken(token));
        await(first->updateDisplayName("Ace"));
        await(first->updatePhotoURL("https://cdn.example/p.jpg"));
    }
    auto next = startAuth();
    ASSERT_TRUE(next->currentUser());
    EXPECT_EQ(next->currentUser()->uid, "uid-1");
    EXPECT_EQ(next->currentUser()->displayName, "Ace");
    EXPECT_EQ(next->currentUser()->photoURL, "https://cdn.example/p.jpg");
    EXPECT_EQ(await(next->getIdTokenResult()).textClaim("mongoUserId"), "m-42");
    Recorder<std::optional<AuthUser>> states(next->authStateChanges());
    EXPECT_EQ(states.at(1), next->currentUser());

    await(next->signOut());
    EXPECT_TRUE(storage.values().isEmpty());
    EXPECT_EQ(startAuth()->currentUser(), std::nullopt);
}

TEST(LocalFirebaseCore, InitialisesOnceAlsoWhenCalledAgainMeanwhile) {
    int runs = 0;
    LocalFirebaseCore core({[&]() -> QCoro::Task<> {
        ++runs;
        // Suspending here leaves the first run unfinished when the second call arrives, which is
        // the overlap under test.
        co_await nextTurn();
    }});
    auto first = core.initializeApp({.projectId = "first"});
    auto meanwhile = core.initializeApp({.projectId = "second"});
    // The overlapping call must complete too, although its options are dropped in favour of the
    // first call's.
    await(std::move(meanwhile));
    await(std::move(first));
    await(core.initializeApp({}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(core.options()->projectId, "first");
}

/*
 * Drives RestFirebaseAuth through sign-in, token refresh, session restore and sign-out, with the
 * time moved by hand. RestAuthTest plays whole sessions against an account emulator: a custom
 * token goes in, and the tests read back the user, the claims, the stream of states and what lands
 * in the secure store. Starting another client over the same store stands for a restart or for a
 * second client. RestAuthProtocolTest scripts a fake server instead, to check the exact requests
 * and to provoke replies such as a held answer or a dropped connection.
 */
#include <gtest/gtest.h>

#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/rest_firebase_auth.h"
#include "platform/json/jwt.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "recorder.h"
#include "support/auth_emulator.h"
#include "support/console_capture.h"
#include "support/fake_backend.h"

using namespace vornex;
using namespace vornex::firebase;
using namespace std::chrono_literals;
using firestore::Map;
using firestore::Value;
using test::await;
using test::failureCode;
using test::FakeBackend;
using test::FakeReply;
using test::Recorder;

namespace {

constexpr auto apiKey = "test-api-key";

// A client over the emulator, the test's clock and a secure store that
// outlives it, as the keychain outlives the process.
class RestAuthTest : public ::testing::Test {
protected:
    // The emulator is shared between tests and most of them sign in as uid-1, so an account left
    // disabled, deleted or renamed by one test would reach into the next.
    void SetUp() override { emulator().clearAccounts(); }

    static test::AuthEmulator& emulator() { return test::AuthEmulator::shared(); }

    // What the app's initialisation does: a new process over the same store.
    std::unique_ptr<RestFirebaseAuth> startAuth(const QString& origin = {}) {
        auto auth = std::make_unique<RestFirebaseAuth>(
            RestFirebaseAuth::Options::emulator(origin.isEmpty() ? emulator().origin() : origin,
                                                apiKey),
            [this] { return &storage; }, clock);
        // Restoring is awaited here, so a test sees a settled currentUser() as soon as it has the
        // client.
        await(auth->restoreSession());
        return auth;
    }

    // Empty when nothing is stored under the key derived from apiKey, which is how the tests
    // recognise a session that was cleared.
    std::optional<QString> savedSession() {
        return await(storage.read(RestFirebaseAuth::sessionKeyFor(apiKey)));
    }

    // No line said anything of the session's tokens.
    void expectNoTokenPrinted(const QStringList& tokens) {
        // Looks through what the console has captured so far, so it belongs at the end of a test.
        // The message leaves the token out, so that a failing check does not print it either.
        for (const QString& line : console.lines)
            for (const QString& token : tokens)
                EXPECT_FALSE(line.contains(token)) << "a token was printed";
    }

    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000)};
    // Belongs to the fixture and not to a client: a client that is destroyed leaves its session
    // here for the next startAuth() to find.
    platform::InMemorySecureStorage storage;
    test::ConsoleCapture console;
    const Map claims{
        {"mongoUserId", "m-42"}, {"callSign", "HAWK"}, {"role", "admin"}, {"admin", true}};
    // Built from claims, which must stay declared above it because members are initialised in the
    // order of declaration.
    const QString token = LocalFirebaseAuth::createCustomToken("uid-1", claims);
};

}  // namespace

TEST_F(RestAuthTest, CustomTokenSignInGivesTheUserTheClaimsAndASavedSession) {
    auto auth = startAuth();
    // A new listener first gets the present state, so the values count as 1 for no user, 2 for the
    // sign-in and 3 for the sign-out.
    Recorder<std::optional<AuthUser>> states(auth->authStateChanges());
    EXPECT_EQ(states.at(1), std::nullopt);

    bool heardBeforeCompletion = false;
    // Looks at the recorder right after the co_await, while the sign-in has only just completed. A
    // check made after the outer await could not tell an event that came in time from one that
    // came slightly late. The lambda has a name because a coroutine reads its captures from the
    // closure object, which has to live until it finishes.
    auto signIn = [&]() -> QCoro::Task<AuthUser> {
        const AuthUser user = co_await auth->signInWithCustomToken(token);
        heardBeforeCompletion = states.values.size() == 2;
        co_return user;
    };
    const AuthUser user = await(signIn());
    EXPECT_EQ(user.uid, "uid-1");
    EXPECT_EQ(auth->currentUser(), user);
    EXPECT_TRUE(heardBeforeCompletion);

    const IdTokenResult result = await(auth->getIdTokenResult());
    // The clock has not moved, so both calls must give the one token the client holds.
    EXPECT_EQ(result.token, await(auth->getIdToken()));
    EXPECT_EQ(result.textClaim("mongoUserId"), "m-42");
    EXPECT_EQ(result.textClaim("callSign"), "HAWK");
    EXPECT_EQ(result.textClaim("role"), "admin");
    EXPECT_EQ(result.claims.at("admin"), Value(true));
    EXPECT_EQ(result.claims.at("user_id"), Value("uid-1"));

    // The refresh token and the profile, in the secure store and nowhere else.
    const std::optional<Json> saved = parseJson(savedSession().value_or(QString()).toUtf8());
    // Has to be an ASSERT, since the lines below dereference the parsed session.
    ASSERT_TRUE(saved);
    EXPECT_EQ(jsonText(*saved, "uid"), "uid-1");
    const QString refreshToken = jsonText(*saved, "refreshToken").value_or(QString());
    EXPECT_FALSE(refreshToken.isEmpty());
    // The short-lived ID token stays out of the store; a restored client gets a new one with the
    // refresh token.
    EXPECT_EQ(jsonMember(*saved, "idToken"), nullptr);

    await(auth->signOut());
    EXPECT_EQ(states.at(3), std::nullopt);
    EXPECT_EQ(savedSession(), std::nullopt);
    EXPECT_EQ(failureCode(auth->getIdToken()), "no-current-user");
    expectNoTokenPrinted({token, result.token, refreshToken});
}

TEST_F(RestAuthTest, RefusedSignInsKeepTheirCodes) {
    auto auth = startAuth();
    // Signing in once creates uid-1 in the freshly cleared emulator, which gives disableUser() an
    // account to act on.
    await(auth->signInWithCustomToken(token));
    await(auth->signOut());
    emulator().disableUser("uid-1");
    EXPECT_EQ(failureCode(auth->signInWithCustomToken(token)), "user-disabled");
    EXPECT_EQ(failureCode(auth->signInWithCustomToken("not a token")), "invalid-custom-token");
    EXPECT_EQ(auth->currentUser(), std::nullopt);
}

TEST_F(RestAuthTest, ForcedRefreshBringsClaimsSetSinceTheSignIn) {
    auto auth = startAuth();
    await(auth->signInWithCustomToken(token));
    emulator().setCustomClaims("uid-1", {{"level", "Pro"}});

    // The token held since the sign-in is still valid, so an unforced call returns it with its old
    // claims.
    EXPECT_EQ(await(auth->getIdTokenResult()).textClaim("level"), std::nullopt);
    EXPECT_EQ(await(auth->getIdTokenResult(true)).textClaim("level"), "Pro");
    // Unforced again: the refreshed token must have replaced the held one, not just been handed to
    // the caller that forced it.
    EXPECT_EQ(await(auth->getIdTokenResult()).textClaim("level"), "Pro");
    EXPECT_EQ(await(auth->getIdTokenResult()).textClaim("mongoUserId"), "m-42");
}

TEST_F(RestAuthTest, TheTokenIsRefreshedFiveMinutesBeforeItsExpiryAndARefusalSignsOut) {
    auto auth = startAuth();
    Recorder<std::optional<AuthUser>> states(auth->authStateChanges());
    await(auth->signInWithCustomToken(token));
    const QString first = await(auth->getIdToken());
    // From here a refresh is bound to be refused, so a getIdToken() that succeeds proves that the
    // held token was used.
    emulator().deleteUser("uid-1");

    // Still the held token: nothing asks the service yet.
    clock.advance(std::chrono::seconds(3600 - 301));
    EXPECT_EQ(await(auth->getIdToken()), first);
    EXPECT_TRUE(auth->currentUser());

    // Now 3301 s have passed and 299 s are left, so the call has to refresh and meets the refusal.
    clock.advance(2s);
    EXPECT_EQ(failureCode(auth->getIdToken()), "invalid-user-token");
    EXPECT_EQ(auth->currentUser(), std::nullopt);
    EXPECT_EQ(states.at(3), std::nullopt);
    EXPECT_EQ(savedSession(), std::nullopt);
    EXPECT_TRUE(console.lines.contains(
        "[FirebaseAuth] The identity service ended the session (invalid-user-token); signed out."));
    expectNoTokenPrinted({first});
}

TEST_F(RestAuthTest, ASavedSessionIsRestoredWithAFreshTokenAndTheProfileOnReload) {
    const QString displayName = QStringLiteral("Ace");
    {
        // The client is gone at the end of this block, so the next one can know of the user only
        // through the store and the service.
        auto first = startAuth();
        await(first->signInWithCustomToken(token));
        await(first->updateDisplayName(displayName));
        EXPECT_EQ(first->currentUser()->displayName, displayName);
    }
    auto next = startAuth();
    ASSERT_TRUE(next->currentUser());
    EXPECT_EQ(next->currentUser()->uid, "uid-1");
    EXPECT_EQ(next->currentUser()->displayName, displayName);
    EXPECT_EQ(await(next->getIdTokenResult()).textClaim("mongoUserId"), "m-42");
    Recorder<std::optional<AuthUser>> states(next->authStateChanges());
    // A listener that comes after the restore still gets the restored user as its first value.
    EXPECT_EQ(states.at(1), next->currentUser());

    // A change made by another client reaches this one on reload; an empty name removes it.
    auto other = startAuth();
    // Both clients are signed in as uid-1, but next keeps its own copy of the profile and sees
    // these changes only once it reloads.
    await(other->updateDisplayName(QString()));
    await(other->updatePhotoURL(QStringLiteral("https://cdn.example/p.jpg")));
    await(next->reload());
    EXPECT_EQ(next->currentUser()->displayName, std::nullopt);
    EXPECT_EQ(next->currentUser()->photoURL, "https://cdn.example/p.jpg");
}

TEST_F(RestAuthTest, ARestoreTheServiceRefusesSignsOutAndOneThatCannotReachItKeepsTheUser) {
    {
        auto first = startAuth();
        await(first->signInWithCustomToken(token));
    }
    // The service cannot be reached: the user stays, the session too.
    FakeBackend offline;
    offline.on("POST", "securetoken.googleapis.com/v1/token", {FakeReply::drop()});
    // baseUrl() ends in a slash and the origin must not, hence the chopped(1).
    auto unreachable = startAuth(offline.baseUrl().chopped(1));
    EXPECT_EQ(unreachable->currentUser()->uid, "uid-1");
    EXPECT_TRUE(savedSession());
    EXPECT_TRUE(
        console.lines.contains("[FirebaseAuth] Could not refresh the saved session "
                               "(network-request-failed); the user stays signed in."));
    unreachable.reset();

    // The saved session is still there, but its account is not, so this time the service answers
    // the refresh with a refusal.
    emulator().deleteUser("uid-1");
    auto refused = startAuth();
    EXPECT_EQ(refused->currentUser(), std::nullopt);
    EXPECT_EQ(savedSession(), std::nullopt);
    Recorder<std::optional<AuthUser>> states(refused->authStateChanges());
    EXPECT_EQ(states.at(1), std::nullopt);
    // Gives a second event the chance to arrive. The sign-out happened during the restore, so a
    // later listener must hear of no user once and not twice.
    test::flush();
    EXPECT_EQ(states.values.size(), 1u);
}

// The protocol's edges, against the fake server.
class RestAuthProtocolTest : public ::testing::Test {
protected:
    static Json signedIn() {
        return {{"idToken", toStd(idToken(1))}, {"refreshToken", "r-1"}, {"expiresIn", "3600"}};
    }
    // A token with an empty signature part. The number goes into the payload to make tokens
    // differ: 1 is the one from the sign-in, 2 the one from the refresh. The padding is dropped
    // because JWT parts are base64url without it.
    static QString idToken(int n) {
        const QByteArray payload = dumpJson({{"user_id", "uid-1"}, {"n", n}});
        return "e30." +
               QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding |
                                                    QByteArray::OmitTrailingEquals)) +
               ".";
    }
    // Shapes the body of an error only; the HTTP status is given separately to FakeReply::json().
    static Json refusal(const char* message, int status = 400) {
        return {{"error", {{"code", status}, {"message", message}}}};
    }
    // A sign-in makes two requests, the exchange of the custom token and the lookup of the
    // profile. Tests that count requests have to include both.
    void answerSignIn() {
        backend.on("POST", "identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken",
                   {FakeReply::json(200, signedIn())});
        backend.on("POST", "identitytoolkit.googleapis.com/v1/accounts:lookup",
                   {FakeReply::json(200, {{"users", {{{"localId", "uid-1"}}}}})});
    }

    FakeBackend backend;
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000)};
    platform::InMemorySecureStorage storage;
    // Must stay the last member: its initialiser uses the backend, and it works with the store and
    // the clock, which have to outlive it.
    RestFirebaseAuth auth{RestFirebaseAuth::Options::emulator(backend.baseUrl().chopped(1), apiKey),
                          [this] { return &storage; }, clock};
};

TEST_F(RestAuthProtocolTest, CallersWaitingForATokenShareOneRefresh) {
    answerSignIn();
    await(auth.signInWithCustomToken("custom"));
    const auto signInRequest =
        backend
            .requestsTo("POST", "identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken")
            .front();
    EXPECT_EQ(signInRequest.query, "key=test-api-key");
    EXPECT_EQ(signInRequest.json(), (Json{{"token", "custom"}, {"returnSecureToken", true}}));

    backend.on("POST", "securetoken.googleapis.com/v1/token",
               {FakeReply::json(200, {{"id_token", toStd(idToken(2))},
                                      {"refresh_token", "r-2"},
                                      {"expires_in", "3600"}})
                    .held()});
    // Exactly 300 s are left, the first moment at which a refresh is due, so the two unforced
    // calls below need one as well.
    clock.advance(std::chrono::seconds(3600 - 300));
    std::vector<QCoro::Task<QString>> waiting;
    // A QCoro task runs from the moment it is created, so all three calls are under way before the
    // first is awaited. The last one forces a refresh and must still join the one in flight.
    for (int i = 0; i < 3; ++i) waiting.push_back(auth.getIdToken(i == 2));
    // Three requests in total: the sign-in, the lookup and the one refresh, whose answer is held
    // back.
    ASSERT_TRUE(backend.waitForRequests(3));
    // A second refresh that is still queued would go out now, before the release, and show up in
    // the count below.
    test::flush();
    backend.release();
    for (auto& task : waiting) EXPECT_EQ(await(std::move(task)), idToken(2));

    const auto refreshes = backend.requestsTo("POST", "securetoken.googleapis.com/v1/token");
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes.front().body, "grant_type=refresh_token&refresh_token=r-1");
    EXPECT_EQ(refreshes.front().header("Content-Type"), "application/x-www-form-urlencoded");
    // The rotated refresh token replaces the saved one.
    const auto saved = parseJson(
        await(storage.read(RestFirebaseAuth::sessionKeyFor(apiKey))).value_or("").toUtf8());
    EXPECT_EQ(jsonText(*saved, "refreshToken"), "r-2");
}

TEST_F(RestAuthProtocolTest, RefusalsMapToTheSdkCodes) {
    struct Case {
        const char* name;
        FakeReply reply;
        const char* code;
    };
    // The code comes from the error message where there is one: explanatory text after the colon
    // is dropped, and an unknown name is turned to lower case with hyphens, as SOMETHING_NEW
    // becomes something-new. Without a usable message the HTTP status decides, so an empty 429 is
    // too-many-requests and a plain 503 is internal-error. A 200 that is not JSON counts as a
    // failure too.
    const Case cases[] = {
        {"bad token",
         FakeReply::json(400, refusal("INVALID_CUSTOM_TOKEN : Invalid assertion format")),
         "invalid-custom-token"},
        {"other project", FakeReply::json(400, refusal("CREDENTIAL_MISMATCH")),
         "custom-token-mismatch"},
        {"disabled", FakeReply::json(400, refusal("USER_DISABLED")), "user-disabled"},
        {"throttled", FakeReply::json(400, refusal("TOO_MANY_ATTEMPTS_TRY_LATER")),
         "too-many-requests"},
        {"throttled without a body", FakeReply::empty(429), "too-many-requests"},
        {"bad key",
         FakeReply::json(400, refusal("API key not valid. Please pass a valid API key.")),
         "invalid-api-key"},
        {"unknown code", FakeReply::json(400, refusal("SOMETHING_NEW")), "something-new"},
        {"server trouble", FakeReply::text(503, "down"), "internal-error"},
        {"not JSON", FakeReply::text(200, "<html>"), "internal-error"},
        {"dropped", FakeReply::drop(), "network-request-failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts the same path anew for each case, while the client stays the same, so a refused
        // sign-in must not spoil the next.
        backend.on("POST", "identitytoolkit.googleapis.com/v1/accounts:signInWithCustomToken",
                   {c.reply});
        EXPECT_EQ(failureCode(auth.signInWithCustomToken("custom")), c.code);
        EXPECT_EQ(auth.currentUser(), std::nullopt);
    }
}

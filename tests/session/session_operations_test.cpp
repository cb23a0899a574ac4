/*
 * Covers reading a user from JSON, signing in for chat and signing up, with the fake backend
 * supplying the replies. The sign-in test starts each case from a held token pair and then
 * compares three places: the returned response, the token the api object reports and the stored
 * values. Its replies are variations of one accepted reply, made by copying it and changing a
 * single key. The sign-up test concentrates on how refusals with field errors differ from other
 * failures.
 */
#include <gtest/gtest.h>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Names under which the two tokens are stored; the sign-in test looks them up in the fake storage
// directly.
const QString sessionKey = QStringLiteral("vorn_auth_token");
const QString refreshKey = QStringLiteral("vorn_refresh_token");

// The type is given as text on purpose: the sign-in test expects it to arrive as the number 2.
// This constant must stay above the accepted reply, which copies it during static initialization,
// in order of definition.
const Json backendUser{{"id", "u1"},
                       {"email", "asha@example.in"},
                       {"callSign", "HAWK"},
                       {"displayName", "Asha"},
                       {"dpURL", "https://cdn.example/a.jpg"},
                       {"phone", "+919800000000"},
                       {"type", "2"},
                       {"level", "Pro"},
                       {"slug", "asha"}};

const Json accepted{{"success", true},
                    {"token", "new-session"},
                    {"refreshToken", "new-refresh"},
                    {"firebaseToken", "custom-token"},
                    {"user", backendUser}};

// Works on a copy, so the shared reply stays as it is for the other cases. Passing nullptr keeps
// the key with a null value, whereas acceptedWithout removes the key itself.
Json acceptedWith(const char* key, Json value) {
    Json reply = accepted;
    reply[key] = std::move(value);
    return reply;
}

Json acceptedWithout(const char* key) {
    Json reply = accepted;
    reply.erase(key);
    return reply;
}

}  // namespace

// The type never makes reading fail in these cases: whole numbers and texts holding one are taken,
// with spaces around the digits allowed, and the rest become 0, even the real 3.0. Text fields are
// stricter, as the checks after the loop show.
TEST(VornUserReading, DefaultsTextsAndReadsTypeLeniently) {
    struct Case {
        const char* name;
        Json type;
        qint64 expected;
    };
    const Case cases[] = {
        {"integer", 7, 7},
        {"text of digits", "12", 12},
        {"signed text with spaces", " -3 ", -3},
        {"null", nullptr, 0},
        {"text that is no number", "pro", 0},
        {"real", 3.0, 0},
        {"truth value", true, 0},
    };
    for (const Case& c : cases) {
        const Json json{{"type", c.type}};
        EXPECT_EQ(VornUser::fromJson(json).type, c.expected) << c.name;
    }

    // A null text reads like a missing one and leaves the default, but a number in a text field
    // throws, and so does a user that is not an object.
    const VornUser sparse = VornUser::fromJson({{"id", "u9"}, {"email", nullptr}});
    EXPECT_EQ(sparse, (VornUser{.id = "u9"}));
    EXPECT_THROW(VornUser::fromJson({{"slug", 5}}), std::exception);
    EXPECT_THROW(VornUser::fromJson(Json::array()), std::exception);
}

TEST_F(RestTest, SignInStoresTheTokenPairOnlyForAnAcceptedWholeReply) {
    // Accepted is a reply with success set to true that could be read whole. Refused is an object
    // without that, whatever its status. Failed covers dropped connections and replies that could
    // not be read.
    enum Outcome { Accepted, Refused, Failed };
    struct Case {
        const char* name;
        FakeReply reply;
        Outcome outcome;
        std::optional<QString> error = {};  // refusals only
        std::optional<QString> code = {};
        // The session and refresh values are what must be held after the call. They default to the
        // pair set before it, so a case that names neither states that sign-in changed nothing.
        std::optional<QString> session = QStringLiteral("held-session");
        QString refresh = QStringLiteral("held-refresh");
    };
    const Case cases[] = {
        {"accepted",
         FakeReply::json(200, accepted),
         Accepted,
         {},
         {},
         "new-session",
         "new-refresh"},
        {"accepted without a refresh token keeps the held one",
         FakeReply::json(200, acceptedWithout("refreshToken")),
         Accepted,
         {},
         {},
         "new-session"},
        {"accepted without a session token deletes the held one",
         FakeReply::json(200, acceptedWith("token", nullptr)),
         Accepted,
         {},
         {},
         std::nullopt,
         "new-refresh"},
        {"success false with the reason",
         FakeReply::json(
             200, {{"success", false}, {"error", "Wrong password"}, {"code", "INVALID_PASSWORD"}}),
         Refused, "Wrong password", "INVALID_PASSWORD"},
        {"unknown user without an error text", FakeReply::json(401, {{"code", "USER_NOT_FOUND"}}),
         Refused, "Authentication failed", "USER_NOT_FOUND"},
        {"success as text is no success", FakeReply::json(200, acceptedWith("success", "true")),
         Refused, "Authentication failed"},
        {"HTML error page", FakeReply::text(502, "<html>Bad gateway</html>", "text/html"), Failed},
        {"refusal that is not an object", FakeReply::json(401, Json::array()), Failed},
        {"dropped connection", FakeReply::drop(), Failed},
        {"accepted without user", FakeReply::json(200, acceptedWithout("user")), Failed},
        {"accepted with a user list", FakeReply::json(200, acceptedWith("user", Json::array())),
         Failed},
        {"accepted with a user field of another kind",
         FakeReply::json(200, acceptedWith("user", {{"email", 5}})), Failed},
        {"accepted with a numeric Firebase token",
         FakeReply::json(200, acceptedWith("firebaseToken", 5)), Failed},
        {"accepted with a numeric refresh token",
         FakeReply::json(200, acceptedWith("refreshToken", 5)), Failed},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because an accepted one replaces or deletes the pair. The
        // numeric refresh token case relies on this: its reply has a valid session token, yet the
        // held session must remain, so nothing may be stored before the whole reply has been read.
        await(api->setAuthToken(QStringLiteral("held-session")));
        await(api->setRefreshToken(QStringLiteral("held-refresh")));
        backend.on("POST", "api/v7/vornex/auth", {c.reply});

        const VornAuthResponse r = await(
            api->authenticateForChat(QStringLiteral("asha@example.in"), QStringLiteral("pa\"ss")));

        EXPECT_EQ(r.success, c.outcome == Accepted) << c.name;
        if (c.outcome == Accepted) {
            // The returned token matches the stored one, including the case where the reply's
            // token is null: sign-in still succeeds, the response has no token and the held
            // session is deleted.
            EXPECT_EQ(r.token, c.session) << c.name;
            EXPECT_EQ(r.firebaseToken, "custom-token") << c.name;
            EXPECT_EQ(r.user,
                      (VornUser{"u1", "asha@example.in", "HAWK", "Asha",
                                "https://cdn.example/a.jpg", "+919800000000", 2, "Pro", "asha"}))
                << c.name;
            EXPECT_EQ(r.error, std::nullopt) << c.name;
        } else {
            EXPECT_EQ(r.user, std::nullopt) << c.name;
            EXPECT_EQ(r.firebaseToken, std::nullopt) << c.name;
        }
        if (c.outcome == Refused) {
            EXPECT_EQ(r.error, c.error) << c.name;
        } else if (c.outcome == Failed) {
            // Replies that arrive but cannot be read get the same prefix as a lost connection, so
            // only the start of the text is compared.
            EXPECT_TRUE(r.error.value_or(QString()).startsWith("Network error: ")) << c.name;
        }
        // Checked for all outcomes: accepted and failed cases leave the code empty, so a stray one
        // would show up here.
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(api->token(), c.session) << c.name;
        EXPECT_EQ(storage.values().value(sessionKey), c.session.value_or(QString())) << c.name;
        // value() gives an empty string for a missing key too, so this check is what tells a
        // deleted session from one stored as empty text.
        EXPECT_EQ(storage.values().contains(sessionKey), c.session.has_value()) << c.name;
        EXPECT_EQ(stored(refreshKey), c.refresh) << c.name;
    }
    // The quotation mark in the password shows that the body is escaped as JSON. No Authorization
    // header may appear although a session token is held at the time of each call.
    for (const RecordedRequest& r : backend.requests()) {
        EXPECT_EQ(r.body, R"({"email":"asha@example.in","password":"pa\"ss"})");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("Authorization"), std::nullopt);
    }
    // Guards the loop above, which would pass without checking anything if no request had been
    // recorded.
    EXPECT_GE(backend.requests().size(), std::size(cases));
}

// A refusal that is a JSON object is handed on whole as field errors, with no error text. One that
// is not an object gives the fixed text, and a body that is not JSON gives a network error.
TEST_F(RestTest, SignUpSendsTheFormsBodyAndTellsFieldErrorsFromFailures) {
    const Json body{{"fName", "Asha"},
                    {"lName", "Rao"},
                    {"callSign", "HAWK"},
                    {"email", "asha@example.in"},
                    {"password", "pw"},
                    {"passwordConfirmation", "pw"},
                    {"dob", "1994-02-03"},
                    {"gender", Json::array({{{"value", "Female"}}})},
                    {"phone", "+919800000000"},
                    {"address", "12 MG Road"},
                    {"city", "Pune"},
                    {"region", Json::array({{{"value", "Maharashtra"}}})},
                    {"country", Json::array({{{"value", "India"}}})},
                    {"zip", "411001"},
                    {"level", "Beginner"},
                    {"exp", "2 years"},
                    {"appID", "com.halvorwick.vornex"},
                    {"os", "macos"}};
    struct Case {
        const char* name;
        FakeReply reply;
        SignUpAppResponse expected;
        // Field errors are compared as dumped text, so their order counts; empty text means there
        // are none. For that reason the expected response supplies only the success flag and the
        // error.
        QByteArray fieldErrorsText;
    };
    const Case cases[] = {
        {"created", FakeReply::json(200, {{"ok", true}}), {true}, {}},
        {"field errors in the reply's order",
         FakeReply::json(422, {{"zip", ""}, {"email", "has already been taken"}}),
         {false},
         R"({"zip":"","email":"has already been taken"})"},
        {"ok as text is a refusal",
         FakeReply::json(200, {{"ok", "true"}}),
         {false},
         R"({"ok":"true"})"},
        {"refusal that is not an object",
         FakeReply::json(500, Json::array()),
         {false, "Sign up failed"},
         {}},
        {"HTML error page",
         FakeReply::text(502, "<html>", "text/html"),
         {false, "Network error: FormatException: Unexpected character (at character 1)"},
         {}},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/auth/signupapp", {c.reply});
        const SignUpAppResponse r = await(api->signUpApp(body));
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
        EXPECT_EQ(r.fieldErrors ? dumpJson(*r.fieldErrors) : QByteArray(), c.fieldErrorsText)
            << c.name;
    }
    // The form must reach the backend with its keys in the order they were given and its one-entry
    // lists intact. Signing up sends no Authorization header.
    for (const RecordedRequest& r : backend.requests()) {
        EXPECT_EQ(r.body,
                  R"({"fName":"Asha","lName":"Rao","callSign":"HAWK","email":"asha@example.in",)"
                  R"("password":"pw","passwordConfirmation":"pw","dob":"1994-02-03",)"
                  R"("gender":[{"value":"Female"}],"phone":"+919800000000",)"
                  R"("address":"12 MG Road","city":"Pune","region":[{"value":"Maharashtra"}],)"
                  R"("country":[{"value":"India"}],"zip":"411001","level":"Beginner",)"
                  R"("exp":"2 years","appID":"com.halvorwick.vornex","os":"macos"})");
        EXPECT_EQ(r.header("Authorization"), std::nullopt);
    }
}

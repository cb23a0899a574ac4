#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include "core/utils/vorn_jwt.h"
#include "platform/json/jwt.h"
#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"
#include "support/console_capture.h"

using namespace vornex;
using namespace vornex::test;

TEST_F(SampleTest, RefusesWhatIsNotARequestItCanReadAndKeepsAnswering) {
    const auto post = [&](const QByteArray& path, const QByteArray& body,
                          const QByteArray& extraHeaders = {}) {
        return "POST /" + path + " HTTP/1.1\r\n" + hostHeader() +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
               "\r\n" + body;
    };
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QByteArray bearer = "Authorization: Bearer " + idToken().toUtf8() + "\r\n";
    const QByteArray auth = "api/v7/vornex/auth";
    const struct {
        const char* name;
        QByteArray request;
        int status;
    } cases[] = {
        {"not HTTP", "hello there\r\n\r\n", 400},
        {"no version", "POST /api/v7/vornex/auth\r\n\r\n", 400},
        {"unknown version", "POST /api/v7/vornex/auth HTTP/2.0\r\n\r\n", 400},
        {"target not a path", "POST api/v7/vornex/auth HTTP/1.1\r\n\r\n", 400},
        {"header without a colon", post(auth, "{}", "Host 127.0.0.1\r\n"), 400},
        {"folded header", post(auth, "{}", "X-Note: a\r\n  b\r\n"), 400},
        {"length not a number", "POST /" + auth + " HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
        {"two lengths",
         "POST /" + auth + " HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"head over its limit", post(auth, "{}", "X-Pad: " + QByteArray(20000, 'a') + "\r\n"), 400},
        {"chunked body",
         "POST /" + auth + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411},
        {"body over its limit, announced only",
         "POST /" + auth + " HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n", 413},
        {"body over its limit, sent", post(auth, QByteArray(1100000, 'x')), 413},
        {"body over its limit, waiting for leave to send",
         "POST /" + auth + " HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2000000\r\n\r\n",
         413},
        {"length beyond any number",
         "POST /" + auth + " HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"body not JSON", post(auth, "{\"email\": "), 400},
        {"body a JSON list", post(auth, "[1, 2]"), 400},
        {"body nested past any use", post(auth, QByteArray(400000, '[') + QByteArray(400000, ']')),
         400},
        {"field missing", post(auth, R"({"email": "asha@vornex.test"})"), 400},
        {"field of another kind", post(auth, R"({"email": 7, "password": "x"})"), 400},
        {"deal number as text", post("api/v7/vornex/sync/message", R"({"paID": "1201"})", bearer),
         400},
    };
    for (const auto& c : cases) {
        const RawReply reply = sendBytes(c.request);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_TRUE(jsonText(reply.body, "error")) << c.name;
    }

    // Pictures are only the world's own files.
    for (const char* path :
         {"sample/pictures/nothing.png", "sample/pictures/..%2Fpilots.json",
          "sample/pictures/%2Fetc%2Fpasswd", "sample/pictures/avatar-buyer.png/"})
        EXPECT_EQ(
            sendBytes(QByteArray("GET /") + path + " HTTP/1.1\r\n" + hostHeader() + "\r\n").status,
            404)
            << path;

    ConsoleCapture console;
    const RawReply unknown = send("POST", "api/v7/market/drafts", Json::object());
    EXPECT_EQ(unknown.status, 501);
    EXPECT_EQ(unknown.body, (Json{{"error", "not available in the sample service"}}));
    EXPECT_EQ(console.lines.filter(QStringLiteral("[SampleService]")).size(), 1);

    EXPECT_TRUE(signIn(QStringLiteral("seller")).success);
}

TEST_F(SampleTest, SignsInEachAccountWithTokensTheAppAndTheIdentityServiceRead) {
    const qint64 now = clock.now().toSecsSinceEpoch();
    for (const sample::SampleAccount& account : service.accounts()) {
        SCOPED_TRACE(account.role.toStdString());
        const VornAuthResponse response = signIn(account.role);
        ASSERT_TRUE(response.success) << response.error.value_or(QString()).toStdString();
        EXPECT_EQ(response.user->id, account.userId);
        EXPECT_EQ(response.user->email, account.email);
        EXPECT_EQ(response.user->callSign, account.callSign);
        // The seller has no photo.
        if (account.role == QLatin1String("seller"))
            EXPECT_EQ(response.user->dpURL, "");
        else
            EXPECT_TRUE(response.user->dpURL.startsWith(service.baseUrl() +
                                                        sample::SampleBackend::picturesPath));
        EXPECT_EQ(api.token(), response.token);
        EXPECT_FALSE(storage.values().value(QStringLiteral("vorn_refresh_token")).isEmpty());

        const auto payload = decodeVornJwt(*response.token);
        const auto claims = vornJwtClaims(*response.token);
        ASSERT_TRUE(payload && claims);
        EXPECT_EQ(jsonText(*claims, "email"), account.email);
        EXPECT_EQ(jsonText(*claims, "callSign"), account.callSign);
        EXPECT_GT(jsonInt(*claims, "type").value_or(0), 0);
        EXPECT_EQ(jsonInt(*claims, "exp"), now + 3600);

        EXPECT_EQ(auth.currentUser()->uid, account.userId);
        const firebase::IdTokenResult id = await(auth.getIdTokenResult());
        EXPECT_EQ(id.textClaim(QStringLiteral("mongoUserId")), account.userId);
        EXPECT_EQ(id.textClaim(QStringLiteral("callSign")), account.callSign);
        EXPECT_EQ(id.textClaim(QStringLiteral("role")) == QLatin1String("admin"), account.isAdmin);
    }
}

TEST_F(SampleTest, RefusesUnknownAddressesAndWrongPasswordsWithTheirCodes) {
    const sample::SampleAccount buyer = service.account(QStringLiteral("buyer"));
    const struct {
        const char* name;
        QString email;
        QString password;
        std::optional<QString> code;
    } cases[] = {
        {"unknown address", QStringLiteral("nobody@vornex.test"), buyer.password,
         QStringLiteral("USER_NOT_FOUND")},
        {"pilot without an account", QStringLiteral("kabir@vornex.test"), buyer.password,
         QStringLiteral("USER_NOT_FOUND")},
        {"wrong password", buyer.email, QStringLiteral("wrong"),
         QStringLiteral("INVALID_PASSWORD")},
        {"password with a blank added", buyer.email, buyer.password + ' ',
         QStringLiteral("INVALID_PASSWORD")},
        {"address in capitals", buyer.email.toUpper(), buyer.password, std::nullopt},
    };
    for (const auto& c : cases) {
        const VornAuthResponse response = await(api.authenticateForChat(c.email, c.password));
        EXPECT_EQ(response.success, !c.code) << c.name;
        EXPECT_EQ(response.code, c.code) << c.name;
        EXPECT_EQ(response.error.has_value(), c.code.has_value()) << c.name;
    }
    EXPECT_NE(service.account(QStringLiteral("buyer")).password,
              service.account(QStringLiteral("seller")).password);
}

TEST_F(SampleTest, RefreshTokensServeOnceAndSessionTokensMustBeTheServicesOwn) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString firstRefresh = storage.values().value(QStringLiteral("vorn_refresh_token"));
    const QString firstToken = *api.token();
    clock.advance(std::chrono::seconds(1));
    const std::optional<QString> renewed = await(api.refreshMobileAccessToken());
    ASSERT_TRUE(renewed);
    EXPECT_NE(*renewed, firstToken);
    EXPECT_NE(storage.values().value(QStringLiteral("vorn_refresh_token")), firstRefresh);
    EXPECT_EQ(
        send("POST", "api/v7/auth/refresh-mobile", {{"refreshToken", toStd(firstRefresh)}}).status,
        401);

    const QString buyerId = service.account(QStringLiteral("buyer")).userId;
    const qint64 now = clock.now().toSecsSinceEpoch();
    const Json claims{{"id", toStd(buyerId)}, {"exp", now + 60}};
    const Json expired{{"id", toStd(buyerId)}, {"exp", now}};
    const QString unsigned_ = QString::fromLatin1(
        QByteArray(R"({"alg":"none"})").toBase64(QByteArray::Base64UrlEncoding) + '.' +
        dumpJson(claims).toBase64(QByteArray::Base64UrlEncoding) + '.');
    const struct {
        const char* name;
        std::optional<QString> bearer;
        Json body;
        int status;
    } cases[] = {
        {"no bearer", std::nullopt, {{"id", toStd(buyerId)}}, 401},
        {"another key", JwtSigner("another key").sign(claims), {{"id", toStd(buyerId)}}, 401},
        {"unsigned", unsigned_, {{"id", toStd(buyerId)}}, 401},
        {"expired", service.backend().signer().sign(expired), {{"id", toStd(buyerId)}}, 401},
        {"another user's id", *renewed, {{"id", "6650a1f2c3d4e5f6a7b8c902"}}, 403},
        {"its own", *renewed, {{"id", toStd(buyerId)}}, 200},
    };
    for (const auto& c : cases) {
        const RawReply reply = send("POST", "api/v7/getToken", c.body, c.bearer);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(jsonText(reply.body, "token").has_value(), c.status == 200) << c.name;
    }
}

TEST_F(SampleTest, KeepsThePushTokensOfTheIdTokensUser) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString buyerId = service.account(QStringLiteral("buyer")).userId;
    const QString token = idToken();
    EXPECT_TRUE(await(api.registerFcmToken(token, QStringLiteral("push-1"))));
    EXPECT_EQ(service.backend().pushTokensOf(buyerId), QSet<QString>{QStringLiteral("push-1")});
    EXPECT_TRUE(await(api.unregisterFcmToken(token, QStringLiteral("push-1"))));
    EXPECT_TRUE(service.backend().pushTokensOf(buyerId).isEmpty());

    EXPECT_FALSE(await(api.registerFcmToken(QStringLiteral("not-a-token"), QStringLiteral("p"))));
    EXPECT_FALSE(await(api.registerFcmToken(token, QStringLiteral("  "))));
    clock.advance(std::chrono::hours(2));
    EXPECT_FALSE(await(api.registerFcmToken(token, QStringLiteral("push-2"))));
}

// ID tokens are the local identity service's, signed with this service's key:
// one made up, one expired or one signed with another key gets nowhere, even
// when it names the administrator.
TEST_F(SampleTest, TakesOnlyTheIdTokensItsKeySignedOnEveryRouteThatNeedsOne) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const std::string buyerId = toStd(service.account(QStringLiteral("buyer")).userId);
    const QString adminId = service.account(QStringLiteral("admin")).userId;
    const qint64 now = clock.now().toSecsSinceEpoch();
    const Json asAdmin{{"user_id", toStd(adminId)},
                       {"mongoUserId", toStd(adminId)},
                       {"role", "admin"},
                       {"exp", now + 600}};
    Json expired = asAdmin;
    expired["exp"] = now;
    const QString madeUp = QString::fromLatin1(
        QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding) + '.' +
        dumpJson(asAdmin).toBase64(QByteArray::Base64UrlEncoding) + '.');
    const struct {
        const char* name;
        QString token;
    } forged[] = {
        {"unsigned", madeUp},
        {"expired", service.backend().signer().sign(expired)},
        {"another key", JwtSigner("another key").sign(asAdmin)},
    };
    const struct {
        const char* path;
        Json body;
    } routes[] = {
        {"api/v7/vornex/notify/register-token", {{"token", "push-1"}}},
        {"api/v7/vornex/notify/unregister-token", {{"token", "push-1"}}},
        {"api/v7/vornex/sync/message",
         {{"paID", 1204}, {"messageId", "m-forged"}, {"content", "hi"}, {"type", "text"}}},
        {"api/v7/pactora/search", {{"uid", toStd(adminId)}, {"q", "PA"}}},
    };
    for (const auto& route : routes) {
        for (const auto& token : forged)
            EXPECT_EQ(send("POST", route.path, route.body, token.token).status, 401)
                << route.path << ", " << token.name;
    }
    EXPECT_TRUE(service.backend().pushTokensOf(adminId).isEmpty());
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1204/messages")).size(),
              service.world().deal(1204)->messages.size());

    // The buyer's own token still serves, for the buyer only.
    EXPECT_EQ(send("POST", routes[0].path, routes[0].body, idToken()).status, 200);
    EXPECT_EQ(
        send("POST", "api/v7/pactora/search", {{"uid", buyerId}, {"q", "PA"}}, idToken()).status,
        200);
}

// A web page whose name is made to point at this machine reaches the port,
// but under its own name, which the service does not answer; nor a request
// that names a second host after one of this machine's.
TEST_F(SampleTest, AnswersOnlyUnderTheNamesOfThisMachine) {
    const QByteArray port = QByteArray::number(QUrl(service.baseUrl()).port());
    const sample::SampleAccount buyer = service.account(QStringLiteral("buyer"));
    const QByteArray signIn =
        dumpJson({{"email", toStd(buyer.email)}, {"password", toStd(buyer.password)}});
    const QByteArray own = "127.0.0.1:" + port;
    const struct {
        QList<QByteArray> hosts;  // one Host header each, in order
        int status;
    } cases[] = {
        {{own}, 200},
        {{"localhost:" + port}, 200},
        {{"LocalHost:" + port}, 200},
        {{"[::1]:" + port}, 200},
        {{"attacker.example"}, 421},
        {{"attacker.example:" + port}, 421},
        {{"127.0.0.1.attacker.example:" + port}, 421},
        {{"127.0.0.1"}, 421},
        {{"127.0.0.1:1"}, 421},
        {{}, 421},
        {{own, "attacker.example"}, 400},
        {{"attacker.example", own}, 400},
        {{own, own}, 400},
    };
    for (const auto& c : cases) {
        QByteArray hosts;
        for (const QByteArray& host : c.hosts) hosts += "Host: " + host + "\r\n";
        const RawReply reply =
            sendBytes("POST /api/v7/vornex/auth HTTP/1.1\r\n" + hosts +
                      "Content-Length: " + QByteArray::number(signIn.size()) + "\r\n\r\n" + signIn);
        const std::string name = c.hosts.isEmpty() ? "no Host" : c.hosts.join(", ").toStdString();
        EXPECT_EQ(reply.status, c.status) << name;
        if (c.status != 200) EXPECT_FALSE(jsonText(reply.body, "token")) << name;
    }
}

TEST_F(SampleTest, SignUpOpensAnAccountAndNamesTheFieldsItRefuses) {
    const auto body = [](const char* email, const char* callSign, const char* confirmation,
                         const char* dob) {
        const auto one = [](const char* value) { return Json::array({{{"value", value}}}); };
        return Json{{"fName", "Ravi"},
                    {"lName", "Kumar"},
                    {"callSign", callSign},
                    {"email", email},
                    {"password", "hover-4-ever"},
                    {"passwordConfirmation", confirmation},
                    {"dob", dob},
                    {"gender", one("Male")},
                    {"phone", "+919800000001"},
                    {"address", "12 MG Road"},
                    {"city", "Bengaluru"},
                    {"region", one("Karnataka")},
                    {"country", one("India")},
                    {"zip", "560001"},
                    {"level", "Beginner"},
                    {"exp", "Two years of FPV"},
                    {"appID", "com.halvorwick.vornex"},
                    {"os", "macos"}};
    };
    const SignUpAppResponse created =
        await(api.signUpApp(body("ravi@vornex.test", "RaviFlies", "hover-4-ever", "1994-05-17")));
    EXPECT_TRUE(created.success);
    const VornAuthResponse signedIn = await(api.authenticateForChat(
        QStringLiteral("ravi@vornex.test"), QStringLiteral("hover-4-ever")));
    EXPECT_TRUE(signedIn.success);
    EXPECT_EQ(signedIn.user->callSign, QStringLiteral("RaviFlies"));

    const SignUpAppResponse taken =
        await(api.signUpApp(body("RAVI@vornex.test", "raviflies", "hover-4-ever", "1994-05-17")));
    EXPECT_FALSE(taken.success);
    ASSERT_TRUE(taken.fieldErrors);
    EXPECT_TRUE(jsonText(*taken.fieldErrors, "email"));
    EXPECT_TRUE(jsonText(*taken.fieldErrors, "callSign"));

    const SignUpAppResponse wrong =
        await(api.signUpApp(body("new@vornex.test", "NewPilot", "hover-5", "1994-13-40")));
    ASSERT_TRUE(wrong.fieldErrors);
    std::vector<std::string> keys;
    for (const auto& [key, value] : wrong.fieldErrors->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"passwordConfirmation", "dob"}));
}

// Every account is kept in memory: one client opens only a few a minute.
TEST_F(SampleTest, SignUpIsLimitedPerClientWithAReasonTheSignUpScreenShows) {
    const auto body = [](int n) {
        const auto one = [](const char* value) { return Json::array({{{"value", value}}}); };
        const std::string id = std::to_string(n);
        return Json{{"fName", "Ravi"},
                    {"lName", "Kumar"},
                    {"callSign", "Ravi" + id},
                    {"email", "ravi" + id + "@vornex.test"},
                    {"password", "hover-4-ever"},
                    {"passwordConfirmation", "hover-4-ever"},
                    {"dob", "1994-05-17"},
                    {"gender", one("Male")},
                    {"phone", "+919800000001"},
                    {"address", "12 MG Road"},
                    {"city", "Bengaluru"},
                    {"region", one("Karnataka")},
                    {"country", one("India")},
                    {"zip", "560001"},
                    {"level", "Beginner"},
                    {"exp", "Two years of FPV"},
                    {"appID", "com.halvorwick.vornex"},
                    {"os", "macos"}};
    };
    // A refused sign-up counts as much as an accepted one.
    EXPECT_EQ(send("POST", "api/v7/auth/signupapp", Json::object()).status, 422);
    clock.advance(std::chrono::seconds(30));
    for (int n = 1; n < 10; ++n) ASSERT_TRUE(await(api.signUpApp(body(n))).success) << n;

    const RawReply refused = send("POST", "api/v7/auth/signupapp", body(10));
    EXPECT_EQ(refused.status, 429);
    const Json reason = {{"error", "Too many sign-ups from this device. Try again in a minute."}};
    EXPECT_EQ(refused.body, reason);
    // The app makes its message of the reply object's entries.
    const SignUpAppResponse response = await(api.signUpApp(body(10)));
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.fieldErrors, reason);
    EXPECT_EQ(await(api.authenticateForChat(QStringLiteral("ravi10@vornex.test"),
                                            QStringLiteral("hover-4-ever")))
                  .code,
              QStringLiteral("USER_NOT_FOUND"));

    // The oldest sign-up leaves the window a minute after it came, the others later.
    clock.advance(std::chrono::seconds(29));
    EXPECT_EQ(send("POST", "api/v7/auth/signupapp", body(10)).status, 429);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(await(api.signUpApp(body(10))).success);
    EXPECT_EQ(send("POST", "api/v7/auth/signupapp", body(11)).status, 429);
}

// A client that asks before sending its body gets leave, then its answer.
TEST_F(SampleTest, GivesLeaveToSendABodyWhenAsked) {
    const sample::SampleAccount buyer = service.account(QStringLiteral("buyer"));
    const QByteArray body = dumpJson({{"email", toStd(buyer.email)}, {"password", "wrong"}});
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(service.baseUrl()).port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("POST /api/v7/vornex/auth HTTP/1.1\r\n" + hostHeader() +
                 "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n\r\n");
    QByteArray reply;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reply += socket.readAll()).endsWith("\r\n\r\n"); }));
    EXPECT_EQ(reply, "HTTP/1.1 100 Continue\r\n\r\n");
    socket.write(body);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_TRUE(reply.contains("HTTP/1.1 401 "));
    EXPECT_TRUE(reply.contains("INVALID_PASSWORD"));
}

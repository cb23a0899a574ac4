#include <gtest/gtest.h>
#include <QTest>

#include <QElapsedTimer>
#include <vector>

#include "rest/rest_fixture.h"
#include "support/fake_keychain.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QString authKey = QStringLiteral("vorn_auth_token");
const QString refreshKey = QStringLiteral("vorn_refresh_token");
const QByteArray refreshPath = "api/v7/auth/refresh-mobile";
const QByteArray readPath = "api/v7/airspace/zones";

QCoro::Task<> parkAndNote(VornApiService* api, std::vector<int>* order, int id) {
    co_await api->waitForAuthReady();
    order->push_back(id);
}

}  // namespace

TEST_F(RestTest, ClearAllTokensDeletesBothKeysAndWipeOnlyForgets) {
    await(api->setAuthToken(QStringLiteral("s1")));
    await(api->setRefreshToken(QStringLiteral("r1")));
    api->wipeSessionMemory();
    EXPECT_EQ(api->token(), std::nullopt);
    EXPECT_EQ(stored(authKey), "s1");
    EXPECT_EQ(stored(refreshKey), "r1");

    await(api->setAuthToken(QStringLiteral("s2")));
    await(api->clearAllTokens());
    EXPECT_EQ(api->token(), std::nullopt);
    EXPECT_TRUE(storage.values().isEmpty());

    await(api->setAuthToken(QStringLiteral("s3")));
    await(api->setAuthToken(std::nullopt));
    EXPECT_FALSE(storage.values().contains(authKey)) << "setting none deletes the key";
}

TEST_F(RestTest, RestoreTellsNothingStoredFromAFailedRead) {
    struct Case {
        const char* name;
        QSet<QString> hanging;
        QSet<QString> failing;
        StoredTokenRead session;
        StoredTokenRead refresh;
        QString line;
    };
    const Case cases[] = {
        {"both stored", {}, {}, StoredTokenRead::found, StoredTokenRead::found, {}},
        {"session read hangs",
         {authKey},
         {},
         StoredTokenRead::failed,
         StoredTokenRead::found,
         "[VornApiService] restoreToken timed out after 5s — secure storage hung"},
        {"session read fails",
         {},
         {authKey},
         StoredTokenRead::failed,
         StoredTokenRead::found,
         "[VornApiService] restoreToken read error: keychain locked"},
        {"refresh read hangs",
         {refreshKey},
         {},
         StoredTokenRead::found,
         StoredTokenRead::failed,
         "[VornApiService] restoreRefreshToken error: TimeoutException: secure storage did not "
         "answer within 200ms"},
    };
    for (const Case& c : cases) {
        console.lines.clear();
        storage.hangingReads = c.hanging;
        storage.failingReads = c.failing;
        await(storage.write(authKey, QStringLiteral("s")));
        await(storage.write(refreshKey, QStringLiteral("r")));
        auto fresh = makeApi();
        const RestoredTokens restored = await(fresh->restoreToken());
        EXPECT_EQ(restored.session, c.session) << c.name;
        EXPECT_EQ(restored.refresh, c.refresh) << c.name;
        EXPECT_EQ(restored.storageFailed(), !c.line.isEmpty()) << c.name;
        EXPECT_EQ(fresh->token(),
                  c.session == StoredTokenRead::found ? std::optional<QString>("s") : std::nullopt)
            << c.name;
        EXPECT_EQ(console.lines, c.line.isEmpty() ? QStringList() : QStringList{c.line}) << c.name;
    }

    storage.hangingReads.clear();
    storage.failingReads.clear();
    await(storage.remove(authKey));
    await(storage.remove(refreshKey));
    const RestoredTokens empty = await(makeApi()->restoreToken());
    EXPECT_EQ(empty.session, StoredTokenRead::notStored);
    EXPECT_EQ(empty.refresh, StoredTokenRead::notStored);
    EXPECT_FALSE(empty.storageFailed());
}

// Over the system keychain: one failed read is that read's failure, not
// "nothing stored", and does not move the pair to memory.
TEST_F(RestTest, OneFailedKeychainReadIsReportedAndLosesNothing) {
    using Kind = platform::KeychainAnswer::Kind;
    for (Kind error : {Kind::noKeychain, Kind::failed}) {
        auto owned = std::make_unique<FakeKeychain>();
        FakeKeychain& keychain = *owned;
        platform::KeychainSecureStorage secure(std::move(owned));
        TestableApi service(
            VornApiService::Collaborators{http, secure, auth, clock, backend.baseUrl(), limits});
        await(service.setAuthToken(QStringLiteral("s1")));
        await(service.setRefreshToken(QStringLiteral("r1")));

        service.wipeSessionMemory();
        keychain.scripted = {error};
        const RestoredTokens failed = await(service.restoreToken());
        EXPECT_EQ(failed.session, StoredTokenRead::failed);
        EXPECT_EQ(failed.refresh, StoredTokenRead::found);
        EXPECT_EQ(service.token(), std::nullopt);

        service.wipeSessionMemory();
        const RestoredTokens next = await(service.restoreToken());
        EXPECT_EQ(next.session, StoredTokenRead::found);
        EXPECT_EQ(service.token(), "s1");

        await(service.clearAllTokens());
        EXPECT_TRUE(keychain.values.isEmpty()) << "signed out, nothing left for the next start";
        EXPECT_FALSE(secure.keepsValuesInMemory());
    }
}

TEST_F(RestTest, RestoreWithATokenHeldReadsNothing) {
    await(api->setAuthToken(QStringLiteral("hot")));
    const RestoredTokens restored = await(api->restoreToken());
    EXPECT_EQ(storage.reads, 0);
    EXPECT_EQ(restored.session, StoredTokenRead::notRead);
    EXPECT_EQ(console.lines,
              QStringList{"[VornApiService] restoreToken skipped — token already hot"});
}

TEST_F(RestTest, ConcurrentRefreshesSendOnePostAndShareItsToken) {
    await(api->setRefreshToken(QStringLiteral("r1")));
    backend.on("POST", refreshPath,
               {FakeReply::json(200, {{"token", "s2"}, {"refreshToken", "r2"}})});

    auto first = api->refreshMobileAccessToken();
    auto second = api->refreshMobileAccessToken();
    auto third = api->refreshMobileAccessToken();
    EXPECT_EQ(await(std::move(first)), "s2");
    EXPECT_EQ(await(std::move(second)), "s2");
    EXPECT_EQ(await(std::move(third)), "s2");

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest& r = backend.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, refreshPath);
    EXPECT_EQ(r.header("Authorization"), std::nullopt);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.body, R"({"refreshToken":"r1"})");
    EXPECT_EQ(api->token(), "s2");
    EXPECT_EQ(stored(authKey), "s2");
    EXPECT_EQ(stored(refreshKey), "r2");
    EXPECT_EQ(console.lines, QStringList{"[VornApiService] refresh-mobile succeeded"});

    backend.on("POST", refreshPath, {FakeReply::json(200, {{"token", "s3"}})});
    EXPECT_EQ(await(api->refreshMobileAccessToken()), "s3") << "the slot is free again";
    EXPECT_EQ(stored(refreshKey), "r2") << "a reply without a new refresh token keeps the old one";
}

TEST_F(RestTest, RefreshThatGivesNoTokenStoresNothing) {
    struct Case {
        const char* name;
        FakeReply reply;
        QStringList lines;
    };
    const Case cases[] = {
        {"token is a number", FakeReply::json(200, {{"token", 5}, {"refreshToken", "r2"}}), {}},
        {"reply is a list", FakeReply::json(200, Json::array({"t"})), {}},
        {"refused",
         FakeReply::json(401, {{"token", "t"}}),
         {"[VornApiService] refresh-mobile failed: 401"}},
        {"body not JSON",
         FakeReply::text(200, "<html>"),
         {"[VornApiService] refresh-mobile error: FormatException: Unexpected character (at "
          "character 1)"}},
    };
    for (const Case& c : cases) {
        console.lines.clear();
        await(api->setAuthToken(QStringLiteral("s1")));
        await(api->setRefreshToken(QStringLiteral("r1")));
        backend.on("POST", refreshPath, {c.reply});
        EXPECT_EQ(await(api->refreshMobileAccessToken()), std::nullopt) << c.name;
        EXPECT_EQ(api->token(), "s1") << c.name;
        EXPECT_EQ(stored(authKey), "s1") << c.name;
        EXPECT_EQ(stored(refreshKey), "r1") << c.name;
        EXPECT_EQ(console.lines, c.lines) << c.name;
    }
}

TEST_F(RestTest, RefreshWithoutUsableRefreshTokenSendsNothing) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool hangs;
        QString line;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, false,
         "[VornApiService] refresh-mobile: no refresh token stored"},
        {"empty stored", QString(""), false,
         "[VornApiService] refresh-mobile: no refresh token stored"},
        {"store hangs", QString("r1"), true,
         "[VornApiService] refresh-mobile: no refresh token (TimeoutException: secure storage did "
         "not answer within 200ms)"},
    };
    for (const Case& c : cases) {
        console.lines.clear();
        await(storage.remove(refreshKey));
        if (c.stored) await(storage.write(refreshKey, *c.stored));
        storage.hangingReads = c.hangs ? QSet<QString>{refreshKey} : QSet<QString>{};
        auto fresh = makeApi();
        EXPECT_EQ(await(fresh->refreshMobileAccessToken()), std::nullopt) << c.name;
        EXPECT_EQ(console.lines, QStringList{c.line}) << c.name;
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(RestTest, RefreshFinishingAfterSignOutDoesNotBringTheSessionBack) {
    await(api->setAuthToken(QStringLiteral("s1")));
    await(api->setRefreshToken(QStringLiteral("r1")));
    backend.on("POST", refreshPath,
               {FakeReply::json(200, {{"token", "s2"}, {"refreshToken", "r2"}}).held()});

    auto refresh = api->refreshMobileAccessToken();
    ASSERT_TRUE(backend.waitForRequests(1));
    await(api->clearAllTokens());
    backend.release();

    EXPECT_EQ(await(std::move(refresh)), std::nullopt);
    EXPECT_EQ(api->token(), std::nullopt);
    EXPECT_TRUE(storage.values().isEmpty());
}

TEST_F(RestTest, WaitForAuthReadyGivesUpAtItsLimit) {
    QElapsedTimer elapsed;
    elapsed.start();
    await(api->waitForAuthReady());
    EXPECT_GE(elapsed.elapsed(), limits.authReady.count());
    EXPECT_EQ(console.lines, QStringList{"[VornApiService] waitForAuthReady timed out after 5s"});
}

TEST_F(RestTest, LoweringTheGateReleasesWaitersInTheOrderTheyParked) {
    limits.authReady = 5s;
    api = makeApi();
    std::vector<int> order;
    std::vector<QCoro::Task<>> parked;
    for (int id = 1; id <= 3; ++id) parked.push_back(parkAndNote(api.get(), &order, id));
    QCoreApplication::processEvents();
    EXPECT_TRUE(order.empty());

    api->setAuthLoading(false);
    api->setAuthLoading(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 1000));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    await(api->waitForAuthReady());  // open gate: at once

    api->setAuthLoading(true);
    parked.push_back(parkAndNote(api.get(), &order, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(order.size(), 3u) << "a raised gate parks again";
    api->setAuthLoading(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 1000));
    EXPECT_TRUE(console.lines.isEmpty());
}

TEST_F(RestTest, AuthorizedReadRefreshesOnceAfterA401) {
    api->setAuthLoading(false);
    const Json zones{{"success", true}};
    struct Case {
        const char* name;
        QList<FakeReply> reads;
        FakeReply refresh;
        int status;
        int gets;
    };
    const Case cases[] = {
        {"retry succeeds",
         {FakeReply::empty(401), FakeReply::json(200, zones)},
         FakeReply::json(200, {{"token", "s2"}}),
         200,
         2},
        {"second 401 reaches the caller",
         {FakeReply::empty(401)},
         FakeReply::json(200, {{"token", "s2"}}),
         401,
         2},
        {"refresh gives none", {FakeReply::empty(401)}, FakeReply::empty(500), 401, 1},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QByteArray path = "api/v7/read/" + QByteArray::number(i);
        const qsizetype refreshesBefore = backend.requestsTo("POST", refreshPath).size();
        await(api->setAuthToken(QStringLiteral("s1")));
        await(api->setRefreshToken(QStringLiteral("r1")));
        backend.on("GET", path, c.reads);
        backend.on("POST", refreshPath, {c.refresh});

        const api::Reply reply = await(api->_authorizedGet(api->_url(QString::fromLatin1(path))));

        EXPECT_EQ(reply.status(), c.status) << c.name;
        EXPECT_EQ(backend.requestsTo("POST", refreshPath).size() - refreshesBefore, 1) << c.name;
        const auto gets = backend.requestsTo("GET", path);
        ASSERT_EQ(gets.size(), c.gets) << c.name;
        EXPECT_EQ(gets[0].header("Authorization"), "Bearer s1") << c.name;
        if (c.gets == 2) {
            EXPECT_EQ(gets[1].header("Authorization"), "Bearer s2") << c.name;
        }
    }
}

TEST_F(RestTest, AuthorizedReadRefreshesATokenAboutToExpireFirst) {
    api->setAuthLoading(false);
    backend.on("GET", readPath, {FakeReply::json(200, Json::object())});
    backend.on("POST", refreshPath, {FakeReply::json(200, {{"token", "renewed"}})});
    await(api->setRefreshToken(QStringLiteral("r1")));
    const qint64 now = clock.current.toSecsSinceEpoch();

    await(api->setAuthToken(jwt({{"exp", now + 301}})));
    await(api->_authorizedGet(api->_url(QString::fromLatin1(readPath))));
    ASSERT_EQ(backend.requests().size(), 1);

    await(api->setAuthToken(jwt({{"exp", now + 299}})));
    await(api->_authorizedGet(api->_url(QString::fromLatin1(readPath))));
    ASSERT_EQ(backend.requests().size(), 3);
    EXPECT_EQ(backend.requests()[1].path, refreshPath);
    EXPECT_EQ(backend.requests()[2].header("Authorization"), "Bearer renewed");
}

TEST_F(RestTest, AuthorizedReadWaitsForTheGateAndNeedsAToken) {
    limits.authReady = 5s;
    api = makeApi();
    backend.on("GET", readPath, {FakeReply::json(200, Json::object())});
    await(api->setAuthToken(QStringLiteral("s1")));
    auto read = api->_authorizedGet(api->_url(QString::fromLatin1(readPath)));
    QTest::qWait(0);
    EXPECT_TRUE(backend.requests().isEmpty()) << "held back while the gate is raised";
    api->setAuthLoading(false);
    EXPECT_EQ(await(std::move(read)).status(), 200);

    await(api->clearToken());
    try {
        await(api->_authorizedGet(api->_url(QString::fromLatin1(readPath))));
        ADD_FAILURE() << "must throw without a session token";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Not authenticated");
    }
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(RestTest, SessionExchangeUsesTheBackendUserIdClaim) {
    struct Case {
        const char* name;
        bool signedIn;
        firestore::Map claims;
        bool result;
        QStringList lines;
    };
    const Case cases[] = {
        {"signed out", false, {}, false, {}},
        {"no claim", true, {{"role", "admin"}}, false, {}},
        {"empty claim", true, {{"mongoUserId", ""}}, false, {}},
        {"claim not text",
         true,
         {{"mongoUserId", 42}},
         false,
         {"[VornApiService] refreshAccessTokenFromSession error: claim \"mongoUserId\" is not "
          "text"}},
        {"claim present", true, {{"mongoUserId", "u-7"}}, true, {"[VornApiService] JWT refreshed"}},
    };
    backend.on("POST", "api/v7/getToken", {FakeReply::json(200, {{"token", "exchanged"}})});
    for (const Case& c : cases) {
        console.lines.clear();
        auth.user.reset();
        if (c.signedIn) auth.signIn(QStringLiteral("firebase-uid"), c.claims);
        await(api->setAuthToken(QStringLiteral("s1")));
        await(api->setRefreshToken(QStringLiteral("r1")));
        EXPECT_EQ(await(api->refreshAccessTokenFromSession()), c.result) << c.name;
        EXPECT_EQ(console.lines, c.lines) << c.name;
    }
    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest& r = backend.requests()[0];
    EXPECT_EQ(r.body, R"({"id":"u-7"})");
    EXPECT_EQ(r.header("Authorization"), "Bearer s1");
    EXPECT_EQ(api->token(), "exchanged");
    EXPECT_EQ(stored(authKey), "exchanged");
    EXPECT_EQ(stored(refreshKey), "r1");
}

TEST_F(RestTest, SessionExchangeFailures) {
    EXPECT_FALSE(await(api->refreshAccessToken(QStringLiteral("u-7"))));
    EXPECT_TRUE(backend.requests().isEmpty()) << "nothing is sent without a session token";

    await(api->setAuthToken(QStringLiteral("s1")));
    backend.on("POST", "api/v7/getToken",
               {FakeReply::json(403, Json::object()), FakeReply::json(200, {{"token", nullptr}})});
    EXPECT_FALSE(await(api->refreshAccessToken(QStringLiteral("u-7"))));
    EXPECT_FALSE(await(api->refreshAccessToken(QStringLiteral("u-7"))));
    EXPECT_EQ(console.lines, QStringList{"[VornApiService] refreshAccessToken failed: 403"});
    EXPECT_EQ(api->token(), "s1");
}

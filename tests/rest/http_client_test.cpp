/*
 * Exercises the HTTP client, and the API operations built on it, over loopback connections. The
 * cases cover lost and refused connections, many requests at once, the headers sent, requests
 * refused before sending, the loading of libcurl and the end of a client with a request still
 * running. Calls through the fixture's api show the error texts a caller gets, while calls on a
 * client of the test's own show the HttpFailure itself. What reached the server is read from the
 * backend's record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;
using ::testing::StartsWith;

namespace {

// The placeholder keeps a missing value apart from an empty text in comparisons and failure
// messages.
std::string text(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("<none>")).toStdString();
}

// Gives an empty path if the file cannot be opened or not every byte is written. The QFile closes
// on return, so the bytes are on disk before the caller uses the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("upload.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool loaded(const QByteArray& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    // The slash ties the match to the start of a path component: "libcurl" matches "/libcurl.so.4"
    // but not "/mylibcurl.so".
    return maps.readAll().contains('/' + name);
}

// A loopback port that nothing listens on.
quint16 closedPort() {
    QTcpServer probe;
    // With no port given, the system picks a free one. Its number must be read before close(),
    // because a server that is not listening reports port 0.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

TEST_F(RestTest, AWriteWhoseConnectionDropsReachesTheServerOnceAndFails) {
    await(api->setAuthToken(QStringLiteral("session")));
    struct Write {
        const char* name;
        QByteArray verb;
        QByteArray path;
        std::function<std::string(TestableApi&)> run;  // what the operation reports
        std::string reported;
    };
    const std::string dropped = "Network error: Connection closed before a reply";
    // The rows differ in how much they report: most pass on the full failure text, settlement and
    // post give only "Network error", and message sync gives a bare false.
    const Write writes[] = {
        {"sign-in", "POST", "api/v7/vornex/auth",
         [](TestableApi& a) { return text(await(a.authenticateForChat("a@b.c", "pw")).error); },
         dropped},
        {"deal creation", "POST", "api/v7/pactora/new",
         [](TestableApi& a) {
             return text(await(a.createPactora("b1", "b1", 1500.0, "p1", "s1")).error);
         },
         dropped},
        {"settlement", "POST", "api/v7/pactora/settle",
         [](TestableApi& a) {
             return text(
                 await(a.settlePayment(100, false, false, 7, std::nullopt, "full", "seller"))
                     .message);
         },
         "Network error"},
        {"payment order", "POST", "api/v7/rzp/orders",
         [](TestableApi& a) {
             return text(await(a.createRazorpayOrder("ace", "a@b.c", "u1", true, "7", 10.0)).error);
         },
         dropped},
        {"message sync", "POST", "api/v7/vornex/sync/message",
         [](TestableApi& a) {
             return std::string(
                 await(a.syncChatMessage("id-token", "hi", std::nullopt, "m1", 7, "text"))
                     ? "true"
                     : "false");
         },
         "false"},
        {"bid", "POST", "api/v7/auctions/place",
         [](TestableApi& a) { return text(await(a.placeBid("a1", "u1", 2500.0)).error); }, dropped},
        {"buy-now payment", "POST", "api/v7/auctions/buy-now/pay",
         [](TestableApi& a) { return text(await(a.submitBuyNowPayment("a1", "u1")).error); },
         dropped},
        {"listing", "POST", "api/v7/market/listings",
         [](TestableApi& a) {
             return text(await(a.createListing({{"title", "Quad"}})).error);
         },
         dropped},
        {"post", "PATCH", "api/v7/newsfeed/posts",
         [](TestableApi& a) { return text(await(a.createNewsfeedPost("u1", "ace", "hi")).error); },
         "Network error"},
    };
    backend.on("GET", "api/v7/warm", {FakeReply::json(200, Json::object()).keepAlive()});
    for (const Write& w : writes) {
        // The answered read leaves an open connection that the write could reuse.
        ASSERT_TRUE(await(
            api->flag({.verb = "GET", .path = QStringLiteral("api/v7/warm"), .test = api::ok200})));
        // The drop is set up after the warm read, so the read is answered and the write alone
        // loses its connection.
        backend.on(w.verb, w.path, {FakeReply::drop()});

        EXPECT_EQ(w.run(*api), w.reported) << w.name;
        // A client that repeats a request after losing a reused connection would show 2 here. The
        // server may already have acted on the first one, so a repeat could place a bid or create
        // an order twice.
        EXPECT_EQ(backend.requestsTo(w.verb, w.path).size(), 1) << w.name;
    }
}

TEST_F(RestTest, TwentyOperationsRunAtOnceEachWithinItsLimit) {
    // The api is built again after the change so that it takes up the new limit. Replies take 1 s,
    // so a call that had to wait for another to finish would need about 2 s and overrun 1500 ms,
    // if its limit runs from the call.
    limits.request = 1500ms;
    api = makeApi();
    await(api->setAuthToken(QStringLiteral("session")));
    backend.on("GET", "api/v7/slow", {FakeReply::json(200, {{"s", 1}}).delay(1s)});
    backend.on("POST", "api/v7/auctions/place",
               {FakeReply::json(200, {{"success", true}}).delay(1s)});

    std::vector<QCoro::Task<ApiResponse>> started;
    // Ten reads and ten bids are started in turn before any is awaited, so neither kind may hold
    // up the other.
    for (int i = 0; i < 10; ++i) {
        started.push_back(api->apiResponse(
            {.verb = "GET", .path = QStringLiteral("api/v7/slow"), .test = api::sOne}));
        started.push_back(api->placeBid(QStringLiteral("a1"), QStringLiteral("u1"), 100.0 + i));
    }
    for (auto& task : started) {
        const ApiResponse r = await(std::move(task));
        EXPECT_TRUE(r.success) << text(r.error);
    }
    EXPECT_EQ(backend.requests().size(), 20);
    // The peak equals the total, so all twenty were open at the same moment; a cap on connections
    // per host would lower it.
    EXPECT_EQ(backend.maxInFlight(), 20);
}

TEST_F(RestTest, RequestsCarryOnlyTheirOwnHeadersAndThoseHttpNeeds) {
    await(api->setAuthToken(QStringLiteral("session")));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "bytes");
    backend.on("GET", "api/v7/h", {FakeReply::empty(200)});
    backend.on("POST", "api/v7/h", {FakeReply::empty(200)});
    backend.on("PATCH", "api/v7/h", {FakeReply::empty(200)});
    // The four operations share one path and differ in what they carry: nothing, a JSON body, a
    // JSON content type without a body, and a file.
    const api::Operation operations[] = {
        {.verb = "GET", .path = QStringLiteral("api/v7/h")},
        {.verb = "POST",
         .path = QStringLiteral("api/v7/h"),
         .body =
             [] {
                 return Json{{"a", 1}};
             }},
        {.verb = "PATCH", .path = QStringLiteral("api/v7/h"), .jsonContentType = true},
        {.verb = "POST",
         .path = QStringLiteral("api/v7/h"),
         .file = platform::MultipartFile{"file", QStringLiteral("a.jpg"), "image/jpeg", path}},
    };
    // The results are dropped because only the recorded headers matter. Awaiting one call at a
    // time makes the record follow the order of the table, which the indexes below rely on.
    for (const api::Operation& operation : operations) await(api->flag(operation));

    // The names are in lower case because header names ignore case and the recorded ones are
    // lowered before the lookup. A header that the HTTP library adds by itself, such as Accept,
    // fails the test.
    const QStringList allowed{"host",       "content-length", "content-type", "accept-encoding",
                              "connection", "authorization"};
    ASSERT_EQ(backend.requests().size(), 4);
    for (const RecordedRequest& r : backend.requests()) {
        for (const auto& [name, value] : r.headers)
            EXPECT_TRUE(allowed.contains(QString::fromLatin1(name).toLower()))
                << r.method.constData() << " sent " << name.constData() << ": "
                << value.constData();
    }
    EXPECT_EQ(backend.requests()[0].header("Content-Length"), std::nullopt);
    // Index 2 is the PATCH without a body: it states a length of 0 and keeps its JSON content
    // type, while the GET at index 0 states no length at all.
    EXPECT_EQ(backend.requests()[2].header("Content-Length"), "0");
    EXPECT_EQ(backend.requests()[2].header("Content-Type"), "application/json");
}

TEST_F(RestTest, AReplyCutShortOrARefusedConnectionIsATransportFailure) {
    await(api->setAuthToken(QStringLiteral("session")));
    // The status is already 200 when the connection closes inside the body, so the status alone
    // must not make the call a success.
    backend.on("GET", "api/v7/cut", {FakeReply::cutMidBody(200, R"({"s":1,"padding":"xxxx"})")});
    const ApiResponse cut = await(
        api->apiResponse({.verb = "GET", .path = QStringLiteral("api/v7/cut"), .test = api::sOne}));
    EXPECT_THAT(text(cut.error),
                StartsWith("Network error: Connection closed before the reply's end"));

    // A client of its own is used here so that the exception is seen before the API layer turns it
    // into an error text.
    platform::HttpClient client;
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
    try {
        await(client.send({.method = "GET", .url = refused}));
        ADD_FAILURE() << "a refused connection must fail";
    } catch (const platform::HttpFailure& failure) {
        EXPECT_THAT(failure.what(), StartsWith("Connection failed: "));
    }
}

TEST(HttpClient, RefusesAnUnsafeRequestWithoutSendingIt) {
    platform::HttpClient client;
    struct Case {
        const char* url;
        QByteArray authorization;
        const char* failure;
    };
    // Plain http is refused for a remote host, whether given by address or by name. The last two
    // rows use the loopback address, so there the scheme and the header value are what is refused.
    // A line break in the value would end the Authorization header and start another one, here
    // X-Role.
    const Case cases[] = {
        {"http://192.0.2.7/api", "Bearer t", "Refused: plain http to 192.0.2.7"},
        {"http://api.vornex.example/api", "Bearer t", "Refused: plain http to api.vornex.example"},
        {"ftp://127.0.0.1/file", "Bearer t", "Refused: ftp is neither http nor https"},
        {"http://127.0.0.1:9/api", "Bearer t\r\nX-Role: admin",
         "Refused: the header Authorization holds a line break"},
    };
    for (const Case& c : cases) {
        try {
            await(client.send({.method = "POST",
                               .url = QUrl(c.url),
                               .headers = {{"Authorization", c.authorization}},
                               .body = "{}"}));
            // Reached only if send() returns normally, which is a failure for every row.
            ADD_FAILURE() << c.url;
        } catch (const platform::HttpFailure& failure) {
            EXPECT_THAT(failure.what(), StartsWith(c.failure)) << c.url;
        }
    }
}

// Start-up makes no request, so it loads neither libcurl nor the libraries
// that come with it.
TEST(HttpClient, LoadsLibcurlWithItsFirstRequestOnly) {
    // A library stays mapped once loaded, so the test means something only in a process that has
    // sent no request yet.
    if (loaded("libcurl")) GTEST_SKIP() << "an earlier request of this process loaded it";
    platform::HttpClient client;
    // Building the client alone must not load the library.
    EXPECT_FALSE(loaded("libcurl"));
    // A closed port on this machine: the request fails, after loading libcurl.
    EXPECT_THROW(await(client.send({.method = "GET", .url = QUrl("http://127.0.0.1:9/")})),
                 platform::HttpFailure);
    EXPECT_TRUE(loaded("libcurl"));
}

TEST(HttpClient, ARequestRunningWhenTheClientGoesEndsAsAFailure) {
    FakeBackend backend;
    // The reply never starts, so the request is still open when the client is destroyed.
    backend.on("GET", "stall", {FakeReply::stallBeforeHeaders()});
    auto client = std::make_unique<platform::HttpClient>();
    QCoro::Task<platform::HttpResponse> running =
        client->send({.method = "GET", .url = QUrl(backend.baseUrl() + "stall")});
    // Without this wait the client could go before its request had reached the backend, and the
    // test would not cover a running one.
    ASSERT_TRUE(backend.waitForRequests(1));
    // The task outlives the client that started it, so it must end with an exception instead of
    // waiting for a reply.
    client.reset();
    // The inner catch checks the text and throws again, so that the outer macro can check the type
    // of the same exception.
    EXPECT_THROW(
        {
            try {
                await(std::move(running));
            } catch (const platform::HttpFailure& failure) {
                EXPECT_STREQ(failure.what(), "Connection closed: the HTTP client was shut down");
                throw;
            }
        },
        platform::HttpFailure);
}

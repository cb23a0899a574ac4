#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "platform/async/manual_clock.h"
#include "sample/http/http_server.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

// One client connection to the server under test.
class Client {
public:
    explicit Client(quint16 port) {
        QObject::connect(&_socket, &QTcpSocket::readyRead,
                         [this] { received += _socket.readAll(); });
        _socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }

    bool waitConnected() {
        return QTest::qWaitFor([&] { return _socket.state() == QAbstractSocket::ConnectedState; });
    }
    // Waits until the bytes have left this side.
    void send(const QByteArray& bytes) {
        _socket.write(bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return _socket.bytesToWrite() == 0; }));
    }
    bool isOpen() const { return _socket.state() == QAbstractSocket::ConnectedState; }
    bool waitClosed(int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return !isOpen(); }, timeoutMs);
    }
    bool waitFor(const QByteArray& text, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return received.contains(text); }, timeoutMs);
    }
    // The status of the first answer; 0 before one came.
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }

    QByteArray received;

private:
    QTcpSocket _socket;
};

const QByteArray plainGet = "GET /plain HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Answers "keep" kept alive and holds "hold" until the test answers it; the
// rest gets 200 at once.
class HttpServerTest : public ::testing::Test {
protected:
    sample::HttpServer& start(sample::HttpServer::Limits limits) {
        _server = std::make_unique<sample::HttpServer>(
            [this](const sample::HttpRequest& request, sample::HttpExchange exchange) {
                if (request.path == "hold") return held.push_back(exchange);
                auto response = sample::HttpResponse::json(200, Json{{"ok", true}});
                response.keepAlive = request.path == "keep";
                exchange.respond(response);
            },
            limits, clock);
        return *_server;
    }
    std::unique_ptr<Client> client() { return std::make_unique<Client>(_server->port()); }

    ManualClock clock;
    std::deque<sample::HttpExchange> held;

private:
    std::unique_ptr<sample::HttpServer> _server;
};

}  // namespace

// The head, the body and the pause before a kept-alive connection's next
// request each have their own limit; a client cut off mid-request hears why.
TEST_F(HttpServerTest, CutsOffRequestsThatTakeTooLong) {
    sample::HttpServer& server =
        start({.headTimeout = 10s, .bodyTimeout = 30s, .idleTimeout = 20s});
    struct Case {
        const char* name;
        std::function<void(Client&)> begin;  // runs with the clock at the connection's start
        std::chrono::milliseconds limit;     // from the end of begin
        int status;                          // of the last answer; 0 for none
    };
    const QByteArray head = "GET /plain HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: abcdefgh\r\n\r\n";
    const Case cases[] = {
        {"nothing sent", [](Client&) {}, 10s, 0},
        {"a head sent a byte a second",
         [&](Client& c) {
             for (int i = 0; i < 7; ++i) {
                 c.send(head.mid(i, 1));
                 clock.advance(1s);
             }
             c.send(head.mid(7, 1));
         },
         3s, 408},
        {"a body that never ends",
         [&](Client& c) {
             c.send(
                 "POST /plain HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                 "Content-Length: 10\r\n\r\n");
             // The head is read once leave to send the body comes.
             ASSERT_TRUE(c.waitFor("100 Continue"));
             clock.advance(9s);
             c.send("abc");
         },
         21s, 408},
        {"kept alive and quiet",
         [&](Client& c) {
             c.send("GET /keep HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
             ASSERT_TRUE(c.waitFor("{\"ok\":true}"));
         },
         20s, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = client();
        ASSERT_TRUE(connection->waitConnected());
        c.begin(*connection);
        clock.advance(c.limit - 100ms);
        EXPECT_EQ(server.connectionCount(), 1);
        clock.advance(100ms);
        EXPECT_EQ(server.connectionCount(), 0);
        EXPECT_TRUE(connection->waitClosed());
        const qsizetype last = connection->received.lastIndexOf("HTTP/1.1 ");
        EXPECT_EQ(last < 0 ? 0 : connection->received.mid(last + 9, 3).toInt(), c.status);
    }
}

// A new connection beyond the cap takes the place of the oldest idle one; with
// none idle it is refused, and the server serves again once room is made.
TEST_F(HttpServerTest, KeepsToItsCapOnConnectionsAndStillServes) {
    sample::HttpServer& server = start({.maxConnections = 3});
    struct Case {
        const char* name;
        QByteArray firstRequests;  // what the three connections before the cap send
        int newcomer;              // the status the fourth connection gets
    };
    const Case cases[] = {
        {"three idle", {}, 200},
        {"three waiting for their answers", "GET /hold HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Client>> first;
        for (int i = 0; i < 3; ++i) {
            first.push_back(client());
            ASSERT_TRUE(first.back()->waitConnected());
            if (!c.firstRequests.isEmpty()) first.back()->send(c.firstRequests);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return server.connectionCount() == 3 &&
                   held.size() == (c.firstRequests.isEmpty() ? 0u : 3u);
        }));

        auto newcomer = client();
        ASSERT_TRUE(newcomer->waitConnected());
        newcomer->send(plainGet);
        EXPECT_TRUE(newcomer->waitClosed());
        EXPECT_EQ(newcomer->status(), c.newcomer);
        EXPECT_LE(server.connectionCount(), 3);
        if (c.newcomer == 200) {
            EXPECT_TRUE(first[0]->waitClosed()) << "the oldest idle one goes";
        }

        for (; !held.empty(); held.pop_front())
            held.front().respond(sample::HttpResponse::empty(204));
        auto later = client();
        later->send(plainGet);
        EXPECT_TRUE(later->waitClosed());
        EXPECT_EQ(later->status(), 200);
        first.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == 0; }));
    }
}

// A client that connected and sent its request before the server took the
// connection, and then reads what comes back: the bytes, and whether the
// connection ended in order or was reset.
class WaitingClient {
public:
    WaitingClient(quint16 port, const QByteArray& request) {
        _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection before the server accepts it.
        connected =
            ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(_socket, request.constData(), size_t(request.size()), MSG_NOSIGNAL) ==
                request.size();
        ::fcntl(_socket, F_SETFL, ::fcntl(_socket, F_GETFL) | O_NONBLOCK);
    }
    ~WaitingClient() { ::close(_socket); }

    // Reads what has come; true once the connection has ended.
    bool poll() {
        char chunk[4096];
        while (!ended) {
            const ssize_t got = ::recv(_socket, chunk, sizeof chunk, 0);
            if (got > 0) {
                received.append(chunk, got);
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            wasReset = got < 0;
            ended = true;
        }
        return true;
    }

    // Sends once the server has ended its side, as a request that crossed
    // that end would come; false when the server answers it with a reset.
    bool sendLate(const QByteArray& bytes) {
        if (::send(_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            return false;
        // Settled once nothing sent waits for the server's acknowledgement:
        // a reset clears what waits as well.
        const bool settled = QTest::qWaitFor([&] {
            tcp_info info{};
            socklen_t size = sizeof info;
            return ::getsockopt(_socket, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
                   info.tcpi_unacked == 0;
        });
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(_socket, SOL_SOCKET, SO_ERROR, &error, &size);
        return settled && error == 0;
    }

    bool connected = false;
    bool ended = false;
    bool wasReset = false;
    QByteArray received;

private:
    int _socket = -1;
};

// Refused at the cap, every client reads its 503 and then an orderly end, not
// a reset: its request is read before the answer goes out, so nothing is
// left unread when the server closes.
TEST_F(HttpServerTest, EveryConnectionRefusedAtTheCapReadsItsAnswerAndAnOrderlyEnd) {
    sample::HttpServer& server = start({.maxConnections = 2});
    std::vector<std::unique_ptr<Client>> holding;
    for (int i = 0; i < 2; ++i) {
        holding.push_back(client());
        holding.back()->send("GET /hold HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }));

    struct Case {
        const char* name;
        QByteArray request;
        bool whole;  // else the server answers once it stops waiting for the rest
    };
    const QByteArray post = "POST /plain HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4000\r\n";
    const Case cases[] = {
        {"a request without a body", plainGet, true},
        {"a request with a body", post + "\r\n" + QByteArray(4000, 'x'), true},
        {"a request waiting for leave to send its body", post + "Expect: 100-continue\r\n\r\n",
         true},
        {"half a head", "GET /plain HTTP/1.1\r\nHo", false},
        {"a body that stops short", post + "\r\n" + QByteArray(1000, 'x'), false},
    };
    constexpr int clients = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return server.findChildren<QTcpSocket*>().size() == 2; }));
        std::vector<std::unique_ptr<WaitingClient>> refused;
        for (int i = 0; i < clients; ++i) {
            refused.push_back(std::make_unique<WaitingClient>(server.port(), c.request));
            ASSERT_TRUE(refused.back()->connected);
        }
        if (!c.whole) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return server.findChildren<QTcpSocket*>().size() == 2 + clients; }));
            clock.advance(sample::HttpServer::turnAwayTimeout);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::all_of(refused.begin(), refused.end(), [](auto& r) { return r->poll(); });
        }));
        for (const auto& r : refused) {
            EXPECT_TRUE(r->received.startsWith("HTTP/1.1 503 ")) << r->received.toStdString();
            EXPECT_TRUE(r->received.contains("too many connections"));
            // What the client sent was all read; with a request cut short, the
            // server may close before it has read the last of it.
            if (c.whole) EXPECT_FALSE(r->wasReset);
        }
        EXPECT_EQ(server.connectionCount(), 2);
    }
}

namespace {

// The status of a whole answer: a head and as many body bytes as it says,
// nothing after them; 0 for anything else.
int wholeAnswerStatus(const QByteArray& bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (!bytes.startsWith("HTTP/1.1 ") || headEnd < 0) return 0;
    for (const QByteArray& line : bytes.first(headEnd).split('\n')) {
        const QByteArray field = line.trimmed();
        if (!field.toLower().startsWith("content-length:")) continue;
        const bool whole = bytes.size() - (headEnd + 4) == field.mid(15).trimmed().toLongLong();
        return whole ? bytes.mid(9, 3).toInt() : 0;
    }
    return 0;
}

}  // namespace

// A burst of clients far beyond the cap, each connected (and most with their
// request sent) before the server accepts any: the connections with a request
// waiting are never the ones let go to make room, the newcomers beyond them
// are refused, and the idle ones let go end in order and still take in what
// their clients send after. No client is reset.
TEST_F(HttpServerTest, ABurstBeyondTheCapEndsEveryConnectionInOrder) {
    sample::HttpServer& server = start({.maxConnections = 4});
    // A burst stays below the listening queue's length (50), so that every
    // client connects and sends before the server takes a connection.
    constexpr int bursts = 25;
    constexpr int idlePerBurst = 4;
    constexpr int askingPerBurst = 40;
    int answered = 0;
    int refused = 0;
    int letGo = 0;
    int reset = 0;
    for (int b = 0; b < bursts; ++b) {
        std::vector<std::unique_ptr<WaitingClient>> burst;
        for (int i = 0; i < idlePerBurst + askingPerBurst; ++i) {
            burst.push_back(std::make_unique<WaitingClient>(
                server.port(), i < idlePerBurst ? QByteArray() : plainGet));
            ASSERT_TRUE(burst.back()->connected);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::all_of(burst.begin(), burst.end(), [](auto& c) { return c->poll(); });
        }));
        for (int i = 0; i < int(burst.size()); ++i) {
            WaitingClient& c = *burst[i];
            if (c.wasReset) {
                ++reset;
            } else if (i < idlePerBurst) {
                EXPECT_EQ(c.received, QByteArray());
                if (c.sendLate(plainGet))
                    ++letGo;
                else
                    ++reset;
            } else {
                const int status = wholeAnswerStatus(c.received);
                if (status == 200)
                    ++answered;
                else if (status == 503)
                    ++refused;
                else
                    ADD_FAILURE() << "not a whole answer: " << c.received.toStdString();
            }
        }
    }
    EXPECT_EQ(reset, 0) << "of " << bursts * (idlePerBurst + askingPerBurst);
    EXPECT_EQ(letGo, bursts * idlePerBurst);
    EXPECT_GT(answered, 0);
    EXPECT_GT(refused, 0);
}

// With the open-file limit of many desktops and more connections than it
// allows, the server waits for descriptors instead of failing or spinning,
// and serves as soon as the connections are gone.
TEST(HttpServerProcess, OutlivesRunningOutOfDescriptors) {
    constexpr int limit = 1024;
    constexpr int connections = 1100;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(connections + 200)) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, connections + 200);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < rlim_t(connections + 200))
        GTEST_SKIP() << "this process may not open " << connections << " connections";

    QProcess child;
    // A cap beyond the limit, so that descriptors run out first.
    child.start(QStringLiteral(VORNEX_HTTP_SERVER_CHILD),
                {QString::number(limit), QString::number(4 * connections)});
    ASSERT_TRUE(child.waitForStarted());
    const auto line = [&]() -> QByteArray {
        if (!QTest::qWaitFor([&] { return child.canReadLine(); }, 10000)) return {};
        return child.readLine().trimmed();
    };
    const QList<QByteArray> started = line().split(' ');
    const quint16 port = started.value(0).toUShort();
    const int room = started.value(1).toInt();
    ASSERT_NE(port, 0) << child.readAllStandardError().toStdString();
    ASSERT_LT(room, connections);
    const auto held = [&] {
        child.write("count\n");
        return line().toInt();
    };

    // In batches the child keeps up with, until it has no descriptor left.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    while (int(idle.size()) < connections) {
        for (int i = 0; i < 50 && int(idle.size()) < connections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        }
        const int expected = std::min(int(idle.size()), room - 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held() >= expected; }, 10000))
            << held() << " of " << expected;
    }
    EXPECT_LE(held(), room);
    idle.clear();

    QTcpSocket request;
    QByteArray reply;
    QObject::connect(&request, &QTcpSocket::readyRead, [&] { reply += request.readAll(); });
    QObject::connect(&request, &QTcpSocket::connected, [&] { request.write(plainGet); });
    request.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply.contains("{\"ok\":true}"); }, 20000));
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 ")) << reply.toStdString();

    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const QByteArray errors = child.readAllStandardError();
    EXPECT_FALSE(errors.contains("AddressSanitizer")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("runtime error")) << errors.toStdString();
}

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "platform/images/image_cache.h"
#include "support/async.h"
#include "support/fake_backend.h"

using namespace vornex;

namespace {

// Sends whatever is not on this machine to a local port, so that nothing
// leaves it whatever the cache does.
class OffMachineProxy final : public QNetworkProxyFactory {
public:
    explicit OffMachineProxy(quint16 port) : _port(port) {}

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (query.peerHostName() == QLatin1String("127.0.0.1")) return {QNetworkProxy::NoProxy};
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), _port)};
    }

private:
    quint16 _port;
};

QByteArray png() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Each hop of a redirect is held to the address rule: a loopback picture
// that sends the cache to plain http elsewhere does not load.
TEST(NetworkImageCache, FollowsARedirectOnlyToAnAddressPicturesAreLoadedFrom) {
    test::FakeBackend backend;
    const auto redirect = [](const QString& location) {
        return test::FakeReply::empty(302).header("Location", location.toUtf8());
    };
    backend.on("GET", "p.png", {test::FakeReply::text(200, png(), "image/png")});
    backend.on("GET", "local", {redirect(backend.baseUrl() + "p.png")});
    backend.on("GET", "relative", {redirect("/p.png")});
    backend.on("GET", "out", {redirect("http://other.example/p.png")});
    backend.on("GET", "chain", {redirect(backend.baseUrl() + "out")});

    QTcpServer offMachine;  // counts the attempts to leave, and ends them
    offMachine.listen(QHostAddress::LocalHost);
    int attempts = 0;
    QObject::connect(&offMachine, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = offMachine.nextPendingConnection()) {
            ++attempts;
            socket->abort();
            socket->deleteLater();
        }
    });
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setProxyFactory(new OffMachineProxy(offMachine.serverPort()));
    QTemporaryDir folder;
    platform::NetworkImageCache cache(folder.path(), std::move(network));

    const struct {
        const char* path;
        bool loads;
    } cases[] = {
        {"local", true},
        {"relative", true},
        {"out", false},
        {"chain", false},  // the second hop leaves the machine
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QUrl url(backend.baseUrl() + c.path);
        if (c.loads) {
            EXPECT_EQ(test::await(cache.load(url)).size(), QSize(4, 4));
            continue;
        }
        try {
            test::await(cache.load(url));
            ADD_FAILURE() << "loaded";
        } catch (const platform::ImageLoadError& e) {
            EXPECT_STREQ(e.what(), "Redirected to an address pictures are not loaded from");
        }
    }
    EXPECT_EQ(attempts, 0);
}

// The viewer shows how far a picture is: the bytes so far and the whole size
// the reply names.
TEST(NetworkImageCache, ReportsTheBytesReceivedAndTheTotal) {
    test::FakeBackend backend;
    const QByteArray picture = png();
    backend.on("GET", "p.png", {test::FakeReply::text(200, picture, "image/png")});
    QTemporaryDir folder;
    platform::NetworkImageCache cache(folder.path());
    qint64 received = -1;
    qint64 total = -2;
    const QImage image = test::await(
        cache.loadWithProgress(QUrl(backend.baseUrl() + "p.png"), [&](qint64 bytes, qint64 whole) {
            received = bytes;
            total = whole;
        }));
    EXPECT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(received, picture.size());
    EXPECT_EQ(total, picture.size());
}

// Whether asking again can help: not when the server says the picture is not
// there for us, nor when its bytes are no picture; after a passing fault it can.
TEST(NetworkImageCache, TellsAPictureGoneForGoodFromAPassingFault) {
    test::FakeBackend backend;
    QTemporaryDir folder;
    platform::NetworkImageCache cache(folder.path());
    using Kind = platform::ImageLoadError::Kind;
    const struct {
        int status;
        Kind kind;
    } statuses[] = {{404, Kind::broken},  {410, Kind::broken},  {403, Kind::broken},
                    {400, Kind::broken},  {408, Kind::passing}, {429, Kind::passing},
                    {500, Kind::passing}, {503, Kind::passing}};
    for (const auto& c : statuses) {
        const QByteArray path = "status-" + QByteArray::number(c.status);
        backend.on("GET", path, {test::FakeReply::empty(c.status)});
        try {
            (void)test::await(cache.loadData(QUrl(backend.baseUrl() + path)));
            ADD_FAILURE() << c.status << " loaded";
        } catch (const platform::ImageLoadError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.status;
        }
    }

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString closedPort = QStringLiteral("http://127.0.0.1:%1/a.png").arg(probe.serverPort());
    probe.close();
    backend.on("GET", "text.png", {test::FakeReply::text(200, "<html>moved</html>", "text/html")});
    const struct {
        const char* name;
        std::function<QCoro::Task<QImage>()> load;
        Kind kind;
    } others[] = {
        {"no connection", [&] { return cache.load(QUrl(closedPort)); }, Kind::passing},
        {"not an address pictures are loaded from",
         [&] { return cache.load(QUrl("http://other.example/a.png")); }, Kind::broken},
        {"no picture", [&] { return cache.load(QUrl(backend.baseUrl() + "text.png")); },
         Kind::broken},
    };
    for (const auto& c : others) {
        try {
            (void)test::await(c.load());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const platform::ImageLoadError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
        }
    }
}

// A prefetch keeps the bytes in the disk cache without decoding them: even
// bytes that are no picture are fetched, and refused only when shown.
TEST(NetworkImageCache, PrefetchesIntoTheDiskCacheWithoutDecoding) {
    test::FakeBackend backend;
    const auto cacheable = [](QByteArray body) {
        return test::FakeReply::text(200, std::move(body), "image/png")
            .header("Cache-Control", "max-age=86400");
    };
    backend.on("GET", "p.png", {cacheable(png())});
    backend.on("GET", "text.png", {cacheable("<html>moved</html>")});
    QTemporaryDir folder;
    platform::NetworkImageCache cache(folder.path());
    for (const char* path : {"p.png", "text.png"})
        test::await(cache.prefetch(QUrl(backend.baseUrl() + path)));
    EXPECT_EQ(backend.requests().size(), 2);

    EXPECT_EQ(test::await(cache.load(QUrl(backend.baseUrl() + "p.png"))).size(), QSize(4, 4));
    EXPECT_THROW(test::await(cache.load(QUrl(backend.baseUrl() + "text.png"))),
                 platform::ImageLoadError);
    EXPECT_EQ(backend.requests().size(), 2) << "both came from the disk cache";
}

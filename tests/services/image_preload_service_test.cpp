/*
 * Checks the warm-up of deal pictures, from the order of its loads down to what reaches the
 * network. Some tests use a cache that parks each load as a coroutine handle, so the test decides
 * when a load ends and can look at the state in between. Two run the real network cache against a
 * small HTTP server on this machine, with a temporary folder as disk cache. The preload runs as
 * soon as it is called, up to its first suspension, so the first batch can be checked at once.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <coroutine>

#include "core/services/image_preload_service.h"
#include "data/models/pactora_group.h"
#include "kit/recording_image_cache.h"
#include "platform/images/image_cache.h"
#include "support/async.h"

using namespace vornex;

namespace {

// Holds every load until the test settles it. Addresses on the host "fails.test"
// fail when settled, those on "throws.test" as soon as they start.
class FakeImageCache final : public platform::ImageCache {
public:
    // The address is noted first, so one that is refused counts as started too. A refusal throws
    // before the hold and never enters `_held`, while a later failure is held like a good picture
    // and throws when resumed.
    QCoro::Task<QImage> load(QUrl url) override {
        started << url;
        if (url.host() == "throws.test") throw platform::ImageLoadError("refused at once");
        co_await Hold{this};
        if (url.host() == "fails.test") throw platform::ImageLoadError("failed later");
        co_return QImage(1, 1, QImage::Format_RGB32);
    }

    qsizetype pending() const { return _held.size(); }

    // Settles all held loads but `keep`.
    void settle(qsizetype keep = 0) {
        // The handles are copied out and `_held` is cut before the first one resumes, because a
        // resumed load can lead on to a new batch that pushes into the same vector. The oldest
        // `keep` loads stay: with 20 held, settle(1) resumes 19. `keep` must not exceed pending().
        std::vector<std::coroutine_handle<>> now(_held.begin() + keep, _held.end());
        _held.resize(keep);
        for (auto handle : now) handle.resume();
    }

    QList<QUrl> started;

private:
    struct Hold {
        FakeImageCache* cache;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) { cache->_held.push_back(handle); }
        void await_resume() const {}
    };
    std::vector<std::coroutine_handle<>> _held;
};

QStringList urls(int count, const QString& host = "img.test") {
    QStringList list;
    for (int i = 0; i < count; ++i) list << QStringLiteral("https://%1/p%2.jpg").arg(host).arg(i);
    return list;
}

QList<PactoraGroup> deals(const QStringList& pictures) {
    QList<PactoraGroup> list;
    for (const QString& picture : pictures) {
        PactoraGroup deal;
        deal.productImageUrl = picture;
        list << deal;
    }
    return list;
}

QList<QUrl> asUrls(const QStringList& texts) {
    QList<QUrl> list;
    for (const QString& text : texts) list << QUrl(text);
    return list;
}

// Serves one small cacheable PNG for every request, one request per connection.
class ImageServer {
public:
    ImageServer() {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces, so bytes are gathered until the blank line
                    // that ends the headers. The buffer is shared by all connections, so requests
                    // have to come one at a time.
                    _request += socket->readAll();
                    if (!_request.contains("\r\n\r\n")) return;
                    _request.clear();
                    ++requests;
                    // The max-age lets a cache serve the picture again for a day (86400 s) without
                    // asking, which the disk cache test needs once the server is closed.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                        "Cache-Control: max-age=86400\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(_png.size()) + "\r\n\r\n" + _png);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(_server.serverPort()).arg(path);
    }
    void close() { _server.close(); }

    int requests = 0;

private:
    QTcpServer _server;
    QByteArray _png;
    QByteArray _request;
};

QString closedPortUrl() {
    QTcpServer probe;
    // The system picks a free port, which must be read before close(), since serverPort() gives 0
    // afterwards. With no listener left, connecting to it fails.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/gone.jpg").arg(port);
}

// Notes every address it is asked for, and sends whatever is not on this
// machine to a closed local port instead: nothing leaves it, whatever happens.
class RecordingNetwork : public QNetworkAccessManager {
public:
    QList<QUrl> asked;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* data) override {
        // Noted before the detour, so `asked` shows what the caller wanted and not the replacement
        // address.
        asked << request.url();
        QNetworkRequest local(request);
        if (request.url().host() != QLatin1String("127.0.0.1")) local.setUrl(closedPortUrl());
        return QNetworkAccessManager::createRequest(op, local, data);
    }
};

}  // namespace

TEST(ImagePreloadService, LoadsInBatchesOfTwentyEachWaitingForAllItsPictures) {
    FakeImageCache cache;
    // The 45 pictures make batches of 20, 20 and 5. The empty entries must not take up a place, or
    // the first batch would start only 19 loads.
    QStringList list = urls(45);
    list.insert(3, QString());  // deals without a picture are skipped
    list.insert(30, QString());
    bool done = false;
    const QList<PactoraGroup> withPictures = deals(list);
    auto preload = [&]() -> QCoro::Task<> {
        co_await ImagePreloadService::preloadPactoraImages(nullptr, withPictures, cache);
        done = true;
    };
    auto run = preload();

    list.removeAll(QString());
    const QList<QUrl> expected = asUrls(list);
    EXPECT_EQ(cache.started, expected.mid(0, 20));
    cache.settle(1);  // one picture of the first batch still loading
    EXPECT_EQ(cache.started.size(), 20);
    cache.settle();
    // The event loop runs here because the next batch need not have started by the time settle()
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.started.size() > 20; }));
    EXPECT_EQ(cache.started, expected.mid(0, 40));
    cache.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.started.size() > 40; }));
    EXPECT_EQ(cache.started, expected);
    EXPECT_EQ(cache.pending(), 5);
    EXPECT_FALSE(done);
    cache.settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
}

TEST(ImagePreloadService, FailingPicturesDoNotStopTheirBatch) {
    FakeImageCache cache;
    // The first batch of 20 holds 2 good pictures, 1 refused at once, 2 failing later and 15 good
    // ones; 5 remain for the second. Numbering restarts with each call, so p0 and p1 of "img.test"
    // occur twice and are expected to be loaded twice.
    const QStringList list = urls(2) + urls(1, "throws.test") + urls(2, "fails.test") + urls(20);
    bool done = false;
    const QList<PactoraGroup> withPictures = deals(list);
    auto preload = [&]() -> QCoro::Task<> {
        co_await ImagePreloadService::preloadPactoraImages(nullptr, withPictures, cache);
        done = true;
    };
    auto run = preload();
    EXPECT_EQ(cache.started, asUrls(list.mid(0, 20)));
    // The refused load never suspended, so 20 started loads leave 19 held.
    EXPECT_EQ(cache.pending(), 19);
    cache.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.started.size() == list.size(); }));
    cache.settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
}

TEST(ImagePreloadService, WarmsTheDiskCacheDespiteAnUnreachablePicture) {
    ImageServer server;
    QTemporaryDir folder;
    platform::NetworkImageCache cache(folder.path());
    const QString picture = server.url("deal.png");

    test::await(ImagePreloadService::preloadPactoraImages(
        nullptr, deals({closedPortUrl(), picture}), cache));
    EXPECT_EQ(server.requests, 1);

    // With the server closed only the disk cache can supply the picture, and 8 by 6 is the size
    // the server drew.
    server.close();
    const QImage cached = test::await(cache.load(QUrl(picture)));
    EXPECT_EQ(cached.size(), QSize(8, 6));
    EXPECT_THROW(test::await(cache.load(QUrl(closedPortUrl()))), platform::ImageLoadError);
}

TEST(ImagePreloadService, FetchesAndOpensOnlyAddressesPicturesAreLoadedFrom) {
    ImageServer server;
    QTemporaryDir folder;
    auto owned = std::make_unique<RecordingNetwork>();
    // Taken before ownership moves to the cache, so that the test can still read `asked`; valid
    // only while the cache keeps the object.
    RecordingNetwork& network = *owned;
    platform::NetworkImageCache cache(folder.path(), std::move(owned));

    const QStringList refused = {"http://other.example/a.jpg", "file:///etc/hostname",
                                 "data:image/png;base64,iVBORw0KGgo=", "javascript:alert(1)"};
    const QString loopback = server.url("deal.png");
    // An allowed address where nothing listens: it is asked for but gets no answer, hence two
    // addresses asked and one request served.
    const QString secure = QString(closedPortUrl()).replace("http:", "https:");
    test::await(ImagePreloadService::preloadPactoraImages(
        nullptr, deals(refused + QStringList{loopback, secure}), cache));
    EXPECT_EQ(network.asked, asUrls({loopback, secure}));
    EXPECT_EQ(server.requests, 1);

    for (const QString& url : refused)
        EXPECT_THROW(test::await(cache.load(QUrl(url))), platform::ImageLoadError)
            << url.toStdString();
    EXPECT_EQ(network.asked.size(), 2) << "refused before any request";
}

// A warm-up fetches the bytes only: it decodes nothing, so it never holds the
// decoding threads that the pictures on screen wait for.
TEST(ImagePreloadService, FetchesThePicturesWithoutDecodingThem) {
    kit_testing::RecordingImageCache cache;
    // More than one batch of 20, so the order of `asked` is also checked across the batch border.
    const QStringList list = urls(25);
    for (const QString& url : list) cache.add(url, {4, 4});
    test::await(ImagePreloadService::preloadPactoraImages(nullptr, deals(list), cache));
    EXPECT_EQ(cache.asked, list);
    EXPECT_EQ(cache.decoded, QStringList());
}

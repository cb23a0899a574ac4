/*
 * Covers the helpers that classify, name and measure a message's media, and the cache that turns a
 * video address into a thumbnail. The plain helpers are checked with tables of inputs and results.
 * The cache tests run real requests against a fake backend and read real files in a temporary
 * directory, while a fake thumbnailer reports which file it was given. Counting backend requests
 * and thumbnailer calls shows when an answer came from memory and when work was done again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/models/pactora_message.h"
#include "features/pactoras/utils/media_helpers.h"
#include "platform/http/http_client.h"
#include "platform/video/video_thumbnailer.h"
#include "printing.h"
#include "support/async.h"
#include "support/fake_backend.h"

using namespace vornex;
using test::FakeReply;

namespace {

// Makes "frame of " + the file's bytes, so a test sees which file was read.
class FakeThumbnailer final : public platform::VideoThumbnailer {
public:
    QStringList paths;
    bool failing = false;

    // The path is noted before anything can fail, so paths counts attempts, not successes. As this
    // is a coroutine, the exception reaches the caller when the task is awaited.
    QCoro::Task<QByteArray> thumbnail(QString path) override {
        paths << path;
        QFile file(path);
        if (failing || !file.open(QIODevice::ReadOnly))
            throw platform::VideoThumbnailError("No frame");
        co_return "frame of " + file.readAll();
    }
};

// The outer optional says that something is remembered, the empty inner one that it was a failure.
// A plain nullopt would leave the outer one empty, which means nothing is known.
const std::optional<std::optional<QByteArray>> rememberedFailure{std::in_place};

class VideoThumbnailTest : public ::testing::Test {
protected:
    // Downloads go into the temporary directory, so a test can look at the kept file, and the
    // directory removes it at the end.
    VideoThumbnailSources sources() { return {http, thumbnailer, temp.path()}; }
    std::optional<QByteArray> load(const QString& url) {
        return test::await(cache.load(url, sources()));
    }
    // Paths are given without a leading slash because the base address already ends in one.
    QString address(const QByteArray& path) const {
        return backend.baseUrl() + QString::fromLatin1(path);
    }

    QTemporaryDir temp;
    platform::HttpClient http;
    FakeThumbnailer thumbnailer;
    VideoThumbnailCache cache;
    test::FakeBackend backend;
};

TEST(MediaHelpers, VideosAreKnownByTheirPathsEnding) {
    // Only the last suffix of the path counts, in any case. A query after it does no harm, as with
    // "clip.MP4?token=abc", but a video name inside the query does not make the address a video.
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.example/v/clip.MP4?token=abc", true},
        {"https://cdn.example/v/clip.mov", true},
        {"/Users/pilot/Movies/flight.WebM", true},
        {"clip.mkv", true},
        {"file:///tmp/clip.avi", true},
        {"https://cdn.example/v/clip.mp4.jpg", false},
        {"https://cdn.example/watch?file=clip.mp4", false},
        {"https://cdn.example/v/clip", false},
    };
    for (const auto& [url, video] : cases)
        EXPECT_EQ(isVideoUrl(QString::fromUtf8(url)), video) << url;
}

TEST(MediaHelpers, DownloadAddressesAreNotLocalWhateverTheirCase) {
    // Just http, https and file addresses count as not local, in any case. The rest is local,
    // including an unknown scheme, a drive letter and the empty string.
    const std::pair<const char*, bool> cases[] = {
        {"HTTPS://x/y.jpg", false},
        {"http://x/y.jpg", false},
        {"file:///data/pactora/7/a.jpg", false},
        {"File:///data/pactora/7/a.jpg", false},
        {"/tmp/picked.jpg", true},
        {"C:/Users/pilot/a.jpg", true},
        {"httpx://x/y.jpg", true},
        {"", true},
    };
    for (const auto& [text, local] : cases)
        EXPECT_EQ(isLocalMediaPath(QString::fromUtf8(text)), local) << text;
}

TEST(MediaHelpers, FileIconsFollowTheNamesEnding) {
    const std::pair<const char*, FileIcon> cases[] = {
        {"invoice.pdf", FileIcon::pdf},    {"INVOICE.PDF", FileIcon::pdf},
        {"notes.doc", FileIcon::document}, {"Notes.DocX", FileIcon::document},
        {"sheet.xls", FileIcon::table},    {"sheet.XLSX", FileIcon::table},
        {"log.CSV", FileIcon::table},      {"deck.ppt", FileIcon::slides},
        {"deck.PPTX", FileIcon::slides},   {"photos.zip", FileIcon::archive},
        {"photos.RAR", FileIcon::archive}, {"readme.txt", FileIcon::generic},
        {"pdf", FileIcon::generic},        {"", FileIcon::generic},
    };
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(fileIconForName(QString::fromUtf8(name)), icon) << name;
}

TEST(MediaHelpers, FileSizesUseOneDecimalFromAKilobyteOn) {
    // The unit is chosen from the byte count before rounding, so 1048575 bytes stay in KB and read
    // "1024.0 KB". A half rounds up: 1280 / 1024 = 1.25 gives "1.3". MB is the largest unit, so
    // three gibibytes read "3072.0 MB".
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},          {1023, "1023 B"},    {1024, "1.0 KB"},
        {1280, "1.3 KB"},    {1536, "1.5 KB"},    {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"}, {5347737, "5.1 MB"}, {3221225472, "3072.0 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatFileSize(bytes), text) << bytes;
}

TEST(MediaHelpers, AFilesNameComesFromItsMessage) {
    struct Case {
        std::optional<QString> fileName;
        QStringList media;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("Flight log.pdf"), {QStringLiteral("https://x/a.pdf")}, "Flight log.pdf"},
        {QString(), {QStringLiteral("https://x/docs/My%20Report.pdf?alt=media")}, "My Report.pdf"},
        {std::nullopt, {QStringLiteral("https://x/docs/My%2520Report.pdf")}, "My Report.pdf"},
        {std::nullopt, {QStringLiteral("file:///tmp/pactora/7/%E0%A4%A1%E0%A5%8D.pdf")}, "ड्.pdf"},
        {std::nullopt, {QStringLiteral("/tmp/picked/manual.pdf")}, "manual.pdf"},
        {std::nullopt, {QStringLiteral("https://x/docs/")}, "File"},
        {std::nullopt, {QStringLiteral("https://x")}, "x"},
        {std::nullopt, {}, "File"},
        {QString(), {}, "File"},
    };
    for (const auto& c : cases) {
        PactoraMessage m;
        m.fileName = c.fileName;
        m.mediaUrls = c.media;
        EXPECT_EQ(resolvedFileName(m), QString::fromUtf8(c.expected))
            << c.media.value(0).toStdString();
    }
}

TEST_F(VideoThumbnailTest, ADownloadedVideoIsKeptUnderAStableNameAndMadeOnce) {
    backend.on("GET", "v/clip.MOV", {FakeReply::text(200, "MOVIE", "video/quicktime")});
    const QString url = address("v/clip.MOV");

    EXPECT_EQ(load(url), QByteArray("frame of MOVIE"));
    // The second call is answered from memory: the counts below stay at one request and one
    // thumbnail.
    EXPECT_EQ(load(url), QByteArray("frame of MOVIE"));

    EXPECT_EQ(backend.requests().size(), 1);
    ASSERT_EQ(thumbnailer.paths.size(), 1);
    const QFileInfo file(thumbnailer.paths[0]);
    EXPECT_EQ(file.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_TRUE(file.fileName().startsWith(QLatin1String("vthumb_")));
    EXPECT_EQ(file.suffix(), QStringLiteral("mov"));
    EXPECT_TRUE(file.exists()) << "the downloaded video is kept";

    // Another memo names the same address's file alike, and another address otherwise.
    backend.on("GET", "v/other", {FakeReply::text(200, "OTHER")});
    // A new cache remembers nothing, so it has to go to the thumbnailer again. That the path is
    // equal shows that the file name depends on the address and not on the cache object.
    VideoThumbnailCache fresh;
    test::await(fresh.load(url, sources()));
    test::await(fresh.load(address("v/other"), sources()));
    ASSERT_EQ(thumbnailer.paths.size(), 3);
    EXPECT_EQ(thumbnailer.paths[1], thumbnailer.paths[0]);
    EXPECT_NE(thumbnailer.paths[2], thumbnailer.paths[0]);
    // The address has no suffix to take over, so the file gets mp4.
    EXPECT_EQ(QFileInfo(thumbnailer.paths[2]).suffix(), QStringLiteral("mp4"));
}

TEST_F(VideoThumbnailTest, FailuresAreRememberedAndNeverTriedAgain) {
    // Four ways to fail: an error status, a dropped connection, a redirect, which is not followed,
    // and a download that arrives but yields no frame.
    backend.on("GET", "v/gone.mp4", {FakeReply::empty(404)});
    backend.on("GET", "v/cut.mp4", {FakeReply::drop()});
    backend.on("GET", "v/moved.mp4", {FakeReply::empty(302).header("Location", "/v/x.mp4")});
    backend.on("GET", "v/broken.mp4", {FakeReply::text(200, "")});
    thumbnailer.failing = true;

    for (const char* path : {"v/gone.mp4", "v/cut.mp4", "v/moved.mp4", "v/broken.mp4"}) {
        SCOPED_TRACE(path);
        const QString url = address(path);
        EXPECT_EQ(load(url), std::nullopt);
        EXPECT_EQ(cache.remembered(url), rememberedFailure);
        // The count is taken after the first attempt, so an equal count after the second proves
        // that no new request went out.
        const auto requests = backend.requests().size();
        EXPECT_EQ(load(url), std::nullopt);
        EXPECT_EQ(backend.requests().size(), requests);
    }
    EXPECT_EQ(thumbnailer.paths.size(), 1) << "only the video that arrived was tried";
}

TEST_F(VideoThumbnailTest, LocalPathsAndFileAddressesAreReadWhereTheyAre) {
    QFile video(temp.filePath(QStringLiteral("picked clip.mp4")));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("LOCAL");
    // Closing flushes the bytes to disk, without which the thumbnailer might read an empty file.
    video.close();

    EXPECT_EQ(load(video.fileName()), QByteArray("frame of LOCAL"));
    const QString fileUrl = QUrl::fromLocalFile(video.fileName()).toString();
    EXPECT_EQ(load(fileUrl), QByteArray("frame of LOCAL"));
    // Both spellings lead to the same path, yet the thumbnailer ran twice: the cache remembers by
    // the text it was given, not by the file behind it.
    EXPECT_EQ(thumbnailer.paths, QStringList({video.fileName(), video.fileName()}));

    EXPECT_EQ(load(temp.filePath(QStringLiteral("missing.mp4"))), std::nullopt);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(VideoThumbnailTest, CallersAskingAtOnceShareOneAttempt) {
    backend.on("GET", "v/slow.mp4", {FakeReply::text(200, "SLOW").held()});
    const QString url = address("v/slow.mp4");
    std::optional<QByteArray> first, second;
    auto both = [&]() -> QCoro::Task<> {
        // A QCoro task starts running when it is called, so both loads are under way before either
        // is awaited. The held reply keeps the first from finishing before the second joins it.
        auto a = cache.load(url, sources());
        auto b = cache.load(url, sources());
        EXPECT_TRUE(backend.waitForRequests(1));
        backend.release();
        first = co_await std::move(a);
        second = co_await std::move(b);
    };
    test::await(both());

    EXPECT_EQ(first, QByteArray("frame of SLOW"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(thumbnailer.paths.size(), 1);
}

TEST(VideoThumbnailMemo, AnAddressInCapitalsIsTakenAsALocalPath) {
    test::FakeBackend backend;
    backend.on("GET", "v/clip.mp4", {FakeReply::text(200, "MOVIE")});
    const QString url =
        backend.baseUrl().replace(QLatin1String("http://"), QLatin1String("HTTP://")) +
        QStringLiteral("v/clip.mp4");
    ASSERT_FALSE(isLocalMediaPath(url));

    EXPECT_EQ(test::await(loadVideoThumbnailBytes(url)), std::nullopt);
    EXPECT_EQ(videoThumbnailCache().remembered(url), rememberedFailure);
    EXPECT_TRUE(backend.requests().isEmpty());
}

}  // namespace

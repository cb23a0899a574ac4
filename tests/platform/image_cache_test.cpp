#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/images/image_cache.h"
#include "support/async.h"
#include "support/fake_backend.h"
#include "support/loaded_libraries.h"
#include "support/picture_bombs.h"

using namespace vornex;
using platform::ImageLoadError;
using platform::ModuleImageCache;
using test::loaded;
using ::testing::StartsWith;

namespace {

test::FakeReply picture(QSize size, QByteArray cacheControl) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return test::FakeReply::text(200, png, "image/png").header("Cache-Control", cacheControl);
}

template <typename T>
std::string failureOf(QCoro::Task<T> task) {
    try {
        test::await(std::move(task));
    } catch (const ImageLoadError& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace

// Start-up makes the shared cache but loads no picture, so Qt Network comes
// with the first picture.
TEST(ModuleImageCache, TheSharedCacheLoadsItsModuleWithTheFirstPicture) {
    if (loaded("libvornex_images")) GTEST_SKIP() << "an earlier picture of this process loaded it";
    platform::ImageCache& cache = platform::ImageCache::shared();
    EXPECT_FALSE(loaded("libvornex_images"));

    test::FakeBackend backend;
    backend.on("GET", "deal.png", {picture({8, 6}, "no-store")});
    const QImage image = test::await(cache.load(QUrl(backend.baseUrl() + "deal.png")));

    EXPECT_EQ(image.size(), QSize(8, 6));
    EXPECT_TRUE(loaded("libvornex_images"));
}

TEST(ModuleImageCache, KeepsPicturesInTheFolderItIsGiven) {
    QTemporaryDir folder;
    ModuleImageCache cache("images", folder.path());
    QUrl url;
    {
        test::FakeBackend backend;
        backend.on("GET", "deal.png", {picture({8, 6}, "max-age=86400")});
        url = QUrl(backend.baseUrl() + "deal.png");
        EXPECT_EQ(QImage::fromData(test::await(cache.loadData(url))).size(), QSize(8, 6));
    }
    EXPECT_FALSE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(test::await(cache.load(url)).size(), QSize(8, 6)) << "from the disk cache";
}

TEST(ModuleImageCache, WithoutItsModuleEveryPictureFailsWithAClearError) {
    QTemporaryDir folder;
    ModuleImageCache cache("nowhere", folder.path());
    const QUrl url("https://images.vornex.example/deal.png");
    const auto failure =
        StartsWith("Image cache could not start: The module vornex_nowhere could not be loaded");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THAT(failureOf(cache.load(url)), failure);
        EXPECT_THAT(failureOf(cache.loadData(url)), failure);
    }
}

// Pictures from any address pass the picture gate: a bomb fails with the
// gate's reason, and a file past its download bound stops downloading there.
TEST(ModuleImageCache, EveryPicturePassesThePictureGate) {
    QTemporaryDir folder;
    ModuleImageCache cache("images", folder.path());
    test::FakeBackend backend;
    const QByteArray png = test::ordinaryPng({8, 6});
    const struct {
        const char* path;
        QByteArray body;
        const char* failure;
    } cases[] = {
        {"noted.png",
         test::withChunks(png, {test::pngChunk("tEXt", QByteArray("Title") + '\0' + "x")}),
         "no failure"},
        {"bomb.png", test::inflatingPng("zTXt"),
         "The picture carries more text or profile data than a picture needs"},
        {"scans.jpg", test::scanBombJpeg({64, 64}, 2000),
         "The picture has more scans than a picture needs"},
        {"huge.png", png + QByteArray(33 << 20, '\0'), "The picture's file is too large"},
    };
    for (const auto& c : cases) {
        backend.on(
            "GET", c.path,
            {test::FakeReply::text(200, c.body, "image/png").header("Cache-Control", "no-store")});
        EXPECT_THAT(failureOf(cache.load(QUrl(backend.baseUrl() + c.path))), StartsWith(c.failure))
            << c.path;
    }
}

/*
 * Checks how StorageService compresses pictures, by giving it real files and reading back what it
 * makes. The tests build JPEG bytes in memory, write them into a folder of their own and await the
 * chat or profile compression. A compressed copy lands in the system's temporary folder, so it
 * goes through takeCompressed, which checks its name and format, decodes it and deletes it. Input
 * that cannot be decoded must come back as the path that went in.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/services/storage_service.h"
#include "support/async.h"

using namespace vornex;

namespace {

// A JPEG whose pixels are stored as `size` and whose EXIF orientation tag says
// how to turn them for display (6: a quarter turn clockwise).
QByteArray jpeg(QSize size, int orientation = 1) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (orientation == 1) return bytes;

    // The length is passed because the literal holds zero bytes; without it QByteArray would stop
    // at the first one.
    QByteArray tiff("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    tiff[19] = static_cast<char>(orientation);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1\0\0", 4);
    // The length field counts its own two bytes but not the marker before it: 6 + 26 bytes of data
    // give 34, stored big-endian.
    qToBigEndian<quint16>(app1.size() + 2, segment.data() + 2);
    // The segment goes in right after the two-byte marker that opens a JPEG.
    return bytes.insert(2, segment + app1);
}

class StorageServiceTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Each compressed file is checked and then removed from the temporary folder.
    QImage takeCompressed(const QString& path, const QString& prefix) {
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        static const QRegularExpression uuid(
            "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.jpg$");
        EXPECT_TRUE(info.fileName().startsWith(prefix)) << info.fileName().toStdString();
        EXPECT_TRUE(uuid.match(info.fileName().mid(prefix.size())).hasMatch())
            << info.fileName().toStdString();
        // QImageReader does not apply an orientation tag unless told to, so the returned size is
        // that of the stored pixels. A copy that merely kept the tag would fail the upright case.
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage image = reader.read();
        QFile::remove(path);
        return image;
    }

    QTemporaryDir folder;
};

}  // namespace

TEST_F(StorageServiceTest, ShrinksWithinTheBoundsAfterTurningUpright) {
    const QString landscape = write("landscape.jpg", jpeg({4000, 3000}));
    const QString turned = write("turned.jpg", jpeg({4000, 3000}, 6));
    auto& service = StorageService::instance();
    // The expected sizes keep the proportions and follow the tighter bound. 4000x3000 scaled by
    // 0.48 gives 1920x1440; turned upright it is 3000x4000, and a width bound of 1000 scales it by
    // a third to 1000x1333.
    struct Case {
        const char* name;
        std::function<QCoro::Task<QString>()> compress;
        QString prefix;
        QSize expected;
    } cases[] = {
        {"chat defaults",
         [&] { return service.compressImageForChat(landscape); },
         "compressed_chat_",
         {1920, 1440}},
        {"chat, upright from the orientation tag",
         [&] { return service.compressImageForChat(turned); },
         "compressed_chat_",
         {1440, 1920}},
        {"chat, narrower width bound, height bound stays",
         [&] { return service.compressImageForChat(turned, {.maxWidth = 1000, .quality = 82}); },
         "compressed_chat_",
         {1000, 1333}},
        {"profile",
         [&] { return service.compressImageForProfile(landscape); },
         "compressed_profile_",
         {512, 384}},
    };
    for (const Case& c : cases) {
        const QString out = test::await(c.compress());
        EXPECT_EQ(takeCompressed(out, c.prefix).size(), c.expected) << c.name;
    }
}

TEST_F(StorageServiceTest, NeverEnlargesAndNamesEachCopyAfresh) {
    const QString small = write("small.jpg", jpeg({300, 200}));
    const QString first = test::await(StorageService::instance().compressImageForChat(small));
    const QString second = test::await(StorageService::instance().compressImageForChat(small));
    EXPECT_NE(first, second);
    EXPECT_EQ(takeCompressed(first, "compressed_chat_").size(), QSize(300, 200));
    EXPECT_EQ(takeCompressed(second, "compressed_chat_").size(), QSize(300, 200));
}

TEST_F(StorageServiceTest, GivesTheSameFileBackWhenItCannotBeCompressed) {
    // Forty bytes still begin like a JPEG but hold no whole picture, while the next file is a
    // picture by its name alone.
    const QString corrupt = write("corrupt.jpg", jpeg({400, 300}).left(40));
    const QString text = write("notes.jpg", "not a picture");
    const QString missing = folder.filePath("missing.jpg");
    auto& service = StorageService::instance();
    for (const QString& file : {corrupt, text, missing}) {
        EXPECT_EQ(test::await(service.compressImageForChat(file)), file);
        EXPECT_EQ(test::await(service.compressImageForProfile(file)), file);
    }
}

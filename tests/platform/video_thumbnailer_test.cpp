/*
 * Checks that a local video becomes a PNG of its first frame and that a path without frames
 * throws. The videos are built in memory: solid-colour images are saved as JPEG, wrapped in nested
 * AVI chunks and written to a temporary folder. The thumbnailer then gets only the path, and its
 * task is awaited to a result or an exception.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/video/video_thumbnailer.h"
#include "support/async.h"

using namespace vornex;
using platform::MultimediaVideoThumbnailer;
using platform::VideoThumbnailError;

namespace {

// A Motion-JPEG AVI of the frames, one per second: the smallest video the
// desktop's decoders read without any encoder at hand.
QByteArray motionJpegAvi(const QList<QImage>& frames) {
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // The size field holds the unpadded length, while an odd payload gets a zero byte after it,
    // since RIFF chunks start at even offsets. Five bytes of data give a size of 5 and 14 bytes in
    // all.
    auto chunk = [&](const char* id, QByteArray data) {
        QByteArray out = QByteArray(id, 4) + u32(data.size()) + data;
        if (data.size() % 2) out += '\0';
        return out;
    };
    auto list = [&](const char* type, const QByteArray& body) {
        return chunk("LIST", QByteArray(type, 4) + body);
    };
    // The first frame sets the size for the whole stream, so the list must not be empty and the
    // frames must share one size.
    const quint32 w = frames[0].width(), h = frames[0].height(), n = frames.size();

    QByteArray movi, index;
    for (const QImage& frame : frames) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 95);
        // The offset counts from the "movi" tag, hence the 4, and must be taken before the chunk
        // is appended. A first JPEG of 1001 bytes is indexed at 4 and fills 8 + 1001 + 1 bytes, so
        // the second is at 1014.
        index += QByteArray("00dc") + u32(0x10) + u32(4 + movi.size()) + u32(jpeg.size());
        movi += chunk("00dc", jpeg);
    }
    const QByteArray avih = u32(1000000) + u32(0) + u32(0) + u32(0x10) + u32(n) + u32(0) + u32(1) +
                            u32(0) + u32(w) + u32(h) + QByteArray(16, 0);
    const QByteArray strh = QByteArray("vidsMJPG") + u32(0) + u16(0) + u16(0) + u32(0) + u32(1) +
                            u32(1) + u32(0) + u32(n) + u32(0) + u32(0xFFFFFFFF) + u32(0) + u16(0) +
                            u16(0) + u16(w) + u16(h);
    const QByteArray strf = u32(40) + u32(w) + u32(h) + u16(1) + u16(24) + QByteArray("MJPG") +
                            u32(w * h * 3) + QByteArray(16, 0);
    const QByteArray body =
        list("hdrl",
             chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
        list("movi", movi) + chunk("idx1", index);
    return chunk("RIFF", QByteArray("AVI ") + body);
}

QImage filled(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class VideoThumbnailerTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Declared before the thumbnailer, so the folder is removed only after the thumbnailer is
    // gone.
    QTemporaryDir dir;
    MultimediaVideoThumbnailer thumbnailer{std::chrono::seconds(10)};
};

TEST_F(VideoThumbnailerTest, TheFirstFrameComesBackAsAPngOfItsSize) {
    // Two colours tell the frames apart: a thumbnail of the second would be blue.
    const QString video =
        write(QStringLiteral("clip.avi"), motionJpegAvi({filled(Qt::red), filled(Qt::blue)}));

    const QByteArray png = test::await(thumbnailer.thumbnail(video));

    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png);
    EXPECT_EQ(image.size(), QSize(64, 48));
    // JPEG and video colour conversion shift the values a little, so the centre is checked against
    // bounds instead of pure red.
    const QColor centre = image.pixelColor(32, 24);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 50);
}

TEST_F(VideoThumbnailerTest, AFileWithoutFramesFails) {
    // Unreadable content, a path that is only composed and never created, and a folder.
    const QString cases[] = {
        write(QStringLiteral("notes.mp4"), "not a video at all"),
        dir.filePath(QStringLiteral("missing.mp4")),
        dir.path(),
    };
    for (const QString& path : cases)
        EXPECT_THROW(test::await(thumbnailer.thumbnail(path)), VideoThumbnailError)
            << path.toStdString();
}

}  // namespace

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThreadPool>
#include <QtEndian>

#include "platform/images/picture_gate.h"
#include "platform/images/picture_pool.h"
#include "support/async.h"
#include "support/picture_bombs.h"

using namespace vornex;
using platform::PictureVerdict;
using test::pngChunk;

namespace {

const char* nameOf(PictureVerdict verdict) {
    switch (verdict) {
        case PictureVerdict::decoded:
            return "decoded";
        case PictureVerdict::tooLarge:
            return "too large";
        case PictureVerdict::refused:
            return "refused";
    }
    return "?";
}

QByteArray little16(quint16 value) {
    QByteArray bytes(2, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray little32(quint32 value) {
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A PNG of a header claiming the size and an end: no picture data.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", test::bigEndian32(width) + test::bigEndian32(height) +
                                QByteArray("\x08\x06\x00\x00\x00", 5)) +
           pngChunk("IEND", {});
}

// The JPEG with its frame's size replaced.
QByteArray jpegClaiming(QByteArray jpeg, quint16 width, quint16 height) {
    for (const qsizetype at : test::jpegMarkers(jpeg)) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            qToBigEndian(height, jpeg.data() + at + 5);
            qToBigEndian(width, jpeg.data() + at + 7);
        }
    }
    return jpeg;
}

// A GIF of two colours whose screen and image claim the size, its data one
// pixel's.
QByteArray gifClaiming(quint16 width, quint16 height) {
    return "GIF89a" + little16(width) + little16(height) +
           QByteArray("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9) + QByteArray(",\0\0\0\0", 5) +
           little16(width) + little16(height) + QByteArray("\x00\x02\x02\x44\x01\x00;", 7);
}

// An extended WebP header: its canvas size less one, 24 bits each.
QByteArray webpClaiming(quint32 width, quint32 height) {
    const auto three = [](quint32 v) { return little32(v - 1).left(3); };
    const QByteArray vp8x =
        "VP8X" + little32(10) + QByteArray(4, '\0') + three(width) + three(height);
    return "RIFF" + little32(quint32(4 + vp8x.size())) + "WEBP" + vp8x;
}

struct Case {
    const char* name;
    QByteArray bytes;
    PictureVerdict verdict;
};

}  // namespace

// Every picture is judged on its bytes before anything is decoded; the
// bombs are refused as cheaply as an ordinary picture decodes.
TEST(PictureGate, RefusesWhatCostsMoreThanAPictureAndDecodesTheRest) {
    const QSize size(64, 64);
    const QByteArray png = test::ordinaryPng(size);
    const QByteArray progressive = test::encoded(test::ordinaryImage(size), "jpeg", true);
    const QByteArray text = pngChunk("tEXt", QByteArray("Comment") + '\0' + "a small note");
    const Case cases[] = {
        {"an ordinary PNG", png, PictureVerdict::decoded},
        {"a PNG with a small text chunk", test::withChunks(png, {text}), PictureVerdict::decoded},
        {"a PNG with four inflating text chunks, left out", test::inflatingPng("zTXt", size, 4),
         PictureVerdict::decoded},
        {"an ordinary baseline JPEG", test::encoded(test::ordinaryImage(size), "jpeg"),
         PictureVerdict::decoded},
        {"an ordinary progressive JPEG", progressive, PictureVerdict::decoded},
        {"a GIF", gifClaiming(1, 1), PictureVerdict::decoded},
        {"a WebP", test::encoded(test::ordinaryImage(size), "webp"), PictureVerdict::decoded},
        {"a BMP", test::encoded(test::ordinaryImage(size), "bmp"), PictureVerdict::decoded},
        {"32 zTXt chunks of 7.9 MB", test::inflatingPng("zTXt"), PictureVerdict::refused},
        {"32 iTXt chunks of 7.9 MB", test::inflatingPng("iTXt"), PictureVerdict::refused},
        {"32 iCCP chunks of 7.9 MB", test::inflatingPng("iCCP"), PictureVerdict::refused},
        {"a JPEG of 2,000 scans", test::scanBombJpeg({1024, 1024}, 2000), PictureVerdict::refused},
        {"a JPEG of 101 scans", test::scanBombJpeg(size, 91), PictureVerdict::refused},
        {"a JPEG of 100 scans", test::scanBombJpeg(size, 90), PictureVerdict::decoded},
        {"a PNG whose data inflates past its size",
         QByteArray("\x89PNG\r\n\x1a\n", 8) + pngHeaderOnly(64, 64).mid(8, 25) +
             pngChunk("IDAT", qCompress(QByteArray(64 << 20, '\0'), 9).mid(4)) +
             pngChunk("IEND", {}),
         PictureVerdict::refused},
        {"a PNG header of 65535 by 65535", pngHeaderOnly(65535, 65535), PictureVerdict::tooLarge},
        {"a PNG header of 40000 by 1", pngHeaderOnly(40000, 1), PictureVerdict::tooLarge},
        {"a JPEG frame of 65000 by 65000", jpegClaiming(progressive, 65000, 65000),
         PictureVerdict::tooLarge},
        {"a GIF of 65535 by 65535", gifClaiming(65535, 65535), PictureVerdict::tooLarge},
        {"a WebP canvas of 16000 by 16000", webpClaiming(16000, 16000), PictureVerdict::tooLarge},
        {"a file past the download bound", png + QByteArray(33 << 20, '\0'),
         PictureVerdict::tooLarge},
        {"text", "not a picture", PictureVerdict::refused},
        {"a drawing", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>",
         PictureVerdict::refused},
        {"a TIFF", test::encoded(test::ordinaryImage(size), "tiff"), PictureVerdict::refused},
        {"nothing", {}, PictureVerdict::refused},
    };
    QElapsedTimer ordinary;
    ordinary.start();
    ASSERT_FALSE(platform::decodePicture(png).image.isNull());
    const qint64 ordinaryTook = ordinary.elapsed();
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const platform::GatedPicture picture = platform::decodePicture(c.bytes);
        const qint64 took = timer.elapsed();
        EXPECT_STREQ(nameOf(picture.verdict), nameOf(c.verdict)) << c.name;
        EXPECT_EQ(picture.image.isNull(), c.verdict != PictureVerdict::decoded) << c.name;
        EXPECT_EQ(picture.reason.isEmpty(), c.verdict == PictureVerdict::decoded)
            << c.name << ": " << picture.reason.toStdString();
        EXPECT_LT(took, std::max<qint64>(200, 20 * ordinaryTook)) << c.name;
    }
}

// A PNG goes to the decoder without its texts and profiles, the chunks a
// picture needs kept byte for byte.
TEST(PictureGate, HandsTheDecoderAPngWithoutItsTextsAndProfiles) {
    const QByteArray png = test::ordinaryPng({16, 16});
    const QByteArray noted = test::withChunks(
        png, {pngChunk("tEXt", QByteArray("Title") + '\0' + "x"),
              pngChunk("iCCP", QByteArray("p") + '\0' + '\0' + qCompress("x").mid(4)),
              pngChunk("vpAg", "unknown"), pngChunk("gAMA", test::bigEndian32(45455))});
    const platform::PictureCheck check = platform::checkPicture(noted);
    ASSERT_EQ(check.verdict, PictureVerdict::decoded);
    EXPECT_EQ(check.decodable, test::withChunks(png, {pngChunk("gAMA", test::bigEndian32(45455))}));
    const QImage image = platform::decodePicture(noted).image;
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_TRUE(image.textKeys().isEmpty());
    EXPECT_EQ(platform::checkPicture(png).decodable, png) << "nothing to leave out: as it came";
}

TEST(PictureGate, DecodesAtTheSizeThatCoversTheBox) {
    const QByteArray png = test::ordinaryPng({300, 200});
    const struct {
        QSize box;
        QSize decoded;
    } cases[] = {{{}, {300, 200}}, {{60, 60}, {90, 60}}, {{600, 600}, {300, 200}}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::decodePicture(png, {}, c.box).image.size(), c.decoded) << c.box.width();
}

// Off the caller's thread, on the gate's own few threads, never Qt's global pool.
TEST(PictureGate, DecodesOffThreadOnItsOwnBoundedPool) {
    QThreadPool& pool = platform::pictureDecodePool();
    EXPECT_NE(&pool, QThreadPool::globalInstance());
    EXPECT_LE(pool.maxThreadCount(), 2);
    const platform::GatedPicture picture =
        test::await(platform::decodePictureOffThread(test::ordinaryPng({8, 8})));
    EXPECT_EQ(picture.image.size(), QSize(8, 8));
}

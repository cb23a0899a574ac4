#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include <QElapsedTimer>
#include <QImageReader>
#include <QThreadPool>
#include <QtEndian>

#include "platform/images/jpeg_decoder.h"
#include "platform/images/picture_gate.h"
#include "platform/images/picture_pool.h"
#include "support/async.h"
#include "support/jpeg_files.h"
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
        case PictureVerdict::cancelled:
            return "cancelled";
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

// A flat JPEG whose chroma components take a tenth of the blocks each, the
// last scan one coefficient of one of them: each copy of that scan is charged
// little, so it is the count of scans that ends a file that repeats it.
QByteArray cheapLastScanJpeg(QSize size) {
    using test::scanOf;
    return test::libjpegEncoded(
        test::flatImage(size),
        {.lumaH = 4,
         .lumaV = 2,
         .script = {scanOf({0, 1, 2}, 0, 0), scanOf({0}, 1, 63), scanOf({1}, 1, 63),
                    scanOf({2}, 1, 62), scanOf({2}, 63, 63)}});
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
    const QByteArray cheapLastScan = cheapLastScanJpeg(size);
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
        // Within the walk's count, but each repeat of a refinement warns for
        // every coefficient it sends again.
        {"a JPEG of 100 scans, a refinement sent again", test::scanBombJpeg(size, 90),
         PictureVerdict::refused},
        {"a JPEG of 101 whole scans", test::lastScanRepeated(cheapLastScan, 96),
         PictureVerdict::refused},
        {"a JPEG of 100 whole scans", test::lastScanRepeated(cheapLastScan, 95),
         PictureVerdict::decoded},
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

// libjpeg reads a JPEG's markers wherever they sit: it skips stray bytes,
// fill bytes and stuffed pairs between them, restarts inside a scan, and
// reads every scan after. Each placement is given to a file of 150 scans and
// to one of 90; for these the walk counts as the decoder reads (each row was
// checked against libjpeg's own count). It is a cheap first refusal: the
// scans it cannot see are bounded by the decoder's own count (below).
TEST(PictureGate, CountsEveryScanTheDecoderReadsWhereverItsBytesSit) {
    const auto beforeFirstScan = [](const QByteArray& jpeg, const QByteArray& bytes) {
        const QList<qsizetype> markers = test::jpegMarkers(jpeg);
        const qsizetype sos = *std::find_if(markers.begin(), markers.end(), [&](qsizetype at) {
            return quint8(jpeg[at + 1]) == 0xDA;
        });
        return jpeg.left(sos) + bytes + jpeg.mid(sos);
    };
    const auto beforeEvery = [](quint8 which) {
        return [which](const QByteArray& jpeg, const QByteArray& bytes) {
            return test::withBytesBeforeMarkers(
                jpeg, bytes, [which](quint8 marker, int) { return which == 0 || marker == which; });
        };
    };
    const auto afterSoi = [](const QByteArray& jpeg, const QByteArray& bytes) {
        return jpeg.left(2) + bytes + jpeg.mid(2);
    };
    const auto inScans = [](const QByteArray& jpeg, const QByteArray& bytes) {
        return test::withBytesInScans(jpeg, bytes);
    };
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&, const QByteArray&)> place;
        QByteArray bytes;
    } placements[] = {
        {"one stray byte before the first scan", beforeFirstScan, QByteArray(1, '\0')},
        {"a stray byte before every scan", beforeEvery(0xDA), "\x7F"},
        {"several stray bytes before every marker", beforeEvery(0), "\x12\x34\x00\x56"},
        {"fill bytes before every marker", beforeEvery(0), "\xFF\xFF\xFF"},
        {"a stuffed pair before every marker", beforeEvery(0), QByteArray("\xFF\x00", 2)},
        {"a TEM marker before every scan", beforeEvery(0xDA), "\xFF\x01"},
        {"stray bytes right after SOI", afterSoi, "\x01\x02"},
        {"stray bytes before the frame header", beforeEvery(0xC2), "\x55\xAA"},
        {"restart markers inside every scan", inScans, "\xFF\xD0\xFF\xFF\xD7"},
        {"fill bytes before a stuffed zero inside every scan", inScans,
         QByteArray("\xFF\xFF\x00", 3)},
        {"a comment of length 0 before the first scan", beforeFirstScan,
         QByteArray("\xFF\xFE\x00\x00", 4)},
        {"an EXIF segment of length 1 before the first scan", beforeFirstScan,
         QByteArray("\xFF\xE1\x00\x01", 4)},
        {"cut short inside its last scan",
         [](const QByteArray& jpeg, const QByteArray&) {
             return jpeg.left(test::jpegMarkers(jpeg).constLast() - 4);
         },
         {}},
    };
    const QSize size(64, 64);
    const QByteArray past = test::scanBombJpeg(size, 140);   // 150 scans
    const QByteArray within = test::scanBombJpeg(size, 80);  // 90 scans
    for (const auto& p : placements) {
        const platform::PictureCheck refused = platform::checkPicture(p.place(past, p.bytes));
        EXPECT_STREQ(nameOf(refused.verdict), "refused") << p.name;
        EXPECT_TRUE(refused.reason.contains("more scans"))
            << p.name << ": " << refused.reason.toStdString();
        EXPECT_STREQ(nameOf(platform::checkPicture(p.place(within, p.bytes)).verdict), "decoded")
            << p.name;
    }
}

// A GIF's frames are sized by their own descriptors, and a WebP's by their
// chunks and bitstreams, whatever the screen or canvas says; an animated one
// by all its frames together.
TEST(PictureGate, BoundsEveryFrameOfAnAnimatedPicture) {
    const QSize screen(100, 100);
    const QList<QSize> tenFrames(10, QSize(2000, 2000));
    const QList<QSize> twentyFrames(20, QSize(2000, 2000));
    const auto anmf = [](quint32 width, quint32 height) {
        const auto three = [](quint32 v) { return little32(v - 1).left(3); };
        const QByteArray frame =
            QByteArray(6, '\0') + three(width) + three(height) + QByteArray(4, '\0');
        return "ANMF" + little32(quint32(frame.size())) + frame;
    };
    const auto webp = [](const QByteArray& chunks) {
        return "RIFF" + little32(quint32(4 + chunks.size())) + "WEBP" + chunks;
    };
    const QByteArray vp8x = "VP8X" + little32(10) + QByteArray("\x02\0\0\0", 4) +
                            little32(99).left(3) + little32(99).left(3);
    // A lossless bitstream's header: its signature, then 14 bits each of
    // width and height less one.
    const auto vp8l = [](quint32 width, quint32 height) {
        return "VP8L" + little32(5) + "\x2F" + little32((width - 1) | (height - 1) << 14);
    };
    const Case cases[] = {
        {"a GIF frame of 30,000 by 30,000 on a 100 by 100 screen",
         test::gifWithFrames(screen, {{30000, 30000}}), PictureVerdict::tooLarge},
        {"a GIF frame of 40,000 by 1", test::gifWithFrames(screen, {{40000, 1}}),
         PictureVerdict::tooLarge},
        {"a GIF of twenty frames of 2,000 by 2,000", test::gifWithFrames(screen, twentyFrames),
         PictureVerdict::tooLarge},
        {"a GIF of ten frames of 2,000 by 2,000", test::gifWithFrames(screen, tenFrames),
         PictureVerdict::decoded},
        {"an ordinary GIF", test::gifWithFrames(screen, {screen}, test::ordinaryGifData(screen)),
         PictureVerdict::decoded},
        {"a GIF frame on its screen whose 60 KB of data decode to 150 million pixels",
         test::gifWithFrames(screen, {screen}, test::floodingGifData(60'000)),
         PictureVerdict::refused},
        {"a WebP frame of 16,000 by 16,000 on a 100 by 100 canvas", webp(vp8x + anmf(16000, 16000)),
         PictureVerdict::tooLarge},
        {"a WebP of twenty frames of 2,000 by 2,000", webp(vp8x + anmf(2000, 2000).repeated(20)),
         PictureVerdict::tooLarge},
        {"a WebP frame whose bitstream claims 16,000 by 16,000", webp(vp8x + vp8l(16000, 16000)),
         PictureVerdict::tooLarge},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const platform::PictureCheck check = platform::checkPicture(c.bytes);
        EXPECT_STREQ(nameOf(check.verdict), nameOf(c.verdict)) << c.name;
        EXPECT_LT(timer.elapsed(), 100) << c.name;
    }
}

// Each decode's own bound is checked on the header; Qt's reader keeps one
// limit for the whole process, whoever decoded last.
TEST(PictureGate, ChecksEachDecodesAllocationWithOneLimitForTheProcess) {
    const QByteArray png = test::ordinaryPng({1024, 1024});  // 4 MiB decoded
    platform::PictureBounds small;
    small.allocationMegabytes = 3;
    EXPECT_STREQ(nameOf(platform::decodePicture(png, small).verdict), "too large");
    small.allocationMegabytes = 4;
    EXPECT_STREQ(nameOf(platform::decodePicture(png, small).verdict), "decoded");
    EXPECT_EQ(QImageReader::allocationLimit(), platform::processAllocationMegabytes);
}

// A PNG whose data may grow past its size is inflated once on its way to the
// decoder, at the bound and past it; past it, it is refused.
TEST(PictureGate, InflatesAPngsDataOnce) {
    const QSize size(512, 384);
    const QByteArray png = test::ordinaryPng(size);
    const QByteArray grown = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngHeaderOnly(64, 64).mid(8, 25) +
                             pngChunk("IDAT", qCompress(QByteArray(64 * 257 + 1, '\0'), 9).mid(4)) +
                             pngChunk("IEND", {});
    platform::PictureBounds atTheBound;
    atTheBound.maxPixels = qint64(size.width()) * size.height();
    const struct {
        const char* name;
        QByteArray bytes;
        PictureVerdict verdict;
    } cases[] = {
        {"an ordinary PNG at the bound", png, PictureVerdict::decoded},
        {"a PNG of one byte more than its size", grown, PictureVerdict::refused},
        {"the same with a text chunk left out",
         test::withChunks(png, {pngChunk("tEXt", QByteArray("Title\0x", 7))}),
         PictureVerdict::decoded},
    };
    for (const auto& c : cases) {
        const int before = platform::pngInflationsForTesting();
        const platform::GatedPicture picture = platform::decodePicture(c.bytes, atTheBound);
        EXPECT_STREQ(nameOf(picture.verdict), nameOf(c.verdict)) << c.name;
        EXPECT_EQ(platform::pngInflationsForTesting() - before, 1) << c.name;
    }
    EXPECT_EQ(platform::decodePicture(png, atTheBound).image, test::ordinaryImage(size))
        << "the data the decoder copies is the data as it was";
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

// libjpeg itself counts the scans it begins, so the bound holds wherever the
// bytes hide a scan from the walk of the markers: behind a marker no JPEG
// defines, met where a restart marker belongs (libjpeg drops it and reads on
// from the next marker it finds, jpeg_resync_to_restart), and wherever
// stray, fill or restart bytes sit. The decoder is given each file without
// the walk before it; then the whole gate refuses it too.
TEST(JpegDecoder, BoundsTheScansItReadsWhereverTheBytesHideThem) {
    const QSize size(64, 64);
    // 4:2:0 with a restart every four MCUs: the last scan (one chroma
    // component's coefficients, 16 blocks) has four intervals.
    const QByteArray restarted =
        test::libjpegEncoded(test::flatImage(size), {.restartInterval = 4});
    const auto hidden = [&](const std::function<QByteArray(qsizetype)>& cover) {
        return test::hiddenScansJpeg(restarted, 2000, cover);
    };
    const QByteArray bomb = test::scanBombJpeg(size, 2000);
    const auto everyMarker = [](quint8, int) { return true; };
    const struct {
        const char* name;
        QByteArray bytes;
        bool hiddenFromTheWalk;
    } cases[] = {
        {"behind a marker no JPEG defines, where the last restart marker belongs",
         hidden([](qsizetype n) { return test::undefinedMarkerSpanning(0x50, n); }), true},
        {"behind a restart marker gone by, then an undefined marker",
         hidden([](qsizetype n) { return "\xFF\xD1" + test::undefinedMarkerSpanning(0x50, n); }),
         true},
        {"behind two undefined markers, one inside the other", hidden([](qsizetype n) {
             return test::undefinedMarkerSpanning(0x50, n + 4) +
                    test::undefinedMarkerSpanning(0x51, n);
         }),
         true},
        {"behind an undefined marker whose length is two fill bytes",
         hidden([](qsizetype) { return QByteArray("\xFF\x50\xFF\xFF", 4); }), true},
        {"behind a TEM marker", hidden([](qsizetype) { return QByteArray("\xFF\x01", 2); }), false},
        {"a whole scan sent again in plain sight", test::lastScanRepeated(restarted, 2000), false},
        {"one stray byte before the first scan", test::strayByteScanBombJpeg(size, 2000), false},
        {"fill bytes before every marker",
         test::withBytesBeforeMarkers(bomb, "\xFF\xFF\xFF", everyMarker), false},
        {"restart markers inside every scan", test::withBytesInScans(bomb, "\xFF\xD0\xFF\xFF\xD7"),
         false},
    };
    for (const auto& c : cases) {
        const platform::JpegDecode decode = platform::decodeJpeg(c.bytes, {});
        EXPECT_STREQ(nameOf(decode.picture.verdict), "refused") << c.name;
        EXPECT_GT(decode.scansBegun, 4) << c.name << ": the decoder reads past the real scans";
        EXPECT_LE(decode.scansBegun, platform::maxJpegScans + 1) << c.name;
        EXPECT_EQ(platform::checkPicture(c.bytes).verdict == PictureVerdict::decoded,
                  c.hiddenFromTheWalk)
            << c.name;
        EXPECT_STREQ(nameOf(platform::decodePicture(c.bytes).verdict), "refused") << c.name;
    }
}

// Whichever bound comes first ends the decode: the 101st scan begun, or
// scans that together are charged more than a picture's work.
TEST(JpegDecoder, EndsAtTheFirstScanPastEitherBound) {
    const QSize size(64, 64);
    // The one AC scan walks every block: the work comes first, at the fourth
    // copy of the AC scan (17 for the DC, then 346 a block for each).
    const QByteArray grey =
        test::libjpegEncoded(test::flatImage(size), {.colour = test::JpegOptions::Colour::grey});
    const struct {
        const char* name;
        QByteArray bytes;
        int scansBegun;
        const char* reason;
    } cases[] = {
        {"one coefficient of a chroma component sent again 200 times",
         test::lastScanRepeated(cheapLastScanJpeg(size), 200), platform::maxJpegScans + 1,
         "more scans"},
        {"the only AC scan sent again 200 times", test::lastScanRepeated(grey, 200), 5,
         "more work"},
    };
    for (const auto& c : cases) {
        const platform::JpegDecode decode = platform::decodeJpeg(c.bytes, {});
        EXPECT_EQ(decode.scansBegun, c.scansBegun) << c.name;
        EXPECT_TRUE(decode.picture.reason.contains(c.reason))
            << c.name << ": " << decode.picture.reason.toStdString();
    }
}

// What a decode may hold follows from the pixel bound: every picture the
// bound admits decodes, whatever its sampling, colour and scan mode (a file of
// more than one scan keeps all its coefficients, 6 bytes a pixel at 4:4:4, 8
// in CMYK), in the app's bounds and in the service's; one row more is refused
// on its header.
TEST(JpegDecoder, DecodesEveryPictureItsPixelBoundAdmits) {
    using Colour = test::JpegOptions::Colour;
    const struct {
        const char* name;
        test::JpegOptions options;
    } kinds[] = {
        {"progressive 4:4:4", {.lumaH = 1, .lumaV = 1}},
        {"progressive 4:2:2", {.lumaH = 2, .lumaV = 1}},
        {"progressive 4:2:0", {}},
        {"progressive grey", {.colour = Colour::grey}},
        {"progressive CMYK", {.colour = Colour::cmyk}},
        {"baseline 4:4:4", {.progressive = false, .lumaH = 1, .lumaV = 1}},
    };
    // The app's widgets decode for their box, the service the whole picture;
    // either way every block's coefficients are kept.
    const struct {
        const char* name;
        platform::PictureBounds bounds;
        QSize size;
        QSize box;
    } boundsOf[] = {
        {"the app's 64 MiP", {}, {8192, 8192}, {1280, 820}},
        {"the service's 24 MP", platform::boundsForPixels(24'000'000, 16384), {6000, 4000}, {}},
    };
    for (const auto& b : boundsOf) {
        ASSERT_EQ(qint64(b.size.width()) * b.size.height(), b.bounds.maxPixels) << b.name;
        const QImage flat = test::flatImage(b.size);
        for (const auto& k : kinds) {
            const QByteArray jpeg = test::libjpegEncoded(flat, k.options);
            const platform::JpegDecode decode = platform::decodeJpeg(jpeg, b.bounds, b.box);
            EXPECT_STREQ(nameOf(decode.picture.verdict), "decoded")
                << b.name << ", " << k.name << ": " << decode.picture.reason.toStdString();
            EXPECT_EQ(decode.picture.image.size(), platform::coveringSize(b.size, b.box))
                << b.name << ", " << k.name;

            const QByteArray past =
                jpegClaiming(jpeg, quint16(b.size.width()), quint16(b.size.height() + 1));
            const platform::JpegDecode refused = platform::decodeJpeg(past, b.bounds);
            EXPECT_EQ(refused.picture.reason, QStringLiteral("The picture is too large"))
                << b.name << ", " << k.name;
            EXPECT_EQ(refused.scansBegun, 0) << b.name << ", " << k.name;
            EXPECT_STREQ(nameOf(platform::checkPicture(past, b.bounds).verdict), "too large")
                << b.name << ", " << k.name;
        }
    }
}

// The hold is counted on the header at the scale the picture decodes at:
// libjpeg's coefficients and rows beside the output, or the output beside its
// scaled or turned copy. At the megabytes it needs the picture decodes; one
// less and it is refused before its first scan, in the words of that bound.
TEST(JpegDecoder, RefusesBeforeItsFirstScanAPictureThatWouldHoldMore) {
    const QImage flat = test::flatImage({1024, 1024});
    const struct {
        const char* name;
        test::JpegOptions options;
        QSize box;
        int megabytes;
    } cases[] = {
        // 6 MiB of coefficients and 4 of rows beside 4 of output.
        {"progressive 4:4:4", {.lumaH = 1, .lumaV = 1}, {}, 14},
        // 3 MiB of coefficients.
        {"progressive 4:2:0", {}, {}, 11},
        // No coefficients kept: the rows beside the output.
        {"baseline 4:4:4", {.progressive = false, .lumaH = 1, .lumaV = 1}, {}, 8},
        // Decoded at 2/8, 256 by 256, then scaled to 200 by 200: the whole
        // picture's 3 MiB of coefficients all the same.
        {"progressive 4:2:0 for a box", {}, {200, 200}, 8},
        // Grey output, 1 MiB, and 2 MiB of coefficients.
        {"progressive grey", {.colour = test::JpegOptions::Colour::grey}, {}, 7},
    };
    for (const auto& c : cases) {
        const QByteArray jpeg = test::libjpegEncoded(flat, c.options);
        platform::PictureBounds bounds;
        bounds.allocationMegabytes = c.megabytes;
        EXPECT_STREQ(nameOf(platform::decodeJpeg(jpeg, bounds, c.box).picture.verdict), "decoded")
            << c.name;
        bounds.allocationMegabytes = c.megabytes - 1;
        const platform::JpegDecode refused = platform::decodeJpeg(jpeg, bounds, c.box);
        EXPECT_EQ(refused.picture.reason,
                  QStringLiteral("The picture needs more memory to decode than a picture may take"))
            << c.name;
        EXPECT_EQ(refused.scansBegun, 0) << c.name;
    }
}

// Each kind of scan is charged, for each block it decodes, what it costs
// libjpeg-turbo at its costliest, by its kind and band, whatever its data.
// Grey pictures of 64 blocks unless said; the figures are jpeg_decoder.cpp's
// charges added up by hand.
TEST(JpegDecoder, ChargesEachKindOfScanWhatItCosts) {
    using test::scanOf;
    using Colour = test::JpegOptions::Colour;
    const QSize size(64, 64);
    const auto grey = [&](const QImage& image, std::vector<jpeg_scan_info> script) {
        return test::libjpegEncoded(image, {.colour = Colour::grey,
                                            .progressive = !script.empty(),
                                            .quality = 100,
                                            .script = script});
    };
    const QImage noise = test::noiseImage(size);
    const QImage flat = test::flatImage(size);
    const std::vector<jpeg_scan_info> approximated{
        scanOf({0}, 0, 0, 0, 1), scanOf({0}, 1, 63, 0, 1), scanOf({0}, 0, 0, 1, 0),
        scanOf({0}, 1, 63, 1, 0)};
    const struct {
        const char* name;
        QByteArray bytes;
        double charged;  // a block
    } cases[] = {
        {"sequential", grey(noise, {}), 17 + 6 + 63 * 5.4},
        {"DC then AC 1-63", grey(noise, {scanOf({0}, 0, 0), scanOf({0}, 1, 63)}),
         17 + 6 + 63 * 5.4},
        {"the same of one colour", grey(flat, {scanOf({0}, 0, 0), scanOf({0}, 1, 63)}),
         17 + 6 + 63 * 5.4},
        {"AC in two bands",
         grey(noise, {scanOf({0}, 0, 0), scanOf({0}, 1, 62), scanOf({0}, 63, 63)}),
         17 + (6 + 62 * 5.4) + (6 + 5.4)},
        {"DC and AC to bit 1, then each refined", grey(noise, approximated),
         17 + (6 + 63 * 5.4) + 7 + (6 + 63 * 4.3)},
        {"libjpeg's own progression",
         test::libjpegEncoded(noise, {.colour = Colour::grey, .simpleProgression = true}),
         17 + (6 + 5 * 5.4) + (6 + 58 * 5.4) + (6 + 63 * 4.3) + 7 + (6 + 63 * 4.3)},
        // 4:2:0: 64 luma blocks, 16 of each chroma component.
        {"libjpeg's own progression in colour",
         test::libjpegEncoded(test::ordinaryImage(size), {.simpleProgression = true}),
         (96 * 17 + 64 * (6 + 5 * 5.4) + 32 * (6 + 63 * 5.4) + 64 * (6 + 58 * 5.4) +
          64 * (6 + 63 * 4.3) + 96 * 7 + 32 * (6 + 63 * 4.3) + 64 * (6 + 63 * 4.3)) /
             96},
    };
    for (const auto& c : cases) {
        const platform::JpegDecode decode = platform::decodeJpeg(c.bytes, {});
        EXPECT_STREQ(nameOf(decode.picture.verdict), "decoded") << c.name;
        EXPECT_NEAR(decode.work, c.charged, 0.01) << c.name;
    }
}

// The frame with its marker (SOF0 to SOF15) and its precision replaced.
QByteArray jpegFramed(QByteArray jpeg, quint8 marker, quint8 precision = 8) {
    for (const qsizetype at : test::jpegMarkers(jpeg)) {
        const quint8 was = quint8(jpeg[at + 1]);
        if (was == 0xC0 || was == 0xC1 || was == 0xC2) {
            jpeg[at + 1] = char(marker);
            jpeg[at + 4] = char(precision);
        }
    }
    return jpeg;
}

// The first scan's spectral band replaced, as a lossless frame's scans carry
// their predictor in Ss and 0 in Se.
QByteArray firstScanBand(QByteArray jpeg, quint8 ss, quint8 se) {
    const qsizetype sos = test::jpegScanStarts(jpeg).first();
    const int components = quint8(jpeg[sos + 4]);
    jpeg[sos + 5 + 2 * components] = char(ss);
    jpeg[sos + 6 + 2 * components] = char(se);
    return jpeg;
}

// What browsers, cameras and editors leave alone is refused by its kind, from
// its frame header, before any scan is read: arithmetic-coded JPEGs as
// libjpeg's own encoder writes them, ordinary or made to cost, and the frames
// libjpeg-turbo does not decode or the decoder does not bound. The gate
// refuses them on their bytes; the decoder on what libjpeg read of them, so
// that a file the gate's walk misread is refused all the same.
TEST(JpegDecoder, RefusesWhatIsNotHuffmanCodedInEightBitsByItsKindBeforeAnyScan) {
    using test::scanOf;
    using Colour = test::JpegOptions::Colour;
    const QString arithmetic =
        QStringLiteral("The picture is an arithmetic-coded JPEG, which is not supported");
    const QString lossless =
        QStringLiteral("The picture is a lossless JPEG, which is not supported");
    const QString hierarchical =
        QStringLiteral("The picture is a hierarchical JPEG, which is not supported");
    const QImage photo = test::photoLikeImage({256, 192});
    const QImage noise = test::noiseImage({256, 256});
    const QByteArray baseline = test::libjpegEncoded(photo, {.progressive = false});
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
        bool gateSaysSo;     // from the frame header's marker and precision
        bool decoderSaysSo;  // from libjpeg's reading of the header, which it takes
    } cases[] = {
        {"arithmetic, sequential, colour",
         test::libjpegEncoded(photo, {.progressive = false, .arithmetic = true}), arithmetic, true,
         true},
        {"arithmetic, sequential, grey",
         test::libjpegEncoded(photo,
                              {.colour = Colour::grey, .progressive = false, .arithmetic = true}),
         arithmetic, true, true},
        {"arithmetic, libjpeg's own progression, colour",
         test::libjpegEncoded(photo, {.arithmetic = true, .simpleProgression = true}), arithmetic,
         true, true},
        {"arithmetic, progressive, grey",
         test::libjpegEncoded(photo, {.colour = Colour::grey, .arithmetic = true}), arithmetic,
         true, true},
        {"arithmetic, 4:4:4 at quality 100",
         test::libjpegEncoded(photo, {.lumaH = 1, .lumaV = 1, .arithmetic = true, .quality = 100}),
         arithmetic, true, true},
        {"arithmetic noise in twelve scans, ten of them refinements",
         test::arithmeticRefinementsJpeg({256, 256}), arithmetic, true, true},
        // Each coefficient's magnitude of fifteen bits, sent shifted down by
        // Al: libjpeg stores it shifted back up, where the top bit is lost.
        {"arithmetic first passes at Al 1 of the largest coefficients",
         test::coefficientsJpeg({256, 256}, 32767, 0, true,
                                {scanOf({0}, 0, 0, 0, 1), scanOf({0}, 1, 63, 0, 1)}),
         arithmetic, true, true},
        {"arithmetic, CMYK",
         test::libjpegEncoded(noise, {.colour = Colour::cmyk, .arithmetic = true}), arithmetic,
         true, true},
        {"lossless (SOF3)", jpegFramed(baseline, 0xC3), lossless, true, false},
        {"hierarchical (SOF5)", jpegFramed(baseline, 0xC5), hierarchical, true, false},
        {"hierarchical progressive (SOF6)", jpegFramed(baseline, 0xC6), hierarchical, true, false},
        {"hierarchical lossless (SOF7)", jpegFramed(baseline, 0xC7), hierarchical, true, false},
        {"arithmetic lossless (SOF11)", jpegFramed(baseline, 0xCB), arithmetic, true, false},
        {"arithmetic hierarchical (SOF13)", jpegFramed(baseline, 0xCD), arithmetic, true, false},
        {"arithmetic hierarchical lossless (SOF15)", jpegFramed(baseline, 0xCF), arithmetic, true,
         false},
        {"12 bits a sample", jpegFramed(baseline, 0xC1, 12),
         QStringLiteral("The picture is a 12-bit JPEG, which is not supported"), true, false},
        // libjpeg-turbo 3 decodes lossless frames; their scans carry a
        // predictor where a DCT scan's band stands, and so are known by it.
        {"a sequential frame whose scan is a lossless one's", firstScanBand(baseline, 1, 0),
         lossless, false, true},
    };
    const struct {
        const char* name;
        platform::PictureBounds bounds;
    } boundsOf[] = {
        {"the app's", {}},
        {"the service's", platform::boundsForPixels(24'000'000, 16384)},
    };
    for (const auto& b : boundsOf) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(b.name) + ", " + c.name);
            if (c.gateSaysSo) {
                const platform::PictureCheck check = platform::checkPicture(c.bytes, b.bounds);
                EXPECT_STREQ(nameOf(check.verdict), "refused");
                EXPECT_EQ(check.reason, c.reason);
                EXPECT_EQ(platform::unsupportedJpegKind(c.bytes), c.reason);
            }
            const platform::GatedPicture gated = platform::decodePicture(c.bytes, b.bounds);
            EXPECT_STREQ(nameOf(gated.verdict), "refused");
            EXPECT_EQ(gated.reason, c.reason);
            // The decoder alone, as if the gate had let the file by.
            const platform::JpegDecode decode = platform::decodeJpeg(c.bytes, b.bounds);
            EXPECT_STREQ(nameOf(decode.picture.verdict), "refused");
            EXPECT_EQ(decode.scansBegun, 0);
            EXPECT_EQ(decode.work, 0);
            if (c.decoderSaysSo) EXPECT_EQ(decode.picture.reason, c.reason);
        }
    }
    EXPECT_EQ(platform::unsupportedJpegKind(baseline), QString());
    EXPECT_EQ(platform::unsupportedJpegKind(test::ordinaryPng({8, 8})), QString());
}

// The refusal by kind takes nothing from what ordinary encoders write:
// Huffman-coded baseline, optimised, progressive and restarted files at
// quality 75 and 100, 4:2:0, 4:4:4 and grey, of detail and of noise, all show.
TEST(JpegDecoder, ShowsEveryHuffmanCodedPictureOrdinaryEncodersWrite) {
    using Colour = test::JpegOptions::Colour;
    const QSize size(192, 128);
    const struct {
        const char* name;
        QImage image;
    } images[] = {{"detail", test::photoLikeImage(size)}, {"noise", test::noiseImage(size)}};
    const struct {
        const char* name;
        test::JpegOptions options;
    } codings[] = {
        {"baseline", {.progressive = false}},
        {"optimised", {.progressive = false, .optimised = true}},
        {"libjpeg's own progression", {.simpleProgression = true}},
        {"restarts every two MCUs", {.progressive = false, .restartInterval = 2}},
    };
    const struct {
        const char* name;
        Colour colour;
        int lumaH, lumaV;
    } samplings[] = {
        {"4:2:0", Colour::ycc, 2, 2}, {"4:4:4", Colour::ycc, 1, 1}, {"grey", Colour::grey, 1, 1}};
    for (const auto& image : images)
        for (const auto& coding : codings)
            for (const auto& sampling : samplings)
                for (const int quality : {75, 100}) {
                    SCOPED_TRACE(std::string(image.name) + ", " + coding.name + ", " +
                                 sampling.name + ", quality " + std::to_string(quality));
                    test::JpegOptions options = coding.options;
                    options.colour = sampling.colour;
                    options.lumaH = sampling.lumaH;
                    options.lumaV = sampling.lumaV;
                    options.quality = quality;
                    const QByteArray bytes = test::libjpegEncoded(image.image, options);
                    EXPECT_EQ(platform::unsupportedJpegKind(bytes), QString());
                    const platform::GatedPicture shown = platform::decodePicture(bytes);
                    EXPECT_STREQ(nameOf(shown.verdict), "decoded") << shown.reason.toStdString();
                    EXPECT_EQ(shown.image.size(), size);
                    EXPECT_STREQ(nameOf(platform::decodePicture(
                                            bytes, platform::boundsForPixels(24'000'000, 16384))
                                            .verdict),
                                 "decoded");
                }
}

// What libjpeg decodes here is what Qt's reader showed: grey as Grayscale8,
// colour and CMYK as RGB32, turned as the EXIF orientation says; for a box,
// at the smallest size that covers it as the picture is shown.
TEST(JpegDecoder, ShowsAPictureAsQtsReaderDid) {
    using Colour = test::JpegOptions::Colour;
    const QImage picture = test::ordinaryImage({48, 32});
    const struct {
        const char* name;
        test::JpegOptions options;
    } cases[] = {
        {"grey, baseline", {.colour = Colour::grey, .progressive = false}},
        {"colour, progressive", {}},
        {"colour with restarts", {.restartInterval = 2}},
        {"CMYK", {.colour = Colour::cmyk, .progressive = false}},
        {"mirrored (2)", {.orientation = 2}},
        {"turned half (3)", {.orientation = 3}},
        {"flipped and turned a quarter (5)", {.orientation = 5}},
        {"turned a quarter (6)", {.orientation = 6}},
        {"turned three quarters (8)", {.orientation = 8}},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = test::libjpegEncoded(picture, c.options);
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        const QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull()) << c.name;
        const QImage decoded = platform::decodeJpeg(bytes, {}).picture.image;
        EXPECT_EQ(decoded.format(), expected.format()) << c.name;
        EXPECT_EQ(decoded.size(), expected.size()) << c.name;
        EXPECT_TRUE(decoded == expected) << c.name;
        EXPECT_EQ(platform::decodeJpeg(bytes, {}, {12, 12}).picture.image.size(),
                  expected.size().scaled(12, 12, Qt::KeepAspectRatioByExpanding))
            << c.name;
    }
}

// A decode asked to stop ends at its next progress call, whoever asks: its
// own token, or the halt shutdown holds while it joins the decoding threads.
// libjpeg's monitor looks before it counts a scan, so a JPEG cancelled
// before its decode begins reads none.
TEST(PictureGate, ADecodeEndsAtItsNextProgressCallOnceCancelledOrHalted) {
    const QImage large = test::ordinaryImage({1600, 1200});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a progressive JPEG", test::encoded(large, "jpeg", true)},
        {"a baseline JPEG", test::encoded(large, "jpeg")},
        {"a PNG", test::encoded(large, "png")},
        {"a BMP", test::encoded(large, "bmp")},
    };
    for (const auto& c : cases) {
        platform::PictureCancel cancel;
        cancel.cancel();
        EXPECT_STREQ(nameOf(platform::decodePicture(c.bytes, {}, {}, &cancel).verdict), "cancelled")
            << c.name;
        cancel.resume();
        EXPECT_STREQ(nameOf(platform::decodePicture(c.bytes, {}, {}, &cancel).verdict), "decoded")
            << c.name;
        platform::GatedPicture halted;
        {
            const platform::PictureDecodesHalted halt;
            std::thread([&] { halted = platform::decodePicture(c.bytes); }).join();
        }
        EXPECT_STREQ(nameOf(halted.verdict), "cancelled") << c.name;
        EXPECT_STREQ(nameOf(platform::decodePicture(c.bytes).verdict), "decoded")
            << c.name << ": the halt ends with its holder";
    }
    platform::PictureCancel cancel;
    cancel.cancel();
    EXPECT_EQ(platform::decodeJpeg(cases[0].bytes, {}, {}, &cancel).scansBegun, 0);
}

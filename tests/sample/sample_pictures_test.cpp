#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/images/picture_gate.h"

#include "sample/sample_fixture.h"
#include "support/event_loop_pauses.h"
#include "support/jpeg_files.h"
#include "support/picture_bombs.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SamplePicturesTest : public SampleTest {
protected:
    // The picture posted as a browser posts a form's file, the way the app's
    // client uploads a post's picture.
    RawReply upload(const QByteArray& picture) {
        const QByteArray body =
            "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"shot.png\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" +
            picture + "\r\n--b--\r\n";
        return sendBytes("POST /api/v7/ip/pupload HTTP/1.1\r\n" + hostHeader() +
                         "Authorization: Bearer " + api.token().value_or(QString()).toUtf8() +
                         "\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                         "Content-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
};

}  // namespace

// A picture whose reading costs far more than its size is refused with a
// reason, and refused as cheaply as an ordinary one is kept: the window's
// thread, which the service shares, keeps turning meanwhile.
TEST_F(SamplePicturesTest, RefusesPictureBombsAndKeepsOrdinaryPictures) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QByteArray png = ordinaryPng({64, 64});
    const QByteArray note = pngChunk("tEXt", QByteArray("Comment") + '\0' + "taken at dawn");
    const struct {
        const char* name;
        QByteArray picture;
        int status;
        const char* reason;
    } cases[] = {
        {"an ordinary PNG", png, 200, ""},
        {"a PNG with a small text chunk", withChunks(png, {note}), 200, ""},
        {"an ordinary progressive JPEG", encoded(ordinaryImage({64, 64}), "jpeg", true), 200, ""},
        {"32 zTXt chunks of 7.9 MB", inflatingPng("zTXt"), 415, "more text or profile data"},
        {"32 iTXt chunks of 7.9 MB", inflatingPng("iTXt"), 415, "more text or profile data"},
        {"32 iCCP chunks of 7.9 MB", inflatingPng("iCCP"), 415, "more text or profile data"},
        {"a JPEG of 2,000 scans", scanBombJpeg({1024, 1024}, 2000), 415, "more scans"},
        {"a JPEG of 2,000 scans, a stray byte before the first",
         strayByteScanBombJpeg({1024, 1024}, 2000), 415, "more scans"},
    };
    for (const auto& c : cases) {
        QElapsedTimer took;
        took.start();
        RawReply reply;
        const qint64 pause = longestPauseDuring([&] { reply = upload(c.picture); });
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.text.toStdString();
        EXPECT_TRUE(reply.text.contains(c.reason)) << c.name << ": " << reply.text.toStdString();
        EXPECT_LT(took.elapsed(), 1000) << c.name;
        EXPECT_LT(pause, 100) << c.name;
    }
}

// A PNG of as many pixels as the service takes is kept, one row more is too
// large; the one kept has its data inflated once on the way to the decoder.
TEST_F(SamplePicturesTest, KeepsAPngAtTheSizeBoundInflatingItOnce) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const struct {
        const char* name;
        QSize size;
        int status;
        int inflations;
    } cases[] = {
        {"6000 by 4000, at the bound", {6000, 4000}, 200, 1},
        {"6000 by 4001, past it", {6000, 4001}, 413, 0},
    };
    for (const auto& c : cases) {
        const QByteArray png = smoothPng(c.size);
        const int before = platform::pngInflationsForTesting();
        const RawReply reply = upload(png);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.text.toStdString();
        EXPECT_EQ(platform::pngInflationsForTesting() - before, c.inflations) << c.name;
    }
}

// A JPEG of as many pixels as the service takes is kept whatever its sampling
// and scan mode: a progressive one holds 6 bytes a pixel of coefficients at
// 4:4:4, 8 in CMYK, beside its output while it decodes.
TEST_F(SamplePicturesTest, KeepsAJpegAtTheSizeBoundWhateverItsSampling) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QImage flat = flatImage({6000, 4000});
    const struct {
        const char* name;
        JpegOptions options;
    } cases[] = {
        {"progressive 4:4:4", {.lumaH = 1, .lumaV = 1}},
        {"progressive 4:2:2", {.lumaH = 2, .lumaV = 1}},
        {"progressive CMYK", {.colour = JpegOptions::Colour::cmyk}},
        {"baseline 4:4:4", {.progressive = false, .lumaH = 1, .lumaV = 1}},
    };
    for (const auto& c : cases) {
        const RawReply reply = upload(libjpegEncoded(flat, c.options));
        EXPECT_EQ(reply.status, 200) << c.name << ": " << reply.text.toStdString();
    }
}

// An arithmetic-coded JPEG is refused by its kind, as browsers refuse it,
// before the service reads a scan of it, however much its scans would cost;
// so is a lossless one, in the same words the app uses. An ordinary photo
// uploaded right after it is kept at once.
TEST_F(SamplePicturesTest, RefusesAJpegOfAnUnsupportedKindAndKeepsTheNextPhoto) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString arithmetic =
        QStringLiteral("The picture is an arithmetic-coded JPEG, which is not supported");
    const QImage photo = photoLikeImage({640, 480});
    const QByteArray ordinary = libjpegEncoded(photo, {.progressive = false});
    QByteArray lossless = ordinary;
    for (const qsizetype at : jpegMarkers(lossless))
        if (quint8(lossless[at + 1]) == 0xC0) lossless[at + 1] = char(0xC3);
    const struct {
        const char* name;
        QByteArray picture;
        QString reason;
    } cases[] = {
        {"an arithmetic-coded photo, sequential",
         libjpegEncoded(photo, {.progressive = false, .arithmetic = true}), arithmetic},
        {"an arithmetic-coded photo in libjpeg's own progression",
         libjpegEncoded(photo, {.arithmetic = true, .simpleProgression = true}), arithmetic},
        {"arithmetic-coded grey noise in twelve scans", arithmeticRefinementsJpeg({512, 512}),
         arithmetic},
        {"a lossless photo", lossless,
         QStringLiteral("The picture is a lossless JPEG, which is not supported")},
    };
    for (const auto& c : cases) {
        QElapsedTimer took;
        took.start();
        const RawReply refused = upload(c.picture);
        EXPECT_EQ(refused.status, 415) << c.name << ": " << refused.text.toStdString();
        EXPECT_TRUE(refused.text.contains(c.reason.toUtf8()))
            << c.name << ": " << refused.text.toStdString();
        const RawReply kept = upload(ordinary);
        EXPECT_EQ(kept.status, 200) << c.name << ": " << kept.text.toStdString();
        EXPECT_LT(took.elapsed(), 1000) << c.name;
    }
}

#pragma once

// The one way a picture from outside (another user's, any address's) is
// decoded, in the app and in the sample service: what it may cost is checked
// on its bytes first, without inflating or decoding anything, so a refusal is
// cheap; only then is it decoded, by libjpeg under its own bounds for a JPEG
// (jpeg_decoder.h), by Qt's reader within an allocation limit for the rest.
// Every decode can be cancelled.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

namespace vornex::platform {

// What Qt's reader may allocate for one picture's image. Its limit is one for
// the whole process, so it is set once: a picture of the most pixels any
// bounds below allow, at 32 bits a pixel.
inline constexpr int processAllocationMegabytes = 256;

// What one decode may hold for a picture of `pixels`, whatever its sampling,
// colour and scan mode. A JPEG in more than one scan keeps every coefficient
// of every block until its last scan, 128 bytes a block: 8 bytes a pixel for
// four components at full resolution (CMYK), beside 4 bytes a pixel of
// output. On top, whole MCUs' blocks and libjpeg's own rows, under 8 MiB at
// a side of 32768 pixels (its rows measured at 1.6 MiB at the widest).
constexpr int decodeMegabytesFor(qint64 pixels) {
    return int((pixels * 12 + (qint64(1) << 20) - 1) >> 20) + 16;
}

struct PictureBounds {
    // The most bytes a picture's file may take.
    qint64 maxBytes = qint64(32) << 20;
    // The most pixels, and the most on a side, a picture's header may claim.
    qint64 maxPixels = qint64(64) << 20;
    int maxSide = 32768;
    // What one decode may hold, counted on the header before decoding (for a
    // JPEG its coefficients and libjpeg's rows beside the output, the most
    // libjpeg is then allowed; for the rest the image). It follows the pixel
    // bound: boundsForPixels sets both.
    int allocationMegabytes = decodeMegabytesFor(qint64(64) << 20);
};

// Bounds of `maxPixels` and `maxSide` whose decodes may hold what a picture of
// that many pixels needs.
constexpr PictureBounds boundsForPixels(qint64 maxPixels, int maxSide) {
    PictureBounds bounds;
    bounds.maxPixels = maxPixels;
    bounds.maxSide = maxSide;
    bounds.allocationMegabytes = decodeMegabytesFor(maxPixels);
    return bounds;
}

enum class PictureVerdict {
    decoded,
    tooLarge,   // the file, or the size its header claims, is past the bounds
    refused,    // not a picture, or one whose content costs more than a picture needs
    cancelled,  // its decode was cancelled: nothing is known of the picture
};

// Asks a decode to end: the decoder looks at it at each of its progress calls
// (a JPEG's scans and rows, another picture's reads of its bytes), and a decode
// that sees it ends as `cancelled`. Any thread.
class PictureCancel {
public:
    void cancel() { _cancelled.store(true, std::memory_order_relaxed); }
    // Takes the request back, for a picture asked for again meanwhile: a decode
    // that has not looked yet goes on.
    void resume() { _cancelled.store(false, std::memory_order_relaxed); }
    // Also true while decodes are halted (PictureDecodesHalted).
    bool cancelled() const;
    // Of a decode's token, if it has one: a decode without one still ends
    // while decodes are halted.
    static bool cancelled(const PictureCancel* token);

private:
    std::atomic<bool> _cancelled{false};
};

// While one lives, every decode of this process ends at its next progress
// call, whatever its own token says: shutdown holds one while it joins the
// decoding threads, so that no picture holds the quit.
class PictureDecodesHalted {
public:
    PictureDecodesHalted();
    ~PictureDecodesHalted();
    PictureDecodesHalted(const PictureDecodesHalted&) = delete;
    PictureDecodesHalted& operator=(const PictureDecodesHalted&) = delete;
};

struct GatedPicture {
    PictureVerdict verdict = PictureVerdict::refused;
    QImage image;    // set when decoded
    QString reason;  // why not, a sentence fit for a user; empty when decoded
};

// Whether the bytes may go to the decoder, and as what: a PNG loses the
// chunks a picture does not need (texts, profiles, unknown chunks), so the
// decoder never inflates them, and is refused when those take more than a
// small bound and more than its image data; a JPEG is refused when its frame
// is of a kind other than those below (unsupportedJpegFrame), or its markers
// show more than a hundred scans (a cheap first refusal: the decoder bounds
// the scans it really reads, and their work); GIF, WebP and BMP are
// bounded by their header's size and by every frame they hold; no other
// format is a picture here. Reads headers, chunk, block and marker lists
// only; a PNG's image data is bounded as decodePicture inflates it (once,
// the decoder then only copies it), and refused there when it grows past the
// header's size. Verdict `decoded` here means "may be decoded".
struct PictureCheck {
    PictureVerdict verdict = PictureVerdict::refused;
    QString reason;
    QByteArray decodable;
};
PictureCheck checkPicture(const QByteArray& bytes, const PictureBounds& bounds = {});

// Why a JPEG whose frame header is `marker` (SOF0 to SOF15) at `precision`
// bits a sample is of a kind no picture here may be, in a sentence fit for a
// user; empty for the kinds taken: Huffman-coded baseline, extended
// sequential and progressive frames of 8 bits, what every camera, phone and
// editor writes and every browser shows. Arithmetic-coded, lossless and
// hierarchical frames are refused by their kind, before any scan is read.
QString unsupportedJpegFrame(int marker, int precision);

// The same of a JPEG's first frame, found as the decoder finds it; empty when
// it is of a kind taken, or the bytes are no JPEG or have no frame.
QString unsupportedJpegKind(const QByteArray& bytes);

// A size of `width` by `height` at `bytesPerPixel` against the bounds: verdict
// `decoded` when it is within them.
PictureCheck checkPictureSize(qint64 width, qint64 height, int bytesPerPixel,
                              const PictureBounds& bounds);

// The smallest size of a picture shown at `size` that still covers `box`,
// keeping its shape: never larger than `size`, and `size` when the box is empty.
QSize coveringSize(QSize size, QSize box);

// Checks, then decodes at the smallest size that still covers `box` (never
// enlarging; the whole picture when `box` is empty), shown as its EXIF
// orientation says. Ends as `cancelled` once `cancel` is set. Any thread.
GatedPicture decodePicture(const QByteArray& bytes, const PictureBounds& bounds = {},
                           QSize box = {}, const PictureCancel* cancel = nullptr);

// How many times a PNG's image data has been inflated on the way to the
// decoder, by the gate or by the decoder itself, in this process.
int pngInflationsForTesting();

}  // namespace vornex::platform

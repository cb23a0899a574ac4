#include "platform/images/picture_gate.h"

#include <zlib.h>

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>

namespace vornex::platform {

namespace {

// A progressive JPEG needs about ten scans (libjpeg's own progression writes
// 10 for colour, 6 for grey), and the most elaborate encoders stay within a
// few dozen; libjpeg-turbo advises a limit of a few hundred at most, since
// every scan walks the whole picture's coefficients again. 100 keeps every
// real picture and refuses the files that repeat a scan thousands of times.
constexpr int maxJpegScans = 100;

// The most a zlib stream can grow, per compressed byte (deflate's ratio).
constexpr qint64 maxInflateRatio = 1032;

// A PNG's left-out chunks (texts, profiles) may take this much, or as much
// as its image data, before it is taken for a file that mostly carries
// something other than its picture. Measured as stored, never inflated.
constexpr qint64 maxLeftOutPngBytes = 64 * 1024;

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

quint32 big32(const char* at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(at));
}
quint16 big16(const char* at) {
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(at));
}

PictureCheck refusal(PictureVerdict verdict, const char* reason) {
    return {verdict, QString::fromLatin1(reason), {}};
}

PictureCheck sizeCheck(qint64 width, qint64 height, const PictureBounds& bounds) {
    if (width > bounds.maxSide || height > bounds.maxSide || width * height > bounds.maxPixels)
        return refusal(PictureVerdict::tooLarge, "The picture is too large");
    if (width <= 0 || height <= 0) return refusal(PictureVerdict::refused, "Not a picture");
    return {PictureVerdict::decoded, {}, {}};
}

// The bytes a PNG's rows take once inflated, a filter byte before each row,
// as its header (IHDR) states them; 0 when the header is not one.
qint64 inflatedPngSize(const char* header) {
    const auto* data = reinterpret_cast<const uchar*>(header);
    const qint64 width = qFromBigEndian<quint32>(data);
    const qint64 height = qFromBigEndian<quint32>(data + 4);
    const int bitDepth = data[8];
    const bool interlaced = data[12] == 1;
    static constexpr std::array<int, 7> channelsOf{1, 0, 3, 1, 2, 0, 4};
    const int channels = data[9] < channelsOf.size() ? channelsOf[data[9]] : 0;
    const qint64 bitsPerPixel = qint64(channels) * bitDepth;
    const auto rows = [&](qint64 w, qint64 h) {
        return w > 0 && h > 0 ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0;
    };
    if (!interlaced) return rows(width, height);
    // Adam7: seven passes, each a smaller picture of its own rows.
    struct Pass {
        int x, y, dx, dy;
    };
    constexpr std::array<Pass, 7> passes{{{0, 0, 8, 8},
                                          {4, 0, 8, 8},
                                          {0, 4, 4, 8},
                                          {2, 0, 4, 4},
                                          {0, 2, 2, 4},
                                          {1, 0, 2, 2},
                                          {0, 1, 1, 2}}};
    qint64 total = 0;
    for (const Pass& p : passes)
        total += rows((width - p.x + p.dx - 1) / p.dx, (height - p.y + p.dy - 1) / p.dy);
    return total;
}

struct Span {
    const char* data;
    qint64 size;
};

// Whether the image data inflates to no more than `allowed`: the decoder
// reads it through to its end, however far past the last row it goes.
// Inflates only when the data could grow past that at all, and stops one
// buffer past it.
bool pngDataFits(const QList<Span>& idat, qint64 compressed, qint64 allowed) {
    if (compressed * maxInflateRatio <= allowed) return true;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    std::array<Bytef, 64 * 1024> sink{};
    qint64 inflated = 0;
    bool fits = true;
    bool ended = false;
    for (const Span& span : idat) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(span.data));
        stream.avail_in = uInt(span.size);
        while (stream.avail_in > 0 && fits && !ended) {
            stream.next_out = sink.data();
            stream.avail_out = uInt(sink.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            inflated += qint64(sink.size() - stream.avail_out);
            fits = inflated <= allowed;
            ended = result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR);
        }
        if (!fits || ended) break;
    }
    inflateEnd(&stream);
    return fits;
}

// The chunks a picture needs: the critical ones, transparency, colour space
// and density, the background, and an animated PNG's frames. Every other
// ancillary chunk (texts, profiles, unknown ones) is left out.
bool keptPngChunk(const char* type) {
    if (!(type[0] & 0x20)) return true;  // critical: the decoder refuses unknown ones
    static constexpr std::array<const char*, 9> kept{"tRNS", "gAMA", "cHRM", "sRGB", "pHYs",
                                                     "bKGD", "acTL", "fcTL", "fdAT"};
    for (const char* name : kept)
        if (std::memcmp(type, name, 4) == 0) return true;
    return false;
}

// Walks the chunk list without inflating anything; the kept chunks are
// copied as they are, their checksums with them.
PictureCheck checkPng(const QByteArray& bytes, const PictureBounds& bounds) {
    const char* data = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 8 + 25 || std::memcmp(data + 12, "IHDR", 4) != 0 || big32(data + 8) != 13)
        return refusal(PictureVerdict::refused, "Not a picture");
    PictureCheck check = sizeCheck(big32(data + 16), big32(data + 20), bounds);
    if (check.verdict != PictureVerdict::decoded) return check;
    QList<Span> idat;
    qint64 imageBytes = 0;
    QByteArray kept = pngSignature;
    qint64 leftOut = 0;
    qint64 at = 8;
    while (at + 12 <= size) {
        const qint64 length = big32(data + at);
        if (length > size - at - 12) break;  // cut short: the decoder ends there too
        const char* type = data + at + 4;
        if (keptPngChunk(type)) {
            kept.append(data + at, length + 12);
            if (std::memcmp(type, "IDAT", 4) == 0) {
                idat.append({type + 4, length});
                imageBytes += length;
            }
        } else {
            leftOut += length + 12;
        }
        at += length + 12;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (leftOut > maxLeftOutPngBytes && leftOut > imageBytes)
        return refusal(PictureVerdict::refused,
                       "The picture carries more text or profile data than a picture needs");
    if (!pngDataFits(idat, imageBytes, inflatedPngSize(data + 16)))
        return refusal(PictureVerdict::refused, "The picture's data is larger than its size");
    check.decodable = leftOut > 0 ? kept : bytes;
    return check;
}

// Walks the markers, and past each scan's coded data, without decoding.
PictureCheck checkJpeg(const QByteArray& bytes, const PictureBounds& bounds) {
    const char* data = bytes.constData();
    const qint64 size = bytes.size();
    qint64 at = 2;
    int scans = 0;
    bool sized = false;
    while (at < size) {
        if (uchar(data[at]) != 0xFF) break;  // not a marker: the decoder stops here too
        while (at < size && uchar(data[at]) == 0xFF) ++at;
        if (at >= size) break;
        const uchar marker = uchar(data[at++]);
        if (marker == 0xD9) break;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > size) break;
        const qint64 length = big16(data + at);
        if (length < 2 || at + length > size) break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && !sized) {
            const PictureCheck check =
                sizeCheck(big16(data + at + 5), big16(data + at + 3), bounds);
            if (check.verdict != PictureVerdict::decoded) return check;
            sized = true;
        }
        at += length;
        if (marker != 0xDA) continue;
        if (++scans > maxJpegScans)
            return refusal(PictureVerdict::refused,
                           "The picture has more scans than a picture needs");
        // The coded data ends at the first marker that is neither a stuffed
        // 0xFF nor a restart.
        while (at < size) {
            const auto* next = static_cast<const char*>(std::memchr(data + at, 0xFF, size - at));
            if (!next) {
                at = size;
                break;
            }
            at = next - data;
            if (at + 1 >= size) {
                at = size;
                break;
            }
            const uchar after = uchar(data[at + 1]);
            if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {
                at += 2;
                continue;
            }
            break;
        }
    }
    if (!sized) return refusal(PictureVerdict::refused, "Not a picture");
    return {PictureVerdict::decoded, {}, bytes};
}

// Formats whose header tells the size cheaply and whose reader then decodes
// one frame within the allocation limit. Others Qt could read (vector
// drawings, which have no size before they are drawn, and the rarer
// containers) are no picture here.
bool sizedByHeader(const QByteArray& format) {
    return format == "gif" || format == "webp" || format == "bmp";
}

PictureCheck checkOther(const QByteArray& bytes, const PictureBounds& bounds) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!sizedByHeader(reader.format())) return refusal(PictureVerdict::refused, "Not a picture");
    const QSize size = reader.size();
    if (!size.isValid()) return refusal(PictureVerdict::refused, "Not a picture");
    PictureCheck check = sizeCheck(size.width(), size.height(), bounds);
    if (check.verdict == PictureVerdict::decoded) check.decodable = bytes;
    return check;
}

}  // namespace

PictureCheck checkPicture(const QByteArray& bytes, const PictureBounds& bounds) {
    if (bytes.size() > bounds.maxBytes)
        return refusal(PictureVerdict::tooLarge, "The picture's file is too large");
    if (bytes.startsWith(pngSignature)) return checkPng(bytes, bounds);
    if (bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3))) return checkJpeg(bytes, bounds);
    return checkOther(bytes, bounds);
}

GatedPicture decodePicture(const QByteArray& bytes, const PictureBounds& bounds, QSize box) {
    PictureCheck check = checkPicture(bytes, bounds);
    if (check.verdict != PictureVerdict::decoded) return {check.verdict, {}, check.reason};
    QBuffer buffer;
    buffer.setData(check.decodable);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(bounds.allocationMegabytes);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty() && box.isValid() && !box.isEmpty()) {
        const double scale = std::min(1.0, std::max(double(box.width()) / size.width(),
                                                    double(box.height()) / size.height()));
        if (scale < 1)
            reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                                       std::max(1, int(std::lround(size.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {PictureVerdict::refused, {}, QStringLiteral("The picture could not be read")};
    return {PictureVerdict::decoded, std::move(image), {}};
}

}  // namespace vornex::platform

#pragma once
// Pictures that cost far more to read than their size says, made in code:
// PNGs whose text or profile chunks inflate to megabytes each, and
// progressive JPEGs that repeat a scan thousands of times; and ordinary
// pictures of the same size beside them. Header-only: the benches use it too.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QtEndian>

namespace vornex::test {

inline QByteArray bigEndian32(quint32 value) {
    QByteArray bytes(4, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG chunk with its checksum.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : type + data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return bigEndian32(quint32(data.size())) + type + data + bigEndian32(~crc);
}

// A picture with some detail, so that its encoded size is a real one's.
inline QImage ordinaryImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) % 256));
    return image;
}

// At quality 90 a PNG is stored, not compressed; at -1 it is compressed as
// Qt does by default.
inline QByteArray encoded(const QImage& image, const char* format, bool progressive = false,
                          int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QByteArray ordinaryPng(QSize size) {
    return encoded(ordinaryImage(size), "png");
}

// A smooth picture, as a photo is smooth: a gradient under some boxes.
inline QImage smoothImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x2F80ED));
    gradient.setColorAt(1, QColor(0xF2994A));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 60; ++i)
        painter.fillRect(QRect((i * 379) % std::max(1, size.width() - 400),
                               (i * 211) % std::max(1, size.height() - 300), 300, 200),
                         QColor::fromHsv((i * 37) % 360, 200, 220));
    painter.end();
    return image;
}

// The smooth picture compressed as Qt compresses by default: at 6000 × 4000
// it takes just under 1 MB.
inline QByteArray smoothPng(QSize size) {
    return encoded(smoothImage(size), "png", false, -1);
}

// The PNG with `chunks` placed right after its header.
inline QByteArray withChunks(const QByteArray& png, const QList<QByteArray>& chunks) {
    constexpr qsizetype afterHeader = 8 + 25;
    QByteArray out = png.left(afterHeader);
    for (const QByteArray& chunk : chunks) out += chunk;
    return out + png.mid(afterHeader);
}

// One ancillary chunk of `type` (zTXt, iTXt or iCCP), the `n`th, whose
// compressed part is `stream`.
inline QByteArray inflatingChunk(const QByteArray& type, int n, const QByteArray& stream) {
    const QByteArray key = "Comment" + QByteArray::number(n);
    if (type == "zTXt") return pngChunk(type, key + '\0' + '\0' + stream);
    if (type == "iTXt") return pngChunk(type, key + '\0' + '\1' + '\0' + '\0' + '\0' + stream);
    return pngChunk(type, "Profile" + QByteArray::number(n) + '\0' + '\0' + stream);
}

// An ICC profile's header that a PNG reader accepts, claiming `size` bytes,
// the rest zeros.
inline QByteArray iccProfile(qsizetype size) {
    QByteArray profile(size, '\0');
    qToBigEndian(quint32(size), profile.data());
    profile.replace(8, 4, QByteArray("\x02\x10\x00\x00", 4));
    profile.replace(12, 12, "mntrRGB XYZ ");
    profile.replace(36, 4, "acsp");
    profile.replace(68, 12, QByteArray("\x00\x00\xF6\xD6\x00\x01\x00\x00\x00\x00\xD3\x2D", 12));
    return profile;
}

// A `size` PNG carrying `count` chunks of `type` (zTXt, iTXt or iCCP), each
// inflating to `inflated` bytes (of one letter, which a reader keeps as text):
// with the defaults, 247 KB that a bare reader inflates to 250 MB.
inline QByteArray inflatingPng(const QByteArray& type, QSize size = {64, 64}, int count = 32,
                               qsizetype inflated = 7'900'000) {
    const QByteArray stream =
        qCompress(type == "iCCP" ? iccProfile(inflated) : QByteArray(inflated, 'A'), 9).mid(4);
    QList<QByteArray> chunks;
    for (int n = 0; n < count; ++n) chunks << inflatingChunk(type, n, stream);
    return withChunks(ordinaryPng(size), chunks);
}

// The positions of a JPEG's markers, each scan's coded data skipped.
inline QList<qsizetype> jpegMarkers(const QByteArray& jpeg) {
    QList<qsizetype> markers;
    qsizetype at = 2;
    while (at + 2 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        markers << at;
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xD9 || at + 4 > jpeg.size()) break;
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (marker != 0xDA) continue;
        while (at + 1 < jpeg.size() &&
               !(quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) != 0 &&
                 (quint8(jpeg[at + 1]) < 0xD0 || quint8(jpeg[at + 1]) > 0xD7)))
            ++at;
    }
    return markers;
}

// A progressive JPEG of `size`, of one colour, whose last scan (with the
// tables before it) comes again `repeats` times: each repeat is a few bytes
// that send the same refinement anew, and a reader walks every block's
// coefficients once more for it.
inline QByteArray scanBombJpeg(QSize size, int repeats) {
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(QColor(0x2F80ED));
    const QByteArray jpeg = encoded(flat, "jpeg", true);
    const QList<qsizetype> markers = jpegMarkers(jpeg);
    // The last scan starts after the one before it ends: at the marker
    // following the second-to-last SOS's data.
    qsizetype lastScanStart = -1;
    int scansSeen = 0;
    int totalScans = 0;
    for (qsizetype at : markers) totalScans += quint8(jpeg[at + 1]) == 0xDA;
    for (int i = 0; i < markers.size(); ++i) {
        if (quint8(jpeg[markers[i] + 1]) != 0xDA) continue;
        if (++scansSeen == totalScans - 1 && i + 1 < markers.size()) lastScanStart = markers[i + 1];
    }
    const qsizetype end = markers.isEmpty() ? jpeg.size() : markers.last();
    if (lastScanStart < 0) return jpeg;
    const QByteArray lastScan = jpeg.mid(lastScanStart, end - lastScanStart);
    return jpeg.left(end) + lastScan.repeated(repeats) + jpeg.mid(end);
}

// The JPEG with `bytes` put before each of its markers (SOI's excepted) that
// `where` picks, by the marker's code and its place among them.
template <typename Where>
QByteArray withBytesBeforeMarkers(const QByteArray& jpeg, const QByteArray& bytes, Where where) {
    QList<qsizetype> picked;
    const QList<qsizetype> markers = jpegMarkers(jpeg);
    for (qsizetype i = 0; i < markers.size(); ++i)
        if (where(quint8(jpeg[markers[i] + 1]), int(i))) picked << markers[i];
    QByteArray out = jpeg;
    for (qsizetype i = picked.size() - 1; i >= 0; --i) out.insert(picked[i], bytes);
    return out;
}

// The JPEG with `bytes` put at the start of every scan's coded data.
inline QByteArray withBytesInScans(const QByteArray& jpeg, const QByteArray& bytes) {
    QByteArray out = jpeg;
    const QList<qsizetype> markers = jpegMarkers(jpeg);
    for (qsizetype i = markers.size() - 1; i >= 0; --i) {
        if (quint8(jpeg[markers[i] + 1]) != 0xDA) continue;
        out.insert(markers[i] + 2 + qFromBigEndian<quint16>(jpeg.constData() + markers[i] + 2),
                   bytes);
    }
    return out;
}

// scanBombJpeg with one stray byte before its first scan, which a reader
// skips ("extraneous bytes before marker") and then reads every scan.
inline QByteArray strayByteScanBombJpeg(QSize size, int repeats) {
    return withBytesBeforeMarkers(scanBombJpeg(size, repeats), QByteArray(1, '\0'),
                                  [first = true](quint8 marker, int) mutable {
                                      const bool here = first && marker == 0xDA;
                                      first = first && !here;
                                      return here;
                                  });
}

inline QByteArray little16(quint16 value) {
    QByteArray bytes(2, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// LZW codes as a frame's data: the code size of four colours, the codes in
// sub-blocks, the terminator.
inline QByteArray gifSubBlocks(const QByteArray& codes) {
    QByteArray data("\x02", 1);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        data += char(block.size()) + block;
    }
    return data + '\0';
}

// A GIF frame's data of one pixel.
inline const QByteArray onePixelGifData("\x02\x02\x44\x01\x00", 5);

// A GIF frame's data of about `bytes` whose every code is the longest the
// table holds yet: from the 4,096th on each decodes to 4,090 pixels, some
// 2,700 a byte, whatever the frame's size.
inline QByteArray floodingGifData(qsizetype bytes) {
    QByteArray codes;
    quint32 held = 0;
    int heldBits = 0;
    const auto put = [&](int code, int width) {
        held |= quint32(code) << heldBits;
        for (heldBits += width; heldBits >= 8; heldBits -= 8, held >>= 8)
            codes += char(held & 0xFF);
    };
    put(4, 3);  // clear
    put(0, 3);
    int next = 6;
    int width = 3;
    while (codes.size() < bytes) {
        if (next == 4096) {
            put(4095, 12);
            continue;
        }
        put(next, width);  // the code being defined: the last string and its first colour
        if (++next == 1 << width && width < 12) ++width;
    }
    put(5, width);  // end
    if (heldBits > 0) codes += char(held & 0xFF);
    return gifSubBlocks(codes);
}

// A frame's data as a plain encoder writes it for four colours: a pixel a
// code, the table cleared before its codes grow past three bits (every
// second pixel).
inline QByteArray ordinaryGifData(QSize size) {
    QByteArray codes;
    quint32 held = 0;
    int heldBits = 0;
    const auto put = [&](int code) {
        held |= quint32(code) << heldBits;
        for (heldBits += 3; heldBits >= 8; heldBits -= 8, held >>= 8) codes += char(held & 0xFF);
    };
    int sinceClear = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            if (sinceClear++ % 2 == 0) put(4);  // clear
            put(((x / 8) ^ (y / 8)) & 3);
        }
    put(5);  // end
    if (heldBits > 0) codes += char(held & 0xFF);
    return gifSubBlocks(codes);
}

// A GIF of four colours on a `screen`, holding a frame of each size in
// `frames`, each with `data`: a reader sizes its work by the frames'
// descriptors and their data, whatever the screen.
inline QByteArray gifWithFrames(QSize screen, const QList<QSize>& frames,
                                const QByteArray& data = onePixelGifData) {
    QByteArray gif = "GIF89a" + little16(quint16(screen.width())) +
                     little16(quint16(screen.height())) +
                     QByteArray("\x81\x00\x00\xFF\xFF\xFF\x2F\x80\xED\x00\x00\x00\x80\x80\x80", 15);
    for (const QSize frame : frames)
        gif += QByteArray(",\0\0\0\0", 5) + little16(quint16(frame.width())) +
               little16(quint16(frame.height())) + '\0' + data;
    return gif + ";";
}

}  // namespace vornex::test

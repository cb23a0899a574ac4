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

inline QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

inline QByteArray ordinaryPng(QSize size) {
    return encoded(ordinaryImage(size), "png");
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

}  // namespace vornex::test

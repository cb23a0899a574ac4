#include "sample/sample_pictures.h"

#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <array>

#include "sample/sample_limits.h"

namespace vornex::sample {

namespace {

// The bytes a PNG's rows take once inflated, a filter byte before each row,
// as its header (IHDR) states them; 0 when the header is not one.
qint64 inflatedPngSize(const QByteArray& header) {
    if (header.size() < 13) return 0;
    const auto* data = reinterpret_cast<const uchar*>(header.constData());
    const qint64 width = qFromBigEndian<quint32>(data);
    const qint64 height = qFromBigEndian<quint32>(data + 4);
    const int bitDepth = data[8];
    const int colourType = data[9];
    const bool interlaced = data[12] == 1;
    int channels = 0;
    switch (colourType) {
        case 0:
            channels = 1;
            break;  // grey
        case 2:
            channels = 3;
            break;  // RGB
        case 3:
            channels = 1;
            break;  // palette
        case 4:
            channels = 2;
            break;  // grey and alpha
        case 6:
            channels = 4;
            break;  // RGBA
        default:
            return 0;
    }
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

// Whether a PNG's image data inflates to no more than its header's size
// needs. The decoder reads the data through to its end, however far past
// the last row it goes, so that is checked first, stopping one buffer past
// the size.
bool pngDataFitsItsHeader(const QByteArray& bytes) {
    constexpr qsizetype signatureSize = 8;
    qint64 allowed = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    std::array<Bytef, 64 * 1024> sink{};
    qint64 inflated = 0;
    bool ended = false;
    bool fits = true;
    for (qsizetype at = signatureSize; fits && !ended && at + 12 <= bytes.size();) {
        const auto* head = reinterpret_cast<const uchar*>(bytes.constData() + at);
        const qint64 length = qFromBigEndian<quint32>(head);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > bytes.size() - at - 12) break;  // cut short: the decoder refuses it
        const QByteArray chunk = bytes.mid(at + 8, length);
        at += 12 + length;
        if (type == "IHDR") allowed = inflatedPngSize(chunk);
        if (type == "IEND") break;
        if (type != "IDAT") continue;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        stream.avail_in = uInt(chunk.size());
        while (stream.avail_in > 0 && fits) {
            stream.next_out = sink.data();
            stream.avail_out = uInt(sink.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            inflated += qint64(sink.size() - stream.avail_out);
            fits = inflated <= allowed;
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) break;
        }
    }
    inflateEnd(&stream);
    return fits;
}

}  // namespace

QString pictureDecodeProblem(const QByteArray& bytes) {
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature) && !pngDataFitsItsHeader(bytes))
        return QStringLiteral("The picture's data is larger than its size");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maxPictureMegabytes);
    if (reader.read().isNull()) return QStringLiteral("The picture could not be read");
    return {};
}

}  // namespace vornex::sample

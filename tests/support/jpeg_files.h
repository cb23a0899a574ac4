#pragma once
// JPEGs made with libjpeg's own encoder, for what Qt's writer cannot set:
// restart intervals, grey or CMYK colour, a component's sampling, a scan
// script whose first passes are whole (so that a scan sent again warns of
// nothing), an EXIF orientation; and scan bombs built from them, including
// scans hidden from a walk of the markers where libjpeg still reads them.
// Header-only: the benches use it too. Link libjpeg.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include "support/picture_bombs.h"

namespace vornex::test {

struct JpegOptions {
    enum class Colour { grey, ycc, cmyk };
    Colour colour = Colour::ycc;
    bool progressive = true;
    int restartInterval = 0;  // in MCUs; 0 for none
    // The first component's sampling: 2 × 2 is 4:2:0, 4 × 2 leaves each
    // chroma component a tenth of the blocks.
    int lumaH = 2;
    int lumaV = 2;
    int orientation = 0;  // an EXIF orientation, 1 to 8, when set
};

// An EXIF segment's payload holding only an orientation.
inline QByteArray exifOrientationPayload(int orientation) {
    return QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24) + char(0) +
           char(orientation) + QByteArray(6, '\0');
}

// `image` encoded by libjpeg. A progressive file's scans are the DC of every
// component, then each component's AC coefficients in one whole pass.
inline QByteArray libjpegEncoded(const QImage& image, const JpegOptions& options = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const int components = options.colour == JpegOptions::Colour::grey   ? 1
                           : options.colour == JpegOptions::Colour::cmyk ? 4
                                                                         : 3;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (components == 3) {
        info.comp_info[0].h_samp_factor = options.lumaH;
        info.comp_info[0].v_samp_factor = options.lumaV;
    }
    std::vector<jpeg_scan_info> script;
    if (options.progressive) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = components;
        for (int c = 0; c < components; ++c) dc.component_index[c] = c;
        script.push_back(dc);
        for (int c = 0; c < components; ++c) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = c;
            ac.Ss = 1;
            ac.Se = 63;
            script.push_back(ac);
        }
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    info.restart_interval = unsigned(options.restartInterval);
    jpeg_start_compress(&info, TRUE);
    if (options.orientation > 0) {
        const QByteArray exif = exifOrientationPayload(options.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<JSAMPLE> row(size_t(image.width()) * size_t(components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // A row like the last one (a flat picture's) is the row already made.
        const bool again =
            y > 0 && std::memcmp(pixels, rgb.constScanLine(y - 1), size_t(image.width()) * 4) == 0;
        for (int x = 0; x < image.width() && !again; ++x) {
            const QRgb pixel = pixels[x];
            JSAMPLE* at = row.data() + size_t(x) * size_t(components);
            if (components == 1) {
                at[0] = JSAMPLE(qGray(pixel));
            } else if (components == 3) {
                at[0] = JSAMPLE(qRed(pixel));
                at[1] = JSAMPLE(qGreen(pixel));
                at[2] = JSAMPLE(qBlue(pixel));
            } else if (x > 0 && pixel == pixels[x - 1]) {  // the same colour again
                std::copy_n(at - 4, 4, at);
            } else {  // inverted, as Adobe's encoders write CMYK
                const QColor cmyk = QColor(pixel).toCmyk();
                at[0] = JSAMPLE(255 - cmyk.cyan());
                at[1] = JSAMPLE(255 - cmyk.magenta());
                at[2] = JSAMPLE(255 - cmyk.yellow());
                at[3] = JSAMPLE(255 - cmyk.black());
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// A picture of one colour, whose AC scans are a few bytes each.
inline QImage flatImage(QSize size) {
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(QColor(0x2F80ED));
    return flat;
}

// The positions where each of a JPEG's scans starts (its SOS) and, past the
// last, where EOI stands.
inline QList<qsizetype> jpegScanStarts(const QByteArray& jpeg) {
    QList<qsizetype> starts;
    for (const qsizetype at : jpegMarkers(jpeg)) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xDA || marker == 0xD9) starts << at;
    }
    return starts;
}

// The JPEG with its last scan (whole: header and coded data) sent again
// `copies` more times before EOI, where any reader sees them.
inline QByteArray lastScanRepeated(const QByteArray& jpeg, int copies) {
    const QList<qsizetype> starts = jpegScanStarts(jpeg);
    const qsizetype last = starts[starts.size() - 2];
    const qsizetype end = starts.last();
    return jpeg.left(end) + jpeg.mid(last, end - last).repeated(copies) + jpeg.mid(end);
}

// Copies of the JPEG's last scan hidden where libjpeg looks for the last
// restart marker of that scan: `cover` (given the copies' size) stands in
// that marker's place, so that a walk of the markers reads it as a segment
// spanning the copies, while libjpeg drops it in its search for the restart
// marker and reads on from the first copy. The file must have a restart
// interval and its last scan at least two intervals.
inline QByteArray hiddenScansJpeg(const QByteArray& jpeg, int copies,
                                  const std::function<QByteArray(qsizetype)>& cover) {
    const QList<qsizetype> starts = jpegScanStarts(jpeg);
    const qsizetype last = starts[starts.size() - 2];
    const qsizetype end = starts.last();
    qsizetype restart = -1;
    for (qsizetype at = end - 2; at > last; --at)
        if (quint8(jpeg[at]) == 0xFF && quint8(jpeg[at + 1]) >= 0xD0 &&
            quint8(jpeg[at + 1]) <= 0xD7) {
            restart = at;
            break;
        }
    const QByteArray hidden = jpeg.mid(last, end - last).repeated(copies);
    return jpeg.left(restart) + cover(hidden.size()) + hidden + jpeg.mid(end);
}

// A marker JPEG does not define, with a length that spans `spanned` bytes.
inline QByteArray undefinedMarkerSpanning(quint8 marker, qsizetype spanned) {
    Q_ASSERT(spanned <= 0xFFFF - 2);
    QByteArray bytes("\xFF\x00\x00\x00", 4);
    bytes[1] = char(marker);
    qToBigEndian(quint16(2 + spanned), bytes.data() + 2);
    return bytes;
}

// A grey JPEG of one colour whose only AC scan comes again `copies` more
// times, hidden behind a marker no JPEG defines where its last restart
// marker belongs: a walk of the markers sees two scans, libjpeg reads them
// all. Its last scan has two restart intervals (or as many as a restart
// interval's 16 bits need); the copies must fit one segment's length.
inline QByteArray hiddenScanBombJpeg(QSize size, int copies) {
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    JpegOptions options;
    options.colour = JpegOptions::Colour::grey;
    options.restartInterval = int(std::clamp<qint64>(blocks / 2, 1, 65535));
    return hiddenScansJpeg(libjpegEncoded(flatImage(size), options), copies,
                           [](qsizetype n) { return undefinedMarkerSpanning(0x50, n); });
}

}  // namespace vornex::test

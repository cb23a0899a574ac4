#pragma once
// JPEGs made with libjpeg's own encoder, for what Qt's writer cannot set:
// restart intervals, grey or CMYK colour, a component's sampling, a scan
// script whose first passes are whole (so that a scan sent again warns of
// nothing) or one given, arithmetic coding, an EXIF orientation; and scan
// bombs built from them, including scans hidden from a walk of the markers
// where libjpeg still reads them.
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
#include <initializer_list>
#include <random>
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
    bool arithmetic = false;
    bool optimised = false;  // Huffman tables made for the picture (cjpeg -optimize)
    int quality = 90;
    // A scan script of its own, in place of the one `progressive` gives;
    // libjpeg's own progression (cjpeg -progressive) when `simpleProgression`.
    std::vector<jpeg_scan_info> script;
    bool simpleProgression = false;
};

// One scan of a script: the components (by index), the band, and the
// successive approximation's bits before and after.
inline jpeg_scan_info scanOf(std::initializer_list<int> components, int ss, int se, int ah = 0,
                             int al = 0) {
    jpeg_scan_info scan{};
    for (const int c : components) scan.component_index[scan.comps_in_scan++] = c;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = ah;
    scan.Al = al;
    return scan;
}

// An EXIF segment's payload holding only an orientation.
inline QByteArray exifOrientationPayload(int orientation) {
    return QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24) + char(0) +
           char(orientation) + QByteArray(6, '\0');
}

// The compressor writes `script` when one is given, its own otherwise.
inline void useScript(jpeg_compress_struct& info, const std::vector<jpeg_scan_info>& script) {
    if (script.empty()) return;
    info.scan_info = script.data();
    info.num_scans = int(script.size());
}

// libjpeg's compressor, writing to memory.
struct MemoryCompressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    unsigned char* written = nullptr;
    unsigned long size = 0;

    MemoryCompressor() {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &written, &size);
    }
    MemoryCompressor(const MemoryCompressor&) = delete;
    MemoryCompressor& operator=(const MemoryCompressor&) = delete;

    // Ends the file and hands over what was written.
    QByteArray finish() {
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        const QByteArray bytes(reinterpret_cast<const char*>(written), qsizetype(size));
        std::free(written);
        return bytes;
    }
};

// `image` encoded by libjpeg. A progressive file's scans are the DC of every
// component, then each component's AC coefficients in one whole pass.
inline QByteArray libjpegEncoded(const QImage& image, const JpegOptions& options = {}) {
    MemoryCompressor compressor;
    jpeg_compress_struct& info = compressor.info;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const int components = options.colour == JpegOptions::Colour::grey   ? 1
                           : options.colour == JpegOptions::Colour::cmyk ? 4
                                                                         : 3;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    info.arith_code = options.arithmetic;
    info.optimize_coding = options.optimised;
    if (components == 3) {
        info.comp_info[0].h_samp_factor = options.lumaH;
        info.comp_info[0].v_samp_factor = options.lumaV;
    }
    std::vector<jpeg_scan_info> script = options.script;
    if (script.empty() && options.progressive) {
        jpeg_scan_info dc{};
        for (int c = 0; c < components; ++c) dc.component_index[dc.comps_in_scan++] = c;
        script.push_back(dc);
        for (int c = 0; c < components; ++c) script.push_back(scanOf({c}, 1, 63));
    }
    if (options.simpleProgression)
        jpeg_simple_progression(&info);
    else
        useScript(info, script);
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
    return compressor.finish();
}

// A picture of one colour, whose AC scans are a few bytes each.
inline QImage flatImage(QSize size) {
    QImage flat(size, QImage::Format_RGB32);
    flat.fill(QColor(0x2F80ED));
    return flat;
}

// A grey JPEG of `size` written by libjpeg from its coefficients, not its
// pixels, so they may be any magnitude the format holds: every AC coefficient
// `magnitude` (alternating in sign), the last one `last` if that is set, and
// every DC difference 1,000; with `script` when it is given.
inline QByteArray coefficientsJpeg(QSize size, int magnitude, int last, bool arithmetic,
                                   const std::vector<jpeg_scan_info>& script) {
    const QByteArray base =
        libjpegEncoded(flatImage(size),
                       {.colour = JpegOptions::Colour::grey, .progressive = false, .quality = 100});
    jpeg_decompress_struct in{};
    jpeg_error_mgr inErrors{};
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(base.constData()),
                 static_cast<unsigned long>(base.size()));
    jpeg_read_header(&in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    const jpeg_component_info& grey = in.comp_info[0];
    for (JDIMENSION y = 0; y < grey.height_in_blocks; ++y) {
        JBLOCKARRAY row = in.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&in),
                                                     coefficients[0], y, 1, TRUE);
        for (JDIMENSION x = 0; x < grey.width_in_blocks; ++x) {
            JCOEF* block = row[0][x];
            const int sign = (x + y) % 2 ? 1 : -1;
            block[0] = JCOEF(sign * 500);
            for (int k = 1; k < 64; ++k)
                block[k] = JCOEF(k % 2 ? sign * magnitude : -sign * magnitude);
            if (last) block[63] = JCOEF(sign * last);
        }
    }
    MemoryCompressor compressor;
    jpeg_compress_struct& out = compressor.info;
    jpeg_copy_critical_parameters(&in, &out);
    out.arith_code = arithmetic;
    out.optimize_coding = !arithmetic;
    useScript(out, script);
    jpeg_write_coefficients(&out, coefficients);
    const QByteArray bytes = compressor.finish();
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    return bytes;
}

// Grey noise: at quality 100 nearly every coefficient of every block is
// nonzero, most of them of six or seven bits.
inline QImage noiseImage(QSize size) {
    QImage noise(size, QImage::Format_RGB32);
    std::minstd_rand random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int v = int(random() % 256);
            noise.setPixel(x, y, qRgb(v, v, v));
        }
    return noise;
}

// As a photo is: broad soft shading, a few edges, and a little grain.
inline QImage photoLikeImage(QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    std::minstd_rand random(11);
    const double w = size.width(), h = size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double u = x / w, v = y / h;
            const bool inside = (u - 0.6) * (u - 0.6) + (v - 0.45) * (v - 0.45) < 0.05;
            const int grain = int(random() % 7) - 3;
            const int r = int(60 + 120 * v + (inside ? 50 : 0)) + grain;
            const int g = int(90 + 80 * u * v + (inside ? 30 : 0)) + grain;
            const int b = int(150 - 70 * u + (u > 0.25 && u < 0.3 ? 60 : 0)) + grain;
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return photo;
}

// Grey noise coded arithmetically in twelve scans, none of which warns: the
// DC, every AC coefficient's top bits (from bit 10, which leaves them zero),
// then ten refinements of one bit each down to bit 0. Each refinement decides
// every coefficient again, for a few bytes a block; a lower quality makes
// fewer bytes of it.
inline QByteArray arithmeticRefinementsJpeg(QSize size, int quality = 100) {
    std::vector<jpeg_scan_info> script{scanOf({0}, 0, 0), scanOf({0}, 1, 63, 0, 10)};
    for (int al = 9; al >= 0; --al) script.push_back(scanOf({0}, 1, 63, al + 1, al));
    return libjpegEncoded(noiseImage(size), {.colour = JpegOptions::Colour::grey,
                                             .arithmetic = true,
                                             .quality = quality,
                                             .script = script});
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

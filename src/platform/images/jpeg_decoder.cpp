#include "platform/images/jpeg_decoder.h"

#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE from <cstdio> first; jerror.h names its messages.
#include <jerror.h>
#include <jpeglib.h>
#undef MAX
#undef MIN

namespace vornex::platform {

namespace {

// A real picture's troubles (a few stray bytes, an end cut short, a damaged
// restart interval) warn a few times; a file that warns more is broken or made
// to cost (a scan sent again for the same coefficients warns for each one).
constexpr int maxWarnings = 20;

// What libjpeg allocates besides a multi-scan file's coefficients: its rows,
// measured at 1.6 MiB at most for a picture 32768 pixels wide.
constexpr qint64 libjpegRowBytes = qint64(4) << 20;

enum class Stop { none, cancelled, kind, size, held, scans, work, warnings, memory, error };

// What each kind of Huffman-coded scan costs libjpeg-turbo 2.1 for each
// block it decodes, in nanoseconds on the machine of bench/README.md,
// measured there on scans made to cost the most (every coefficient of every
// block nonzero, at magnitudes from 1 to 1,023). A scan costs what its kind
// and band say, whatever its data: past the end of a scan libjpeg reads
// zeros, which a made table decodes as coefficients as readily as any bytes,
// so it is charged whole as it begins.
namespace charge {
// A DC pass, per block of the scan.
constexpr double dcFirst = 17;
constexpr double dcRefine = 7;
// An AC pass (or a sequential scan's AC part), per block, and per
// coefficient of its band: a first pass decodes a symbol for each, a
// refinement a symbol or a correction bit.
constexpr double acBlock = 6;
constexpr double acFirst = 5.4;
constexpr double acRefine = 4.3;
constexpr double sequential = dcFirst + acBlock + 63 * acFirst;
}  // namespace charge

// Everything a decode owns that must outlive a longjmp out of libjpeg.
struct Decode {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    const PictureCancel* cancel = nullptr;
    qint64 blocksPerPicture = 0;
    double work = 0;  // what the scans were charged, in all
    int scans = 0;
    int warnings = 0;
    Stop stop = Stop::none;
    PictureVerdict sized = PictureVerdict::decoded;
    int orientation = 1;
    QSize target;  // in the stored orientation
    QImage image;
    // The frame's kind as libjpeg read it, as its marker and precision, when
    // it is one refused (unsupportedJpegFrame).
    int frame = 0;
    int precision = 8;
};

Decode& decodeOf(j_common_ptr common) {
    return *static_cast<Decode*>(common->client_data);
}

// Leaves libjpeg by longjmp, from inside its own calls, back to run(): so
// must every callback that calls it, and none may hold anything with a
// destructor (a named result, a lock) at the jump, which would skip it.
[[noreturn]] void stopWith(Decode& d, Stop stop) {
    d.stop = stop;
    std::longjmp(d.jump, 1);
}

// Jumps, as stopWith says.
void failed(j_common_ptr common) {
    const int code = common->err->msg_code;
    // Past max_memory_to_use libjpeg asks for a backing store, which it has none of.
    stopWith(decodeOf(common), code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY
                                   ? Stop::memory
                                   : Stop::error);
}

// Jumps past the last warning allowed, as stopWith says.
void noted(j_common_ptr common, int level) {
    Decode& d = decodeOf(common);
    if (level < 0 && ++d.warnings > maxWarnings) stopWith(d, Stop::warnings);
}

void quiet(j_common_ptr) {}

// Jumps past the bound, as stopWith says.
void chargeWork(Decode& d, double work) {
    d.work += work;
    if (d.work > maxJpegWork * double(d.blocksPerPicture)) stopWith(d, Stop::work);
}

// A scan's charge for each block it walks.
double scanCharge(const jpeg_decompress_struct& info) {
    const int band = info.Se - info.Ss + 1;
    if (!info.progressive_mode) return charge::sequential;
    if (info.Ss == 0) return info.Ah > 0 ? charge::dcRefine : charge::dcFirst;
    return charge::acBlock + band * (info.Ah > 0 ? charge::acRefine : charge::acFirst);
}

// Called before each row of coefficients is taken in (every scan of a
// multi-scan file passes here before its data is read, after libjpeg has set
// the scan up) and for each call for output rows. Jumps, as stopWith says.
void progressed(j_common_ptr common) {
    Decode& d = decodeOf(common);
    if (PictureCancel::cancelled(d.cancel)) stopWith(d, Stop::cancelled);
    jpeg_decompress_struct& info = d.info;
    if (info.input_scan_number == d.scans) return;
    const int unseen = info.input_scan_number - d.scans - 1;
    d.scans = info.input_scan_number;
    if (d.scans > maxJpegScans) stopWith(d, Stop::scans);
    // A scan begun and ended unseen (none is, today) counts as a whole
    // sequential pass over the picture.
    double work = unseen * double(d.blocksPerPicture) * charge::sequential;
    qint64 blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocks += qint64(info.cur_comp_info[i]->width_in_blocks) *
                  info.cur_comp_info[i]->height_in_blocks;
    work += scanCharge(info) * double(blocks);
    chargeWork(d, work);
}

// The orientation the first EXIF segment gives (1 to 8), from its first
// directory, where the tag lives; 1 when it gives none.
int exifOrientation(jpeg_saved_marker_ptr markers) {
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 + 8 ||
            std::memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        const uchar* tiff = m->data + 6;
        const qint64 size = qint64(m->data_length) - 6;
        const bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
        const auto u16 = [&](qint64 at) {
            return little ? qFromLittleEndian<quint16>(tiff + at)
                          : qFromBigEndian<quint16>(tiff + at);
        };
        const auto u32 = [&](qint64 at) {
            return little ? qFromLittleEndian<quint32>(tiff + at)
                          : qFromBigEndian<quint32>(tiff + at);
        };
        const qint64 directory = u32(4);
        if (u16(2) != 42 || directory + 2 > size) return 1;
        for (int i = 0, entries = u16(directory); i < entries; ++i) {
            const qint64 at = directory + 2 + 12 * qint64(i);
            if (at + 12 > size) return 1;
            if (u16(at) != 0x0112) continue;
            const int value = u16(at + 8);
            return u16(at + 2) == 3 && u32(at + 4) == 1 && value >= 1 && value <= 8 ? value : 1;
        }
        return 1;
    }
    return 1;
}

// The size that covers `box` as the picture is shown (never larger than
// stored), given back in the stored orientation.
QSize coveringAsStored(QSize stored, QSize box, bool turned) {
    if (!turned) return coveringSize(stored, box);
    return coveringSize(stored.transposed(), box).transposed();
}

// CMYK as Adobe's encoders store it (inverted), as Qt's reader shows it.
void cmykToRgb(const uchar* in, QRgb* out, int width) {
    for (int i = 0; i < width; ++i, in += 4) {
        const int k = in[3];
        out[i] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

// What libjpeg keeps of the coefficients, as jdcoefct.c asks for them: a
// file of more than one scan keeps every block of every component, in whole
// MCUs, until its last scan; a single scan keeps one row of MCUs.
qint64 coefficientBytes(jpeg_decompress_struct& info) {
    if (!jpeg_has_multiple_scans(&info)) return 0;
    const auto whole = [](qint64 blocks, int factor) {
        return (blocks + factor - 1) / factor * factor;
    };
    qint64 blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks += whole(component.width_in_blocks, component.h_samp_factor) *
                  whole(component.height_in_blocks, component.v_samp_factor);
    }
    return blocks * qint64(sizeof(JBLOCK));
}

// The EXIF segments libjpeg kept for the orientation: a large XMP packet
// comes in many, up to the file's own size.
qint64 keptMarkerBytes(jpeg_saved_marker_ptr markers) {
    qint64 bytes = 0;
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next)
        bytes += qint64(sizeof(jpeg_marker_struct)) + m->data_length;
    return bytes;
}

// What a decode holds at its fullest: libjpeg's memory beside the output
// while it decodes; once it is done, a scaled or turned copy beside the output.
qint64 heldBytes(qint64 libjpeg, QSize output, QImage::Format format, bool copied) {
    const int depth = format == QImage::Format_Grayscale8 ? 1 : 4;
    const qint64 image = (qint64(output.width()) * depth + 3) / 4 * 4 * output.height();
    return image + std::max(libjpeg, copied ? image : 0);
}

// libjpeg leaves by longjmp from its callbacks, back here: nothing in this
// function may own a resource across a libjpeg call (the image lives in `d`).
bool run(Decode& d, const uchar* bytes, unsigned long size, const PictureBounds& bounds,
         QSize box) {
    if (setjmp(d.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, bytes, size);
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);

    // The gate judged the frame's kind on the bytes; what libjpeg read is
    // what it would decode, so its reading is judged again, before any scan.
    // Its public fields tell an arithmetic-coded frame, and a lossless one
    // (libjpeg-turbo 3 reads SOF3) by its scans' predictor in Ss, with Se 0.
    d.frame = d.info.arith_code                                    ? 0xC9
              : d.info.progressive_mode                            ? 0xC2
              : d.info.Ss >= 1 && d.info.Ss <= 7 && d.info.Se == 0 ? 0xC3
                                                                   : 0xC1;
    d.precision = d.info.data_precision;
    if (!unsupportedJpegFrame(d.frame, d.precision).isEmpty()) stopWith(d, Stop::kind);

    bool cmyk = false;
    QImage::Format format = QImage::Format_RGB32;
    switch (d.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            d.info.out_color_space = JCS_GRAYSCALE;
            format = QImage::Format_Grayscale8;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            // Straight into RGB32's words: 0xFFRRGGBB in memory order.
            d.info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            d.info.out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            stopWith(d, Stop::error);
    }
    d.sized = checkPictureSize(d.info.image_width, d.info.image_height,
                               format == QImage::Format_Grayscale8 ? 1 : 4, bounds)
                  .verdict;
    if (d.sized != PictureVerdict::decoded) stopWith(d, Stop::size);

    d.orientation = exifOrientation(d.info.marker_list);
    const QSize stored(int(d.info.image_width), int(d.info.image_height));
    d.target = coveringAsStored(stored, box, d.orientation >= 5);
    if (d.target != stored) {
        // libjpeg scales by n/8 as it decodes; the rest is done on the result.
        const double f = std::min(double(stored.width()) / d.target.width(),
                                  double(stored.height()) / d.target.height());
        d.info.scale_num = std::clamp(int(std::ceil(8 / f)), 1, 8);
        d.info.scale_denom = 8;
    }
    jpeg_calc_output_dimensions(&d.info);
    const QSize output(int(d.info.output_width), int(d.info.output_height));
    const qint64 libjpeg =
        coefficientBytes(d.info) + keptMarkerBytes(d.info.marker_list) + libjpegRowBytes;
    if (heldBytes(libjpeg, output, format, output != d.target || d.orientation >= 5) >
        qint64(bounds.allocationMegabytes) << 20)
        stopWith(d, Stop::held);
    // libjpeg takes what it needs past the limit for a backing store, which
    // it has none of: it ends the decode rather than hold more.
    d.info.mem->max_memory_to_use = long(libjpeg);
    d.image = QImage(output, format);
    if (d.image.isNull()) stopWith(d, Stop::memory);
    for (int c = 0; c < d.info.num_components; ++c)
        d.blocksPerPicture +=
            qint64(d.info.comp_info[c].width_in_blocks) * d.info.comp_info[c].height_in_blocks;

    jpeg_start_decompress(&d.info);
    JSAMPARRAY cmykRow = cmyk ? d.info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&d.info),
                                                         JPOOL_IMAGE, d.info.output_width * 4, 1)
                              : nullptr;
    while (d.info.output_scanline < d.info.output_height) {
        const int y = int(d.info.output_scanline);
        if (cmyk) {
            jpeg_read_scanlines(&d.info, cmykRow, 1);
            cmykToRgb(cmykRow[0], reinterpret_cast<QRgb*>(d.image.scanLine(y)),
                      int(d.info.output_width));
            continue;
        }
        JSAMPROW rows[4];
        const int n = std::min(4, int(d.info.output_height) - y);
        for (int i = 0; i < n; ++i) rows[i] = d.image.scanLine(y + i);
        jpeg_read_scanlines(&d.info, rows, JDIMENSION(n));
    }
    return true;
}

GatedPicture stoppedAs(const Decode& d) {
    const auto said = [](PictureVerdict verdict, const char* reason) {
        return GatedPicture{verdict, {}, QString::fromLatin1(reason)};
    };
    switch (d.stop) {
        case Stop::cancelled:
            return said(PictureVerdict::cancelled, "The picture's decode was cancelled");
        case Stop::kind:
            return {PictureVerdict::refused, {}, unsupportedJpegFrame(d.frame, d.precision)};
        case Stop::size:
            return d.sized == PictureVerdict::tooLarge
                       ? said(PictureVerdict::tooLarge, "The picture is too large")
                       : said(PictureVerdict::refused, "Not a picture");
        case Stop::held:
            return said(PictureVerdict::tooLarge,
                        "The picture needs more memory to decode than a picture may take");
        case Stop::scans:
            return said(PictureVerdict::refused, "The picture has more scans than a picture needs");
        case Stop::work:
            return said(PictureVerdict::refused,
                        "The picture's scans take more work than a picture needs");
        case Stop::warnings:
            return said(PictureVerdict::refused, "The picture's data is damaged");
        case Stop::memory:
            return said(PictureVerdict::tooLarge, "The picture is too large");
        case Stop::none:
        case Stop::error:
            break;
    }
    return said(PictureVerdict::refused, "The picture could not be read");
}

// EXIF's eight orientations: mirrored, flipped or both, then turned a quarter
// clockwise, as Qt's reader applies them. Mirrors in place: only a turn takes
// a copy, as the decode's hold counts.
QImage oriented(QImage image, int orientation) {
    struct Way {
        bool mirror, flip, turn;
    };
    static constexpr Way ways[9] = {
        {false, false, false}, {false, false, false}, {true, false, false},
        {true, true, false},   {false, true, false},  {false, true, true},
        {false, false, true},  {true, false, true},   {true, true, true}};
    const Way way = ways[orientation];
    image.mirror(way.mirror, way.flip);
    return way.turn ? image.transformed(QTransform().rotate(90)) : image;
}

}  // namespace

JpegDecode decodeJpeg(const QByteArray& bytes, const PictureBounds& bounds, QSize box,
                      const PictureCancel* cancel) {
    Decode d;
    d.cancel = cancel;
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = failed;
    d.errors.emit_message = noted;
    d.errors.output_message = quiet;
    d.info.client_data = &d;
    d.progress.progress_monitor = progressed;
    const bool read = run(d, reinterpret_cast<const uchar*>(bytes.constData()),
                          static_cast<unsigned long>(bytes.size()), bounds, box);
    jpeg_destroy_decompress(&d.info);
    const double work = d.blocksPerPicture > 0 ? d.work / double(d.blocksPerPicture) : 0;
    if (!read) return {stoppedAs(d), d.scans, work};
    QImage image = std::move(d.image);
    if (image.size() != d.target)
        image = image.scaled(d.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (d.orientation > 1) image = oriented(std::move(image), d.orientation);
    if (image.isNull())
        return {{PictureVerdict::tooLarge, {}, QStringLiteral("The picture is too large")},
                d.scans,
                work};
    return {{PictureVerdict::decoded, std::move(image), {}}, d.scans, work};
}

}  // namespace vornex::platform

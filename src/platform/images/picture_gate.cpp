#include "platform/images/picture_gate.h"

#include <zlib.h>

#include "platform/images/jpeg_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>

namespace vornex::platform {

namespace {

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

std::atomic<int> pngInflations{0};

// Hands the decoder a PNG whose image data is inflated here, once, as the
// decoder reads it, and passed on in stored deflate blocks, which the decoder
// only copies: the data ends at the size the header states, so the decoder
// never inflates past it (it would read the data through to its end, however
// far past the last row). Whether any lies beyond is seen from one more byte.
class BoundedPngDevice final : public QIODevice {
public:
    BoundedPngDevice(QByteArray png, qint64 rowBytes, const PictureCancel* cancel)
        : _png(std::move(png)), _rows(rowBytes), _cancel(cancel) {}
    ~BoundedPngDevice() override {
        if (_inflating) inflateEnd(&_stream);
    }
    bool outgrew() const { return _outgrew; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (PictureCancel::cancelled(_cancel)) return -1;
        qint64 given = 0;
        while (given < max) {
            if (_sent == _piece.size() && !nextPiece()) break;
            const qint64 n = std::min(max - given, qint64(_piece.size()) - _sent);
            std::memcpy(out + given, _piece.constData() + _sent, size_t(n));
            _sent += n;
            given += n;
        }
        return given > 0 ? given : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // The next run of bytes for the decoder: the signature, a chunk as it
    // came, or the next chunk of the image data.
    bool nextPiece() {
        _sent = 0;
        if (_inflating) {
            _piece = nextDataChunk();
            return true;
        }
        const qint64 size = _png.size();
        const char* data = _png.constData();
        if (_at >= size) return false;
        if (_at == 0) {
            _piece = _png.left(8);
            _at = 8;
            return true;
        }
        const qint64 end = _at + 12 > size || big32(data + _at) > size - _at - 12
                               ? size
                               : _at + 12 + big32(data + _at);
        if (!_started && end - _at >= 12 && std::memcmp(data + _at + 4, "IDAT", 4) == 0) {
            startData();
            _piece = nextDataChunk();
            return true;
        }
        _piece = _png.mid(_at, end - _at);
        _at = end;
        return true;
    }

    // Takes the consecutive IDAT chunks from here as one stream, up to one
    // whose checksum is wrong (where the decoder stops too).
    void startData() {
        const char* data = _png.constData();
        while (_at + 12 <= _png.size() && std::memcmp(data + _at + 4, "IDAT", 4) == 0) {
            const qint64 length = big32(data + _at);
            if (length > _png.size() - _at - 12) break;
            const auto* typed = reinterpret_cast<const Bytef*>(data + _at + 4);
            if (crc32(0, typed, uInt(length + 4)) != big32(data + _at + 8 + length)) break;
            _spans.append({data + _at + 8, length});
            _at += length + 12;
        }
        _started = true;
        _inflating = inflateInit(&_stream) == Z_OK;
        _ended = !_inflating;
        pngInflations.fetch_add(1, std::memory_order_relaxed);
    }

    qint64 inflateInto(char* out, qint64 max) {
        _stream.next_out = reinterpret_cast<Bytef*>(out);
        _stream.avail_out = uInt(max);
        while (_stream.avail_out > 0 && !_ended) {
            if (_stream.avail_in == 0) {
                if (_span == _spans.size()) break;
                _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(_spans[_span].data));
                _stream.avail_in = uInt(_spans[_span].size);
                ++_span;
                continue;
            }
            const int result = inflate(&_stream, Z_NO_FLUSH);
            _ended = result != Z_OK;
        }
        return max - _stream.avail_out;
    }

    // One IDAT chunk: the zlib header first, then a stored block of up to
    // 64 KiB; at the end an empty last block and the checksum.
    QByteArray nextDataChunk() {
        QByteArray payload(8, Qt::Uninitialized);  // the chunk's length and type
        if (!_headerSent) {
            payload.append("\x78\x01", 2);
            _headerSent = true;
        }
        const qint64 wanted = std::min<qint64>(0xFFFF, _rows - _produced);
        const qsizetype header = payload.size();
        payload.resize(header + 5 + wanted);
        const qint64 got = inflateInto(payload.data() + header + 5, wanted);
        payload.resize(header + 5 + got);
        if (got > 0) {
            auto* block = reinterpret_cast<uchar*>(payload.data() + header);
            block[0] = 0;
            qToLittleEndian(quint16(got), block + 1);
            qToLittleEndian(quint16(~quint16(got)), block + 3);
            _produced += got;
        } else {
            payload.resize(header);
        }
        if (got < wanted || _produced == _rows) {
            // zlib keeps the checksum of what it has inflated so far, which is
            // exactly what was passed on; taken before looking one byte beyond.
            const auto adler = quint32(_stream.adler);
            char beyond;
            _outgrew = _produced == _rows && inflateInto(&beyond, 1) > 0;
            payload.append("\x01\x00\x00\xFF\xFF", 5);
            payload.resize(payload.size() + 4);
            qToBigEndian(adler, payload.data() + payload.size() - 4);
            inflateEnd(&_stream);
            _inflating = false;
        }
        return idatChunk(std::move(payload));
    }

    // The payload was built after eight bytes left for the chunk's length and
    // type, so the chunk is made in place rather than copied.
    static QByteArray idatChunk(QByteArray chunk) {
        const qint64 length = chunk.size() - 8;
        qToBigEndian(quint32(length), chunk.data());
        std::memcpy(chunk.data() + 4, "IDAT", 4);
        const auto* typed = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
        const quint32 crc = quint32(crc32(0, typed, uInt(length + 4)));
        chunk.resize(chunk.size() + 4);
        qToBigEndian(crc, chunk.data() + chunk.size() - 4);
        return chunk;
    }

    const QByteArray _png;
    const qint64 _rows;
    const PictureCancel* _cancel;
    qint64 _at = 0;
    QByteArray _piece;
    qint64 _sent = 0;
    QList<Span> _spans;
    qsizetype _span = 0;
    z_stream _stream{};
    bool _started = false;
    bool _inflating = false;
    bool _ended = false;
    bool _headerSent = false;
    bool _outgrew = false;
    qint64 _produced = 0;
};

// Whether the image data could inflate past the size the header states at
// all (deflate grows at most 1032-fold); only then does it need bounding.
bool pngDataMayOutgrow(const QByteArray& png) {
    const char* data = png.constData();
    qint64 compressed = 0;
    for (qint64 at = 8; at + 12 <= png.size();) {
        const qint64 length = big32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) compressed += length;
        if (length > png.size() - at - 12) break;
        at += length + 12;
    }
    return compressed * maxInflateRatio > inflatedPngSize(data + 16);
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
// copied as they are, their checksums with them. The image data is bounded
// as it is decoded (BoundedPngDevice).
PictureCheck checkPng(const QByteArray& bytes, const PictureBounds& bounds) {
    const char* data = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 8 + 25 || std::memcmp(data + 12, "IHDR", 4) != 0 || big32(data + 8) != 13)
        return refusal(PictureVerdict::refused, "Not a picture");
    // Qt reads 16-bit PNGs at 64 bits a pixel, the rest at most at 32.
    PictureCheck check =
        checkPictureSize(big32(data + 16), big32(data + 20), data[24] == 16 ? 8 : 4, bounds);
    if (check.verdict != PictureVerdict::decoded) return check;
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
            if (std::memcmp(type, "IDAT", 4) == 0) imageBytes += length;
        } else {
            leftOut += length + 12;
        }
        at += length + 12;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (leftOut > maxLeftOutPngBytes && leftOut > imageBytes)
        return refusal(PictureVerdict::refused,
                       "The picture carries more text or profile data than a picture needs");
    check.decodable = leftOut > 0 ? kept : bytes;
    return check;
}

// A JPEG's segments are walked as libjpeg reads them. Between markers the
// decoder skips whatever is not one: stray bytes, fill 0xFF bytes, stuffed
// 0xFF00 pairs; and a scan's coded data ends at the first marker found the
// same way, a restart excepted. So one search finds the next marker. Calls
// `visit(marker, segment)` with each marker that has a length, `segment` at
// its length field and whole within the bytes, until it returns false or
// the walk meets EOI or the end.
template <typename Visit>
void walkJpeg(const QByteArray& bytes, Visit visit) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 at = 2;  // past SOI
    while (at < size) {
        const auto* next = static_cast<const uchar*>(std::memchr(data + at, 0xFF, size - at));
        if (!next) return;
        at = next - data;
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) return;
        const uchar marker = data[at++];
        if (marker == 0xD9) return;
        // A stuffed byte, a restart, TEM or SOI: nothing follows them; the
        // decoder refuses a second SOI.
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 ||
            (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size) return;
        const qint64 length = big16(bytes.constData() + at);
        if (length < 2) {
            at += 2;  // the decoder reads no more of the segment than its length
            continue;
        }
        if (at + length > size) return;  // the decoder meets the end inside it
        if (!visit(marker, data + at)) return;
        at += length;
    }
}

// SOF0 to SOF15, less DHT, JPG and DAC, which share their range.
bool isJpegFrame(uchar marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's markers are walked as libjpeg reads them, and the scans the walk
// counts are a cheap first refusal, not the bound: libjpeg also reads scans
// this walk cannot see (behind a marker it drops while looking for a
// restart), and its own count of the scans it begins, and of their work, is
// the bound (jpeg_decoder.h). The frame's kind is known here, from the first
// frame header, which is the one the decoder takes: it refuses another.
PictureCheck checkJpeg(const QByteArray& bytes, const PictureBounds& bounds) {
    int scans = 0;
    std::optional<PictureCheck> judged;
    bool framed = false;
    walkJpeg(bytes, [&](uchar marker, const uchar* segment) {
        const qint64 length = qFromBigEndian<quint16>(segment);
        if (isJpegFrame(marker) && length >= 8 && !framed) {
            framed = true;
            if (const QString kind = unsupportedJpegFrame(marker, segment[2]); !kind.isEmpty()) {
                judged = PictureCheck{PictureVerdict::refused, kind, {}};
                return false;
            }
            const int bytesPerPixel = segment[7] == 1 ? 1 : 4;  // grey, or 32-bit colour
            PictureCheck sized =
                checkPictureSize(qFromBigEndian<quint16>(segment + 5),
                                 qFromBigEndian<quint16>(segment + 3), bytesPerPixel, bounds);
            if (sized.verdict != PictureVerdict::decoded) {
                judged = std::move(sized);
                return false;
            }
        }
        if (marker == 0xDA && ++scans > maxJpegScans) {
            judged =
                refusal(PictureVerdict::refused, "The picture has more scans than a picture needs");
            return false;
        }
        return true;
    });
    if (judged) return *judged;
    if (!framed) return refusal(PictureVerdict::refused, "Not a picture");
    return {PictureVerdict::decoded, {}, bytes};
}

quint32 little24(const uchar* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16);
}

// The frames of an animated picture, one by one and all together: the
// reader decodes the first only, but a player draws every one.
struct FrameTally {
    const PictureBounds& bounds;
    qint64 pixels = 0;

    std::optional<PictureCheck> add(qint64 width, qint64 height) {
        if (width <= 0 || height <= 0) return std::nullopt;  // draws nothing
        PictureCheck check = checkPictureSize(width, height, 4, bounds);
        if (check.verdict != PictureVerdict::decoded) return check;
        pixels += width * height;
        if (pixels > bounds.maxPixels)
            return refusal(PictureVerdict::tooLarge, "The picture's frames are too large together");
        return std::nullopt;
    }
};

// The pixels a GIF frame's data decodes to, from its codes alone: each code
// writes as many as its table entry is long (one more than its prefix's),
// and the decoder writes every one, inside the frame or past it. `at` is at
// the LZW code size and goes past the data's last sub-block. -1 for data that
// uses a code before defining it (or starts with one that is no colour),
// which giflib refuses and Qt reads through stale entries, whose lengths only
// a full decode knows.
qint64 gifDataPixels(const uchar* data, qint64 size, qint64& at) {
    if (at >= size) return 0;
    const int rootBits = data[at++];
    if (rootBits > 11) return -1;  // the decoder refuses codes past 12 bits
    const int clear = 1 << rootBits;
    std::array<quint16, 4096> length{};
    std::fill_n(length.begin(), clear, 1);
    int codeSize = rootBits + 1;
    int next = clear + 2;
    int old = -1;  // none since the last clear
    qint64 pixels = 0;
    quint32 bits = 0;
    int held = 0;
    bool ended = false;
    while (at < size && data[at] != 0) {
        const qint64 end = std::min(size, at + 1 + data[at]);
        for (++at; at < end; ++at) {
            if (ended) continue;
            bits |= quint32(data[at]) << held;
            held += 8;
            while (held >= codeSize && !ended) {
                const int code = int(bits & ((1u << codeSize) - 1));
                bits >>= codeSize;
                held -= codeSize;
                if (code == clear) {
                    codeSize = rootBits + 1;
                    next = clear + 2;
                    old = -1;
                } else if (code == clear + 1) {
                    ended = true;
                } else if (old < 0) {
                    if (code >= clear) return -1;
                    pixels += 1;
                    old = code;
                } else {
                    if (code > next) return -1;
                    pixels += code == next ? length[old] + 1 : length[code];
                    if (next < 4096) {
                        length[next] = quint16(length[old] + 1);
                        if (++next == 1 << codeSize && codeSize < 12) ++codeSize;
                    }
                    old = code;
                }
            }
        }
    }
    ++at;  // the terminator
    return pixels;
}

// A GIF's frames, each by its image descriptor, whatever its screen says,
// and by what its data decodes to, whatever the descriptor says: the decoder
// writes a frame's every pixel, those off the screen too. Walks the blocks
// (extensions, descriptors, sub-blocks) and the codes, writing no pixel, up
// to the trailer or the first block the decoder would not take.
std::optional<PictureCheck> checkGifFrames(const QByteArray& bytes, const PictureBounds& bounds) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 13) return std::nullopt;
    const auto colourTable = [](uchar flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    const auto skipSubBlocks = [&](qint64 at) {
        while (at < size && data[at] != 0) at += data[at] + 1;
        return at + 1;
    };
    FrameTally frames{bounds};
    qint64 at = 13 + colourTable(data[10]);
    while (at < size) {
        const uchar block = data[at++];
        if (block == 0x21) {
            at = skipSubBlocks(at + 1);  // past the label
            continue;
        }
        if (block != 0x2C || at + 9 > size) break;
        const qint64 width = qFromLittleEndian<quint16>(data + at + 4);
        const qint64 height = qFromLittleEndian<quint16>(data + at + 6);
        if (std::optional<PictureCheck> refused = frames.add(width, height)) return refused;
        at += 9 + colourTable(data[at + 8]);  // the descriptor and its colours
        const qint64 pixels = gifDataPixels(data, size, at);
        if (pixels < 0) return refusal(PictureVerdict::refused, "The picture's data is damaged");
        if (pixels > width * height)
            return refusal(PictureVerdict::refused, "The picture's data is larger than its size");
    }
    return std::nullopt;
}

// A WebP's canvas and frames: each frame as its ANMF chunk states it and as
// its own bitstream does (VP8 or VP8L), and a still one's bitstream. Before
// Qt's reader sees it: for an animated one, the reader allocates the canvas
// as soon as it is asked its size.
std::optional<PictureCheck> checkWebpFrames(const QByteArray& bytes, const PictureBounds& bounds) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    FrameTally frames{bounds};
    FrameTally bitstreams{bounds};
    // The chunks between `at` and `end`, each padded to an even length.
    const auto walk = [&](auto& self, qint64 at, qint64 end) -> std::optional<PictureCheck> {
        while (at + 8 <= end) {
            const char* type = bytes.constData() + at;
            const qint64 length =
                std::min<qint64>(qFromLittleEndian<quint32>(data + at + 4), end - at - 8);
            const uchar* payload = data + at + 8;
            std::optional<PictureCheck> refused;
            if (std::memcmp(type, "VP8X", 4) == 0 && length >= 10) {
                const PictureCheck canvas =
                    checkPictureSize(1 + qint64(little24(payload + 4)),
                                     1 + qint64(little24(payload + 7)), 4, bounds);
                if (canvas.verdict != PictureVerdict::decoded) refused = canvas;
            } else if (std::memcmp(type, "ANMF", 4) == 0 && length >= 16) {
                refused = frames.add(1 + qint64(little24(payload + 6)),
                                     1 + qint64(little24(payload + 9)));
                if (!refused) refused = self(self, at + 8 + 16, at + 8 + length);
            } else if (std::memcmp(type, "VP8 ", 4) == 0 && length >= 10 && payload[3] == 0x9D &&
                       payload[4] == 0x01 && payload[5] == 0x2A) {
                refused = bitstreams.add(qFromLittleEndian<quint16>(payload + 6) & 0x3FFF,
                                         qFromLittleEndian<quint16>(payload + 8) & 0x3FFF);
            } else if (std::memcmp(type, "VP8L", 4) == 0 && length >= 5 && payload[0] == 0x2F) {
                const quint32 bits = qFromLittleEndian<quint32>(payload + 1);
                refused =
                    bitstreams.add(1 + qint64(bits & 0x3FFF), 1 + qint64((bits >> 14) & 0x3FFF));
            }
            if (refused) return refused;
            at += 8 + length + (length & 1);
        }
        return std::nullopt;
    };
    if (bytes.size() < 12) return std::nullopt;
    const qint64 end =
        std::min<qint64>(bytes.size(), 8 + qint64(qFromLittleEndian<quint32>(data + 4)));
    return walk(walk, 12, end);
}

// Formats whose header tells the size cheaply and whose reader then decodes
// one frame within the allocation limit; a GIF's and a WebP's frames are
// bounded too. Others Qt could read (vector drawings, which have no size
// before they are drawn, and the rarer containers) are no picture here.
bool sizedByHeader(const QByteArray& format) {
    return format == "gif" || format == "webp" || format == "bmp";
}

PictureCheck checkOther(const QByteArray& bytes, const PictureBounds& bounds) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (!sizedByHeader(format)) return refusal(PictureVerdict::refused, "Not a picture");
    const std::optional<PictureCheck> frames = format == "gif"    ? checkGifFrames(bytes, bounds)
                                               : format == "webp" ? checkWebpFrames(bytes, bounds)
                                                                  : std::nullopt;
    if (frames) return *frames;
    const QSize size = reader.size();
    if (!size.isValid()) return refusal(PictureVerdict::refused, "Not a picture");
    PictureCheck check = checkPictureSize(size.width(), size.height(), 4, bounds);
    if (check.verdict == PictureVerdict::decoded) check.decodable = bytes;
    return check;
}

// Halted decodes (PictureDecodesHalted) in this process.
std::atomic<int> halts{0};

// The picture's bytes as Qt's reader takes them, or none once the decode is
// cancelled: the readers end on a failed read.
class CancellableBuffer final : public QIODevice {
public:
    CancellableBuffer(QByteArray bytes, const PictureCancel* cancel)
        : _bytes(std::move(bytes)), _cancel(cancel) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return _bytes.size(); }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (PictureCancel::cancelled(_cancel)) return -1;
        const qint64 n = std::min(max, _bytes.size() - pos());
        std::memcpy(out, _bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray _bytes;
    const PictureCancel* _cancel;
};

}  // namespace

bool PictureCancel::cancelled() const {
    return _cancelled.load(std::memory_order_relaxed) || halts.load(std::memory_order_relaxed) > 0;
}

bool PictureCancel::cancelled(const PictureCancel* token) {
    return token ? token->cancelled() : halts.load(std::memory_order_relaxed) > 0;
}

PictureDecodesHalted::PictureDecodesHalted() {
    halts.fetch_add(1);
}
PictureDecodesHalted::~PictureDecodesHalted() {
    halts.fetch_sub(1);
}

// The header's size against the bounds, and what the decoder allocates for
// it at `bytesPerPixel` (rows padded to four bytes, as QImage pads them)
// against this decode's own allocation bound.
PictureCheck checkPictureSize(qint64 width, qint64 height, int bytesPerPixel,
                              const PictureBounds& bounds) {
    if (width > bounds.maxSide || height > bounds.maxSide || width * height > bounds.maxPixels ||
        (width * bytesPerPixel + 3) / 4 * 4 * height > qint64(bounds.allocationMegabytes) << 20)
        return refusal(PictureVerdict::tooLarge, "The picture is too large");
    if (width <= 0 || height <= 0) return refusal(PictureVerdict::refused, "Not a picture");
    return {PictureVerdict::decoded, {}, {}};
}

PictureCheck checkPicture(const QByteArray& bytes, const PictureBounds& bounds) {
    if (bytes.size() > bounds.maxBytes)
        return refusal(PictureVerdict::tooLarge, "The picture's file is too large");
    if (bytes.startsWith(pngSignature)) return checkPng(bytes, bounds);
    // Qt takes any file that starts with SOI for a JPEG, as libjpeg does.
    if (bytes.startsWith(QByteArray("\xFF\xD8", 2))) return checkJpeg(bytes, bounds);
    return checkOther(bytes, bounds);
}

QString unsupportedJpegFrame(int marker, int precision) {
    if (marker >= 0xC9 && marker <= 0xCF)
        return QStringLiteral("The picture is an arithmetic-coded JPEG, which is not supported");
    if (marker == 0xC3)
        return QStringLiteral("The picture is a lossless JPEG, which is not supported");
    if (marker >= 0xC5 && marker <= 0xC7)
        return QStringLiteral("The picture is a hierarchical JPEG, which is not supported");
    if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
        return QStringLiteral("The picture is a JPEG of a kind that is not supported");
    if (precision != 8)
        return QStringLiteral("The picture is a %1-bit JPEG, which is not supported")
            .arg(precision);
    return {};
}

QString unsupportedJpegKind(const QByteArray& bytes) {
    if (!bytes.startsWith(QByteArray("\xFF\xD8", 2))) return {};
    QString kind;
    walkJpeg(bytes, [&](uchar marker, const uchar* segment) {
        if (!isJpegFrame(marker)) return marker != 0xDA;
        if (qFromBigEndian<quint16>(segment) >= 8) kind = unsupportedJpegFrame(marker, segment[2]);
        return false;
    });
    return kind;
}

QSize coveringSize(QSize size, QSize box) {
    if (!size.isValid() || size.isEmpty() || !box.isValid() || box.isEmpty()) return size;
    const double scale = std::min(
        1.0, std::max(double(box.width()) / size.width(), double(box.height()) / size.height()));
    if (scale >= 1) return size;
    return {std::max(1, int(std::lround(size.width() * scale))),
            std::max(1, int(std::lround(size.height() * scale)))};
}

GatedPicture decodePicture(const QByteArray& bytes, const PictureBounds& bounds, QSize box,
                           const PictureCancel* cancel) {
    // The reader's limit is one for the whole process: set once, at the most
    // any bounds allow; each decode's own bound was checked on the header.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(processAllocationMegabytes);
        return true;
    }();
    Q_UNUSED(limited);
    PictureCheck check = checkPicture(bytes, bounds);
    if (check.verdict != PictureVerdict::decoded) return {check.verdict, {}, check.reason};
    if (check.decodable.startsWith(QByteArray("\xFF\xD8", 2)))
        return decodeJpeg(check.decodable, bounds, box, cancel).picture;
    std::optional<CancellableBuffer> buffer;
    std::optional<BoundedPngDevice> png;
    QIODevice* device = nullptr;
    if (check.decodable.startsWith(pngSignature) && pngDataMayOutgrow(check.decodable)) {
        device = &png.emplace(check.decodable, inflatedPngSize(check.decodable.constData() + 16),
                              cancel);
        device->open(QIODevice::ReadOnly);
    } else {
        if (check.decodable.startsWith(pngSignature))
            pngInflations.fetch_add(1, std::memory_order_relaxed);  // the decoder's own
        device = &buffer.emplace(check.decodable, cancel);
    }
    QImageReader reader(device, png ? QByteArray("png") : QByteArray());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (const QSize covering = coveringSize(size, box); covering != size)
        reader.setScaledSize(covering);
    QImage image = reader.read();
    if (PictureCancel::cancelled(cancel))
        return {
            PictureVerdict::cancelled, {}, QStringLiteral("The picture's decode was cancelled")};
    if (png && png->outgrew())
        return {PictureVerdict::refused,
                {},
                QStringLiteral("The picture's data is larger than its size")};
    if (image.isNull())
        return {PictureVerdict::refused, {}, QStringLiteral("The picture could not be read")};
    return {PictureVerdict::decoded, std::move(image), {}};
}

int pngInflationsForTesting() {
    return pngInflations.load();
}

}  // namespace vornex::platform

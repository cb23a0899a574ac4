#pragma once

// A JPEG from outside, decoded by libjpeg itself under its own bounds, through
// its public interface alone: the frame's kind, as libjpeg read it, is judged
// before any scan (only Huffman-coded frames of 8 bits are decoded); its
// progress monitor counts the scans the decoder begins and charges each what
// its kind of scan costs for the blocks it walks, whatever bytes put them
// there, and ends the decode past either bound, after too many warnings, or
// once it is cancelled. What the decode will hold (libjpeg's coefficients and
// rows beside the output) is counted on the header against the decode's
// allocation bound, and libjpeg's memory manager is held to its part. The
// gate's walk of the markers (picture_gate.h) is only a cheap first refusal:
// libjpeg's own reading here is the bound.

#include "platform/images/picture_gate.h"

namespace vornex::platform {

// A progressive JPEG needs about ten scans (libjpeg's own progression writes
// 10 for colour, 6 for grey), and the most elaborate encoders stay within a
// few dozen; libjpeg-turbo advises a limit of a few hundred at most, since
// every scan walks the whole picture's coefficients again (djpeg -maxscans).
inline constexpr int maxJpegScans = 100;

// What all scans together may cost, per block of the picture, in the units
// of the charges in jpeg_decoder.cpp (nanoseconds of libjpeg-turbo's work on
// the machine of bench/README.md, where an ordinary photo's whole decode costs
// about 290 a block and an ordinary progressive one 620). libjpeg's own
// progression is charged 840 for colour and 930 for grey, and scripts with
// three luma refinements 1,110; past this a picture costs more than twice
// what an ordinary progressive one of its size costs.
inline constexpr double maxJpegWork = 1200;

struct JpegDecode {
    GatedPicture picture;
    // The scans the decoder began, as libjpeg counts them
    // (input_scan_number): one past the bound when it refused for it, none
    // when it refused the frame's kind.
    int scansBegun = 0;
    // What its scans were charged, per block of the picture: past
    // maxJpegWork when it was refused for it.
    double work = 0;
};

// Decodes at the smallest size that still covers `box` (as decodePicture),
// as Grayscale8 or RGB32, turned as its EXIF orientation says. Reads no
// marker list of its own: the bounds hold whatever the walk counted.
JpegDecode decodeJpeg(const QByteArray& bytes, const PictureBounds& bounds, QSize box = {},
                      const PictureCancel* cancel = nullptr);

}  // namespace vornex::platform

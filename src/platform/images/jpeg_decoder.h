#pragma once

// A JPEG from outside, decoded by libjpeg itself under its own bounds: its
// progress monitor counts the scans the decoder begins and the blocks each
// one walks, whatever bytes put them there, and ends the decode past either
// bound, after too many warnings, or once it is cancelled. What the decode
// will hold (libjpeg's coefficients and rows beside the output) is counted on
// the header against the decode's allocation bound, and libjpeg's memory
// manager is held to its part. The gate's walk of the markers
// (picture_gate.h) is only a cheap first refusal: this count is the bound.

#include "platform/images/picture_gate.h"

namespace vornex::platform {

// A progressive JPEG needs about ten scans (libjpeg's own progression writes
// 10 for colour, 6 for grey), and the most elaborate encoders stay within a
// few dozen; libjpeg-turbo advises a limit of a few hundred at most, since
// every scan walks the whole picture's coefficients again (djpeg -maxscans).
inline constexpr int maxJpegScans = 100;

// What all scans together may walk, in whole pictures of blocks. libjpeg's
// own progression walks each block about five times; past this a picture
// costs more than twice what a real one of its size costs, however few its
// scans.
inline constexpr int maxJpegBlockPasses = 16;

struct JpegDecode {
    GatedPicture picture;
    // The scans the decoder began, as libjpeg counts them
    // (input_scan_number): one past the bound when it refused for it.
    int scansBegun = 0;
};

// Decodes at the smallest size that still covers `box` (as decodePicture),
// as Grayscale8 or RGB32, turned as its EXIF orientation says. Reads no
// marker list of its own: the bounds hold whatever the walk counted.
JpegDecode decodeJpeg(const QByteArray& bytes, const PictureBounds& bounds, QSize box = {},
                      const PictureCancel* cancel = nullptr);

}  // namespace vornex::platform

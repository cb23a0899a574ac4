/*
 * Holds the four fixed zone looks, picks one by zone class, and turns their colours into the text
 * the map page takes.
 */
#include "features/airspace/models/zone_style.h"

namespace vornex {

const ZoneStyle ZoneStyle::green{0xff10b981, 0xff34d399, 0.05, 1.25};
const ZoneStyle ZoneStyle::yellow{0xfffbbf24, 0xfffde047, 0.2, 1.75};
const ZoneStyle ZoneStyle::red{0xffef4444, 0xffff2d55, 0.22, 2.25};
const ZoneStyle ZoneStyle::airport{0xff06b6d4, 0xff22d3ee, 0.18, 1.75};

const ZoneStyle& ZoneStyle::of(ZoneColor zone) {
    switch (zone) {
        case ZoneColor::green:
            return green;
        case ZoneColor::yellow:
            return yellow;
        case ZoneColor::red:
            return red;
        case ZoneColor::airport:
            return airport;
    }
    // Reached only for a value outside the four enumerators, which then gets the green look.
    return green;
}

QString ZoneStyle::pageColor(QRgb color) {
    // Padding to six digits keeps leading zeros: 0xff06b6d4 masks to 0x06b6d4 and gives "#06b6d4",
    // not "#6b6d4".
    return QStringLiteral("#%1").arg(color & 0xffffff, 6, 16, QLatin1Char('0'));
}

}  // namespace vornex

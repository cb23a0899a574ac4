/*
 * Does the arithmetic and text conversion for packed ARGB colours. Fractions become bytes in
 * channelOf, which clamps before it rounds, so no channel can overflow into the next.
 */
#include "core/theme/argb.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <ostream>

namespace vornex {

namespace {

quint32 channelOf(double fraction) {
    return quint32(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0));
}

}  // namespace

Argb Argb::withOpacity(double opacity) const {
    return Argb((channelOf(opacity) << 24) | (_value & 0x00FFFFFF));
}

QString Argb::hex() const {
    // Padding to eight digits keeps the leading zeros of a transparent colour.
    return QStringLiteral("%1").arg(_value, 8, 16, QLatin1Char('0')).toUpper();
}

QColor Argb::color() const {
    return QColor::fromRgba(_value);
}

Argb::operator QColor() const {
    return color();
}

Argb Argb::lerp(Argb a, Argb b, double t) {
    // Clamping would let a NaN through to lround, whose result is then unspecified.
    if (std::isnan(t)) return b;
    const auto mix = [t](int from, int to) {
        if (from == to) return quint32(from);  // also for an infinite t
        const double x = from / 255.0;
        return channelOf(x + (to / 255.0 - x) * t);
    };
    return Argb((mix(a.alpha(), b.alpha()) << 24) | (mix(a.red(), b.red()) << 16) |
                (mix(a.green(), b.green()) << 8) | mix(a.blue(), b.blue()));
}

std::ostream& operator<<(std::ostream& out, Argb colour) {
    return out << colour.hex().toStdString();
}

}  // namespace vornex

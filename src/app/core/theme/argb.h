#pragma once

#include <QString>
#include <QtGlobal>
#include <iosfwd>

class QColor;

namespace vornex {

// A colour kept as its exact 32-bit ARGB value (alpha in the top byte), so
// that colours compare exactly with the hexadecimal values they were written
// as. Converts to QColor where it is painted.
class Argb {
public:
    // Implicit, so that tables read as the values themselves: 0xFF00FFB2.
    constexpr Argb(quint32 value) : _value(value) {}

    constexpr quint32 value() const { return _value; }
    constexpr int alpha() const { return int(_value >> 24); }
    constexpr int red() const { return int((_value >> 16) & 0xFF); }
    constexpr int green() const { return int((_value >> 8) & 0xFF); }
    constexpr int blue() const { return int(_value & 0xFF); }

    // The same colour with its alpha set to `opacity` (0 to 1), not multiplied.
    Argb withOpacity(double opacity) const;
    // Eight upper-case hexadecimal digits, alpha first: "FF00FFB2".
    QString hex() const;
    QColor color() const;
    operator QColor() const;

    // Each channel, as a fraction of 255, moves from a towards b by t and is
    // clamped to 0..1. A t that is not a number gives b.
    static Argb lerp(Argb a, Argb b, double t);

    friend constexpr bool operator==(Argb, Argb) = default;

private:
    quint32 _value;
};

std::ostream& operator<<(std::ostream& out, Argb colour);

}  // namespace vornex

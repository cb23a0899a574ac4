#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/theme/argb.h"

class QFont;

namespace vornex {

// One text style: what the kit needs to draw a run of text. Sizes and letter
// spacing are logical pixels; the line height is a multiple of the size and,
// as QFont has none, is applied where text is laid out (zuva_text_layout.h).
struct ZuvaTextStyle {
    QString family;
    QStringList fallbackFamilies;
    double size = 14;
    int weight = 400;  // 100..900, the numbers QFont::Weight uses
    std::optional<double> letterSpacing;
    std::optional<double> lineHeight;
    Argb color = 0xFF000000;
    // Tabular figures. Qt applies OpenType features from 6.7 on; before that
    // every tabular style uses a monospace family, so figures align anyway.
    bool tabular = false;
    bool italic = false;

    // The one way to make a font: family then fallbacks, weight, absolute
    // letter spacing. Qt makes fonts at whole pixel sizes only, so a
    // fractional size gives the next whole size, and text drawn with it is
    // scaled by fontScale() (measureText and drawText do).
    QFont font() const;
    qreal fontScale() const;

    ZuvaTextStyle withColor(Argb newColor) const;
    ZuvaTextStyle withSize(double newSize) const;
    ZuvaTextStyle withWeight(int newWeight) const;

    // Colour, size, weight, spacing and line height blend; the family, the
    // fallbacks and the tabular flag come from the nearer end.
    static ZuvaTextStyle lerp(const ZuvaTextStyle& a, const ZuvaTextStyle& b, double t);

    friend bool operator==(const ZuvaTextStyle&, const ZuvaTextStyle&) = default;
};

}  // namespace vornex

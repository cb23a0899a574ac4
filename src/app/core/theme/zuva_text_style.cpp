/*
 * Turns a text style into the QFont its text is shaped with, and derives recoloured, resized or
 * blended styles. The font and fontScale() belong together: layout shapes at the font's pixel
 * size, then scales to the exact one. Derived styles are copies, so their sources stay unchanged.
 */
#include "core/theme/zuva_text_style.h"

#include <QFont>
#include <algorithm>
#include <cmath>

#include "platform/fonts/font_size.h"

namespace vornex {

QFont ZuvaTextStyle::font() const {
    QFont font;
    QStringList families{family};
    families << fallbackFamilies;
    font.setFamilies(families);
    const qreal scale = platform::setFontPixelSize(font, size);
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    // Painting scales the spacing along with the glyphs, so it is divided by the scale first: 1 at
    // a scale of 1.25 is stored as 0.8 and paints as 1.
    if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing / scale);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    if (tabular) font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return font;
}

qreal ZuvaTextStyle::fontScale() const {
    return platform::fontSizeScale(size);
}

ZuvaTextStyle ZuvaTextStyle::withColor(Argb newColor) const {
    ZuvaTextStyle copy = *this;
    copy.color = newColor;
    return copy;
}

ZuvaTextStyle ZuvaTextStyle::withSize(double newSize) const {
    ZuvaTextStyle copy = *this;
    copy.size = newSize;
    return copy;
}

ZuvaTextStyle ZuvaTextStyle::withWeight(int newWeight) const {
    ZuvaTextStyle copy = *this;
    copy.weight = newWeight;
    return copy;
}

namespace {

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// An unset side takes the other side's value, as the toolkit's blend does.
std::optional<double> mix(std::optional<double> a, std::optional<double> b, double t) {
    if (!a && !b) return std::nullopt;
    return mix(a.value_or(*b), b.value_or(*a), t);
}

}  // namespace

// Equal weights pass through unrounded; 400 to 700 at 0.5 gives 550, which rounds to 600.
ZuvaTextStyle ZuvaTextStyle::lerp(const ZuvaTextStyle& a, const ZuvaTextStyle& b, double t) {
    // A NaN would otherwise spread into the size and the weight's rounding.
    if (std::isnan(t)) return b;
    // Fields not blended below, such as family and italic, switch sides at the halfway point.
    ZuvaTextStyle blend = t < 0.5 ? a : b;
    blend.color = Argb::lerp(a.color, b.color, t);
    blend.size = mix(a.size, b.size, t);
    // Weights step through the hundreds, as the toolkit's weight blend does.
    if (a.weight != b.weight)
        blend.weight =
            std::clamp(int(std::lround(mix(a.weight, b.weight, t) / 100.0)) * 100, 100, 900);
    blend.letterSpacing = mix(a.letterSpacing, b.letterSpacing, t);
    blend.lineHeight = mix(a.lineHeight, b.lineHeight, t);
    return blend;
}

}  // namespace vornex

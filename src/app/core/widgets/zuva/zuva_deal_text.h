#pragma once

#include <QFontMetricsF>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/theme/zuva_text_styles.h"

namespace vornex {

// The deal components' texts: the theme's mono ("GeistMono") or sans
// ("Geist") family at a given size, weight, colour and letter spacing, in
// single lines.
inline ZuvaTextStyle zuvaDealText(const ZuvaTextStyle& familyOf, double size, int weight,
                                  Argb color, std::optional<double> letterSpacing = {}) {
    ZuvaTextStyle style = familyOf;
    style.size = size;
    style.weight = weight;
    style.color = color;
    style.letterSpacing = letterSpacing;
    style.lineHeight.reset();
    return style;
}

inline ZuvaTextStyle zuvaMonoText(const ZuvaTextStyles& styles, double size, int weight, Argb color,
                                  std::optional<double> letterSpacing = {}) {
    return zuvaDealText(styles.eyebrow, size, weight, color, letterSpacing);
}

inline ZuvaTextStyle zuvaSansText(const ZuvaTextStyles& styles, double size, int weight, Argb color,
                                  std::optional<double> letterSpacing = {}) {
    return zuvaDealText(styles.body, size, weight, color, letterSpacing);
}

// The distance from a line's top to its baseline, as drawText places it.
inline qreal zuvaAscent(const ZuvaTextStyle& style) {
    return QFontMetricsF(style.font()).ascent() * style.fontScale();
}

}  // namespace vornex

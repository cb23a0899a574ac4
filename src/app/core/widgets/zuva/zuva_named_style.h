#pragma once

#include "core/theme/zuva_text_style.h"

namespace vornex {

inline const QString zuvaSans = QStringLiteral("Geist");
inline const QString zuvaMono = QStringLiteral("GeistMono");

// A text style in a family the component names itself rather than one of the
// theme's roles; the colour is set where it is painted.
inline ZuvaTextStyle zuvaNamedStyle(const QString& family, double size, int weight,
                                    std::optional<double> letterSpacing = {},
                                    std::optional<double> lineHeight = {}) {
    return {.family = family,
            .fallbackFamilies = {},
            .size = size,
            .weight = weight,
            .letterSpacing = letterSpacing,
            .lineHeight = lineHeight};
}

}  // namespace vornex

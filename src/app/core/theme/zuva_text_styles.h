#pragma once

#include <array>
#include <optional>

#include "core/theme/zuva_text_style.h"

class QWidget;

namespace vornex {

struct ZuvaTokens;

// The fifteen slots of a text theme; a slot that is not set is empty.
struct TextTheme {
    std::optional<ZuvaTextStyle> displayLarge, displayMedium, displaySmall;
    std::optional<ZuvaTextStyle> headlineLarge, headlineMedium, headlineSmall;
    std::optional<ZuvaTextStyle> titleLarge, titleMedium, titleSmall;
    std::optional<ZuvaTextStyle> bodyLarge, bodyMedium, bodySmall;
    std::optional<ZuvaTextStyle> labelLarge, labelMedium, labelSmall;

    friend bool operator==(const TextTheme&, const TextTheme&) = default;
};

// The kit's type scale: eleven styles coloured from one token set.
struct ZuvaTextStyles {
    ZuvaTextStyle display;
    ZuvaTextStyle headline;
    ZuvaTextStyle title;
    ZuvaTextStyle label;
    ZuvaTextStyle body;
    ZuvaTextStyle bodyTight;
    ZuvaTextStyle caption;
    ZuvaTextStyle eyebrow;
    ZuvaTextStyle numLg;
    ZuvaTextStyle numMd;
    ZuvaTextStyle numSm;

    // Empty family names mean none: sans "Geist", mono "GeistMono", headings
    // in the sans family. A given sans or mono family goes through the font
    // service's lookup; a display family is used directly.
    static ZuvaTextStyles from(const ZuvaTokens& tokens, const QString& displayFamily = {},
                               const QString& monoFamily = {}, const QString& sansFamily = {});

    TextTheme toMaterialTextTheme() const;

    // Each style blends with its counterpart; without another set, this set.
    ZuvaTextStyles lerp(const ZuvaTextStyles* other, double t) const;

    struct StyleField {
        const char* name;
        ZuvaTextStyle ZuvaTextStyles::*member;
    };
    static const std::array<StyleField, 11>& styleFields();

    friend bool operator==(const ZuvaTextStyles&, const ZuvaTextStyles&) = default;
};

// The text styles of the nearest ThemeScope above `widget`, else of the
// app's theme. Read them when painting and when the theme changes.
const ZuvaTextStyles& zuvaText(const QWidget* widget);

}  // namespace vornex

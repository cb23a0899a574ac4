#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/theme/app_theme.h"
#include "core/theme/app_theme_catalog.h"

namespace vornex {

// The theme a user builds: a light or dark base, one accent, how strongly the
// surfaces take on the accent, and serif headings or not. Stored as JSON under
// the preference "custom_theme_spec".
struct CustomThemeSpec {
    bool isDark = true;
    quint32 accentValue = 0xFF35E0B5;  // ARGB
    double tint = 0.25;                // the editor offers 0 to 1; others are kept as they are
    bool serifHeadings = false;

    // The editor's starting point when there is no custom theme yet.
    static CustomThemeSpec defaultSpec() { return {}; }

    Argb accent() const { return Argb(accentValue); }

    // Compact JSON: {"isDark":…,"accent":<integer>,"tint":<number>,"serif":…}.
    QString encode() const;
    // The stored form read back; nothing for anything malformed. Never throws.
    static std::optional<CustomThemeSpec> decode(const QString& text);

    CustomThemeSpec copyWith(std::optional<quint32> accentValue = {},
                             std::optional<bool> isDark = {},
                             std::optional<bool> serifHeadings = {},
                             std::optional<double> tint = {}) const;

    // The base set of its brightness with the accent family, the surfaces, the
    // outgoing bubble, the grid stroke and the active glow derived from the accent.
    ZuvaTokens buildTokens() const;
    // As a selectable theme: id "custom", family "Custom".
    AppThemeOption toOption() const;
    AppTheme themeData() const;

    friend bool operator==(const CustomThemeSpec&, const CustomThemeSpec&) = default;
};

}  // namespace vornex

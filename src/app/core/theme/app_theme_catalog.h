#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/theme/app_theme.h"

namespace vornex {

// One selectable theme: a catalogue entry, or the custom theme as one.
struct AppThemeOption {
    QString id;         // stored in the preferences: "<family key>-light|-dark", or "custom"
    QString family;     // display name, shared by a family's two versions
    QString modeLabel;  // "Light" or "Dark"
    // Empty means none: the text styles' defaults ("Geist", "GeistMono"),
    // headings in the sans family.
    QString sansFamily;
    QString monoFamily;
    QString displayFamily;
    Brightness brightness;
    std::function<ZuvaTokens()> tokens;  // run afresh for every theme built

    // A new theme from a fresh run of `tokens`.
    AppTheme themeData() const;
};

// The sixteen catalogue themes, in the order the theme studio shows them. The
// built-in theme ("zuva") and the custom theme ("custom") are not among them.
struct AppThemeCatalog {
    static const std::vector<AppThemeOption>& options();

    // The option with exactly this id (case matters); none for "zuva",
    // "custom", an empty or unknown id. Options live for the process.
    static const AppThemeOption* byId(const QString& id);
    // The option of the same family with the requested brightness; none when
    // byId gives none.
    static const AppThemeOption* variantOf(const QString& id, Brightness brightness);
};

}  // namespace vornex

#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "core/theme/app_theme.h"
#include "core/theme/app_theme_catalog.h"
#include "core/theme/custom_theme_spec.h"

namespace vornex::test {

// Every theme the app ships, by name: the fixed ones, the catalogue's and
// the custom theme's starting points in both brightnesses.
inline std::vector<std::pair<QString, AppTheme>> shippedThemes() {
    std::vector<std::pair<QString, AppTheme>> themes{{"light", AppTheme::lightTheme()},
                                                     {"dark", AppTheme::darkTheme()},
                                                     {"oled", AppTheme::oledTheme()}};
    for (const AppThemeOption& option : AppThemeCatalog::options())
        themes.emplace_back(option.id, option.themeData());
    for (const bool dark : {false, true})
        themes.emplace_back(dark ? "custom-dark" : "custom-light",
                            CustomThemeSpec::defaultSpec().copyWith({}, dark).themeData());
    return themes;
}

}  // namespace vornex::test

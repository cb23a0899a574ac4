#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <optional>

#include "core/providers/language_provider.h"
#include "core/theme/app_theme.h"

namespace vornex {

// A font family of the script of the chosen language, added behind the theme's
// text styles, so that the language renders in a matching face while Latin
// letters and digits keep the theme's own families. The families are the
// system's (Noto); the font service finds them.
struct LocaleFonts {
    // The family of the language's script as a one-family list, or nothing
    // (English, following the system). Asks the font service for it.
    static std::optional<QStringList> fallbackForLocale(AppLocale locale);

    // The theme with the fallback behind the styles of its text theme (which
    // then is also its primary text theme), the app bar title, the text field
    // hint and label, the snack bar content and the tooltip text. The kit's
    // own text styles are left alone. Without a fallback, the theme as it is.
    static AppTheme applyToTheme(const AppTheme& theme, AppLocale locale);

    // Completes once the fallback family can be drawn: at once without a
    // fallback, or when the family is present or known to be missing; else
    // when the font service's loads end, at the latest at its time limit.
    static QCoro::Task<> preload(AppLocale locale);
};

}  // namespace vornex

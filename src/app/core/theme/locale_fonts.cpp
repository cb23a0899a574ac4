/*
 * Chooses a font family by the script of a language and sets it as the fallback of a theme's text
 * styles. Both public operations start from the same lookup, and an empty result means that the
 * language needs no extra family: the theme is then returned unchanged and preloading ends at
 * once.
 */
#include "core/theme/locale_fonts.h"

#include "platform/fonts/font_service.h"

namespace vornex {

namespace {

// Languages that share a script share a family. With no default label, compilers can warn when a
// new locale is not handled here.
QString scriptFamily(AppLocale locale) {
    switch (locale) {
        case AppLocale::hi:
        case AppLocale::mr:
        case AppLocale::sa:
        case AppLocale::kok:
        case AppLocale::ne:
            return QStringLiteral("Noto Sans Devanagari");
        case AppLocale::bn:
        case AppLocale::as:
        case AppLocale::mni:
            return QStringLiteral("Noto Sans Bengali");
        case AppLocale::ur:
        case AppLocale::sd:
        case AppLocale::ks:
            return QStringLiteral("Noto Naskh Arabic");
        case AppLocale::ta:
            return QStringLiteral("Noto Sans Tamil");
        case AppLocale::te:
            return QStringLiteral("Noto Sans Telugu");
        case AppLocale::gu:
            return QStringLiteral("Noto Sans Gujarati");
        case AppLocale::kn:
            return QStringLiteral("Noto Sans Kannada");
        case AppLocale::ml:
            return QStringLiteral("Noto Sans Malayalam");
        case AppLocale::pa:
            return QStringLiteral("Noto Sans Gurmukhi");
        // The underscore is needed because "or" is a reserved word in C++.
        case AppLocale::or_:
            return QStringLiteral("Noto Sans Oriya");
        // The empty name is what fallbackForLocale() turns into "no fallback".
        case AppLocale::system:
        case AppLocale::en:
            return {};
    }
    return {};
}

// Replaces the list instead of extending it, so applying a second language leaves nothing of the
// first, and any fallbacks the style had before are lost.
void withFallback(ZuvaTextStyle& style, const QStringList& families) {
    style.fallbackFamilies = families;
}

// An unset style stays unset; filling it would create a style that the theme never defined.
void withFallback(std::optional<ZuvaTextStyle>& style, const QStringList& families) {
    if (style) withFallback(*style, families);
}

}  // namespace

std::optional<QStringList> LocaleFonts::fallbackForLocale(AppLocale locale) {
    const QString family = scriptFamily(locale);
    if (family.isEmpty()) return std::nullopt;
    // The list holds the name that the font service answers with, which need not be the one asked
    // for.
    return QStringList{platform::FontService::instance().lookup(family)};
}

AppTheme LocaleFonts::applyToTheme(const AppTheme& theme, AppLocale locale) {
    const std::optional<QStringList> fallback = fallbackForLocale(locale);
    if (!fallback) return theme;
    AppTheme result = theme;
    TextTheme& text = result.textTheme;
    // The pointers refer to the copy, so the caller's theme is not touched.
    for (std::optional<ZuvaTextStyle>* slot :
         {&text.displayLarge, &text.displayMedium, &text.displaySmall, &text.headlineLarge,
          &text.headlineMedium, &text.headlineSmall, &text.titleLarge, &text.titleMedium,
          &text.titleSmall, &text.bodyLarge, &text.bodyMedium, &text.bodySmall, &text.labelLarge,
          &text.labelMedium, &text.labelSmall})
        withFallback(*slot, *fallback);
    // Has to follow the loop: copied earlier, the primary text theme would lack the fallback.
    // Whatever it held before is replaced.
    result.primaryTextTheme = text;
    withFallback(result.appBarTheme.titleStyle, *fallback);
    withFallback(result.inputDecorationTheme.hintStyle, *fallback);
    withFallback(result.inputDecorationTheme.labelStyle, *fallback);
    withFallback(result.snackBarTheme.contentStyle, *fallback);
    withFallback(result.tooltipTheme.textStyle, *fallback);
    return result;
}

QCoro::Task<> LocaleFonts::preload(AppLocale locale) {
    const std::optional<QStringList> fallback = fallbackForLocale(locale);
    if (!fallback) co_return;
    auto& fonts = platform::FontService::instance();
    // The lookups come before the wait, so that a load they start is among the pending ones. The
    // wait covers all of the service's loads, not just this family.
    for (const QString& family : *fallback) fonts.lookup(family);
    co_await fonts.allPendingLoadsFinished();
}

}  // namespace vornex

/*
 * Holds the fixed list of selectable themes and finds entries in it by id or by family. An entry
 * stores no finished theme, only font names, a brightness and a function that yields its tokens;
 * themeData() runs that function and passes the result to AppTheme::build. The list is made on
 * first use and not changed afterwards, so the lookups can hand out plain pointers into it.
 */
#include "core/theme/app_theme_catalog.h"

#include "core/theme/zuva_theme_variants.h"

namespace vornex {

namespace {

const QString light = QStringLiteral("Light");
const QString dark = QStringLiteral("Dark");
const QString serif = QStringLiteral("InstrumentSerif");

// Each row follows the field order of AppThemeOption, with the fonts as sans, mono, display and {}
// for none. Both rows of a family must spell its name alike, since variantOf pairs them by it.
std::vector<AppThemeOption> makeOptions() {
    using V = ZuvaThemeVariants;
    constexpr Brightness L = Brightness::light;
    constexpr Brightness D = Brightness::dark;
    // clang-format off
    return {
        {"aubergine-light", "Aubergine", light, "Plus Jakarta Sans", "JetBrains Mono", {}, L, &V::aubergineLight},
        {"aubergine-dark", "Aubergine", dark, "Plus Jakarta Sans", "JetBrains Mono", {}, D, [] {
             // The accent's dim and glow forms are the same colour B98AD9 at alpha 0x26 and 0x66,
             // and glowActive repeats both values, so they have to change together.
             return V::aubergineDark().copyWith({
                 .voltage = 0xFFB98AD9, .voltageDeep = 0xFFA878CC, .voltageDim = 0x26B98AD9,
                 .voltageGlow = 0x66B98AD9,
                 .glowActive = ZuvaTokens::glowOf(0xFFB98AD9, 0x66B98AD9, 26, -5)});
         }},
        {"blush-light", "Blush", light, "Nunito Sans", "Spline Sans Mono", {}, L, [] {
             return V::blushLight().copyWith({.paper = 0xFFF6EFEA});
         }},
        {"blush-dark", "Blush", dark, "Nunito Sans", "Spline Sans Mono", {}, D, &V::blushDark},
        {"coral-light", "Coral", light, "Onest", "DM Mono", {}, L, [] {
             return V::coralLight().copyWith({.voltageInk = 0xFFFFFFFF});
         }},
        {"coral-dark", "Coral", dark, "Onest", "DM Mono", {}, D, [] {
             return V::coralDark().copyWith({.voltageInk = 0xFFFFFFFF});
         }},
        {"peri-light", "Periwinkle", light, "Mulish", "IBM Plex Mono", {}, L, &V::periLight},
        {"peri-dark", "Periwinkle", dark, "Mulish", "IBM Plex Mono", {}, D, &V::periDark},
        {"red-light", "Apple Red", light, "Libre Franklin", "Roboto Mono", {}, L, [] {
             // build() fills the scheme's error roles from magma, magmaInk and magmaDim, so these
             // are replaced as a set; magmaDim is magma at alpha 0x1F.
             return V::redLight().copyWith({.magma = 0xFFD9480F, .magmaBright = 0xFFF76707,
                                            .magmaDim = 0x1FD9480F, .magmaInk = 0xFFFFFFFF});
         }},
        {"red-dark", "Apple Red", dark, "Libre Franklin", "Roboto Mono", {}, D, [] {
             return V::redDark().copyWith({.magma = 0xFFFF922B, .magmaBright = 0xFFFFB066,
                                           .magmaDim = 0x26FF922B, .magmaInk = 0xFF2A1503});
         }},
        {"aurora-dark", "Aurora", dark, {}, {}, serif, D, &V::auroraDark},
        {"aurora-light", "Aurora", light, {}, {}, serif, L, &V::auroraLight},
        {"code-dark", "Code", dark, {}, {}, serif, D, &V::codeDark},
        {"code-light", "Code", light, {}, {}, serif, L, &V::codeLight},
        {"ostrel-dark", "Ostrel", dark, {}, {}, {}, D, &V::ostrelDark},
        {"ostrel-light", "Ostrel", light, {}, {}, {}, L, &V::ostrelLight},
    };
    // clang-format on
}

}  // namespace

AppTheme AppThemeOption::themeData() const {
    // An option made elsewhere must have `tokens` set, as calling an empty std::function throws.
    return AppTheme::build(tokens(), brightness, sansFamily, monoFamily, displayFamily);
}

const std::vector<AppThemeOption>& AppThemeCatalog::options() {
    static const std::vector<AppThemeOption> list = makeOptions();
    return list;
}

const AppThemeOption* AppThemeCatalog::byId(const QString& id) {
    if (id == u"zuva") return nullptr;
    for (const AppThemeOption& option : options())
        if (option.id == id) return &option;
    return nullptr;
}

const AppThemeOption* AppThemeCatalog::variantOf(const QString& id, Brightness brightness) {
    const AppThemeOption* found = byId(id);
    if (!found) return nullptr;
    // For "peri-light" and dark this compares the family "Periwinkle" and finds "peri-dark"; the
    // id's own prefix plays no part.
    for (const AppThemeOption& option : options())
        if (option.family == found->family && option.brightness == brightness) return &option;
    // Reached only if a family lacks the requested brightness; the entry asked about then serves
    // for both.
    return found;
}

}  // namespace vornex

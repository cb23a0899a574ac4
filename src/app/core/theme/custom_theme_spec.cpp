/*
 * Turns a user's theme choices into JSON text and back, and derives a full set of tokens from
 * them. Decoding gives either a complete spec or nothing. Building starts from the light or dark
 * base set, computes the accent's variants in HSL, washes the surfaces with the accent and lays
 * the result over the base as a patch. The selectable option carries a copy of the spec and builds
 * its tokens on request, and the theme data is made through that option.
 */
#include "core/theme/custom_theme_spec.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "core/theme/zuva_contrast.h"
#include "platform/json/json.h"

namespace vornex {

namespace {

// The upper bound that lets decode() narrow the stored number to 32 bits without losing any.
constexpr qint64 largestArgb = 0xFFFFFFFF;

// The HSL model of QColor; a grey has no hue (−1), which counts as 0.
Argb withLightness(Argb colour, double lightness) {
    const QColor hsl = colour.color().toHsl();
    // The clamp matters because QColor yields an invalid colour for a component outside 0 to 1.
    // Alpha is carried over unchanged.
    const QColor result = QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f), hsl.hslSaturationF(),
                                           std::clamp(lightness, 0.0, 1.0), hsl.alphaF());
    return Argb(result.rgba());
}

// The shift is absolute, not proportional: a lightness of 0.50 moved by -0.12 becomes 0.38, and
// 0.05 ends at 0.
Argb shiftLightness(Argb colour, double delta) {
    return withLightness(colour, colour.color().toHsl().lightnessF() + delta);
}

// Relative luminance of an sRGB colour, with the toolkit's limit: light when
// (L + 0.05)² > 0.15.
bool isLight(Argb colour) {
    const double luminance = zuva_contrast::luminance(colour);
    // The limit falls at a luminance of about 0.337, as the square root of 0.15 is about 0.387.
    return (luminance + 0.05) * (luminance + 0.05) > 0.15;
}

using zuva_contrast::over;

}  // namespace

QString CustomThemeSpec::encode() const {
    Json json = Json::object();
    json["isDark"] = isDark;
    // Widened so that an opaque colour stays positive: 0xFF35E0B5 is stored as 4281721013. A
    // negative number would be refused by decode().
    json["accent"] = qint64(accentValue);
    json["tint"] = tint;
    json["serif"] = serifHeadings;
    return QString::fromUtf8(dumpJson(json));
}

std::optional<CustomThemeSpec> CustomThemeSpec::decode(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const std::optional<Json> json = parseJson(text.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;

    // The accent is the one member that must be present; without it the whole text is refused.
    const std::optional<qint64> accent = jsonInt(*json, "accent");
    if (!accent || *accent < 0 || *accent > largestArgb) return std::nullopt;

    // A missing or null tint reads as 0, not as the struct's default of 0.25. A tint of another
    // type refuses the text.
    double tint = 0;
    if (const Json* stored = jsonMember(*json, "tint"); stored && !stored->is_null()) {
        if (!stored->is_number()) return std::nullopt;
        tint = stored->get<double>();
    }
    // A flag that does not read as true becomes false, so text without "isDark" gives a light
    // theme although a new spec is dark.
    return CustomThemeSpec{
        .isDark = jsonBool(*json, "isDark") == true,
        .accentValue = quint32(*accent),
        .tint = tint,
        .serifHeadings = jsonBool(*json, "serif") == true,
    };
}

// An empty argument keeps the current value. The parameters hide the fields of the same name,
// hence this->, and they start with the accent, unlike the fields.
CustomThemeSpec CustomThemeSpec::copyWith(std::optional<quint32> accentValue,
                                          std::optional<bool> isDark,
                                          std::optional<bool> serifHeadings,
                                          std::optional<double> tint) const {
    return {
        .isDark = isDark.value_or(this->isDark),
        .accentValue = accentValue.value_or(this->accentValue),
        .tint = tint.value_or(this->tint),
        .serifHeadings = serifHeadings.value_or(this->serifHeadings),
    };
}

ZuvaTokens CustomThemeSpec::buildTokens() const {
    const ZuvaTokens& base = isDark ? ZuvaTokens::dark : ZuvaTokens::light;
    const Argb a = accent();
    const Argb deep = shiftLightness(a, isDark ? -0.10 : -0.12);

    // The ink is near-black on a light accent and white on any other, so it contrasts with the
    // accent it stands on.
    ZuvaTokenPatch patch{
        .voltage = a,
        .voltageDeep = deep,
        .voltageDim = a.withOpacity(isDark ? 0.16 : 0.12),
        .voltageGlow = a.withOpacity(0.4),
        .voltageInk = isLight(a) ? Argb(0xFF0B0E14) : Argb(0xFFFFFFFF),
        .bubbleOutBg = a.withOpacity(isDark ? 0.16 : 0.14),
        .bubbleOutBorder = deep,
        .bubbleOutFg = withLightness(a, isDark ? 0.85 : 0.28),
        .gridStroke = a.withOpacity(0.04),
        .glowActive = isDark ? ZuvaTokens::glowOf(a, a.withOpacity(0.4), 26, -5)
                             : ZuvaTokens::glowOf(a, a.withOpacity(0.4), 22, -8),
    };
    // At most 6 %: a tint above the editor's maximum of 1 looks like 1.
    if (tint > 0) {
        // A tint of 0.25 gives an opacity of 0.015. A tint of 0 or less skips this block and
        // leaves the base's surfaces.
        const Argb wash = a.withOpacity(std::clamp(0.06 * tint, 0.0, 0.06));
        patch.paper = over(wash, base.paper);
        patch.paper2 = over(wash, base.paper2);
        patch.panel = over(wash, base.panel);
        patch.panel2 = over(wash, base.panel2);
    }
    return base.copyWith(patch);
}

AppThemeOption CustomThemeSpec::toOption() const {
    // The lambda holds its own copy of the spec, so the option stays valid after this object is
    // gone.
    return {
        .id = QStringLiteral("custom"),
        .family = QStringLiteral("Custom"),
        .modeLabel = isDark ? QStringLiteral("Dark") : QStringLiteral("Light"),
        .sansFamily = {},
        .monoFamily = {},
        .displayFamily = serifHeadings ? QStringLiteral("InstrumentSerif") : QString(),
        .brightness = isDark ? Brightness::dark : Brightness::light,
        .tokens = [spec = *this] { return spec.buildTokens(); },
    };
}

AppTheme CustomThemeSpec::themeData() const {
    return toOption().themeData();
}

}  // namespace vornex

/*
 * Builds the type scale in two passes: from() first fills in sizes, weights, spacing and token
 * colours with empty families, then binds a family to each of the eleven styles. The finished set
 * is a plain value that can be copied into a TextTheme or blended with another set. Blending walks
 * the table in styleFields(), so that table has to name each style.
 */
#include "core/theme/zuva_text_styles.h"

#include "core/theme/zuva_tokens.h"
#include "platform/fonts/font_service.h"

namespace vornex {

namespace {

const QString defaultSans = QStringLiteral("Geist");
const QString defaultMono = QStringLiteral("GeistMono");

// Leaves the family empty, so a style made here is unfinished until from() binds one. An empty
// letterSpacing or lineHeight stays unset, which is not the same as 0.
ZuvaTextStyle style(double size, int weight, std::optional<double> letterSpacing,
                    std::optional<double> lineHeight, Argb color, bool tabular = false) {
    return {.family = {},
            .fallbackFamilies = {},
            .size = size,
            .weight = weight,
            .letterSpacing = letterSpacing,
            .lineHeight = lineHeight,
            .color = color,
            .tabular = tabular};
}

// Sans and mono rule: a named family through the lookup, else the default.
void bind(ZuvaTextStyle& style, const QString& family, const QString& fallback) {
    // Only a named family goes through the lookup; the fallback is assigned as it stands.
    style.family = family.isEmpty() ? fallback : platform::FontService::instance().lookup(family);
}

}  // namespace

ZuvaTextStyles ZuvaTextStyles::from(const ZuvaTokens& tokens, const QString& displayFamily,
                                    const QString& monoFamily, const QString& sansFamily) {
    ZuvaTextStyles s{
        .display = style(40, 700, -2.0, 1.05, tokens.ink),
        .headline = style(24, 600, -0.72, 1.2, tokens.ink),
        .title = style(18, 600, -0.36, 1.3, tokens.ink),
        .label = style(14, 600, {}, 1.35, tokens.ink),
        .body = style(14, 400, {}, 1.5, tokens.ink),
        .bodyTight = style(14, 400, {}, 1.4, tokens.ink),
        .caption = style(11, 500, 0.22, {}, tokens.inkMute),
        .eyebrow = style(10, 500, 1.4, {}, tokens.inkSoft, true),
        .numLg = style(14, 600, {}, {}, tokens.numeric, true),
        .numMd = style(12, 500, {}, {}, tokens.numeric, true),
        .numSm = style(10, 500, 0.5, {}, tokens.inkSoft, true),
    };
    // The loops hold pointers into `s`, so bind() changes the styles in place. Each style belongs
    // to exactly one of the three groups; a new one left out would keep an empty family.
    for (ZuvaTextStyle* sans : {&s.label, &s.body, &s.bodyTight, &s.caption})
        bind(*sans, sansFamily, defaultSans);
    for (ZuvaTextStyle* mono : {&s.eyebrow, &s.numLg, &s.numMd, &s.numSm})
        bind(*mono, monoFamily, defaultMono);
    for (ZuvaTextStyle* heading : {&s.display, &s.headline, &s.title}) {
        // Without a display family the headings keep their own weights and full spacing, as set
        // above.
        if (displayFamily.isEmpty()) {
            bind(*heading, sansFamily, defaultSans);
            continue;
        }
        heading->family = displayFamily;
        heading->weight = 400;
        // Tight spacing shrinks to 30 percent for a display family: display goes from -2.0 to
        // -0.6, title from -0.36 to -0.108. An unset or positive spacing is left alone.
        if (heading->letterSpacing && *heading->letterSpacing < 0) *heading->letterSpacing *= 0.3;
    }
    return s;
}

// Fills eight of the fifteen slots. The eyebrow and the three number styles have no slot, and
// caption serves two.
TextTheme ZuvaTextStyles::toMaterialTextTheme() const {
    TextTheme theme;
    theme.displayLarge = display;
    theme.headlineMedium = headline;
    theme.titleLarge = title;
    theme.titleSmall = label;
    // The large slot takes the tight style: both body styles are 14 pixels at weight 400 and
    // differ in line height, 1.4 here against 1.5.
    theme.bodyLarge = bodyTight;
    theme.bodyMedium = body;
    theme.labelMedium = caption;
    theme.labelSmall = caption;
    return theme;
}

ZuvaTextStyles ZuvaTextStyles::lerp(const ZuvaTextStyles* other, double t) const {
    if (!other) return *this;
    ZuvaTextStyles blend = *this;
    // A style missing from the table would keep this set's value at any t.
    for (const StyleField& field : styleFields())
        blend.*field.member = ZuvaTextStyle::lerp(this->*field.member, other->*field.member, t);
    return blend;
}

const std::array<ZuvaTextStyles::StyleField, 11>& ZuvaTextStyles::styleFields() {
    // The size is fixed at eleven: an extra entry does not compile, but a missing one leaves a
    // null member pointer that lerp() would dereference.
    static constexpr std::array<StyleField, 11> fields{{
        {"display", &ZuvaTextStyles::display},
        {"headline", &ZuvaTextStyles::headline},
        {"title", &ZuvaTextStyles::title},
        {"label", &ZuvaTextStyles::label},
        {"body", &ZuvaTextStyles::body},
        {"bodyTight", &ZuvaTextStyles::bodyTight},
        {"caption", &ZuvaTextStyles::caption},
        {"eyebrow", &ZuvaTextStyles::eyebrow},
        {"numLg", &ZuvaTextStyles::numLg},
        {"numMd", &ZuvaTextStyles::numMd},
        {"numSm", &ZuvaTextStyles::numSm},
    }};
    return fields;
}

}  // namespace vornex

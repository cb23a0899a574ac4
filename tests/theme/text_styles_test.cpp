/*
 * Checks how text styles are derived from colour tokens and optional family names, how they fill a
 * text theme and blend, and how they become real Qt fonts. The fixture puts a font service of its
 * own in place of the global one, so a test can ask afterwards whether a family was looked up. The
 * TextStyleFonts tests run without that fixture, since they need families that resolve to font
 * files. The tables hold member pointers, so one loop can check the same rule on several styles.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "platform/async/manual_clock.h"
#include "platform/fonts/font_service.h"

using namespace vornex;

namespace {

// spacing holds for the built-in family and for a named sans family. Once a display family is
// given, serifSpacing applies and the weight becomes 400 whatever weight says.
struct Heading {
    ZuvaTextStyle ZuvaTextStyles::*style;
    int weight;
    double spacing;
    double serifSpacing;
};

// In each row the serif spacing is 0.3 of the plain one, for example -0.72 * 0.3 = -0.216.
constexpr Heading headings[] = {
    {&ZuvaTextStyles::display, 700, -2.0, -0.6},
    {&ZuvaTextStyles::headline, 600, -0.72, -0.216},
    {&ZuvaTextStyles::title, 600, -0.36, -0.108},
};

constexpr ZuvaTextStyle ZuvaTextStyles::*monoStyles[] = {
    &ZuvaTextStyles::eyebrow, &ZuvaTextStyles::numLg, &ZuvaTextStyles::numMd,
    &ZuvaTextStyles::numSm};

// A font service of the test's own, so that lookups can be observed.
class TextStyles : public ::testing::Test {
protected:
    // The constructor body runs after the members are built and the destructor body before they
    // are destroyed, so the registered pointer refers to a live service for the whole test.
    TextStyles() { platform::FontService::setInstance(&fonts); }
    ~TextStyles() override { platform::FontService::setInstance(nullptr); }

    // Must stay above fonts, which is built from it: members are initialised in the order of
    // declaration and destroyed in reverse.
    ManualClock clock;
    platform::FontService fonts{clock};
};

}  // namespace

TEST_F(TextStyles, BuiltInFamilies) {
    const ZuvaTextStyles s = ZuvaTextStyles::from(ZuvaTokens::dark);
    for (const Heading& h : headings) {
        EXPECT_EQ((s.*h.style).family, QStringLiteral("Geist"));
        EXPECT_EQ((s.*h.style).weight, h.weight);
        EXPECT_DOUBLE_EQ(*(s.*h.style).letterSpacing, h.spacing);
    }
    for (auto mono : monoStyles) {
        EXPECT_EQ((s.*mono).family, QStringLiteral("GeistMono"));
        EXPECT_TRUE((s.*mono).tabular);
    }
    for (auto sans : {&ZuvaTextStyles::label, &ZuvaTextStyles::body, &ZuvaTextStyles::caption})
        EXPECT_EQ((s.*sans).family, QStringLiteral("Geist"));
    // The kit's own families are used directly, not looked up.
    EXPECT_EQ(fonts.status(QStringLiteral("Geist")), platform::FontService::Status::notRequested);
}

// Both sets use the same tokens, so a difference between them can come only from the display
// family.
TEST_F(TextStyles, DisplayFamilyChangesOnlyTheHeadings) {
    const ZuvaTextStyles plain = ZuvaTextStyles::from(ZuvaTokens::light);
    const ZuvaTextStyles serif = ZuvaTextStyles::from(ZuvaTokens::light, "InstrumentSerif");
    for (const Heading& h : headings) {
        const ZuvaTextStyle& style = serif.*h.style;
        EXPECT_EQ(style.family, QStringLiteral("InstrumentSerif"));
        EXPECT_EQ(style.weight, 400);
        EXPECT_DOUBLE_EQ(*style.letterSpacing, h.serifSpacing);
        EXPECT_EQ(style.size, (plain.*h.style).size);
        EXPECT_EQ(style.lineHeight, (plain.*h.style).lineHeight);
        EXPECT_EQ(style.color, (plain.*h.style).color);
    }
    // Goes through the field table instead of a written list, so a style added to that table is
    // compared too.
    for (const auto& field : ZuvaTextStyles::styleFields()) {
        // QByteArray makes this a comparison of text.
        const bool heading = QByteArray(field.name) == "display" ||
                             QByteArray(field.name) == "headline" ||
                             QByteArray(field.name) == "title";
        if (!heading) {
            EXPECT_EQ(serif.*field.member, plain.*field.member) << field.name;
        }
    }
    // The bundled serif, though passed by name, bypasses the lookup just as the default family
    // does.
    EXPECT_EQ(fonts.status(QStringLiteral("InstrumentSerif")),
              platform::FontService::Status::notRequested);
}

TEST_F(TextStyles, NamedFamiliesGoThroughTheLookup) {
    // The names go in the order display, mono, sans. With the display family left empty, the
    // headings take the sans family and keep their own weights and spacing.
    const ZuvaTextStyles s = ZuvaTextStyles::from(ZuvaTokens::light, {}, "DM Mono", "Onest");
    for (const Heading& h : headings) {
        EXPECT_EQ((s.*h.style).family, QStringLiteral("Onest"));
        EXPECT_EQ((s.*h.style).weight, h.weight);
        EXPECT_DOUBLE_EQ(*(s.*h.style).letterSpacing, h.spacing);
    }
    for (auto mono : monoStyles) EXPECT_EQ((s.*mono).family, QStringLiteral("DM Mono"));
    EXPECT_EQ(s.body.family, QStringLiteral("Onest"));
    // Neither is shipped nor installed: looked up, found missing, left to fallback.
    EXPECT_EQ(fonts.status(QStringLiteral("Onest")), platform::FontService::Status::unavailable);
    // The test itself asks for no lookup. A family that from() had not asked for would still
    // report notRequested, as in BuiltInFamilies.
    EXPECT_EQ(fonts.status(QStringLiteral("DM Mono")), platform::FontService::Status::unavailable);
}

TEST_F(TextStyles, ColoursFollowTheTokens) {
    // Body and caption are compared with literal colours, so a changed token shows up here; the
    // other two are compared with the token they must come from.
    const struct {
        const ZuvaTokens& tokens;
        Argb body;
        Argb caption;
    } cases[] = {
        {ZuvaTokens::light, 0xFF0B0E14, 0xFF5C6470},
        {ZuvaTokens::dark, 0xFFE8ECF2, 0xFF8A92A0},
    };
    for (const auto& c : cases) {
        const ZuvaTextStyles s = ZuvaTextStyles::from(c.tokens);
        EXPECT_EQ(s.body.color, c.body);
        EXPECT_EQ(s.caption.color, c.caption);
        EXPECT_EQ(s.numLg.color, c.tokens.numeric);
        EXPECT_EQ(s.eyebrow.color, c.tokens.inkSoft);
    }
}

TEST_F(TextStyles, TextThemeSlots) {
    const ZuvaTextStyles s = ZuvaTextStyles::from(ZuvaTokens::dark);
    const TextTheme theme = s.toMaterialTextTheme();
    // One style may fill several slots: caption serves both small labels.
    EXPECT_EQ(theme.labelMedium, s.caption);
    EXPECT_EQ(theme.labelSmall, s.caption);
    EXPECT_EQ(theme.bodyMedium, s.body);
    EXPECT_EQ(theme.bodyMedium->lineHeight, 1.5);
    // The large body slot takes the tighter variant, line height 1.4 against 1.5, so the two body
    // slots are not interchangeable.
    EXPECT_EQ(theme.bodyLarge, s.bodyTight);
    EXPECT_EQ(theme.bodyLarge->lineHeight, 1.4);
    EXPECT_EQ(theme.displayLarge, s.display);
    EXPECT_EQ(theme.headlineMedium, s.headline);
    EXPECT_EQ(theme.titleLarge, s.title);
    EXPECT_EQ(theme.titleSmall, s.label);
    // Slots without a counterpart stay empty instead of borrowing a neighbouring style.
    for (const auto& unset :
         {theme.displayMedium, theme.displaySmall, theme.headlineLarge, theme.headlineSmall,
          theme.titleMedium, theme.bodySmall, theme.labelLarge})
        EXPECT_FALSE(unset.has_value());
}

TEST_F(TextStyles, Lerp) {
    const ZuvaTextStyles dark = ZuvaTextStyles::from(ZuvaTokens::dark);
    const ZuvaTextStyles light = ZuvaTextStyles::from(ZuvaTokens::light);
    const ZuvaTextStyles serif = ZuvaTextStyles::from(ZuvaTokens::light, "InstrumentSerif");
    // Without a target there is nothing to blend towards, so the start comes back unchanged at
    // whatever position.
    EXPECT_EQ(dark.lerp(nullptr, 0.5), dark);
    EXPECT_EQ(dark.lerp(&light, 0), dark);
    EXPECT_EQ(dark.lerp(&light, 1), light);
    // A NaN position counts as the end, so no NaN gets into the blended numbers.
    EXPECT_EQ(dark.lerp(&light, std::nan("")), light);
    EXPECT_EQ(dark.lerp(&light, 0.5).body.color,
              Argb::lerp(ZuvaTokens::dark.ink, ZuvaTokens::light.ink, 0.5));

    // Numbers blend (weights by hundreds); the family comes from the nearer end.
    const ZuvaTextStyle quarter = ZuvaTextStyle::lerp(light.display, serif.display, 0.25);
    EXPECT_EQ(quarter.family, QStringLiteral("Geist"));
    // A quarter of the way from 700 to 400 is 625, which goes to the hundred 600.
    EXPECT_EQ(quarter.weight, 600);
    // -2.0 + 1.4 * 0.25 = -1.65; unlike the weight, spacing is not rounded.
    EXPECT_DOUBLE_EQ(*quarter.letterSpacing, -2.0 + (-0.6 + 2.0) * 0.25);
    EXPECT_EQ(ZuvaTextStyle::lerp(light.display, serif.display, 0.75).family,
              QStringLiteral("InstrumentSerif"));
}

TEST(TextStyleFonts, BundledFamiliesResolveToTheirFiles) {
    const ZuvaTextStyles plain = ZuvaTextStyles::from(ZuvaTokens::dark);
    const ZuvaTextStyles serif = ZuvaTextStyles::from(ZuvaTokens::dark, "InstrumentSerif");
    // The style says "GeistMono" while the font file calls itself "Geist Mono". QFontInfo reports
    // the font that was matched, not the one requested, so this shows that the name was translated
    // and the file found.
    EXPECT_EQ(QFontInfo(plain.eyebrow.font()).family(), QStringLiteral("Geist Mono"));
    EXPECT_EQ(QFontInfo(plain.body.font()).family(), QStringLiteral("Geist"));
    EXPECT_EQ(QFontInfo(serif.headline.font()).family(), QStringLiteral("Instrument Serif"));
    // A weight with no matching face would come back here as some other weight.
    for (int weight : {400, 500, 600, 700})
        EXPECT_EQ(QFontInfo(plain.body.withWeight(weight).font()).weight(), weight);
}

TEST(TextStyleFonts, FontCarriesTheStyle) {
    ZuvaTextStyle style = ZuvaTextStyles::from(ZuvaTokens::dark).display;
    style.fallbackFamilies = {QStringLiteral("Noto Sans Tamil")};
    const QFont font = style.font();
    EXPECT_EQ(font.families(), (QStringList{"Geist", "Noto Sans Tamil"}));
    EXPECT_EQ(font.weight(), QFont::Bold);
    // With Qt's percentage type the same -2.0 would mean a share of the glyph's width, not pixels.
    EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_DOUBLE_EQ(font.letterSpacing(), -2.0);
    // 40 is a whole size, so the font is made at exactly the style's size.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 40);
}

TEST(TextStyleFonts, FractionalSizesMeasureBetweenWholeOnes) {
    const ZuvaTextStyle body = ZuvaTextStyles::from(ZuvaTokens::dark).body;
    const QString text = QStringLiteral("Deal complete: ₹1,23,456");
    // Measures through the layout, not through QFontMetricsF, since the scaling of fractional
    // sizes takes place there.
    const auto width = [&](double size) { return measureText(text, body.withSize(size)).width(); };
    // The strict order fails if 12.5 is rounded either way: it would then measure the same as 12
    // or as 13.
    EXPECT_LT(width(12), width(12.5));
    EXPECT_LT(width(12.5), width(13));

    // Qt makes the font at the next whole size; the layout scales it down.
    const ZuvaTextStyle fractional = body.withSize(12.5);
    EXPECT_EQ(QFontInfo(fractional.font()).pixelSize(), 13);
    EXPECT_DOUBLE_EQ(fractional.fontScale(), 12.5 / 13);
    EXPECT_EQ(QFontInfo(body.withSize(12).font()).pixelSize(), 12);
    EXPECT_DOUBLE_EQ(body.withSize(12).fontScale(), 1);
    // Letter spacing is given in the font's units, so that scaled it is right
    // (to the 1/64 px Qt keeps it in).
    ZuvaTextStyle spaced = fractional;
    // The scale is 12.5 / 13, about 0.96, so the font has to carry about 1.04 for 1.0 to remain
    // after scaling.
    spaced.letterSpacing = 1.0;
    EXPECT_NEAR(spaced.font().letterSpacing() * spaced.fontScale(), 1.0, 1.0 / 64);
}

/*
 * Follows a small theme description (dark or light, accent, tint, serif) from its stored text to
 * the finished theme. The first tests cover encode, decode and copyWith, the next compare the
 * colours of buildTokens with the dark or light base set, and the last checks that toOption and
 * themeData both arrive at the same tokens. The specs are plain values, so one constant default is
 * shared and varied with copyWith. Only the last test needs the fixture, because it builds whole
 * themes and these look up fonts.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>

#include "core/theme/custom_theme_spec.h"
#include "own_font_service.h"

using namespace vornex;

namespace {

const CustomThemeSpec defaults = CustomThemeSpec::defaultSpec();

// Alpha has to match exactly, while red, green and blue may each be off by one, which leaves room
// for rounding in mixed colours. An expected green of 0x15 accepts 0x14 to 0x16.
void expectNear(Argb actual, Argb expected) {
    EXPECT_EQ(actual.alpha(), expected.alpha()) << actual << " vs " << expected;
    EXPECT_LE(std::abs(actual.red() - expected.red()), 1) << actual << " vs " << expected;
    EXPECT_LE(std::abs(actual.green() - expected.green()), 1) << actual << " vs " << expected;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), 1) << actual << " vs " << expected;
}

using CustomTheme = test::WithOwnFontService;

}  // namespace

TEST(CustomThemeSpec, EncodesCompactlyInItsKeyOrder) {
    EXPECT_EQ(defaults, (CustomThemeSpec{true, 0xFF35E0B5, 0.25, false}));
    // The accent is stored as an unsigned decimal number, alpha included: 0xFF35E0B5 is 4278190080
    // for the alpha plus 3530933 for the colour. The sum does not fit a signed 32-bit integer.
    EXPECT_EQ(defaults.encode(),
              R"({"isDark":true,"accent":4281721013,"tint":0.25,"serif":false})");
    const CustomThemeSpec light{false, 0xFFFFFFFF, 1, true};
    EXPECT_EQ(light.encode(), R"({"isDark":false,"accent":4294967295,"tint":1.0,"serif":true})");
    // The third spec has a tint of 5.5, which must come back unchanged: the text keeps what it is
    // given, and limiting the tint is left to buildTokens.
    for (const CustomThemeSpec& spec : {defaults, light, CustomThemeSpec{true, 0, 5.5, false}})
        EXPECT_EQ(CustomThemeSpec::decode(spec.encode()), spec) << spec.encode().toStdString();
}

TEST(CustomThemeSpec, DecodesOnlyWellFormedText) {
    // An accent that is missing or not a whole number from 0 to 4294967295 rejects the entire
    // text; even 4281721013.0 is refused. The other fields may be absent and then read as false or
    // 0, not as the values of defaultSpec, but a tint that is present has to be a number or null.
    const struct {
        const char* text;
        std::optional<CustomThemeSpec> spec;
    } cases[] = {
        {R"({"accent":4281721013})", CustomThemeSpec{false, 0xFF35E0B5, 0, false}},
        {R"({"accent":0,"isDark":true,"tint":null,"serif":true})",
         CustomThemeSpec{true, 0, 0, true}},
        {R"({"accent":4294967295,"tint":-2})", CustomThemeSpec{false, 0xFFFFFFFF, -2, false}},
        {R"({"accent":1,"tint":3})", CustomThemeSpec{false, 1, 3, false}},
        // Only the boolean true counts as true.
        {R"({"accent":1,"isDark":"true","serif":1})", CustomThemeSpec{false, 1, 0, false}},
        {R"({"accent":"4281721013"})", std::nullopt},
        {R"({"accent":"#35E0B5"})", std::nullopt},
        {R"({"accent":1.5})", std::nullopt},
        {R"({"accent":4281721013.0})", std::nullopt},
        {R"({"accent":4294967296})", std::nullopt},
        {R"({"accent":-1})", std::nullopt},
        {R"({"accent":null})", std::nullopt},
        {R"({"isDark":true,"tint":0.25})", std::nullopt},
        {R"({"accent":4281721013,"tint":"0.25"})", std::nullopt},
        {R"({"accent":4281721013,"tint":true})", std::nullopt},
        {"", std::nullopt},
        {"[1]", std::nullopt},
        {"4281721013", std::nullopt},
        {"{\"accent\":", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomThemeSpec::decode(QString::fromUtf8(c.text)), c.spec) << c.text;
    EXPECT_EQ(CustomThemeSpec::decode(QString()), std::nullopt);
}

TEST(CustomThemeSpec, CopyReplacesTheGivenFields) {
    EXPECT_EQ(defaults.copyWith(), defaults);
    // The arguments go accent, dark, serif, tint, unlike the fields in the braces below, which go
    // dark, accent, tint, serif.
    EXPECT_EQ(defaults.copyWith(0xFF000000, false, true, 0.5),
              (CustomThemeSpec{false, 0xFF000000, 0.5, true}));
    // An empty argument keeps the field, while an explicit false still replaces true.
    EXPECT_EQ(defaults.copyWith({}, false), (CustomThemeSpec{false, 0xFF35E0B5, 0.25, false}));
}

TEST(CustomThemeSpec, TokensFromTheAccent) {
    const ZuvaTokens t = defaults.buildTokens();
    EXPECT_EQ(t.voltage, Argb(0xFF35E0B5));
    EXPECT_EQ(t.voltageInk, Argb(0xFF0B0E14));  // the accent counts as light
    // The alpha byte is the opacity times 255, rounded: 0.16 gives 40.8, so 41 or 0x29.
    EXPECT_EQ(t.voltageDim, Argb(0x2935E0B5));  // 0.16
    EXPECT_EQ(t.voltageGlow, Argb(0x6635E0B5));
    EXPECT_EQ(t.bubbleOutBg, Argb(0x2935E0B5));
    EXPECT_EQ(t.bubbleOutBorder, t.voltageDeep);
    EXPECT_EQ(t.gridStroke, Argb(0x0A35E0B5));
    EXPECT_EQ(t.glowActive, ZuvaTokens::glowOf(0xFF35E0B5, 0x6635E0B5, 26, -5));
    EXPECT_NEAR(QColor(t.voltageDeep).lightnessF(), QColor(t.voltage).lightnessF() - 0.10, 0.01);
    EXPECT_NEAR(QColor(t.bubbleOutFg).lightnessF(), 0.85, 0.01);
    // Everything else is the base's.
    EXPECT_EQ(t.ink, ZuvaTokens::dark.ink);
    EXPECT_EQ(t.magma, ZuvaTokens::dark.magma);
    EXPECT_EQ(t.bubbleInBg, ZuvaTokens::dark.bubbleInBg);
    EXPECT_EQ(t.glowDanger, ZuvaTokens::dark.glowDanger);
    EXPECT_EQ(t.voltageText, ZuvaTokens::dark.voltageText);

    const ZuvaTokens black = defaults.copyWith(0xFF000000).buildTokens();
    EXPECT_EQ(black.voltageInk, Argb(0xFFFFFFFF));
    // Black has no lightness left to lose, so the deeper shade stops at black.
    EXPECT_EQ(black.voltageDeep, Argb(0xFF000000));

    const ZuvaTokens white = CustomThemeSpec{false, 0xFFFFFFFF, 0, false}.buildTokens();
    EXPECT_EQ(white.bubbleOutFg, Argb(0xFF474747));  // lightness 0.28, no hue
    EXPECT_EQ(white.voltageDim, Argb(0x1FFFFFFF));   // 0.12
    EXPECT_EQ(white.bubbleOutBg, Argb(0x24FFFFFF));  // 0.14
    EXPECT_EQ(white.glowActive[1], (BoxShadow{0x66FFFFFF, {}, 22, -8}));
    EXPECT_EQ(white.paper, ZuvaTokens::light.paper);
}

TEST(CustomThemeSpec, TintedSurfaces) {
    const auto surfaces = [](const ZuvaTokens& t) {
        return std::array<Argb, 4>{t.paper, t.paper2, t.panel, t.panel2};
    };
    for (bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const CustomThemeSpec spec = defaults.copyWith({}, dark);
        const ZuvaTokens& base = dark ? ZuvaTokens::dark : ZuvaTokens::light;
        // Tints outside 0 to 1 act like the nearer end: -1 leaves the base surfaces alone and 5
        // gives the same as 1.
        EXPECT_EQ(surfaces(spec.copyWith({}, {}, {}, 0).buildTokens()), surfaces(base));
        EXPECT_EQ(surfaces(spec.copyWith({}, {}, {}, -1).buildTokens()), surfaces(base));
        EXPECT_EQ(surfaces(spec.copyWith({}, {}, {}, 1).buildTokens()),
                  surfaces(spec.copyWith({}, {}, {}, 5).buildTokens()));
        // Without this check a build that ignored the tint would pass the three above.
        EXPECT_NE(surfaces(spec.copyWith({}, {}, {}, 0.5).buildTokens()), surfaces(base));
    }
    expectNear(defaults.copyWith({}, {}, {}, 1).buildTokens().paper, Argb(0xFF091516));
}

TEST_F(CustomTheme, AsASelectableTheme) {
    const CustomThemeSpec serifLight{false, 0xFFCF5A30, 0.5, true};
    const AppThemeOption option = serifLight.toOption();
    EXPECT_EQ(option.id, "custom");
    EXPECT_EQ(option.family, "Custom");
    EXPECT_EQ(option.modeLabel, "Light");
    EXPECT_EQ(option.brightness, Brightness::light);
    // An empty family leaves the choice to the theme, which settles on Geist for the body text
    // below.
    EXPECT_TRUE(option.sansFamily.isEmpty());
    EXPECT_TRUE(option.monoFamily.isEmpty());
    EXPECT_EQ(option.displayFamily, "InstrumentSerif");
    EXPECT_EQ(option.tokens(), serifLight.buildTokens());

    const AppTheme theme = serifLight.themeData();
    EXPECT_EQ(theme.tokens, serifLight.buildTokens());
    EXPECT_FALSE(theme.isDark());
    EXPECT_EQ(theme.text.display.family, "InstrumentSerif");
    EXPECT_EQ(theme.text.body.family, "Geist");

    const AppThemeOption dark = defaults.toOption();
    EXPECT_EQ(dark.modeLabel, "Dark");
    EXPECT_EQ(dark.brightness, Brightness::dark);
    EXPECT_TRUE(dark.displayFamily.isEmpty());
    EXPECT_EQ(defaults.themeData().text.display.family, "Geist");
}

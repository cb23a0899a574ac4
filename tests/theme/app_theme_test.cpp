#include <gtest/gtest.h>

#include <QPalette>
#include <cmath>

#include "core/theme/app_theme.h"

using namespace vornex;

namespace {

template <typename T, typename Other>
constexpr bool blendsWith = requires(const T& a, const Other* b) {
    a.lerp(b, 0.5);
};

}  // namespace

TEST(AppTheme, DarkAndOledDifferOnlyInTheirTokens) {
    const AppTheme dark = AppTheme::darkTheme();
    const AppTheme oled = AppTheme::oledTheme();
    for (const AppTheme* theme : {&dark, &oled}) {
        EXPECT_TRUE(theme->isDark());
        EXPECT_EQ(theme->colorScheme.brightness, Brightness::dark);
        EXPECT_TRUE(theme->appBarTheme.lightStatusBarIcons);
    }
    EXPECT_EQ(dark.tokens, ZuvaTokens::dark);
    EXPECT_EQ(oled.tokens, ZuvaTokens::oled);
    EXPECT_NE(dark.scaffoldBackgroundColor, oled.scaffoldBackgroundColor);
    // Its other inputs with the dark tokens give the dark theme, whole.
    EXPECT_EQ(AppTheme::build(ZuvaTokens::dark, oled.brightness), dark);
    EXPECT_FALSE(AppTheme::lightTheme().isDark());
    EXPECT_FALSE(AppTheme::lightTheme().appBarTheme.lightStatusBarIcons);
}

TEST(AppTheme, ChatColors) {
    const ChatColors chat = AppTheme::darkTheme().chat;
    EXPECT_EQ(chat.outgoingTextFaint, Argb(0xC7C8FFE6));
    EXPECT_EQ(chat.incomingTextFaint, Argb(0xC7E8ECF2));
    EXPECT_EQ(chat.assistantAccent, Argb(0xFF7FE3C8));
    EXPECT_EQ(chat.incomingBubble, ZuvaTokens::dark.bubbleInBg);

    EXPECT_EQ(chat.lerp(nullptr, 0.5), chat);
    // Blending towards another kind of extension does not compile.
    static_assert(blendsWith<ChatColors, ChatColors> && !blendsWith<ChatColors, GlassTheme>);
    static_assert(blendsWith<GlassTheme, GlassTheme> && !blendsWith<GlassTheme, ChatColors>);

    const auto uniform = [](Argb colour) {
        return ChatColors{colour, colour, colour, colour, colour, colour, colour, colour,
                          colour, colour, colour, colour, colour, colour, colour, colour};
    };
    const ChatColors from = uniform(0x00000000);
    const ChatColors to = uniform(0xFF204080);
    EXPECT_EQ(from.lerp(&to, 0.5), uniform(0x80102040));
}

TEST(AppTheme, GlassTheme) {
    const GlassTheme glass = AppTheme::lightTheme().glass;
    EXPECT_EQ(glass.surface, ZuvaTokens::light.panel2);
    EXPECT_EQ(glass.border, ZuvaTokens::light.line);
    EXPECT_EQ(glass.frost, 0);
    EXPECT_EQ(glass.lerp(nullptr, 0.5), glass);
    const GlassTheme frosted{glass.surface, glass.border, 8};
    EXPECT_EQ(glass.lerp(&frosted, 0.25).frost, 2);
}

TEST(AppTheme, ComponentRecords) {
    const AppTheme theme = AppTheme::darkTheme();
    const ZuvaTokens& t = theme.tokens;

    const ButtonThemeData& filled = theme.filledButtonTheme;
    EXPECT_EQ(filled.minimumHeight, 42);
    EXPECT_EQ(filled.padding, QMarginsF(16, 0, 16, 0));
    EXPECT_EQ(filled.radius, 10);
    EXPECT_EQ(filled.background, t.voltage);
    EXPECT_EQ(filled.foreground, t.voltageInk);
    EXPECT_EQ(filled.textStyle, theme.text.label);
    EXPECT_EQ(theme.elevatedButtonTheme.shadowColor, Argb(0x00000000));
    EXPECT_EQ(theme.outlinedButtonTheme.side, (BorderSide{t.lineStrong, 1}));
    EXPECT_EQ(theme.textButtonTheme.padding, QMarginsF(12, 0, 12, 0));

    EXPECT_EQ(theme.cardTheme.radius, 14);
    EXPECT_EQ(theme.cardTheme.side, (BorderSide{t.line, 1}));
    EXPECT_EQ(theme.bottomSheetTheme.topRadius, 18);
    EXPECT_EQ(theme.bottomSheetTheme.bottomRadius, 0);
    EXPECT_EQ(theme.snackBarTheme.radius, 10);
    EXPECT_EQ(theme.snackBarTheme.contentStyle.color, t.ink);
    EXPECT_EQ(theme.navigationBarTheme.height, 64);
    EXPECT_EQ(theme.navigationBarTheme.labelStyle.size, 9);
    EXPECT_EQ(theme.navigationBarTheme.labelColor.resolve(true), t.voltageDeep);
    EXPECT_EQ(theme.navigationBarTheme.labelColor.resolve(false), t.inkSoft);
    EXPECT_EQ(theme.tabBarTheme.labelStyle.size, 11);
    EXPECT_EQ(theme.tooltipTheme.radius, 6);
    EXPECT_EQ(theme.tooltipTheme.textStyle, theme.text.caption.withColor(t.ink));
    EXPECT_EQ(theme.chipTheme.radius, 9999);
    EXPECT_EQ(theme.chipTheme.secondaryLabelStyle.color, t.voltageInk);
    EXPECT_EQ(theme.inputDecorationTheme.border.side, std::nullopt);
    EXPECT_EQ(theme.inputDecorationTheme.errorBorder.side, (BorderSide{t.magma, 1}));
    EXPECT_EQ(theme.checkboxTheme.fill.resolve(false), t.panel);
    EXPECT_EQ(theme.switchTheme.track.resolve(true), t.voltageDim);
    EXPECT_EQ(theme.colorScheme.onPrimaryContainer, t.voltageDeep);
    EXPECT_EQ(theme.colorScheme.surfaceContainerLowest, t.paper);
    EXPECT_EQ(theme.colorScheme.inversePrimary, t.voltageDeep);
}

TEST(AppTheme, DisplayFamilyReachesTheAppBarTitle) {
    const AppTheme theme = AppTheme::build(ZuvaTokens::dark, Brightness::dark, {}, {},
                                           QStringLiteral("InstrumentSerif"));
    EXPECT_EQ(theme.appBarTheme.titleStyle.family, QStringLiteral("InstrumentSerif"));
    EXPECT_EQ(theme.textTheme.displayLarge->family, QStringLiteral("InstrumentSerif"));
    EXPECT_EQ(theme.textTheme.bodyMedium->family, QStringLiteral("Geist"));
}

TEST(AppTheme, Palette) {
    const QPalette dark = AppTheme::darkTheme().palette();
    const auto rgba = [&dark](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return Argb(dark.color(group, role).rgba());
    };
    EXPECT_EQ(rgba(QPalette::Active, QPalette::Window), Argb(0xFF06080C));
    EXPECT_EQ(rgba(QPalette::Active, QPalette::Highlight), Argb(0xFF00FFB2));
    EXPECT_EQ(rgba(QPalette::Active, QPalette::HighlightedText), Argb(0xFF00130C));
    EXPECT_EQ(rgba(QPalette::Active, QPalette::PlaceholderText), Argb(0xFF5C6470));
    EXPECT_EQ(rgba(QPalette::Inactive, QPalette::Text), Argb(0xFFE8ECF2));
    EXPECT_EQ(rgba(QPalette::Disabled, QPalette::Text), Argb(0xFF5C6470));
    EXPECT_EQ(rgba(QPalette::Disabled, QPalette::ButtonText), Argb(0xFF5C6470));
    EXPECT_EQ(rgba(QPalette::Active, QPalette::Mid).alpha(), 255);
}

TEST(AppTheme, LerpBlendsColoursAndTakesTheRestFromTheNearerEnd) {
    const AppTheme dark = AppTheme::darkTheme();
    const AppTheme light = AppTheme::lightTheme();

    const AppTheme early = dark.lerp(light, 0.25);
    EXPECT_EQ(early.brightness, Brightness::dark);
    EXPECT_EQ(early.cardTheme, dark.cardTheme);
    EXPECT_EQ(early.tokens, ZuvaTokens::dark.lerp(&ZuvaTokens::light, 0.25));
    EXPECT_EQ(early.chat, dark.chat.lerp(&light.chat, 0.25));
    EXPECT_EQ(early.text.body.color, Argb::lerp(dark.text.body.color, light.text.body.color, 0.25));

    const AppTheme late = dark.lerp(light, 0.75);
    EXPECT_EQ(late.brightness, Brightness::light);
    EXPECT_EQ(late.cardTheme, light.cardTheme);

    EXPECT_EQ(dark.lerp(light, 0), dark);
    EXPECT_EQ(dark.lerp(light, 1), light);
    EXPECT_EQ(dark.lerp(light, std::nan("")), light);
}

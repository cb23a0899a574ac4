#pragma once

#include "core/theme/chat_colors.h"
#include "core/theme/component_themes.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"

class QPalette;
class QWidget;

namespace vornex {

enum class Brightness { light, dark };

// The colour roles standard components are coloured by.
struct ColorScheme {
    Brightness brightness;
    Argb primary, onPrimary, primaryContainer, onPrimaryContainer;
    Argb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Argb tertiary, onTertiary;
    Argb error, onError, errorContainer, onErrorContainer;
    Argb surface, onSurface;
    Argb surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    Argb onSurfaceVariant, outline, outlineVariant, shadow, scrim;
    Argb inverseSurface, onInverseSurface, inversePrimary;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// A whole theme, as a value: one token set and everything derived from it.
struct AppTheme {
    Brightness brightness;
    ZuvaTokens tokens;
    ZuvaTextStyles text;
    ChatColors chat;
    GlassTheme glass;
    ColorScheme colorScheme;

    Argb scaffoldBackgroundColor, cardColor, dividerColor, canvasColor;
    Argb hintColor, disabledColor, splashColor, highlightColor;
    TextTheme textTheme;
    // Text on the primary colour; nothing set (the platform's defaults) until a
    // language's script fonts are applied.
    TextTheme primaryTextTheme;
    IconThemeData iconTheme;

    AppBarThemeData appBarTheme;
    CardThemeData cardTheme;
    ButtonThemeData filledButtonTheme;
    ButtonThemeData elevatedButtonTheme;
    ButtonThemeData outlinedButtonTheme;
    ButtonThemeData textButtonTheme;
    IconButtonThemeData iconButtonTheme;
    InputDecorationThemeData inputDecorationTheme;
    NavigationBarThemeData navigationBarTheme;
    NavigationRailThemeData navigationRailTheme;
    BottomNavigationBarThemeData bottomNavigationBarTheme;
    TabBarThemeData tabBarTheme;
    DialogThemeData dialogTheme;
    BottomSheetThemeData bottomSheetTheme;
    SnackBarThemeData snackBarTheme;
    ProgressIndicatorThemeData progressIndicatorTheme;
    SliderThemeData sliderTheme;
    SwitchThemeData switchTheme;
    CheckboxThemeData checkboxTheme;
    RadioThemeData radioTheme;
    ChipThemeData chipTheme;
    DividerThemeData dividerTheme;
    TooltipThemeData tooltipTheme;

    // Each call builds a new theme.
    static AppTheme lightTheme();
    static AppTheme darkTheme();
    static AppTheme oledTheme();
    // The builder every theme comes from (the fixed themes, the catalogue and
    // the custom theme). Empty family names mean none.
    static AppTheme build(const ZuvaTokens& tokens, Brightness brightness,
                          const QString& sansFamily = {}, const QString& monoFamily = {},
                          const QString& displayFamily = {});

    bool isDark() const { return brightness == Brightness::dark; }

    // The ground of a detail pane beside its list (a deal beside the deals):
    // the surface with a touch of the primary. Opaque.
    Argb paneGround() const;

    // Tokens, text styles, chat colours and glass blend towards `other`;
    // everything else comes from the nearer end (this one while t < 0.5).
    AppTheme lerp(const AppTheme& other, double t) const;

    // The palette of Qt's own widgets (see app_theme.cpp for the roles).
    QPalette palette() const;

    friend bool operator==(const AppTheme&, const AppTheme&) = default;
};

// The theme of the nearest ThemeScope above `widget`, else the app's.
const AppTheme& appTheme(const QWidget* widget);

}  // namespace vornex

/*
 * Turns a set of ZuvaTokens into a complete AppTheme and derives from it what Qt's own widgets
 * need. The fixed themes go through build(), which works out the text styles and a few shared
 * values first and then fills in each component theme from them. The result is a plain value:
 * lerp(), paneGround() and palette() read it and return something new without changing it.
 * palette() works from the tokens, while paneGround() works from the colour scheme, which matters
 * for a theme that comes out of lerp().
 */
#include "core/theme/app_theme.h"

#include <QPalette>

#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"

namespace vornex {

namespace {

// How much of the primary tints a detail pane's surface.
constexpr double paneTintDark = 0.06;
constexpr double paneTintLight = 0.035;

// `top` painted over an opaque `bottom`: bevel roles must be opaque.
Argb over(Argb top, Argb bottom) {
    // Each channel is a weighted mean of the two colours, so it stays within 0 to 255 and cannot
    // spill into its neighbour when shifted. White at alpha 0x80 over black has a = 128 / 255,
    // which gives 128 in each channel, so 0xFF808080. The alpha of `bottom` is not read; the
    // result is given 0xFF.
    const double a = top.alpha() / 255.0;
    const auto channel = [a](int t, int b) { return quint32(qRound(t * a + b * (1 - a))); };
    return Argb(0xFF000000 | channel(top.red(), bottom.red()) << 16 |
                channel(top.green(), bottom.green()) << 8 | channel(top.blue(), bottom.blue()));
}

// The deep accent as a text (a link, a text button's or a selected bar's
// label, a snack bar's action): made to read on the hardest of the grounds
// Qt's widgets and the kit's bars stand on.
Argb accentInk(const ZuvaTokens& t) {
    // Used by build() and palette() alike, so text buttons in the kit and links in Qt's widgets
    // get the same colour from the same tokens.
    return zuva_contrast::textInk(t.voltageDeep, zuva_contrast::hardestGround(t));
}

QMarginsF symmetric(double horizontal, double vertical) {
    // QMarginsF takes left, top, right, bottom, so symmetric(16, 0) pads 16 at each side and
    // nothing above or below.
    return {horizontal, vertical, horizontal, vertical};
}

}  // namespace

AppTheme AppTheme::lightTheme() {
    return build(ZuvaTokens::light, Brightness::light);
}

AppTheme AppTheme::darkTheme() {
    return build(ZuvaTokens::dark, Brightness::dark);
}

AppTheme AppTheme::oledTheme() {
    // Brightness has just two values, so this theme counts as dark: isDark() is true and
    // paneGround() uses the dark tint. Only the tokens tell it from darkTheme().
    return build(ZuvaTokens::oled, Brightness::dark);
}

// Nothing here depends on which theme is being built except through the arguments: `brightness` is
// recorded and picks the status bar icons, while every colour comes from the tokens. Light tokens
// passed with dark brightness would not be noticed.
AppTheme AppTheme::build(const ZuvaTokens& t, Brightness brightness, const QString& sansFamily,
                         const QString& monoFamily, const QString& displayFamily) {
    // The families go in as display, mono, sans, the reverse of this function's own order. All
    // three are QString, so a mix-up would still compile.
    const ZuvaTextStyles text = ZuvaTextStyles::from(t, displayFamily, monoFamily, sansFamily);
    // The common outline of cards, dialogs, sheets, snack bars, chips and tooltips. With their
    // elevations at 0 and the scheme's shadow transparent, this line is what sets a panel apart
    // from its ground. Outlined buttons and checkboxes use the stronger lineStrong instead.
    const BorderSide hairline{t.line, 1};
    const ButtonThemeData filledButton{
        .background = t.voltage,
        .foreground = t.voltageInk,
        .disabledBackground = t.line,
        .disabledForeground = t.inkSoft,
        .minimumHeight = 42,
        .padding = symmetric(16, 0),
        .radius = 10,
        .textStyle = text.label,
        .elevation = 0,
        .side = std::nullopt,
        .shadowColor = std::nullopt,
    };
    // Differs from the filled button in one field: its shadow is given as fully transparent, where
    // the filled button leaves the shadow unset. A change to filledButton above therefore reaches
    // both kinds.
    ButtonThemeData elevatedButton = filledButton;
    elevatedButton.shadowColor = 0x00000000;
    const ZuvaTextStyle tabLabel = text.eyebrow.withSize(11);
    // Worked out once for the labels that stand on a ground: text buttons, selected bar and rail
    // labels and the snack bar's action. Selected icons take voltageDeep as it is.
    const Argb accentText = accentInk(t);

    // Designated initialisers must follow the order in which the fields are declared, here and in
    // the nested themes, so a field moved in a header has to move here too. Argb has no default
    // constructor, so a colour field left out does not compile; a field of a type that can be
    // empty may be left out without an error. An unset optional, such as the background of
    // outlined and text buttons, is not the same as a transparent colour: it states no colour at
    // all. primaryTextTheme is left empty on purpose, as its declaration explains.
    return {
        .brightness = brightness,
        .tokens = t,
        .text = text,
        .chat = ChatColors::fromTokens(t),
        .glass = GlassTheme::fromTokens(t),
        .colorScheme =
            {
                .brightness = brightness,
                .primary = t.voltage,
                .onPrimary = t.voltageInk,
                .primaryContainer = t.voltageDim,
                .onPrimaryContainer = t.voltageDeep,
                .secondary = t.mint,
                .onSecondary = t.mintDeep,
                .secondaryContainer = t.mintDim,
                .onSecondaryContainer = t.mintDeep,
                .tertiary = t.honor,
                .onTertiary = t.honorInk,
                .error = t.magma,
                .onError = t.magmaInk,
                .errorContainer = t.magmaDim,
                .onErrorContainer = t.magma,
                .surface = t.panel,
                .onSurface = t.ink,
                .surfaceContainerLowest = t.paper,
                .surfaceContainerLow = t.paper2,
                .surfaceContainer = t.panel,
                .surfaceContainerHigh = t.panel2,
                .surfaceContainerHighest = t.panel2,
                .onSurfaceVariant = t.inkMute,
                .outline = t.lineStrong,
                .outlineVariant = t.line,
                .shadow = 0x00000000,
                .scrim = 0x00000000,
                .inverseSurface = t.ink,
                .onInverseSurface = t.paper,
                .inversePrimary = t.voltageDeep,
            },
        .scaffoldBackgroundColor = t.paper,
        .cardColor = t.panel,
        .dividerColor = t.line,
        .canvasColor = t.paper,
        .hintColor = t.inkSoft,
        .disabledColor = t.inkSoft,
        .splashColor = t.voltageDim,
        .highlightColor = t.voltageDim,
        .textTheme = text.toMaterialTextTheme(),
        .primaryTextTheme = {},
        .iconTheme = {.size = 22, .color = t.inkMute},
        .appBarTheme =
            {
                .background = t.panel,
                .foreground = t.ink,
                .elevation = 0,
                .scrolledUnderElevation = 0,
                .surfaceTint = false,
                .icons = {.size = 22, .color = t.inkMute},
                .centerTitle = false,
                .titleStyle = text.title,
                .lightStatusBarIcons = brightness == Brightness::dark,
            },
        .cardTheme =
            {
                .color = t.panel,
                .surfaceTint = false,
                .elevation = 0,
                .margin = {},
                .radius = 14,
                .side = hairline,
            },
        .filledButtonTheme = filledButton,
        .elevatedButtonTheme = elevatedButton,
        .outlinedButtonTheme =
            {
                .background = std::nullopt,
                .foreground = t.ink,
                .disabledBackground = std::nullopt,
                .disabledForeground = std::nullopt,
                .minimumHeight = 42,
                .padding = symmetric(16, 0),
                .radius = 10,
                .textStyle = text.label,
                .elevation = 0,
                .side = BorderSide{t.lineStrong, 1},
                .shadowColor = std::nullopt,
            },
        .textButtonTheme =
            {
                .background = std::nullopt,
                .foreground = accentText,
                .disabledBackground = std::nullopt,
                .disabledForeground = std::nullopt,
                .minimumHeight = 0,
                .padding = symmetric(12, 0),
                .radius = 6,
                .textStyle = text.label,
                .elevation = 0,
                .side = std::nullopt,
                .shadowColor = std::nullopt,
            },
        .iconButtonTheme = {.foreground = t.inkMute, .radius = 6},
        .inputDecorationTheme =
            {
                .labelStyle = text.body.withColor(t.inkMute),
                .hintStyle = text.body.withColor(t.inkSoft),
                .floatingLabelAuto = true,
                .floatingLabelAlignStart = true,
                .dense = false,
                .contentPadding = symmetric(16, 12),
                .filled = true,
                .fillColor = t.paper2,
                .border = {.radius = 10, .side = std::nullopt},
                .errorBorder = {.radius = 10, .side = BorderSide{t.magma, 1}},
            },
        .navigationBarTheme =
            {
                .height = 64,
                .background = t.panel,
                .elevation = 0,
                .surfaceTint = false,
                .indicator = t.voltageDim,
                .labelStyle = text.eyebrow.withSize(9),
                .labelColor = {.selected = accentText, .normal = t.inkSoft},
                .iconSize = 22,
                .iconColor = {.selected = t.voltageDeep, .normal = t.inkSoft},
            },
        .navigationRailTheme =
            {
                .background = t.panel,
                .indicator = t.voltageDim,
                .labelStyle = text.eyebrow,
                .labelColor = {.selected = accentText, .normal = t.inkSoft},
                .iconSize = 22,
                .iconColor = {.selected = t.voltageDeep, .normal = t.inkSoft},
            },
        .bottomNavigationBarTheme =
            {
                .background = t.panel,
                .elevation = 0,
                .itemColor = {.selected = t.voltageDeep, .normal = t.inkSoft},
                .fixedLayout = true,
            },
        .tabBarTheme =
            {
                .indicator = t.voltage,
                .divider = t.line,
                .labelStyle = tabLabel,
                .labelColor = {.selected = t.ink, .normal = t.inkSoft},
            },
        .dialogTheme = {.background = t.panel,
                        .surfaceTint = false,
                        .radius = 18,
                        .side = hairline},
        .bottomSheetTheme =
            {
                .background = t.panel,
                .modalBackground = t.panel,
                .surfaceTint = false,
                .elevation = 0,
                .modalElevation = 0,
                .topRadius = 18,
                .bottomRadius = 0,
                .side = hairline,
            },
        .snackBarTheme =
            {
                .background = t.panel,
                .actionText = accentText,
                .contentStyle = text.body.withColor(t.ink),
                .radius = 10,
                .side = hairline,
                .floating = true,
            },
        .progressIndicatorTheme = {.color = t.voltage,
                                   .linearTrack = t.line,
                                   .circularTrack = t.line},
        .sliderTheme =
            {
                .activeTrack = t.voltage,
                .inactiveTrack = t.line,
                .thumb = t.voltage,
                .overlay = t.voltageDim,
            },
        .switchTheme =
            {
                .thumb = {.selected = t.voltage, .normal = t.inkSoft},
                .track = {.selected = t.voltageDim, .normal = t.line},
            },
        .checkboxTheme =
            {
                .fill = {.selected = t.voltage, .normal = t.panel},
                .check = t.voltageInk,
                .radius = 2,
                .side = {t.lineStrong, 1},
            },
        .radioTheme = {.fill = {.selected = t.voltage, .normal = t.lineStrong}},
        .chipTheme =
            {
                .background = t.paper2,
                .selected = t.voltage,
                .secondarySelected = t.voltageDim,
                .padding = symmetric(10, 4),
                .side = hairline,
                .radius = 9999,
                .labelStyle = text.eyebrow.withColor(t.ink),
                .secondaryLabelStyle = text.eyebrow.withColor(t.voltageInk),
            },
        .dividerTheme = {.color = t.line, .space = 1, .thickness = 1},
        .tooltipTheme =
            {
                .background = t.panel2,
                .side = hairline,
                .radius = 6,
                .textStyle = text.caption.withColor(t.ink),
            },
    };
}

AppTheme AppTheme::lerp(const AppTheme& other, double t) const {
    // The nearer end supplies every field first, and the four that can blend are then overwritten.
    // At t = 0.3 the brightness, colour scheme and component themes are still this theme's while
    // the tokens are already 30% on their way; at exactly 0.5 the rest switches to `other`. A t
    // that is not a number fails the comparison and so picks `other`, as Argb::lerp does.
    AppTheme blend = (t < 0.5) ? *this : other;
    // These read from this theme and not from `blend`, which may already be a copy of `other`.
    blend.tokens = tokens.lerp(&other.tokens, t);
    blend.text = text.lerp(&other.text, t);
    blend.chat = chat.lerp(&other.chat, t);
    blend.glass = glass.lerp(&other.glass, t);
    return blend;
}

Argb AppTheme::paneGround() const {
    // withOpacity rounds to a whole alpha step: 0.06 * 255 = 15.3 becomes 15 in dark themes, and
    // 0.035 * 255 = 8.925 becomes 9 in light ones. Both colours come from the scheme, which lerp()
    // does not blend, so this ground changes in one step halfway through a transition.
    const double tint = isDark() ? paneTintDark : paneTintLight;
    // The qualified name picks the shared blend and not the local over() above.
    return zuva_contrast::over(colorScheme.primary.withOpacity(tint), colorScheme.surface);
}

// Roles the kit names follow its tokens; of the rest, the bevel roles
// (Light, Midlight, Mid, Dark) are opaque surfaces and lines, Shadow is
// transparent like the scheme's, BrightText contrasts with ink as paper does.
// Disabled text of every kind is inkSoft.
QPalette AppTheme::palette() const {
    const ZuvaTokens& t = tokens;
    QPalette p;
    // QPalette::All writes the role for the active, inactive and disabled groups at once, so
    // anything special to one group has to be set afterwards.
    const auto set = [&p](QPalette::ColorRole role, Argb colour) {
        p.setColor(QPalette::All, role, colour.color());
    };
    set(QPalette::Window, t.paper);
    set(QPalette::WindowText, t.ink);
    set(QPalette::Base, t.paper2);
    set(QPalette::AlternateBase, t.panel);
    set(QPalette::Text, t.ink);
    set(QPalette::PlaceholderText, t.inkSoft);
    set(QPalette::Button, t.panel);
    set(QPalette::ButtonText, t.ink);
    set(QPalette::Highlight, t.voltage);
    set(QPalette::HighlightedText, t.voltageInk);
    set(QPalette::ToolTipBase, t.panel2);
    set(QPalette::ToolTipText, t.ink);
    set(QPalette::Link, accentInk(t));
    set(QPalette::LinkVisited, accentInk(t));
    set(QPalette::BrightText, t.paper);
    set(QPalette::Light, t.panel2);
    set(QPalette::Midlight, t.panel2);
    set(QPalette::Mid, over(t.lineStrong, t.panel));
    set(QPalette::Dark, over(t.lineStrong, t.paper));
    set(QPalette::Shadow, 0x00000000);
    // Must follow the calls above, which would otherwise overwrite the disabled group again. Text,
    // for example, ends as ink in the active and inactive groups and as inkSoft in the disabled
    // one.
    for (const auto role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, t.inkSoft.color());
    return p;
}

}  // namespace vornex

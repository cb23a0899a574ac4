/*
 * Value records that carry theme settings from whoever builds a theme to the code that draws
 * components. They hold no logic beyond choosing a colour by selected state and comparing. Small
 * records such as BorderSide, SelectableColor and InputBorder nest inside the component records,
 * so each defaulted comparison reaches down into them and two records are equal only when every
 * nested value is. Few members have an initialiser: numbers and flags are indeterminate in a
 * record declared without braces, so a builder has to set them. An empty optional means "not set",
 * which differs from a transparent colour.
 */
#pragma once

#include <QMarginsF>
#include <optional>

#include "core/theme/argb.h"
#include "core/theme/zuva_text_style.h"

// The settings of each component the theme styles, as plain records: the
// kit's app bar, card, switch, chip, dialog, sheet and snack bar are built
// from them, and the style of Qt's standard widgets follows them.
namespace vornex {

// Width falls back to 1, so BorderSide{colour} is a complete side. Records that hold a side
// directly always have one; those where it may be absent wrap it in std::optional.
struct BorderSide {
    Argb color;
    double width = 1;

    friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

// A colour that depends on the control's selected state.
struct SelectableColor {
    // The selected colour comes first. Swapping the two members would silently reverse every
    // positional initialiser: {a, b} resolves to a when selected and to b otherwise.
    Argb selected;
    Argb normal;

    Argb resolve(bool isSelected) const { return isSelected ? selected : normal; }
    friend bool operator==(const SelectableColor&, const SelectableColor&) = default;
};

struct IconThemeData {
    double size;
    Argb color;

    friend bool operator==(const IconThemeData&, const IconThemeData&) = default;
};

// The two elevations are independent values, neither derived from the other, so changing the
// resting one leaves the scrolled one as it was.
struct AppBarThemeData {
    Argb background;
    Argb foreground;
    double elevation;
    double scrolledUnderElevation;
    bool surfaceTint;
    IconThemeData icons;
    bool centerTitle;
    ZuvaTextStyle titleStyle;
    bool lightStatusBarIcons;

    friend bool operator==(const AppBarThemeData&, const AppBarThemeData&) = default;
};

struct CardThemeData {
    Argb color;
    bool surfaceTint;
    double elevation;
    QMarginsF margin;
    double radius;
    BorderSide side;

    friend bool operator==(const CardThemeData&, const CardThemeData&) = default;
};

// Filled, elevated, outlined and text buttons.
struct ButtonThemeData {
    // The optional colours have to be tested before they are read, since dereferencing an empty
    // optional is undefined. Only the foreground is guaranteed, so it is the one colour that every
    // kind of button sets.
    std::optional<Argb> background;
    Argb foreground;
    std::optional<Argb> disabledBackground;
    std::optional<Argb> disabledForeground;
    double minimumHeight;  // 0 when the button sets none
    QMarginsF padding;
    double radius;
    ZuvaTextStyle textStyle;
    double elevation;
    // Empty for a button without an outline. This also counts in comparison: an empty side and a
    // side of width 0 are different values.
    std::optional<BorderSide> side;
    std::optional<Argb> shadowColor;  // none: the default shadow

    friend bool operator==(const ButtonThemeData&, const ButtonThemeData&) = default;
};

struct IconButtonThemeData {
    Argb foreground;
    double radius;

    friend bool operator==(const IconButtonThemeData&, const IconButtonThemeData&) = default;
};

// The radius stays meaningful when the side is empty, so a filled field without an outline still
// has a defined corner shape.
struct InputBorder {
    double radius;
    std::optional<BorderSide> side;  // none: no visible side

    friend bool operator==(const InputBorder&, const InputBorder&) = default;
};

struct InputDecorationThemeData {
    ZuvaTextStyle labelStyle;
    ZuvaTextStyle hintStyle;
    bool floatingLabelAuto;
    bool floatingLabelAlignStart;
    bool dense;
    QMarginsF contentPadding;
    bool filled;
    Argb fillColor;
    // One border serves three states, so focus cannot be told from this record's border; only an
    // error switches to the other one.
    InputBorder border;       // normal, enabled and focused
    InputBorder errorBorder;  // error and focused error

    friend bool operator==(const InputDecorationThemeData&,
                           const InputDecorationThemeData&) = default;
};

struct NavigationBarThemeData {
    double height;
    Argb background;
    double elevation;
    bool surfaceTint;
    Argb indicator;
    ZuvaTextStyle labelStyle;  // coloured by labelColor
    // The selected state changes the colour alone. Size, weight and the rest of the label come
    // from the one labelStyle in both states.
    SelectableColor labelColor;
    double iconSize;
    SelectableColor iconColor;

    friend bool operator==(const NavigationBarThemeData&, const NavigationBarThemeData&) = default;
};

struct NavigationRailThemeData {
    Argb background;
    Argb indicator;
    ZuvaTextStyle labelStyle;
    SelectableColor labelColor;
    double iconSize;
    SelectableColor iconColor;

    friend bool operator==(const NavigationRailThemeData&,
                           const NavigationRailThemeData&) = default;
};

// One itemColor covers the whole item here, whereas the navigation bar and rail hold separate
// colours for label and icon.
struct BottomNavigationBarThemeData {
    Argb background;
    double elevation;
    SelectableColor itemColor;
    bool fixedLayout;

    friend bool operator==(const BottomNavigationBarThemeData&,
                           const BottomNavigationBarThemeData&) = default;
};

struct TabBarThemeData {
    Argb indicator;
    Argb divider;
    ZuvaTextStyle labelStyle;
    SelectableColor labelColor;

    friend bool operator==(const TabBarThemeData&, const TabBarThemeData&) = default;
};

struct DialogThemeData {
    Argb background;
    bool surfaceTint;
    double radius;
    BorderSide side;

    friend bool operator==(const DialogThemeData&, const DialogThemeData&) = default;
};

// Colour and elevation exist twice, for a plain and for a modal sheet, while corners and side are
// shared by both. The separate radii let the top be rounded and the bottom square, as with 24 and
// 0.
struct BottomSheetThemeData {
    Argb background;
    Argb modalBackground;
    bool surfaceTint;
    double elevation;
    double modalElevation;
    double topRadius;
    double bottomRadius;
    BorderSide side;

    friend bool operator==(const BottomSheetThemeData&, const BottomSheetThemeData&) = default;
};

struct SnackBarThemeData {
    Argb background;
    Argb actionText;
    ZuvaTextStyle contentStyle;
    double radius;
    BorderSide side;
    bool floating;

    friend bool operator==(const SnackBarThemeData&, const SnackBarThemeData&) = default;
};

// Both forms of indicator share the active colour and differ only in their track.
struct ProgressIndicatorThemeData {
    Argb color;
    Argb linearTrack;
    Argb circularTrack;

    friend bool operator==(const ProgressIndicatorThemeData&,
                           const ProgressIndicatorThemeData&) = default;
};

struct SliderThemeData {
    Argb activeTrack;
    Argb inactiveTrack;
    Argb thumb;
    Argb overlay;

    friend bool operator==(const SliderThemeData&, const SliderThemeData&) = default;
};

struct SwitchThemeData {
    SelectableColor thumb;
    SelectableColor track;

    friend bool operator==(const SwitchThemeData&, const SwitchThemeData&) = default;
};

// Only the fill follows the selected state; the side and the radius are the same in both.
struct CheckboxThemeData {
    SelectableColor fill;
    Argb check;
    double radius;
    BorderSide side;

    friend bool operator==(const CheckboxThemeData&, const CheckboxThemeData&) = default;
};

struct RadioThemeData {
    SelectableColor fill;

    friend bool operator==(const RadioThemeData&, const RadioThemeData&) = default;
};

// The selected fills are plain colours, not a SelectableColor, because two different ones stand
// against a single background and a SelectableColor has room for just one.
struct ChipThemeData {
    Argb background;
    Argb selected;
    Argb secondarySelected;
    QMarginsF padding;
    BorderSide side;
    double radius;
    ZuvaTextStyle labelStyle;
    ZuvaTextStyle secondaryLabelStyle;

    friend bool operator==(const ChipThemeData&, const ChipThemeData&) = default;
};

struct DividerThemeData {
    Argb color;
    double space;
    double thickness;

    friend bool operator==(const DividerThemeData&, const DividerThemeData&) = default;
};

struct TooltipThemeData {
    Argb background;
    BorderSide side;
    double radius;
    ZuvaTextStyle textStyle;

    friend bool operator==(const TooltipThemeData&, const TooltipThemeData&) = default;
};

}  // namespace vornex

#pragma once

#include <QMargins>

// Metrics of the home screen: the rail, its app bar and the hub sheet.
namespace vornex::home_style {

// Rail.
// Wide enough for the hub button's shadow and glow on either side.
inline constexpr int railWidth = 88;
inline constexpr QMargins railPadding{6, 12, 6, 16};
inline constexpr int railItemHeight = 62;
inline constexpr int railItemGap = 4;
inline constexpr int hubDiameter = 48;

// App bar.
inline constexpr QMargins appBarPadding{14, 0, 6, 0};
inline constexpr int brandMarkSize = 22;
inline constexpr int titleGap = 10;
inline constexpr int actionBox = 40;
inline constexpr double actionIconSize = 20;

// Hub sheet.
inline constexpr int hubSheetMaxWidth = 460;
inline constexpr QMargins hubSheetPadding{20, 4, 20, 24};
inline constexpr int hubSheetTitleGap = 10;
inline constexpr int hubSheetTitleBottom = 18;
inline constexpr int hubTileGap = 12;
inline constexpr int hubTileHeight = 96;
inline constexpr int hubTileRadius = 14;
inline constexpr double hubTileIconSize = 24;
inline constexpr int hubTileLabelGap = 8;
inline constexpr int hubTileLabelLines = 2;
inline constexpr QMargins hubTilePadding{8, 12, 8, 12};

}  // namespace vornex::home_style

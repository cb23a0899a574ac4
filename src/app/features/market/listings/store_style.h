#pragma once

#include <QMargins>

#include "core/theme/argb.h"

// Metrics and fixed colours of the user's store, the seller stores and the
// seller levels page.
namespace vornex::store_style {

// Seller tiers: the colours that are not theme colours.
inline constexpr Argb bronze = 0xFF8D6E63;
inline constexpr Argb silver = 0xFF757575;
inline constexpr Argb platinum = 0xFF607D8B;

// The levels page.
inline constexpr QMargins levelsPadding{16, 16, 16, 24};
inline constexpr int levelsHeadingGap = 8;
inline constexpr int levelsIntroGap = 24;
inline constexpr int tierGap = 16;
inline constexpr double tierPadding = 16;
inline constexpr double tierRadius = 12;
inline constexpr double tierIconSize = 28;
inline constexpr double tierIconGap = 12;
inline constexpr double tierPillGap = 8;
inline constexpr double tierSectionGap = 12;
inline constexpr double tierLabelGap = 6;
inline constexpr double tierRowGap = 4;
inline constexpr double tierRowIconSize = 16;
inline constexpr double tierRowIconGap = 8;
inline constexpr double tierTintOpacity = 0.05;

// Small pills: "CURRENT" and the seller store's level.
inline constexpr double pillPaddingX = 8;
inline constexpr double pillPaddingY = 3;
inline constexpr double pillRadius = 10;

// The user's store.
inline constexpr QMargins switchMargins{16, 8, 16, 8};
inline constexpr int switchHeight = 40;
inline constexpr double switchRadius = 10;
inline constexpr double badgeRadius = 9;
inline constexpr double badgeMinWidth = 18;
inline constexpr double badgeGap = 6;
inline constexpr double tintOpacity = 0.14;
inline constexpr int emptyIconSize = 64;
inline constexpr int emptyGap = 16;
inline constexpr int listBottomRoom = 96;  // the create button's room
inline constexpr int fabMargin = 16;
inline constexpr double deleteIconSize = 24;
inline constexpr double deleteIconInset = 24;
inline constexpr double swipeThreshold = 0.4;  // share of the row's width
inline constexpr int swipeSlop = 8;
inline constexpr int longPressMs = 500;

// The seller store.
inline constexpr QMargins headerPadding{16, 24, 16, 8};
inline constexpr int avatarRadius = 40;
inline constexpr int headerGap = 8;
inline constexpr int loadMoreDistance = 200;
inline constexpr int loadingMoreRow = 40;
inline constexpr int loadingMoreLoader = 22;

}  // namespace vornex::store_style

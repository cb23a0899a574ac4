/*
 * Gathers the sizes, gaps, weights and timings of the search and bookmarks views as compile-time
 * constants, so that the views share one set of numbers. Being inline, each constant is a single
 * object however many sources include it.
 */
#pragma once

#include <QMargins>
#include <chrono>

// Metrics of unified search and the bookmarks page, in logical pixels.
namespace vornex::search_style {

// Unified search.
inline constexpr std::chrono::milliseconds searchPause{500};
inline constexpr int fieldSideGap = 4;
// A 20 pixel icon centred in this 40 pixel box has 10 pixels around it; the two values need
// changing together to keep that.
inline constexpr int clearButtonBox = 40;
inline constexpr int clearIconSize = 20;
// QMargins takes left, top, right, bottom: 12 above the header and 4 below it.
inline constexpr QMargins sectionHeaderMargins{16, 12, 16, 4};
inline constexpr int sectionHeaderGap = 8;
inline constexpr int titleWeight = 600;
inline constexpr double countPillHeight = 20;
inline constexpr double countPillPadding = 8;
inline constexpr int countWeight = 600;
inline constexpr int sectionGap = 16;  // above "Auctions" after listings
inline constexpr int noResultsIconSize = 64;
inline constexpr int noResultsGap = 16;

// The skeleton list while a search runs.
inline constexpr int skeletonCards = 4;
// The 96 pixel picture leaves 24 of these 120, or 12 above and below when centred. Four cards with
// three gaps of 12 and the vertical margins come to 480 + 36 + 24 = 540 pixels.
inline constexpr int skeletonCardHeight = 120;
inline constexpr qreal skeletonRadius = 14;
inline constexpr QMargins skeletonMargins{16, 12, 16, 12};
inline constexpr int skeletonGap = 12;
inline constexpr int skeletonPicture = 96;
inline constexpr int skeletonLineHeight = 12;

// The discovery panel.
inline constexpr QMargins panelMargins{16, 16, 16, 24};
inline constexpr int panelSectionGap = 24;
inline constexpr int headerIconSize = 18;
inline constexpr int headerIconGap = 8;
inline constexpr int headerBottomGap = 10;
inline constexpr int clearRecentBox = 32;
inline constexpr int clearRecentIconSize = 18;
inline constexpr int chipSpacing = 8;
inline constexpr double chipHeight = 32;
inline constexpr double chipRadius = 8;
inline constexpr double chipPadding = 12;
inline constexpr double chipDeleteSize = 14;
inline constexpr double chipDeleteGap = 6;
// An opacity from 0 to 1, not a width in pixels.
inline constexpr double chipBorderOpacity = 0.35;

// Bookmarks.
inline constexpr int loadMoreDistance = 200;
// Leaves 12 pixels above and below the 32 pixel loader when it is centred.
inline constexpr int loadingMoreRow = 56;
inline constexpr int loadingMoreLoader = 32;
inline constexpr int emptyIconSize = 64;
inline constexpr int emptyTitleGap = 16;
inline constexpr int emptyHintGap = 6;
inline constexpr QMargins emptyMargins{32, 32, 32, 32};
inline constexpr int refreshBox = 40;
inline constexpr int refreshIconSize = 20;
inline constexpr int listBottomSpace = 16;

}  // namespace vornex::search_style

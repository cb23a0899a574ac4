#pragma once

#include <QMargins>

// Metrics of the market's feed bodies and the ending-soon carousel, in
// logical pixels.
namespace vornex::market_feed_style {

// Feed bodies.
inline constexpr int spaceAbove = 12;  // above the list of every body but All
inline constexpr int loadMoreDistance = 240;
inline constexpr int reselectScrollMs = 320;
inline constexpr QMargins sectionTitleMargins{16, 14, 16, 8};
inline constexpr int emptySquare = 96;
inline constexpr int emptyIconSize = 36;
inline constexpr int emptyTitleGap = 16;
inline constexpr int emptyHintGap = 4;
inline constexpr QMargins emptyMargins{24, 48, 24, 48};
inline constexpr int loadingMoreHeight = 32;
inline constexpr int refreshButtonSide = 32;
inline constexpr int refreshIconSize = 16;
inline constexpr int refreshInset = 8;
// Between the rows' end and the hub's create button, which stands over the
// body's lower right corner.
inline constexpr int fabClearance = 8;

// The ending-soon carousel.
inline constexpr int carouselLoadingHeight = 180;
inline constexpr double cardWidthShare = 0.4;
inline constexpr int cardMinWidth = 140;
inline constexpr int cardMaxWidth = 200;
inline constexpr int cardTextRoom = 90;  // the strip's height beyond the picture
inline constexpr int stripPadding = 16;
inline constexpr int cardGap = 12;
inline constexpr double cardRadius = 12;
inline constexpr double cardPadding = 8;
inline constexpr double cardLineGap = 3;
inline constexpr double placeholderIconSize = 28;
inline constexpr double chipInset = 6;
inline constexpr double chipHeight = 20;
inline constexpr double chipPadding = 7;
inline constexpr double chipIconSize = 10;
inline constexpr double chipIconGap = 4;
inline constexpr double chipTextSize = 10;
inline constexpr int chipTextWeight = 600;
inline constexpr double amountLabelSize = 9;
inline constexpr int amountLabelWeight = 600;
inline constexpr double amountLabelSpacing = 0.5;
inline constexpr double amountSize = 14;
inline constexpr int amountWeight = 800;
inline constexpr double amountGap = 5;
inline constexpr int nameWeight = 700;
inline constexpr double dragThreshold = 6;

}  // namespace vornex::market_feed_style

#pragma once

#include <QMarginsF>
#include <chrono>

#include "core/theme/argb.h"

// Metrics of the auction page's parts: the place-bid sheet, the status pill
// and the bid history. Sizes are logical pixels.
namespace vornex::auction_style {

// Place-bid sheet.
inline constexpr QMarginsF sheetPadding{20, 4, 20, 20};
inline constexpr double sheetMaxWidth = 520;
inline constexpr double sheetEyebrowGap = 14;
inline constexpr double priceLabelGap = 4;
inline constexpr double priceRowGap = 18;
inline constexpr double priceLabelSize = 12;
inline constexpr double incrementLabelSize = 10;
inline constexpr double incrementGap = 2;
inline constexpr double quickRaiseGap = 8;
inline constexpr double quickRaiseTop = 12;
inline constexpr double bidErrorTop = 12;
inline constexpr double bidErrorSize = 13;
inline constexpr double placeBidTop = 18;
// How many increments the three quick raises add.
inline constexpr int quickRaises[] = {1, 5, 10};

// Status pill.
inline constexpr QMarginsF statusPadding{8, 3, 8, 3};
inline constexpr double statusRadius = 999;
inline constexpr double statusTextSize = 9.5;
inline constexpr int statusTextWeight = 700;
inline constexpr double statusLetterSpacing = 1;
inline constexpr double statusFillOpacity = 0.15;
inline constexpr double statusBorderOpacity = 0.5;
// The colour of a scheduled auction.
inline constexpr Argb scheduledAmber = 0xFFF59E0B;

// Bid history.
inline constexpr int collapsedBids = 5;
inline constexpr double headerIconSize = 18;
inline constexpr double headerIconGap = 8;
inline constexpr double headerTextSize = 15;
inline constexpr int headerTextWeight = 600;
inline constexpr double headerBottom = 12;
inline constexpr double rowHeight = 60;
inline constexpr double rowGap = 8;
inline constexpr double rowRadius = 10;
inline constexpr QMarginsF rowPadding{12, 10, 12, 10};
inline constexpr double highestBar = 4;
inline constexpr double ownBar = 3;
inline constexpr double highestTintOpacity = 0.35;
inline constexpr double ownTintOpacity = 0.5;
inline constexpr double avatarRadius = 16;
inline constexpr double avatarLetterSize = 14;
inline constexpr int avatarLetterWeight = 700;
inline constexpr double avatarGap = 12;
inline constexpr double nameSize = 14;
inline constexpr int nameWeight = 400;
inline constexpr int highestNameWeight = 600;
inline constexpr double markGap = 6;
inline constexpr double trophySize = 14;
inline constexpr double markTextSize = 9;
inline constexpr int markTextWeight = 700;
inline constexpr double markLetterSpacing = 0.5;
inline constexpr QMarginsF markPadding{5, 1, 5, 1};
inline constexpr double markRadius = 4;
inline constexpr double markFillOpacity = 0.15;
inline constexpr double withdrawnSize = 11;
inline constexpr double timeSize = 11;
inline constexpr double timeGap = 2;
inline constexpr double amountSize = 15;
inline constexpr int amountWeight = 700;
inline constexpr double amountGap = 12;
inline constexpr double strikeWidth = 1;
inline constexpr double emptyPadding = 24;
inline constexpr double emptyTextSize = 14;
inline constexpr double viewAllTop = 4;
inline constexpr double viewAllSize = 13;
inline constexpr int viewAllWeight = 600;

}  // namespace vornex::auction_style

#pragma once

#include <QMargins>
#include <chrono>

// Metrics of the auction pages: the new and edit forms, my auctions and the
// auction card. Sizes are logical pixels.
namespace vornex::auction_pages_style {

// The form pages.
inline constexpr int formStepCount = 3;
inline constexpr QMargins formStepPadding{16, 20, 16, 20};
inline constexpr auto snackDuration = std::chrono::milliseconds(4000);

// My auctions.
inline constexpr int loaderRowInset = 16;
inline constexpr int listBottomRoom = 80;  // the create button's room
inline constexpr int fabMargin = 16;
inline constexpr QMargins tabsMargins{16, 8, 16, 8};
// On a wide window the tabs and the cards keep a readable column, centred:
// the cover grows with the card, so a card as wide as the window would fill
// a screen with its picture.
inline constexpr int columnMaxWidth = 600;
inline constexpr QMargins emptyMargins{32, 32, 32, 32};
inline constexpr auto longPress = std::chrono::milliseconds(500);
// After a further page failed, its loader row asks again at most this often.
inline constexpr auto morePageRetry = std::chrono::seconds(5);

// The card.
inline constexpr double cardMarginX = 16;
inline constexpr double cardMarginY = 4;  // 8 between two cards
inline constexpr double cardRadius = 16;
inline constexpr double cardBorderOpacity = 0.35;
inline constexpr double coverAspect = 1.6;  // width to height
inline constexpr double placeholderIconSize = 48;
inline constexpr double cardPadding = 12;
inline constexpr double sectionGap = 8;
inline constexpr int nameMaxLines = 2;
inline constexpr double priceLabelGap = 2;
inline constexpr double bidChipGap = 10;
inline constexpr double chipPaddingX = 8;
inline constexpr double chipPaddingY = 3;
inline constexpr double chipRadius = 8;
inline constexpr double chipGap = 6;
inline constexpr double chipIconSize = 12;
inline constexpr double chipIconGap = 4;
inline constexpr double chipFillOpacity = 0.08;
inline constexpr double listerGap = 10;
inline constexpr double avatarSize = 32;  // radius 16
inline constexpr double listerTextGap = 8;
inline constexpr double verifiedSize = 18;
inline constexpr double verifiedGap = 4;

}  // namespace vornex::auction_pages_style

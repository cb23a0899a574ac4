#pragma once

#include <QMargins>
#include <QMarginsF>
#include <chrono>

// Metrics of the market's cards and their parts. Badge and text sizes are
// logical pixels.
namespace vornex::market_style {

// The drone loader of a page, sheet, feed or panel still loading its
// content, and of the loader row under my auctions: the one size the market
// gives it.
inline constexpr int pageLoaderSize = 72;

// Rows of a card list: room around each card, also for the active glow.
inline constexpr QMargins rowMargins{16, 6, 16, 6};

// Listing and auction cards.
inline constexpr double cardPadding = 12;
inline constexpr double pictureSide = 96;
inline constexpr double pictureRadius = 10;
inline constexpr double pictureIconSize = 28;
inline constexpr double columnGap = 12;
inline constexpr double lineGap = 5;
inline constexpr int nameMaxLines = 2;
inline constexpr double quantityGap = 6;
inline constexpr double metaIconSize = 12;
inline constexpr double metaIconGap = 3;
inline constexpr double metaItemGap = 10;
inline constexpr double callSignSize = 11.5;
inline constexpr int callSignWeight = 600;
inline constexpr double sellerRowGap = 8;
inline constexpr double eyebrowSize = 9;
inline constexpr double countdownSize = 11;
inline constexpr int countdownWeight = 600;

// The action buttons over the upper right corner, and the room the name
// keeps free for them.
inline constexpr double actionButtonSide = 28;
inline constexpr double actionIconSize = 14;
inline constexpr double actionGap = 4;
inline constexpr double actionInset = 8;
inline constexpr double nameActionsRoom = 2 * actionButtonSide + actionGap + actionInset - 4;

// Card badges.
inline constexpr double badgeSize = 9;
inline constexpr int badgeWeight = 600;
inline constexpr double badgeIconSize = 10;
inline constexpr double badgeIconGap = 3;
inline constexpr QMarginsF badgePadding{6, 3, 7, 3};
inline constexpr double badgeGap = 5;
inline constexpr double badgeOpacityHonor = 0.18;

// The more-from-seller chip under a listing card.
inline constexpr double chipGap = 6;
inline constexpr QMarginsF chipPadding{14, 10, 14, 10};
inline constexpr double chipRadius = 12;
inline constexpr double chipIconSize = 16;
inline constexpr double chipIconGap = 8;
inline constexpr double chipTextSize = 13;
inline constexpr int chipTextWeight = 600;
inline constexpr double chipFillOpacity = 0.12;
inline constexpr double chipBorderOpacity = 0.35;

// Seller groups.
inline constexpr double compactAvatar = 44;
inline constexpr double compactThumb = 36;
inline constexpr double compactThumbRadius = 8;
inline constexpr double compactThumbIcon = 14;
inline constexpr int compactMaxThumbs = 3;
inline constexpr double thumbGap = 6;
inline constexpr double groupTextGap = 2;
inline constexpr double carouselAvatar = 40;
inline constexpr double carouselHeaderGap = 10;
inline constexpr double viewStoreIconSize = 14;
inline constexpr double stripHeight = 132;
inline constexpr double tileSide = 100;
inline constexpr double tileRadius = 10;
inline constexpr double tileIconSize = 22;
inline constexpr double tileGap = 10;
inline constexpr double tilePriceGap = 6;
inline constexpr double viewAllIconSize = 20;
inline constexpr double avatarIconShare = 0.45;
// A press that moves this far sideways drags the strip instead of tapping.
inline constexpr double dragThreshold = 6;

// Countdown.
inline constexpr std::chrono::seconds countdownTick{1};
inline constexpr double countdownIconSize = 16;
inline constexpr double countdownIconGap = 4;
inline constexpr double countdownTextSize = 13;
inline constexpr int countdownTextWeight = 600;
inline constexpr double extendedGap = 6;
inline constexpr double extendedSize = 9;
inline constexpr double extendedSpacing = 1;
inline constexpr QMarginsF extendedPadding{6, 2, 6, 2};
inline constexpr double extendedRadius = 4;
inline constexpr double extendedFillOpacity = 0.2;
// Under this much time left the countdown takes the alert colour.
inline constexpr std::chrono::minutes urgentUnder{5};

// Seller level badge.
inline constexpr QMarginsF levelPadding{6, 2, 6, 2};
inline constexpr double levelRadius = 4;
inline constexpr double levelIconSize = 10;
inline constexpr double levelIconGap = 3;
inline constexpr double levelTextSize = 9;
inline constexpr int levelTextWeight = 700;
inline constexpr double levelLetterSpacing = 0.6;
inline constexpr double levelLineHeight = 1.1;
inline constexpr double levelFillOpacity = 0.12;

// The card actions' toasts and delete dialog.
inline constexpr std::chrono::milliseconds toastDuration{2000};
inline constexpr int dialogGap = 12;
inline constexpr int dialogButtonGap = 8;
inline constexpr int dialogButtonsTop = 8;
// The courier picker and its dialog.
inline constexpr double courierIconSize = 16;
inline constexpr int courierRowHeight = 44;
inline constexpr int courierRowMinWidth = 280;
inline constexpr int courierRowPadding = 12;
inline constexpr double courierCheckSize = 18;
inline constexpr int courierCancelHeight = 36;
inline constexpr double courierCancelRadius = 8;
inline constexpr int courierDialogGap = 12;
inline constexpr int courierListMinHeight = 3 * courierRowHeight;

// The write-review sheet.
inline constexpr int sheetMaxWidth = 560;
inline constexpr QMargins sheetPadding{16, 4, 16, 16};
inline constexpr int sheetGap = 12;
inline constexpr int sheetStarSize = 32;
inline constexpr int sheetStarGap = 8;
inline constexpr int sheetStarPadding = 4;
inline constexpr int commentMinLines = 3;
inline constexpr int commentMaxLines = 6;

// Review rows and the reviews screen.
inline constexpr int reviewPadding = 16;
inline constexpr int reviewAvatarRadius = 18;
inline constexpr int reviewAvatarGap = 10;
inline constexpr int reviewStarSize = 18;
inline constexpr int reviewStarGap = 1;
inline constexpr int reviewGap = 8;
inline constexpr double reviewSmallSize = 12;
inline constexpr double reviewReplySize = 13;
inline constexpr int reviewCourierHeight = 16;
inline constexpr double reviewCourierIconSize = 14;
inline constexpr int reviewCourierIconGap = 6;
inline constexpr int reviewReplyPadding = 10;
inline constexpr int reviewReplyLabelHeight = 16;
inline constexpr int reviewReplyLabelGap = 4;
inline constexpr double reviewReplyRadius = 8;
inline constexpr int reviewsBackBox = 40;
inline constexpr double reviewsBackIconSize = 18;
inline constexpr int reviewsBarHeight = 56;
inline constexpr int reviewsLoaderSize = 24;
inline constexpr int reviewsMoreLoaderSize = 16;
inline constexpr int reviewsMoreRowHeight = 48;
inline constexpr double reviewsEmptyIconSize = 32;
inline constexpr int reviewsEmptyGap = 8;
inline constexpr int reviewsFabMargin = 16;
// Pixels before the end of the list that ask for the next page.
inline constexpr int reviewsNearEnd = 200;

inline constexpr QMargins reviewsBarPadding{4, 0, 16, 0};
inline constexpr int reviewsTitleGap = 2;
inline constexpr int reviewsLoaderWidth = 160;
inline constexpr int fabHeight = 48;
inline constexpr int fabPadding = 18;
inline constexpr int fabIconSize = 18;
inline constexpr int fabIconGap = 8;
inline constexpr double fabRadius = 16;

// The market hub: its search bar, banner and tab chips.
inline constexpr QMargins hubPadding{16, 12, 16, 0};
inline constexpr int hubGap = 12;
inline constexpr int pillHeight = 38;
inline constexpr double pillRadius = 19;
inline constexpr double pillIconSize = 18;
inline constexpr int pillPadding = 14;
inline constexpr int pillIconGap = 8;
inline constexpr double pillHintSize = 14;
inline constexpr int barButtonSide = 36;
inline constexpr double barButtonIconSize = 18;
inline constexpr double barButtonRadius = 10;
inline constexpr int barButtonGap = 4;
inline constexpr QMargins bannerPadding{14, 12, 14, 12};
inline constexpr double bannerRadius = 14;
inline constexpr int bannerIconBox = 40;
inline constexpr double bannerIconSize = 22;
inline constexpr int bannerIconGap = 12;
inline constexpr double bannerMarkSize = 11;
inline constexpr double bannerMarkTextSize = 10;
inline constexpr int bannerLineGap = 4;
inline constexpr double bannerHeadlineSize = 15;
inline constexpr int bannerHeadlineWeight = 600;
inline constexpr int bannerHeadlineLines = 2;
inline constexpr int chipRowHeight = 34;
inline constexpr int hubChipGap = 8;
inline constexpr double hubChipRadius = 10;
inline constexpr double hubChipIconSize = 14;
inline constexpr double hubChipIconGap = 6;
inline constexpr double hubChipTextSize = 11;
inline constexpr int hubChipTextWeight = 600;
inline constexpr std::chrono::milliseconds hubChipAnimation{160};

// The hub's sheets: filter, type menu and category picker.
inline constexpr QMargins sheetHeaderPadding{20, 4, 20, 10};
inline constexpr int sheetRowHeight = 48;
inline constexpr int sheetTypeRowHeight = 60;
inline constexpr int sheetRowPadding = 20;
inline constexpr double sheetRowIconSize = 20;
inline constexpr int sheetRowIconGap = 14;
inline constexpr double sheetRowTextSize = 14;
inline constexpr double sheetRowSubtitleSize = 12;
inline constexpr double sheetCheckSize = 18;
inline constexpr double sheetRowRadius = 10;
inline constexpr int sheetRowInset = 8;
inline constexpr double sheetClearSize = 12;
inline constexpr double sheetTitleSize = 17;

// The picture pager (ImageGallery) of the auction page.
namespace gallery {
inline constexpr double emptyIconSize = 80;
inline constexpr int loaderSize = 56;
inline constexpr double brokenIconSize = 64;
inline constexpr double dotsBottom = 16;
inline constexpr double dotSide = 8;
inline constexpr double dotWide = 24;
inline constexpr double dotGap = 6;
inline constexpr double dotRestOpacity = 0.5;
inline constexpr std::chrono::milliseconds dotDuration{200};
inline constexpr std::chrono::milliseconds pageDuration{300};
inline constexpr double counterInset = 12;
inline constexpr QMarginsF counterPadding{10, 4, 10, 4};
inline constexpr double counterRadius = 12;
inline constexpr double counterTextSize = 12;
inline constexpr int counterTextWeight = 600;
inline constexpr double counterFillOpacity = 0.5;
inline constexpr double shadeHeight = 60;
inline constexpr double shadeOpacity = 0.3;
// A drag turns the page past this share of the width, or when it is let go
// faster than the flick speed (pixels a second).
inline constexpr double turnShare = 1.0 / 3;
inline constexpr double flickSpeed = 600;
}  // namespace gallery

// The placeholder of a detail page while it loads.
namespace detail_skeleton {
inline constexpr QMargins skeletonPadding{16, 16, 16, 16};
inline constexpr int skeletonPictureHeight = 220;
inline constexpr int skeletonGap = 12;
inline constexpr int skeletonCards = 3;
inline constexpr int skeletonCardHeight = 96;
}  // namespace detail_skeleton

}  // namespace vornex::market_style

#pragma once

#include <QMargins>
#include <QMarginsF>
#include <chrono>

// Metrics of the listing page and its parts, in logical pixels.
namespace vornex::listing_detail_style {

// The page.
inline constexpr QMargins contentPadding{16, 14, 16, 0};
inline constexpr int contentEndRoom = 80;  // the last line clears the action bar
inline constexpr int sectionGap = 14;
inline constexpr int sectionTitleGap = 8;
inline constexpr double sectionTitleSize = 13;
inline constexpr int sectionTitleWeight = 700;
inline constexpr double nameSize = 19;
inline constexpr int nameWeight = 700;
inline constexpr double priceSize = 24;
inline constexpr int priceWeight = 700;
inline constexpr int priceGap = 10;
inline constexpr double bodySize = 14;

// The hero.
inline constexpr int heroHeight = 280;
inline constexpr double placeholderIconSize = 64;
inline constexpr double pictureIconSize = 40;
inline constexpr double heroDecodeWidth = 900;
inline constexpr double dotsBottom = 12;
inline constexpr double dotHeight = 6;
inline constexpr double dotSide = 6;
inline constexpr double dotWide = 16;
inline constexpr double dotWideRadius = 3;
inline constexpr double dotGap = 6;
inline constexpr double dotRestOpacity = 0.4;
inline constexpr std::chrono::milliseconds dotDuration{180};
inline constexpr std::chrono::milliseconds pageDuration{300};
inline constexpr double turnShare = 1.0 / 3;  // of the width, to turn a page by dragging
inline constexpr double flickSpeed = 400;     // pixels a second
inline constexpr int wheelStep = 120;         // one notch of a wheel
inline constexpr QMargins overlayInsets{12, 12, 12, 0};
inline constexpr int overlayCircle = 36;
inline constexpr double overlayIconSize = 18;
inline constexpr double overlayOpacity = 0.5;

// Tags.
inline constexpr int tagGap = 6;
inline constexpr QMarginsF tagPadding{8, 4, 8, 4};
inline constexpr double tagSize = 10;
inline constexpr int tagWeight = 700;
inline constexpr double tagLetterSpacing = 0.6;
inline constexpr double tagRadius = 6;

// The "SOLD" pill.
inline constexpr QMarginsF soldPadding{10, 4, 10, 4};
inline constexpr double soldSize = 11;

// The seller block.
inline constexpr double avatarSize = 40;
inline constexpr int sellerGap = 12;
inline constexpr int sellerLineGap = 2;
inline constexpr double callSignSize = 15;
inline constexpr double sellerMetaSize = 12;
inline constexpr double starSize = 12;
inline constexpr int starGap = 4;

// Specs and trust facts.
inline constexpr int specColumnGap = 16;
inline constexpr int specRowGap = 6;
inline constexpr double specLabelSize = 10;
inline constexpr double specValueSize = 14;
inline constexpr int trustGap = 8;
inline constexpr double trustAspect = 2.4;  // width to height
// A cell grows no wider on a wide window: its height follows its width, and
// two short lines of text need no more.
inline constexpr double trustCellMaxWidth = 240;
inline constexpr QMarginsF trustPadding{10, 8, 10, 8};
inline constexpr double trustIconSize = 16;
inline constexpr double trustTitleSize = 12;
inline constexpr double trustLineSize = 11;
inline constexpr double trustRadius = 10;

// The sticky actions.
inline constexpr QMargins actionsPadding{16, 10, 16, 10};
inline constexpr int actionsGap = 10;
inline constexpr int actionHeight = 44;
inline constexpr double bookmarkRadius = 12;
inline constexpr double bookmarkIconSize = 20;
inline constexpr double ctaRadius = 12;
inline constexpr double ctaPressedDrop = 2;
inline constexpr std::chrono::milliseconds ctaPressDuration{60};
inline constexpr double ctaEyebrowSize = 9;
inline constexpr double ctaEyebrowSpacing = 1.5;
inline constexpr double ctaEyebrowOpacity = 0.7;
inline constexpr double ctaPriceSize = 13;
inline constexpr int ctaLoaderSize = 18;

// The confirmation dialog.
inline constexpr int dialogGap = 10;
inline constexpr int dialogButtonGap = 8;
inline constexpr double dialogIconSize = 20;
inline constexpr double dialogListingSize = 14;
inline constexpr double dialogPriceSize = 18;
inline constexpr double dialogNoteSize = 12;

}  // namespace vornex::listing_detail_style

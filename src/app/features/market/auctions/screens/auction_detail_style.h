#pragma once

#include <QMargins>

#include "core/theme/argb.h"

// Metrics of the auction page. Sizes are logical pixels.
namespace vornex::auction_detail_style {

// The header: the pictures at full height, pinned as a toolbar when collapsed.
inline constexpr int headerHeight = 300;
inline constexpr int toolbarHeight = 56;
inline constexpr QMargins toolbarPadding{8, 0, 8, 0};
inline constexpr int backBox = 40;
inline constexpr double backIconSize = 22;
// The back button lies on the pictures: a white arrow on a round black shade
// reads on the lightest picture and on the pinned toolbar alike.
inline constexpr Argb backShade{0x99000000};
inline constexpr Argb backArrow{0xFFFFFFFF};

inline constexpr QMargins contentPadding{16, 16, 16, 0};
inline constexpr int sectionGap = 16;
inline constexpr int statusGap = 12;
inline constexpr double nameSize = 22;
inline constexpr int nameWeight = 700;

// The price panel.
inline constexpr QMargins panelPadding{16, 14, 16, 14};
inline constexpr double panelRadius = 12;
inline constexpr double panelTintOpacity = 0.08;
inline constexpr int panelRowGap = 8;
inline constexpr double priceLabelSize = 14;
inline constexpr double priceSize = 26;
inline constexpr int priceWeight = 700;
inline constexpr double panelSmallSize = 13;
inline constexpr double buyNowSize = 16;

inline constexpr double headingSize = 16;
inline constexpr int headingWeight = 700;
inline constexpr int headingGap = 8;
inline constexpr double bodySize = 14;

// The detail chips.
inline constexpr int chipGap = 8;
inline constexpr QMargins chipPadding{10, 6, 12, 6};
inline constexpr double chipRadius = 16;
inline constexpr double chipIconSize = 14;
inline constexpr int chipIconGap = 6;
inline constexpr double chipTextSize = 12;

// The seller card.
inline constexpr QMargins sellerPadding{12, 12, 12, 12};
inline constexpr double sellerRadius = 12;
inline constexpr double avatarDiameter = 40;
inline constexpr int sellerGap = 12;
inline constexpr double sellerTitleSize = 15;
inline constexpr int sellerTitleWeight = 600;
inline constexpr double sellerLevelSize = 12;
inline constexpr double verifiedSize = 16;
inline constexpr double chevronSize = 18;

// Withdrawing and the bid error.
inline constexpr int withdrawLoader = 16;
inline constexpr double withdrawNoteSize = 12;
inline constexpr int withdrawNoteGap = 6;
inline constexpr QMargins errorBoxPadding{12, 12, 12, 12};
inline constexpr double errorBoxRadius = 8;
inline constexpr double errorIconSize = 20;
inline constexpr int errorIconGap = 10;
inline constexpr double errorTextSize = 13;

// Room at the end, so that the bottom bar covers nothing.
inline constexpr int endRoom = 80;

// The bottom bar.
inline constexpr QMargins barPadding{16, 12, 16, 12};
inline constexpr int barGap = 12;
inline constexpr int placingLoader = 20;

}  // namespace vornex::auction_detail_style

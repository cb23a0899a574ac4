#pragma once

#include <QMargins>
#include <QtGlobal>

// Metrics of the profile editor and the public pilot profile.
namespace vornex::profile_style {

inline constexpr int loaderSize = 72;

// Profile editor page.
inline constexpr QMargins pagePadding{20, 24, 20, 32};
inline constexpr int avatarSize = 120;
inline constexpr int avatarBelow = 28;
inline constexpr int uploadLoaderSize = 28;
inline constexpr double uploadCoverOpacity = 0.55;
inline constexpr int cameraBadgeSize = 36;
inline constexpr int cameraIconSize = 18;
inline constexpr int cameraBadgeBorder = 3;
inline constexpr int fieldGap = 18;
inline constexpr int labelGap = 8;
inline constexpr int errorGap = 6;
inline constexpr double labelSize = 12;
inline constexpr int labelWeight = 600;
inline constexpr double labelSpacing = 0.4;
inline constexpr double errorSize = 12;
inline constexpr int fieldIconSize = 18;
inline constexpr int dividerAbove = 24;
inline constexpr int dividerBelow = 8;
inline constexpr QMargins infoTilePadding{0, 14, 0, 14};
inline constexpr double infoLabelSize = 14;
inline constexpr double infoValueSize = 14;
inline constexpr int infoValueWeight = 600;
inline constexpr int statusDotSize = 8;
inline constexpr int statusDotGap = 8;
inline constexpr int logoutAbove = 24;

// App-bar text actions.
inline constexpr QMargins actionPadding{12, 8, 12, 8};
inline constexpr double actionSize = 15;
inline constexpr int actionWeight = 600;
inline constexpr qreal actionRadius = 8;
inline constexpr int actionLoaderSize = 16;

// "Profile" page without a user.
inline constexpr QMargins missingPadding{24, 24, 24, 24};
inline constexpr int missingIconSize = 48;
inline constexpr int missingGap = 16;
inline constexpr double missingTextSize = 15;

// Photo sheet.
inline constexpr QMargins sheetPadding{8, 4, 8, 16};
inline constexpr QMargins sheetTilePadding{16, 14, 16, 14};
inline constexpr qreal sheetTileRadius = 10;
inline constexpr int sheetIconSize = 22;
inline constexpr int sheetIconGap = 16;
inline constexpr double sheetTileSize = 15;
inline constexpr int sheetTileWeight = 500;
inline constexpr QMargins sheetNotePadding{16, 10, 16, 0};
inline constexpr double sheetNoteSize = 12;

// Logout dialog.
inline constexpr int dialogMinWidth = 280;
inline constexpr int dialogGap = 12;
inline constexpr double dialogTitleSize = 18;
inline constexpr int dialogTitleWeight = 700;
inline constexpr double dialogTextSize = 14;
inline constexpr int dialogButtonGap = 8;

// Pilot profile.
inline constexpr int brandMarkSize = 20;
inline constexpr int titleGap = 8;
inline constexpr QMargins pilotPadding{20, 28, 20, 32};
inline constexpr int pilotAvatarSize = 96;
inline constexpr qreal pilotAvatarBorder = 2;
inline constexpr double pilotInitialSize = 38;
inline constexpr int pilotInitialWeight = 700;
inline constexpr int nameAbove = 16;
inline constexpr double nameSize = 22;
inline constexpr int nameWeight = 700;
inline constexpr int handleAbove = 4;
inline constexpr double handleSize = 14;
inline constexpr int badgeAbove = 12;
inline constexpr QMargins badgePadding{10, 5, 12, 5};
inline constexpr int badgeIconSize = 14;
inline constexpr int badgeIconGap = 6;
inline constexpr double badgeTextSize = 12;
inline constexpr int badgeTextWeight = 700;
inline constexpr qreal badgeBorder = 1;
inline constexpr int aboutAbove = 16;
inline constexpr double aboutSize = 14;
inline constexpr double aboutLineHeight = 1.5;
inline constexpr int statsAbove = 24;
inline constexpr int statGap = 10;
inline constexpr QMargins statPadding{8, 14, 8, 14};
inline constexpr qreal statRadius = 12;
inline constexpr qreal statBorder = 1;
inline constexpr double statValueSize = 20;
inline constexpr int statValueWeight = 700;
inline constexpr int statLabelGap = 4;
inline constexpr double statLabelSize = 10.5;
inline constexpr double statLabelSpacing = 1.2;
inline constexpr int locationAbove = 20;
inline constexpr int pinSize = 16;
inline constexpr int pinGap = 6;
inline constexpr double locationSize = 14;
inline constexpr int socialAbove = 20;
inline constexpr int socialGap = 10;

}  // namespace vornex::profile_style

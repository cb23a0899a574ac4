#pragma once

#include <QMargins>
#include <QtGlobal>

#include "core/theme/argb.h"

// Measures and fixed colours of the news feed's views.
namespace vornex::newsfeed_style {

// Both sheets.
inline constexpr int sheetMaxWidth = 560;
inline constexpr QMargins headerPadding{16, 0, 8, 8};
inline constexpr int closeButton = 32;
inline constexpr int headerTextGap = 8;
inline constexpr double titleSize = 16;
inline constexpr int spinner = 16;

// Comments sheet.
inline constexpr double commentsHeightShare = 0.82;  // of the window
inline constexpr int commentsBodyMinHeight = 180;
inline constexpr QMargins listPadding{16, 14, 16, 14};
inline constexpr int rowGap = 14;
inline constexpr int commentAvatar = 32;
inline constexpr int avatarGap = 10;
inline constexpr int nameAgeGap = 8;
inline constexpr int nameTextGap = 2;
inline constexpr double nameSize = 13;
inline constexpr double ageSize = 11;
inline constexpr double commentSize = 14;
inline constexpr double commentLineHeight = 1.4;
inline constexpr int commentsLoader = 32;
inline constexpr QMargins composerPadding{12, 8, 8, 8};
inline constexpr int composerGap = 6;
inline constexpr int sendBox = 36;
inline constexpr qreal sendIcon = 18;

// Compose sheet.
inline constexpr QMargins composePadding{16, 12, 16, 12};
inline constexpr int composeGap = 12;
inline constexpr int thumbSide = 84;
inline constexpr int thumbDecode = 200;
inline constexpr int thumbGap = 8;
inline constexpr qreal thumbRadius = 10;
inline constexpr int removeBadge = 22;
inline constexpr int removeBadgeInset = 4;
inline constexpr qreal removeGlyph = 12;
// The "×" badge reads on any picture: white on translucent black.
inline constexpr Argb removeBadgeFill = 0x99000000;
inline constexpr Argb removeBadgeGlyph = 0xFFFFFFFF;
inline constexpr int statusGap = 10;
inline constexpr double statusSize = 12;

}  // namespace vornex::newsfeed_style

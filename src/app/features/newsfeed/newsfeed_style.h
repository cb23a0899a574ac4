#pragma once

#include <QMargins>
#include <QSize>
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

// The feed.
inline constexpr int headerHeight = 56;
inline constexpr QMargins headerMargins{4, 0, 8, 0};
inline constexpr int headerButton = 40;
inline constexpr qreal headerIcon = 22;
inline constexpr int headerTitleGap = 12;
inline constexpr double headerTitleSize = 20;
inline constexpr int feedLoader = 72;
inline constexpr int moreLoader = 28;
inline constexpr int moreLoaderRow = 64;
inline constexpr int feedMaxWidth = 600;
inline constexpr int pageAhead = 400;  // px before the end that asks for the next page
inline constexpr int reselectScrollMs = 320;
inline constexpr int feedTopGap = 10;

// The post card.
inline constexpr int cardSideMargin = 12;
inline constexpr int cardGap = 10;
inline constexpr qreal cardRadius = 14;
inline constexpr qreal cardBorder = 1;
inline constexpr int cardPadding = 14;
inline constexpr int cardAvatar = 38;
inline constexpr int cardAvatarGap = 10;
inline constexpr double cardNameSize = 15;
inline constexpr double cardTimeSize = 12;
inline constexpr int cardNameTimeGap = 2;
inline constexpr qreal markerIcon = 20;
inline constexpr int markerGap = 8;
inline constexpr int cardSectionGap = 12;
inline constexpr double cardTextSize = 14.5;
inline constexpr double cardTextLineHeight = 1.45;
inline constexpr qreal mediaRadius = 10;
inline constexpr int gridGap = 3;
inline constexpr int gridCells = 4;
inline constexpr QSize singleImageRequest{1000, 750};
inline constexpr QSize gridImageRequest{600, 600};
inline constexpr double singleImageAspect = 4.0 / 3.0;
// The least of a card's viewport its pictures keep when the text needs room.
inline constexpr double mediaViewportShare = 0.5;
// The cover over the last cell when more pictures follow: 45 % black, white figures.
inline constexpr Argb moreCover = 0x73000000;
inline constexpr Argb moreFigures = 0xFFFFFFFF;
inline constexpr double moreFigureSize = 28;
inline constexpr int footerHeight = 32;
inline constexpr qreal footerIcon = 19;
inline constexpr int footerIconGap = 6;
inline constexpr int footerActionPadding = 8;
inline constexpr int footerActionGap = 10;
inline constexpr double footerCountSize = 13;
inline constexpr qreal actionRadius = 8;
inline constexpr qreal focusRing = 1.5;
// The hover wash over a picture.
inline constexpr Argb imageHover = 0x1AFFFFFF;

// The single post.
inline constexpr int brandMark = 20;
inline constexpr int brandTitleGap = 10;
inline constexpr int postLoader = 72;
inline constexpr qreal notFoundIcon = 64;
inline constexpr int notFoundGap = 12;
inline constexpr int postMaxWidth = 640;
inline constexpr QMargins postPadding{16, 16, 16, 16};
inline constexpr int postAvatar = 40;
inline constexpr double postInitialShare = 0.4;  // of the avatar
inline constexpr int postImageGap = 12;
inline constexpr qreal postImageRadius = 12;
inline constexpr QSize postImageRequest{1000, 750};
inline constexpr int postActionsHeight = 36;
inline constexpr int postCommentAvatar = 30;
inline constexpr int postCommentGap = 14;
inline constexpr double postEmptySize = 13;
inline constexpr int postComposerMaxLines = 4;
inline constexpr qreal busyOpacity = 0.5;  // the like action while a reply is awaited
inline constexpr qreal dividerThickness = 1;

// Weights of the feed's own text.
inline constexpr int boldWeight = 700;
inline constexpr int countWeight = 600;
inline constexpr int figureWeight = 800;

}  // namespace vornex::newsfeed_style

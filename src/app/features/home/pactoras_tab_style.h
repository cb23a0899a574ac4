#pragma once

#include <QMargins>
#include <chrono>

// The deals tab's own measures; colours and type come from the theme.
namespace vornex::pactoras_tab::st {

inline constexpr int listPaneWidth = 360;
inline constexpr int dividerWidth = 1;
// The narrowest deal room that still shows its step bar and a readable chat;
// a narrower tab shows one pane at a time.
inline constexpr int detailMinWidth = 560;
inline constexpr int twoPaneMinWidth = listPaneWidth + dividerWidth + detailMinWidth;
inline constexpr QMargins backRowPadding{8, 4, 8, 4};

// Lists.
// The ring on the row the keyboard moved to.
inline constexpr qreal keyboardRingWidth = 2;
inline constexpr qreal keyboardRingInset = 2;
inline constexpr qreal keyboardRingRadius = 6;
inline constexpr int pageAheadDistance = 400;  // the next page is asked for this far before the end
inline constexpr int bigLoaderSize = 72;
inline constexpr int bottomLoaderSize = 28;
inline constexpr int bottomLoaderRowHeight = 56;
inline constexpr auto scrollToTopDuration = std::chrono::milliseconds(320);
inline constexpr double emptyIconSize = 44;
inline constexpr double emptyIconOpacity = 0.35;
inline constexpr double emptyTextSize = 13;
inline constexpr int emptyGap = 12;
inline constexpr QMargins emptyPadding{24, 24, 24, 24};
inline constexpr int searchBarHeight = 2;

// Error banner.
inline constexpr QMargins bannerPadding{14, 10, 8, 6};
inline constexpr double bannerIconSize = 16;
inline constexpr int bannerGap = 10;
inline constexpr double bannerTextSize = 12;
inline constexpr int bannerTextLines = 2;

// Overview strip.
inline constexpr QMargins stripPadding{12, 12, 12, 8};
inline constexpr int stripGap = 8;
inline constexpr QMargins statPadding{10, 9, 10, 9};
inline constexpr double statRadius = 10;
inline constexpr double statValueSize = 15;
inline constexpr double statValueMinSize = 9;
inline constexpr double statLabelSize = 9;
inline constexpr double statLabelSpacing = 0.8;
inline constexpr int statLineGap = 4;

// Tabs row and sync bar.
inline constexpr QMargins tabsPadding{12, 4, 8, 8};
inline constexpr int tabsGap = 6;
inline constexpr int refreshButtonBox = 32;
inline constexpr double refreshIconSize = 16;
inline constexpr int syncBarHeight = 2;
inline constexpr auto syncBarDuration = std::chrono::milliseconds(240);

// Text actions (banner, sheet, dialog).
inline constexpr QMargins textActionPadding{10, 6, 10, 6};
inline constexpr double textActionSize = 13;
inline constexpr double textActionRadius = 8;

// Row action sheet.
inline constexpr QMargins sheetHeaderPadding{18, 6, 18, 10};
inline constexpr double sheetHeaderSize = 13;
inline constexpr QMargins sheetRowPadding{18, 12, 18, 12};
inline constexpr double sheetIconSize = 20;
inline constexpr int sheetIconGap = 14;
inline constexpr double sheetTitleSize = 14;
inline constexpr double sheetSubtitleSize = 12;
inline constexpr int sheetSubtitleGap = 2;
inline constexpr QMargins sheetFooterPadding{10, 4, 10, 8};

// Confirmation dialog.
inline constexpr double dialogTitleSize = 18;
inline constexpr double dialogTextSize = 14;
inline constexpr int dialogGap = 12;
inline constexpr int dialogButtonGap = 8;

// Detail pane.
inline constexpr double placeholderIconSize = 72;
inline constexpr double placeholderIconOpacity = 0.25;
inline constexpr double placeholderTitleSize = 18;
inline constexpr double placeholderBodySize = 13;
inline constexpr int placeholderGap = 10;
inline constexpr int placeholderMaxWidth = 360;

}  // namespace vornex::pactoras_tab::st

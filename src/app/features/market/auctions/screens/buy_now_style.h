#pragma once

#include <QMargins>

// The measures of the pending-auctions banner, the buy-now checkout and the
// order result.
namespace vornex::pending_banner_style {

inline constexpr QMargins outer{16, 0, 16, 8};  // in from both sides, 8 px below
inline constexpr QMargins padding{12, 10, 12, 10};
inline constexpr double radius = 10;
inline constexpr int leadingIcon = 16;
inline constexpr int trailingIcon = 14;
inline constexpr int iconGap = 8;
inline constexpr double textSize = 12;
inline constexpr int textWeight = 600;

}  // namespace vornex::pending_banner_style

namespace vornex::buy_now_style {

inline constexpr int sectionGap = 20;
inline constexpr int headingGap = 8;
inline constexpr double headingSize = 14;
inline constexpr int headingWeight = 700;
inline constexpr QMargins panelPadding{14, 12, 14, 12};
inline constexpr double panelRadius = 12;
inline constexpr double noticeRadius = 10;
inline constexpr QMargins noticePadding{12, 10, 12, 10};
inline constexpr int noticeIcon = 18;
inline constexpr int imageSize = 56;
inline constexpr double imageRadius = 10;
inline constexpr int placeholderIcon = 24;
inline constexpr int orderGap = 12;
inline constexpr double nameSize = 15;
inline constexpr double callSignSize = 13;
inline constexpr double rowSize = 14;
inline constexpr int rowGap = 6;
inline constexpr double totalSize = 18;
inline constexpr double noteSize = 12;
inline constexpr int ruleGap = 8;
inline constexpr int optionGap = 10;
inline constexpr int markSize = 20;
inline constexpr double markRing = 1.6;
inline constexpr double markInset = 0.12;  // of the mark's side
inline constexpr double optionTitleSize = 15;
inline constexpr double optionSubtitleSize = 12;
inline constexpr int upiLineGap = 6;
inline constexpr double upiLabelSize = 12;
inline constexpr double upiValueSize = 15;
inline constexpr int copyIcon = 14;

}  // namespace vornex::buy_now_style

namespace vornex::order_result_style {

inline constexpr QMargins padding{24, 32, 24, 24};
inline constexpr int iconSize = 64;
inline constexpr double titleSize = 26;
inline constexpr double orderSize = 14;
inline constexpr double lineSize = 15;
inline constexpr double itemSize = 18;
inline constexpr int lineGap = 10;
inline constexpr int blockGap = 24;

}  // namespace vornex::order_result_style

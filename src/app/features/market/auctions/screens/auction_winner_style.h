/*
 * Plain compile-time constants with no logic or state: whole-pixel lengths and the font weight are
 * int, while the card radius, text sizes and opacity are double.
 */
#pragma once

#include "core/theme/argb.h"

// The auction winner page's own measures and fixed colours.
namespace vornex::auction_winner_style {

inline constexpr int buttonLoaderSize = 18;
inline constexpr int retryAbove = 16;
inline constexpr int inset = 24;

// The header card.
inline constexpr double cardRadius = 16;
inline constexpr int cardPadding = 20;
inline constexpr int trophySize = 48;
inline constexpr int cardLineGap = 8;
inline constexpr double congratsSize = 22;
inline constexpr double wonSize = 15;
inline constexpr double amountSize = 32;
// Opaque white: the first FF is the alpha byte.
inline constexpr Argb onCard{0xFFFFFFFF};
inline constexpr double wonOpacity = 0.9;

inline constexpr int sectionAbove = 24;
inline constexpr int sectionBelow = 12;
inline constexpr double headingSize = 18;
inline constexpr int headingWeight = 700;
inline constexpr int rowGap = 8;
inline constexpr double rowSize = 14;
inline constexpr int copyIconSize = 16;
// Larger than the icon it holds: centred in 28, the 16 of copyIconSize leaves 6 on each side.
inline constexpr int copyBox = 28;
inline constexpr int copyGap = 4;
inline constexpr int captionAbove = 6;
inline constexpr double captionSize = 12;
inline constexpr int buttonsGap = 16;
inline constexpr int whatsAppAbove = 24;

}  // namespace vornex::auction_winner_style

#pragma once

#include <QMargins>
#include <QSize>

// The payout-details sheet's own measures.
namespace vornex::wallet_sheet_style {

// Fractions of the window's height.
inline constexpr double initialHeight = 0.9;
inline constexpr double minHeight = 0.5;
inline constexpr double maxHeight = 0.95;

inline constexpr int inset = 24;
inline constexpr int cornerRadius = 16;  // the card's top corners
inline constexpr QSize handleSize{40, 4};
inline constexpr double handleRadius = 2;
inline constexpr double handleOpacity = 0.3;
inline constexpr int handleBelow = 16;
inline constexpr int buttonLoaderSize = 20;

inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 700;
inline constexpr int titleBelow = 20;
inline constexpr double sectionSize = 16;
inline constexpr int sectionWeight = 600;
inline constexpr int sectionAbove = 12;
inline constexpr int sectionBelow = 8;
inline constexpr int fieldGap = 12;  // between fields, and side by side
inline constexpr int errorAbove = 12;
inline constexpr int buttonAbove = 24;

}  // namespace vornex::wallet_sheet_style

#pragma once

#include <QMargins>

namespace vornex::auth::st {

inline constexpr int maxContentWidth = 480;
inline constexpr int contentStretch = 1000;
inline constexpr int brandMarkSize = 56;
inline constexpr QMargins loginPadding{24, 32, 24, 32};
inline constexpr QMargins signUpPadding{24, 24, 24, 24};
inline constexpr int headerGap = 12;
inline constexpr int fieldGap = 16;
inline constexpr int sectionGap = 24;
inline constexpr int rowGap = 4;
inline constexpr double fieldIconSize = 16;
inline constexpr int experienceLines = 3;

}  // namespace vornex::auth::st

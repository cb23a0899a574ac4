#pragma once

#include <QMargins>
#include <chrono>

// Metrics of the deal room: its header, its states and the deal chat's frame.
namespace vornex::pactoras_style {

// Header.
inline constexpr int embeddedThumbSize = 32;
inline constexpr int standaloneThumbSize = 36;
inline constexpr int thumbRadius = 6;
inline constexpr int thumbBorder = 1;
inline constexpr int thumbGap = 8;  // between the standalone thumb and the actions
inline constexpr int muteBox = 36;
inline constexpr double muteIconSize = 22;

// States.
inline constexpr double notFoundIconSize = 64;
inline constexpr double notFoundOpacity = 0.6;
inline constexpr int notFoundGap = 12;
inline constexpr QMargins statePadding{24, 24, 24, 24};
inline constexpr double notFoundTitleSize = 18;
inline constexpr double notFoundBodySize = 14;

// Chat frame.
inline constexpr int chatColumnMaxWidth = 900;
inline constexpr int jumpButtonDiameter = 40;
inline constexpr int jumpButtonGap = 16;  // from the message area's right and bottom
inline constexpr double jumpButtonIconSize = 22;
inline constexpr double jumpButtonThreshold = 200;  // offset from the newest message
inline constexpr std::chrono::milliseconds scrollToBottomDuration{200};

// Timers.
inline constexpr std::chrono::milliseconds markReadDelay{500};
inline constexpr std::chrono::milliseconds typingDebounce{300};
inline constexpr std::chrono::milliseconds readMarkDebounce{300};

}  // namespace vornex::pactoras_style

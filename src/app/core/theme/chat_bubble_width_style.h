#pragma once

#include <QtGlobal>

namespace vornex::chat_style {

// The widest a bubble and its media grow, as in the deal chat: a readable
// column however wide the window.
inline constexpr qreal bubbleMaxWidth = 560;

}  // namespace vornex::chat_style

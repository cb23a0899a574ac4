#pragma once

#include <QtGlobal>

namespace vornex::chat_bubble_style {

// The widest a bubble and its media grow, in the deal chat and the direct and
// group chats alike: a readable column however wide the window.
inline constexpr qreal maxWidth = 560;

}  // namespace vornex::chat_bubble_style

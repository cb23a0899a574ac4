#pragma once

#include <QMargins>

// Metrics of the deal room's compact form, kept apart from the room's other
// metrics: only the parts that fold include them.
namespace vornex::pactoras_style {

// Below this height the room folds to its compact form: the header without
// its strip, a one-line pinned bar and step card, the agreed total in the
// header's menu and the chat's delete row left to the header's button, so
// the messages keep their room at the window's smallest size.
inline constexpr int compactRoomHeight = 720;
inline constexpr QMarginsF compactPinnedBarPadding{14, 5, 12, 5};

}  // namespace vornex::pactoras_style

#pragma once

namespace vornex {

struct ScreenTable;

// Direct chat and calls, put into the table that other features open them through.
void registerChatScreens(ScreenTable& table);

}  // namespace vornex

#pragma once

namespace vornex {

struct ScreenTable;

// The news feed's screens, put into the table that other features open them through.
void registerNewsfeedScreens(ScreenTable& table);

}  // namespace vornex

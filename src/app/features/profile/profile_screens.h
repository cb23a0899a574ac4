#pragma once

namespace vornex {

struct ScreenTable;

// Profile screens, put into the table that other features open them through.
void registerProfileScreens(ScreenTable& table);

}  // namespace vornex

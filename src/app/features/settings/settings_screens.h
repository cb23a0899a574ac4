#pragma once

namespace vornex {

struct ScreenTable;

// The settings and theme screens, put into the table that other features open them through.
void registerSettingsScreens(ScreenTable& table);

}  // namespace vornex

#pragma once

namespace vornex {

struct ScreenTable;

// The airspace map, put into the table that other features open them through.
void registerAirspaceScreens(ScreenTable& table);

}  // namespace vornex

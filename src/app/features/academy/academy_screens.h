#pragma once

namespace vornex {

struct ScreenTable;

// The academy's screens, put into the table that other features open them through.
void registerAcademyScreens(ScreenTable& table);

}  // namespace vornex

#pragma once

namespace vornex {

struct ScreenTable;

// The deal room and the deal chat's screens, put into the table that other features open them
// through.
void registerPactoraScreens(ScreenTable& table);

}  // namespace vornex

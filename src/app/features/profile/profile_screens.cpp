#include "features/profile/profile_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerProfileScreens(ScreenTable&) {}

}  // namespace vornex

#include "features/airspace/airspace_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerAirspaceScreens(ScreenTable&) {}

}  // namespace vornex

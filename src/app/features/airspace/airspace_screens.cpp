/*
 * Fills the screen table's airspace entry with a factory that makes a new map screen on each call.
 */
#include "features/airspace/airspace_screens.h"

#include "core/navigation/screen_table.h"
#include "features/airspace/screens/airspace_map_screen.h"

namespace vornex {

void registerAirspaceScreens(ScreenTable& table) {
    table.airspaceMap = [](ProviderContainer& container) {
        return new AirspaceMapScreen(container);
    };
}

}  // namespace vornex

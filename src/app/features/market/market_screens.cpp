#include "features/market/market_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerMarketScreens(ScreenTable&) {}

}  // namespace vornex

#include "features/market/auction_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerAuctionScreens(ScreenTable&) {}

}  // namespace vornex

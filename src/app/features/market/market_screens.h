#pragma once

namespace vornex {

struct ScreenTable;

// The market's screens: hub, listings, stores, reviews and search, put into the table that other
// features open them through.
void registerMarketScreens(ScreenTable& table);

}  // namespace vornex

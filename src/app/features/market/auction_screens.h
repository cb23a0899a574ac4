#pragma once

namespace vornex {

struct ScreenTable;

// The auctions' screens, put into the table that other features open them through.
void registerAuctionScreens(ScreenTable& table);

}  // namespace vornex

#include "features/market/cards/market_card_commands.h"

namespace vornex {

MarketCardCommands& MarketCardCommands::shared() {
    static MarketCardCommands commands;
    return commands;
}

QStringList MarketCardCommands::unfilled() const {
    // A command added above needs its line here, or the start-up check misses it.
    static_assert(sizeof(MarketCardCommands) == 8 * sizeof(Command<>));
    const std::pair<const char*, bool> filled[] = {
        {"markListingSold", bool(markListingSold)},
        {"repostListing", bool(repostListing)},
        {"deleteListing", bool(deleteListing)},
        {"deleteAuction", bool(deleteAuction)},
        {"endAuctionAdmin", bool(endAuctionAdmin)},
        {"setAuctionTo1Min", bool(setAuctionTo1Min)},
        {"resetAuctionEndDate", bool(resetAuctionEndDate)},
        {"triggerAuctionHousekeeping", bool(triggerAuctionHousekeeping)},
    };
    QStringList names;
    for (const auto& [name, set] : filled)
        if (!set) names << QString::fromLatin1(name);
    return names;
}

}  // namespace vornex

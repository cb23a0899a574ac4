#include "features/market/cards/market_card_commands.h"

namespace vornex {

MarketCardCommands& MarketCardCommands::shared() {
    static MarketCardCommands commands;
    return commands;
}

}  // namespace vornex

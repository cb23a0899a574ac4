#include "features/market/auction_screens.h"

#include "core/navigation/screen_table.h"
#include "features/market/widgets/pending_auctions_banner.h"

namespace vornex {

void registerAuctionScreens(ScreenTable& table) {
    table.pendingAuctionsBanner = [](ProviderContainer& container) -> QWidget* {
        return new PendingAuctionsBanner(container);
    };
}

}  // namespace vornex

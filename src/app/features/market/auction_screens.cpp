#include "features/market/auction_screens.h"

#include "core/navigation/screen_table.h"
#include "features/market/screens/auction_detail_screen.h"

namespace vornex {

void registerAuctionScreens(ScreenTable& table) {
    table.auctionDetail = [](ProviderContainer& container, const QString& auctionId) -> QWidget* {
        return new AuctionDetailScreen(container, auctionId);
    };
}

}  // namespace vornex

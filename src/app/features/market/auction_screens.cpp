#include "features/market/auction_screens.h"

#include "core/navigation/screen_table.h"
#include "data/models/auction_listing.h"
#include "features/market/auctions/providers/my_auctions_provider.h"
#include "features/market/auctions/screens/auction_detail_screen.h"
#include "features/market/auctions/screens/auction_form_screens.h"
#include "features/market/auctions/screens/my_auctions_screen.h"
#include "features/market/auctions/widgets/pending_auctions_banner.h"
#include "features/market/cards/market_card_commands.h"

namespace vornex {

void registerAuctionScreens(ScreenTable& table) {
    // The card menu's commands on the user's auctions, and the administrator's.
    using Commands = MarketCardCommands;
    using N = MyAuctionsNotifier;
    Commands& commands = Commands::shared();
    commands.deleteAuction = Commands::on<&N::deleteAuction, QString>(myAuctionsProvider);
    commands.endAuctionAdmin = Commands::on<&N::endAuctionAdmin, QString>(myAuctionsProvider);
    commands.setAuctionTo1Min = Commands::on<&N::setAuctionTo1Min, QString>(myAuctionsProvider);
    commands.resetAuctionEndDate =
        Commands::on<&N::resetAuctionEndDate, QString>(myAuctionsProvider);
    commands.triggerAuctionHousekeeping =
        Commands::on<&N::triggerAuctionHousekeeping>(myAuctionsProvider);

    table.newAuction = [](ProviderContainer& container) { return new NewAuctionScreen(container); };
    table.editAuction = [](ProviderContainer& container, const QVariant& auction) {
        auto* screen = new EditAuctionScreen(container, auction.value<AuctionPublicView>());
        screen->setProperty("auction", auction);  // as it was handed over
        return screen;
    };
    table.myAuctions = [](ProviderContainer& container) { return new MyAuctionsScreen(container); };
    table.auctionDetail = [](ProviderContainer& container, const QString& auctionId) -> QWidget* {
        return new AuctionDetailScreen(container, auctionId);
    };
    table.pendingAuctionsBanner = [](ProviderContainer& container) -> QWidget* {
        return new PendingAuctionsBanner(container);
    };
}

}  // namespace vornex

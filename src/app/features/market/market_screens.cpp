#include "features/market/market_screens.h"

#include "core/navigation/screen_table.h"
#include "data/models/market_listing.h"
#include "features/market/browse/screens/bookmarks_screen.h"
#include "features/market/browse/screens/unified_search_screen.h"
#include "features/market/browse/screens/zerudi_zer_screen.h"
#include "features/market/cards/market_card_commands.h"
#include "features/market/listings/providers/my_store_provider.h"
#include "features/market/listings/screens/listing_form_screens.h"
#include "features/market/listings/screens/market_listing_detail_screen.h"
#include "features/market/listings/screens/my_store_screen.h"
#include "features/market/listings/screens/review_screen.h"
#include "features/market/listings/screens/seller_levels_screen.h"
#include "features/market/listings/screens/seller_store_screen.h"

namespace vornex {

namespace {

// The hub's tab as the search pill hands it over; all for anything else.
MarketTab tabOf(const QVariant& tab) {
    if (tab.metaType() == QMetaType::fromType<MarketTab>()) return tab.value<MarketTab>();
    bool number = false;
    const int index = tab.toInt(&number);
    if (number && index >= int(MarketTab::all) && index <= int(MarketTab::vezazazev))
        return MarketTab(index);
    return MarketTab::all;
}

// The listing as the market's lists hold it, or made from the service's
// record that the home screen's listing link fetched.
MarketListingItem listingOf(const QVariant& listing) {
    if (listing.metaType() == QMetaType::fromType<MarketListingItem>())
        return listing.value<MarketListingItem>();
    if (listing.metaType() == QMetaType::fromType<MarketListing>())
        return MarketListingItem::fromApi(listing.value<MarketListing>());
    return {};
}

// The listing as stored, from the service's record or from the market's
// list entry, which holds every field the form edits.
MarketListing storedListingOf(const QVariant& listing) {
    if (listing.metaType() == QMetaType::fromType<MarketListing>())
        return listing.value<MarketListing>();
    MarketListing stored;
    if (listing.metaType() != QMetaType::fromType<MarketListingItem>()) return stored;
    const auto item = listing.value<MarketListingItem>();
    stored.id = item.id;
    stored.author = item.author;
    stored.callSign = item.callSign;
    stored.slug = item.slug;
    stored.type = item.type;
    stored.isExchange = item.isExchange;
    stored.name = item.name;
    stored.desc = item.desc;
    stored.imgURL = item.imgURL;
    stored.images = item.images;
    stored.price = item.price;
    stored.qty = item.qty;
    stored.category = item.category;
    stored.condition = item.condition;
    stored.location = item.location;
    stored.shipping = item.shipping;
    stored.wa = item.wa;
    stored.allowDirectContact = item.allowDirectContact;
    return stored;
}

}  // namespace

void registerMarketScreens(ScreenTable& table) {
    // The card menu's commands on the user's listings.
    using Commands = MarketCardCommands;
    Commands& commands = Commands::shared();
    commands.markListingSold =
        Commands::on<&MyStoreNotifier::markListingSold, QString, bool>(myStoreProvider);
    commands.repostListing =
        Commands::on<&MyStoreNotifier::repostListing, QString>(myStoreProvider);
    commands.deleteListing =
        Commands::on<&MyStoreNotifier::deleteListing, QString>(myStoreProvider);

    table.marketListingDetail = [](ProviderContainer& container, const QVariant& listing) {
        auto* screen = new MarketListingDetailScreen(container, listingOf(listing));
        screen->setProperty("listing", listing);  // as it was handed over
        return screen;
    };
    table.zerudiZer = [](ProviderContainer& container) { return new ZerudiZerScreen(container); };
    table.review = [](ProviderContainer& container, const QString& slug, const QString& callSign,
                      const QString& ratedID) {
        return new ReviewScreen(container, slug, callSign, ratedID);
    };
    table.unifiedSearch = [](ProviderContainer& container, const QVariant& tab) {
        auto* screen = new UnifiedSearchScreen(container, tabOf(tab));
        screen->setProperty("tab", tab);  // as it was handed over
        return screen;
    };
    table.bookmarks = [](ProviderContainer& container) { return new BookmarksScreen(container); };
    table.myStore = [](ProviderContainer& container) { return new MyStoreScreen(container); };
    table.sellerStore = [](ProviderContainer& container, const QString& slug) {
        return new SellerStoreScreen(container, slug);
    };
    table.sellerLevels = [](ProviderContainer&, const QString& level) {
        return new SellerLevelsScreen(level.isEmpty() ? std::nullopt : std::optional(level));
    };
    table.newListing = [](ProviderContainer& container, bool isSell, bool isExchange) {
        auto* screen = new NewListingScreen(container, isSell, isExchange);
        screen->setProperty("isSell", isSell);
        screen->setProperty("isExchange", isExchange);
        return screen;
    };
    table.editListing = [](ProviderContainer& container, const QVariant& listing) {
        auto* screen = new EditListingScreen(container, storedListingOf(listing));
        screen->setProperty("listing", listing);  // as it was handed over
        return screen;
    };
}

}  // namespace vornex

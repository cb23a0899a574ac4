#include "features/market/market_screens.h"

#include "core/navigation/screen_table.h"
#include "features/market/screens/bookmarks_screen.h"
#include "features/market/screens/review_screen.h"
#include "features/market/screens/unified_search_screen.h"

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

}  // namespace

void registerMarketScreens(ScreenTable& table) {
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
}

}  // namespace vornex

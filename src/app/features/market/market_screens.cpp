#include "features/market/market_screens.h"

#include "core/navigation/screen_table.h"
#include "features/market/screens/review_screen.h"
#include "features/market/screens/zerudi_zer_screen.h"

namespace vornex {

void registerMarketScreens(ScreenTable& table) {
    table.zerudiZer = [](ProviderContainer& container) { return new ZerudiZerScreen(container); };
    table.review = [](ProviderContainer& container, const QString& slug, const QString& callSign,
                      const QString& ratedID) {
        return new ReviewScreen(container, slug, callSign, ratedID);
    };
}

}  // namespace vornex

#include "features/market/market_navigation.h"

#include <QVariant>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "features/market/models/market_listing_item.h"

namespace vornex {

namespace {

template <typename Build>
void push(QWidget* context, Build build) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) return;
    navigator->push(build());
}

}  // namespace

void openSellerStore(QWidget* context, ProviderContainer& container, const QString& slug) {
    const QString trimmed = slug.trimmed();
    if (trimmed.isEmpty()) return;
    push(context, [&] { return ScreenTable::shared().sellerStore(container, trimmed); });
}

void openSellerReviews(QWidget* context, ProviderContainer& container, const QString& callSign,
                       const QString& slug, const std::optional<QString>& ratedID) {
    const QString trimmed = slug.trimmed();
    const QString rated = ratedID.value_or(QString());
    if (trimmed.isEmpty() && rated.isEmpty()) return;
    push(context, [&] {
        return ScreenTable::shared().review(container, trimmed.isEmpty() ? rated : trimmed,
                                            callSign, rated);
    });
}

void openListingDetail(QWidget* context, ProviderContainer& container,
                       const MarketListingItem& listing) {
    push(context, [&] {
        return ScreenTable::shared().marketListingDetail(container, QVariant::fromValue(listing));
    });
}

void openAuctionDetail(QWidget* context, ProviderContainer& container, const QString& auctionId) {
    push(context, [&] { return ScreenTable::shared().auctionDetail(container, auctionId); });
}

}  // namespace vornex

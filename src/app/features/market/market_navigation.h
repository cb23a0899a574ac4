#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vornex {

class ProviderContainer;
struct MarketListingItem;

// How the market's cards, stores and detail pages open each other: each
// pushes, through the navigator that holds `context`, the page the screen
// table builds. Without a navigator nothing is built.

// The seller's store, for the trimmed slug; nothing for a blank one.
void openSellerStore(QWidget* context, ProviderContainer& container, const QString& slug);
// The seller's reviews, keyed by the trimmed slug or, without one, by the
// rated id; nothing when both are empty. The call sign and the rated id go
// along unchanged.
void openSellerReviews(QWidget* context, ProviderContainer& container, const QString& callSign,
                       const QString& slug, const std::optional<QString>& ratedID = std::nullopt);
// A listing's detail page, with the listing as the market's lists hold it.
void openListingDetail(QWidget* context, ProviderContainer& container,
                       const MarketListingItem& listing);
// An auction's detail page.
void openAuctionDetail(QWidget* context, ProviderContainer& container, const QString& auctionId);

}  // namespace vornex

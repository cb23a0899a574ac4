#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

#include "features/market/models/market_listing_item.h"
#include "platform/state/notifier.h"

namespace vornex {

struct AuthState;

// The plain first page of all market listings.
struct MarketState {
    QList<MarketListingItem> listings;
    bool isLoading = false;
    bool hasMore = true;
    std::optional<QString> error;

    // A field left out keeps its value; clearError wins over an error given with it.
    struct Changes {
        std::optional<QList<MarketListingItem>> listings;
        std::optional<bool> isLoading;
        std::optional<bool> hasMore;
        std::optional<QString> error;
        bool clearError = false;
    };
    MarketState copyWith(Changes changes) const;

    bool operator==(const MarketState&) const = default;
};

// Whom the market's loads are for: the stored id when it is set and not empty,
// else the signed-in user's id, else nobody. Sign-out stores the empty text,
// so no request ever carries an empty "uid".
std::optional<QString> marketEffectiveUserId(const std::optional<QString>& stored,
                                             const AuthState& auth);

// Keeps the plain market list current for the forms that save listings and
// auctions and for listing detail's bookmark flag; nothing shows it. Failures
// end in `error` and keep the listings; the load started last wins.
class MarketNotifier : public Notifier<MarketState> {
public:
    // The signed-in user's id, which the listing loads send; the home screen
    // sets it, sign-out empties it.
    std::optional<QString> userId;

    QCoro::Task<> loadListings();
    QCoro::Task<> refresh();
    // Publishes only when a loaded listing has that id.
    void setBookmarked(const QString& listingId, bool bookmarked);

protected:
    MarketState build() override { return {}; }

private:
    std::optional<QString> _effectiveUserId() const;

    quint64 _generation = 0;  // of the load started last
};

inline const NotifierProvider<MarketNotifier> marketProvider;

}  // namespace vornex

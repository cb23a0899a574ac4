#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <functional>

#include "core/services/vorn_api_auction_types.h"
#include "data/models/auction_listing.h"
#include "platform/state/notifier.h"

namespace vornex {

// The auctions that close within the next day, for the all feed's carousel.
struct EndingSoonState {
    QList<AuctionPublicView> auctions;
    bool isLoading = false;

    bool operator==(const EndingSoonState&) const = default;
};

// Loads the ending-soon auctions of the signed-in user. Nothing is kept of a
// failure: the list is simply empty. Loads overlap (the carousel, the feed's
// first load, a sign-in, a refresh); only the one started last publishes.
class EndingSoonNotifier : public Notifier<EndingSoonState> {
public:
    using Fetch = std::function<QCoro::Task<AuctionListingsResponse>(QString uid)>;

    // Asks the app's REST service.
    EndingSoonNotifier() = default;
    // Asks `fetch` instead (gallery, benchmarks).
    explicit EndingSoonNotifier(Fetch fetch) : _fetch(std::move(fetch)) {}

    QCoro::Task<> load();
    // What an administrator's end control did to one of the auctions, shown
    // at once as the feed's cards show it.
    void changeAuction(const QString& auctionId, const AuctionPublicView::Changes& changes);

protected:
    EndingSoonState build() override { return {}; }

private:
    QCoro::Task<AuctionListingsResponse> fetch(QString uid);

    Fetch _fetch;
    quint64 _generation = 0;  // of the load started last
};

// Disposed as soon as nothing watches it: the next watcher starts afresh.
inline const NotifierProvider<EndingSoonNotifier> endingSoonProvider(ProviderOptions{
    .autoDispose = true});

}  // namespace vornex

#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"

namespace vornex::sample {

using firestore::Map;
using firestore::Write;

// An auction that the end-auctions job sold: the winner's and the lister's
// status documents, which the pending-actions banner follows, and the sale's
// fields on the auction's live document.
void SampleBackend::writeSaleStatus(const SampleAuction& auction) {
    const SampleBid* winning = auction.leadingBid();
    if (!winning) return;
    const auto status = [&](const char* role) {
        return Map{{QStringLiteral("role"), QString::fromLatin1(role)},
                   {QStringLiteral("auctionName"), auction.name},
                   {QStringLiteral("status"), QStringLiteral("ended")},
                   {QStringLiteral("updatedAt"), firestore::ServerTimestamp{}},
                   {QStringLiteral("dismissed"), false}};
    };
    const QString path = QStringLiteral("/auctions/") + auction.id;
    _commit({
        {Write::Kind::Set, QStringLiteral("user_auction_status/") + winning->bidderId + path,
         status("winner")},
        {Write::Kind::Set, QStringLiteral("user_auction_status/") + auction.sellerId + path,
         status("lister")},
        {Write::Kind::Merge, QStringLiteral("auctions/") + auction.id,
         Map{{QStringLiteral("listingType"),
              auction.type ? QStringLiteral("sell") : QStringLiteral("buy")},
             {QStringLiteral("winningBid"), winning->amount}}},
    });
}

}  // namespace vornex::sample

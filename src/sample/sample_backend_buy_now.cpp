#include <algorithm>
#include <cmath>

#include "core/utils/number_format.h"
#include "features/market/auctions/screens/buy_now_amounts.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"

namespace vornex::sample {

namespace {

const char* listingType(const SampleAuction& auction) {
    return auction.type ? "sell" : "buy";
}

// The status documents of both sides of an ended auction, as the service
// writes them for the winner and the lister.
std::vector<firestore::Write> statusWrites(const SampleAuction& auction, const QString& winnerId,
                                           const QDateTime& updatedAt,
                                           const std::optional<QString>& transactionStatus) {
    std::vector<firestore::Write> writes;
    for (const auto& [uid, role] :
         {std::pair{winnerId, "winner"}, std::pair{auction.sellerId, "lister"}}) {
        firestore::Map status{{"role", role},
                              {"auctionName", auction.name},
                              {"status", "ended"},
                              {"updatedAt", firestore::Timestamp::fromDateTime(updatedAt)}};
        if (transactionStatus) status["transactionStatus"] = *transactionStatus;
        writes.push_back({firestore::Write::Kind::Set,
                          QStringLiteral("user_auction_status/%1/auctions/%2").arg(uid, auction.id),
                          std::move(status)});
    }
    return writes;
}

// The fields of the live auction document that the pending actions read;
// merged, so that the document's other fields stay.
firestore::Write auctionFields(const SampleAuction& auction, std::optional<double> winningBid) {
    firestore::Map fields{{"listingType", listingType(auction)},
                          {"buyNowPending", auction.buyNowPending}};
    if (winningBid) fields["winningBid"] = *winningBid;
    if (auction.buyNowPAID) fields["buyNowPAID"] = *auction.buyNowPAID;
    return {firestore::Write::Kind::Merge, QStringLiteral("auctions/") + auction.id,
            std::move(fields)};
}

// What the gateway charges for a card purchase, in whole rupees: the
// price, the platform fee and the gateway's charges.
qint64 cardAmount(double buyNowPrice) {
    return numbers::roundHalfAway(BuyNowAmounts::of(buyNowPrice).cardTotal);
}

}  // namespace

// The ended auctions of the world wait for their winner and their seller.
void SampleBackend::seedAuctionStatus() {
    std::vector<firestore::Write> writes;
    const QDateTime now = _clock.now();
    for (const SampleAuction& auction : _world.auctions()) {
        const SampleBid* winning = auction.leadingBid();
        if (auction.endDate > now || !winning || _world.settlements().count(auction.id)) continue;
        for (firestore::Write& w : statusWrites(auction, winning->bidderId, auction.endDate, {}))
            writes.push_back(std::move(w));
        writes.push_back(auctionFields(auction, winning->amount));
    }
    if (!writes.empty()) _commit(std::move(writes));
}

// An auction the end-auctions job sold waits for its winner and its seller.
void SampleBackend::writeSaleStatus(const SampleAuction& auction) {
    const SampleBid* winning = auction.leadingBid();
    if (!winning) return;
    std::vector<firestore::Write> writes =
        statusWrites(auction, winning->bidderId, _clock.now(), {});
    writes.push_back(auctionFields(auction, winning->amount));
    _commit(std::move(writes));
}

// A running auction whose buy-now price is still on offer, bought by
// someone other than its lister.
SampleAuction& SampleBackend::buyableAuction(const Call& call, const SamplePilot& buyer) {
    SampleAuction& auction = auctionFor(call.nonEmptyText("auctionID"));
    if (auction.sellerId == buyer.id) refuse(400, QStringLiteral("You cannot buy your own item"));
    const SampleBid* leading = auction.leadingBid();
    if (!auction.buyNowPrice || auction.buyNowPending || auction.endDate <= _clock.now() ||
        (leading && leading->amount >= *auction.buyNowPrice))
        refuse(409, QStringLiteral("Buy now is not available for this auction"));
    return auction;
}

// The purchase: a deal between buyer and lister at the buy-now price, the
// auction marked as bought and both sides' status documents.
qint64 SampleBackend::openBuyNowDeal(SampleAuction& auction, const SamplePilot& buyer) {
    SampleDeal deal;
    deal.buyerId = auction.type ? buyer.id : auction.sellerId;
    deal.sellerId = auction.type ? auction.sellerId : buyer.id;
    deal.productId = auction.id;
    deal.productTitle = auction.name;
    deal.productImageUrl = auction.pictures.value(0);
    deal.productPrice = *auction.buyNowPrice;
    for (const SampleDeal& other : _world.deals()) _lastPaID = std::max(_lastPaID, other.paID);
    deal.paID = ++_lastPaID;
    deal.createdAt = deal.updatedAt = _clock.now();
    deal.unreadCounts = {{deal.buyerId, 0}, {deal.sellerId, 0}};
    _world.deals().push_back(deal);
    publish(deal);

    auction.buyNowPending = true;
    auction.buyNowPAID = deal.paID;
    _world.settlements()[auction.id] = QStringLiteral("pactora_initiated");
    std::vector<firestore::Write> writes =
        statusWrites(auction, buyer.id, _clock.now(), QStringLiteral("pactora_initiated"));
    writes.push_back(auctionFields(auction, *auction.buyNowPrice));
    _commit(std::move(writes));
    return deal.paID;
}

HttpResponse SampleBackend::buyNowOrder(Call& call) {
    const SamplePilot& buyer = call.actingFor("buyerID", _world);
    const SampleAuction& auction = buyableAuction(call, buyer);
    const QString orderId = newCheckoutOrder();
    const qint64 amount = cardAmount(*auction.buyNowPrice);
    _buyNowOrders[orderId] = {auction.id, buyer.id, amount, QStringLiteral("created")};
    return HttpResponse::json(200, Json{{"success", true},
                                        {"order",
                                         {{"id", toStd(orderId)},
                                          {"amount", amount},
                                          {"currency", "INR"},
                                          {"status", "created"}}}});
}

// The buyer reports a UPI payment of the buy-now price.
HttpResponse SampleBackend::buyNowPay(Call& call) {
    const SamplePilot& buyer = call.actingFor("buyerID", _world);
    SampleAuction& auction = buyableAuction(call, buyer);
    const qint64 paID = openBuyNowDeal(auction, buyer);
    return HttpResponse::json(
        200, Json{{"success", true}, {"paID", paID}, {"message", "Payment submitted"}});
}

// A buy-now order for its buyer, with the gateway's status.
HttpResponse SampleBackend::orderById(Call& call) {
    const auto found = _buyNowOrders.find(call.segment);
    if (found == _buyNowOrders.end()) refuse(404, QStringLiteral("Order not found"));
    const BuyNowOrder& order = found->second;
    if (order.buyerId != call.caller->id && !call.caller->admin)
        refuse(404, QStringLiteral("Order not found"));
    const SampleAuction& auction = auctionFor(order.auctionId);
    return HttpResponse::json(
        200, Json{{"success", true},
                  {"order",
                   {{"id", toStd(found->first)},
                    {"amount", order.amount},
                    {"status", toStd(order.status)},
                    {"item", {{"_id", toStd(auction.id)}, {"name", toStd(auction.name)}}}}}});
}

// The checkout page's "Pay" for a buy-now order: the gateway confirms the
// payment and the service opens the deal, once.
HttpResponse SampleBackend::confirmBuyNowOrder(const QString& orderId) {
    BuyNowOrder& order = _buyNowOrders.at(orderId);
    const auto page = [](int status, const QString& title, const QString& text) {
        return HttpResponse::text(
            status,
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                           "</head><body style=\"font-family:sans-serif;max-width:32em;"
                           "margin:3em auto\"><h1>%1</h1><p>%2</p></body></html>")
                .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
                .toUtf8(),
            "text/html; charset=utf-8");
    };
    if (order.status == QLatin1String("paid"))
        return page(409, QStringLiteral("Nothing to pay"),
                    QStringLiteral("This order is paid already."));
    SampleAuction* auction = nullptr;
    for (SampleAuction& a : _world.auctions())
        if (a.id == order.auctionId) auction = &a;
    const SamplePilot* buyer = _world.pilotById(order.buyerId);
    const SampleBid* leading = auction ? auction->leadingBid() : nullptr;
    if (!auction || !buyer || !auction->buyNowPrice || auction->buyNowPending ||
        (leading && leading->amount >= *auction->buyNowPrice))
        return page(409, QStringLiteral("Nothing to pay"),
                    QStringLiteral("The item is no longer available."));
    order.status = QStringLiteral("paid");
    const qint64 paID = openBuyNowDeal(*auction, *buyer);
    return page(200, QStringLiteral("Payment confirmed"),
                QStringLiteral("Order %1 is paid and Pactora %2 is open. Go back to the app.")
                    .arg(orderId)
                    .arg(paID));
}

}  // namespace vornex::sample

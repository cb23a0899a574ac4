/*
 * Answers the auction and wallet requests from the in-memory world: contact details, bids, and the
 * settling of an ended auction between winner and seller. A handler finds its auction or user,
 * then runs its checks; each failed check throws through refuse, so the lines after it can rely on
 * it. Placing or withdrawing a bid first changes the auction and then calls publishAuction, which
 * copies the new state to the live document. The settlements map is shared with the buy-now code,
 * so an auction settled one way cannot be settled again here.
 */
#include <algorithm>
#include <cmath>

#include "core/utils/iso_date.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"

namespace vornex::sample {

namespace {

// The only fields updateWalletDetails takes from a body; others are ignored. The last four are
// missing from a wallet until an update gives them, since walletOf does not fill them in.
constexpr const char* walletKeys[] = {"firstName", "lastName", "phone",    "address", "city",
                                      "pinCode",   "upiId",    "acctName", "acctNum", "ifsc"};

// Only the user's own details, or any user's for an administrator.
const SamplePilot& walletOwner(const SampleBackend::Call& call, const SampleWorld& world) {
    // The permission comes before the lookup, so a caller who is no administrator gets 403 for
    // another id whether or not that user exists.
    if (call.segment != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const SamplePilot* pilot = world.pilotById(call.segment);
    if (!pilot) refuse(404, QStringLiteral("No such user"));
    return *pilot;
}

// The end itself counts as ended, and takesBids leaves it out, so no instant is in both. With an
// end at 12:00:00, a bid at exactly 12:00:00 is too late. Before its start an auction is neither
// ended nor taking bids.
bool hasEnded(const SampleAuction& auction, const QDateTime& now) {
    return auction.endDate <= now;
}

bool takesBids(const SampleAuction& auction, const QDateTime& now) {
    return auction.startDate <= now && now < auction.endDate;
}

// The next bid's least amount: the leading bid, or the starting price, and the increment.
// In paise: amounts are whole paise, so a bid that clears it by the
// increment never ties with the one it beats.
qint64 minimumBid(const SampleAuction& auction) {
    // The increment is added to the starting price too: with a price of 500, an increment of 50
    // and no bids, the first bid must reach 55000 paise, which is ₹550. Once 600 leads, the next
    // must reach ₹650.
    const SampleBid* leading = auction.leadingBid();
    return toPaise(leading ? leading->amount : auction.startingPrice) +
           toPaise(auction.minIncrement);
}

// Whole rupees are written without decimals, others with two: 55000 gives "550" and 55050 gives
// "550.50".
QString rupees(qint64 paise) {
    return paise % 100 == 0 ? QString::number(paise / 100)
                            : QString::number(double(paise) / 100, 'f', 2);
}

// A null bidder is allowed and shown as "Anonymous" without a picture. An empty uid owns no bid.
Json bidJson(const SampleBid& bid, const SamplePilot* bidder, bool highest, const QString& uid) {
    Json json{{"_id", toStd(bid.id)},
              {"bidderCallSign", toStd(bidder ? bidder->callSign : QStringLiteral("Anonymous"))},
              {"amount", bid.amount},
              {"timestamp", toStd(isodate::write(bid.at.toUTC()))},
              {"isAutoBid", false},
              {"isHighest", highest},
              {"status", bid.withdrawn ? "withdrawn" : "active"},
              {"isOwnBid", !uid.isEmpty() && bid.bidderId == uid}};
    if (bidder && !bidder->photoUrl.isEmpty()) json["bidderDP"] = toStd(bidder->photoUrl);
    return json;
}

}  // namespace

// The first read gives the name and phone of the profile, as a sign-up leaves them.
Json& SampleWorld::walletOf(const SamplePilot& pilot) {
    const auto found = _wallets.find(pilot.id);
    // A stored wallet is returned as it is, so a later change to the profile does not reach it.
    if (found != _wallets.end()) return found->second;
    const QString name = pilot.displayName.trimmed();
    // Splits at the first space: "One Two Three" gives "One" and "Two Three", and a single word
    // leaves the last name empty. The trim before it keeps a leading space from making the first
    // name empty.
    const qsizetype space = name.indexOf(u' ');
    Json wallet{{"firstName", toStd(space < 0 ? name : name.left(space))},
                {"lastName", toStd(space < 0 ? QString() : name.mid(space + 1))},
                {"phone", toStd(pilot.phone)},
                {"address", ""},
                {"city", ""},
                {"pinCode", ""}};
    // The result refers to the stored entry, which is how updateWalletDetails can write through
    // it.
    return _wallets[pilot.id] = std::move(wallet);
}

HttpResponse SampleBackend::walletDetails(Call& call) {
    return HttpResponse::json(200, _world.walletOf(walletOwner(call, _world)));
}

// The fields given replace the stored ones; each must be text within its bound.
HttpResponse SampleBackend::updateWalletDetails(Call& call) {
    Json& wallet = _world.walletOf(walletOwner(call, _world));
    // The changes go into a copy because text() throws on a bad field. If the third field is
    // refused, the first two have not reached the stored wallet either.
    Json next = wallet;
    for (const char* key : walletKeys)
        if (jsonMember(call.body, key)) next[key] = toStd(call.text(key));
    wallet = std::move(next);
    return HttpResponse::json(200, Json{{"success", true}, {"wallet", wallet}});
}

// The seller's contact details for the winner of an ended auction (and for
// the seller, who sees their own).
HttpResponse SampleBackend::auctionWinnerInfo(Call& call) {
    const SampleAuction& auction = auctionFor(call.segment);
    const QString uid = call.queryValue("uid").value_or(QString());
    // A missing uid reads as empty and so matches no caller; only an administrator gets past this
    // without naming themselves.
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    if (!hasEnded(auction, _clock.now())) refuse(400, QStringLiteral("Auction has not ended"));
    const SampleBid* winning = auction.leadingBid();
    if (!winning) refuse(404, QStringLiteral("The auction has no winner"));
    if (uid != winning->bidderId && uid != auction.sellerId && !call.caller->admin)
        refuse(403, QStringLiteral("Only the winner or the seller can see this"));
    const SamplePilot* seller = _world.pilotById(auction.sellerId);
    if (!seller) refuse(404, QStringLiteral("No such user"));
    return HttpResponse::json(200, Json{{"success", true},
                                        {"auctionID", toStd(auction.id)},
                                        {"winningBid", winning->amount},
                                        {"lister",
                                         {{"_id", toStd(seller->id)},
                                          {"callSign", toStd(seller->callSign)},
                                          {"phone", toStd(auction.wa.value_or(seller->phone))},
                                          {"email", toStd(seller->email)}}}});
}

// The winner settles without escrow; once only, and not after a deal was opened.
HttpResponse SampleBackend::markDirectDeal(Call& call) {
    SampleAuction& auction = auctionFor(call.nonEmptyText("auctionID"));
    const SamplePilot& winner = call.actingFor("winnerID", _world);
    if (!hasEnded(auction, _clock.now())) refuse(400, QStringLiteral("Auction has not ended"));
    const SampleBid* winning = auction.leadingBid();
    // An administrator may act for someone else, but the user named must still be the leading
    // bidder.
    if (!winning || winning->bidderId != winner.id)
        refuse(403, QStringLiteral("Only the winner can confirm a direct deal"));
    // openBuyNowDeal records its deals in the same map, so an auction bought that way is refused
    // here as well.
    if (_world.settlements().count(auction.id))
        refuse(409, QStringLiteral("This auction is already settled"));
    _world.settlements()[auction.id] = QStringLiteral("direct_confirmed");
    return HttpResponse::json(200, Json{{"success", true}, {"message", "Direct deal confirmed"}});
}

// The fields every viewer of the auction reads live; the leading-bidder flag
// belongs to one user and stays out.
void SampleBackend::publishAuction(const SampleAuction& auction) {
    const QDateTime now = _clock.now();
    const SampleBid* leading = auction.leadingBid();
    // Buy-now stays on offer only while the leading bid is below its price: at a price of 1000, a
    // leading bid of 1000 already ends it. buyableAuction applies the same limit.
    firestore::Map fields{{QStringLiteral("bidCount"), auction.activeBidCount()},
                          {QStringLiteral("status"), auction.statusAt(now)},
                          {QStringLiteral("endDate"), isodate::write(auction.endDate.toUTC())},
                          {QStringLiteral("extended"), auction.extended},
                          {QStringLiteral("extensionCount"), auction.extensionCount},
                          {QStringLiteral("buyNowAvailable"),
                           auction.buyNowPrice.has_value() && !auction.buyNowPending &&
                               (!leading || leading->amount < *auction.buyNowPrice)},
                          {QStringLiteral("buyNowPending"), auction.buyNowPending}};
    if (leading) fields[QStringLiteral("currentBid")] = leading->amount;
    // A merge keeps the fields not named here, such as the "winningBid" that the buy-now code
    // writes to the same document.
    _commit({{firestore::Write::Kind::Merge, QStringLiteral("auctions/") + auction.id,
              std::move(fields)}});
}

// The bids, newest first, as the user the query names sees them.
HttpResponse SampleBackend::auctionBids(Call& call) {
    const QString uid = call.queryValue("uid").value_or(QString());
    if (uid != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const SampleAuction& auction = auctionFor(call.segment);
    const SampleBid* leading = auction.leadingBid();
    Json bids = Json::array();
    // placeBid appends, so walking backwards gives the newest first. Withdrawn bids are listed
    // too, with their status. The leading bid is recognised by its address, not its amount, so at
    // most one entry is marked highest.
    for (auto bid = auction.bids.rbegin(); bid != auction.bids.rend(); ++bid)
        bids.push_back(bidJson(*bid, _world.pilotById(bid->bidderId), &*bid == leading, uid));
    return HttpResponse::json(200, Json{{"bids", bids}});
}

// A bid of at least the minimum on a running auction of someone else.
HttpResponse SampleBackend::placeBid(Call& call) {
    SampleAuction& auction = auctionFor(call.nonEmptyText("auctionID"));
    const SamplePilot& bidder = call.actingFor("bidderID", _world);
    const double amount = checkedAmount(jsonMember(call.body, "amount"), QStringLiteral("amount"));
    const QDateTime now = _clock.now();
    if (!takesBids(auction, now)) refuse(400, QStringLiteral("This auction is not taking bids"));
    if (bidder.id == auction.sellerId)
        refuse(403, QStringLiteral("You cannot bid on your own auction"));
    const qint64 minimum = minimumBid(auction);
    // Compared in whole paise, so fractions in the floating-point amounts cannot decide whether a
    // bid is enough. A bid of exactly the minimum is accepted.
    if (toPaise(amount) < minimum)
        refuse(400, QStringLiteral("Bid must be at least ₹%1").arg(rupees(minimum)));
    SampleBid bid{bidder.id, amount, now};
    // Numbered by position: the third bid ends in "-bid-3". This stays unique only because
    // withdrawBid marks a bid and leaves it in the list; removing one would let a number come up
    // twice.
    bid.id = QStringLiteral("%1-bid-%2").arg(auction.id).arg(auction.bids.size() + 1);
    auction.bids.push_back(bid);
    // Must follow the push, since the published count and current bid are read from the auction's
    // list.
    publishAuction(auction);
    return HttpResponse::json(200, Json{{"success", true}, {"bidID", toStd(bid.id)}});
}

// Only the user's own active bid on a running auction, and not the leading one.
HttpResponse SampleBackend::withdrawBid(Call& call) {
    SampleAuction& auction = auctionFor(call.nonEmptyText("auctionID"));
    const SamplePilot& user = call.actingFor("userID", _world);
    const QString bidId = call.nonEmptyText("auctionBidID");
    const auto found = std::find_if(auction.bids.begin(), auction.bids.end(),
                                    [&](const SampleBid& bid) { return bid.id == bidId; });
    if (found == auction.bids.end()) refuse(404, QStringLiteral("Bid not found"));
    if (found->bidderId != user.id) refuse(403, QStringLiteral("This is not your bid"));
    if (found->withdrawn) refuse(400, QStringLiteral("This bid is already withdrawn"));
    if (!takesBids(auction, _clock.now()))
        refuse(400, QStringLiteral("This auction is not taking bids"));
    // The leading bid has to stand, so a withdrawal cannot lower the current price that others
    // have bid against.
    if (&*found == auction.leadingBid())
        refuse(400, QStringLiteral("The highest bid cannot be withdrawn"));
    // The bid stays in the list, where auctionBids still shows it as withdrawn and a second
    // withdrawal is refused.
    found->withdrawn = true;
    publishAuction(auction);
    return HttpResponse::json(200, Json{{"success", true}});
}

}  // namespace vornex::sample

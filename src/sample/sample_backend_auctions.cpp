#include <algorithm>

#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"

namespace vornex::sample {

namespace {

constexpr const char* walletKeys[] = {"firstName", "lastName", "phone",    "address", "city",
                                      "pinCode",   "upiId",    "acctName", "acctNum", "ifsc"};

// Only the user's own details, or any user's for an administrator.
const SamplePilot& walletOwner(const SampleBackend::Call& call, const SampleWorld& world) {
    if (call.segment != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    const SamplePilot* pilot = world.pilotById(call.segment);
    if (!pilot) refuse(404, QStringLiteral("No such user"));
    return *pilot;
}

bool hasEnded(const SampleAuction& auction, const QDateTime& now) {
    return auction.endDate <= now;
}

}  // namespace

// The first read gives the name and phone of the profile, as a sign-up leaves them.
Json& SampleWorld::walletOf(const SamplePilot& pilot) {
    const auto found = _wallets.find(pilot.id);
    if (found != _wallets.end()) return found->second;
    const QString name = pilot.displayName.trimmed();
    const qsizetype space = name.indexOf(u' ');
    Json wallet{{"firstName", toStd(space < 0 ? name : name.left(space))},
                {"lastName", toStd(space < 0 ? QString() : name.mid(space + 1))},
                {"phone", toStd(pilot.phone)},
                {"address", ""},
                {"city", ""},
                {"pinCode", ""}};
    return _wallets[pilot.id] = std::move(wallet);
}

HttpResponse SampleBackend::walletDetails(Call& call) {
    return HttpResponse::json(200, _world.walletOf(walletOwner(call, _world)));
}

// The fields given replace the stored ones; each must be text.
HttpResponse SampleBackend::updateWalletDetails(Call& call) {
    Json& wallet = _world.walletOf(walletOwner(call, _world));
    Json next = wallet;
    for (const char* key : walletKeys) {
        const Json* value = jsonMember(call.body, key);
        if (!value) continue;
        if (!value->is_string())
            refuse(400, QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
        next[key] = *value;
    }
    wallet = std::move(next);
    return HttpResponse::json(200, Json{{"success", true}, {"wallet", wallet}});
}

// The seller's contact details for the winner of an ended auction (and for
// the seller, who sees their own).
HttpResponse SampleBackend::auctionWinnerInfo(Call& call) {
    const SampleAuction& auction = auctionFor(call.segment);
    const QString uid = call.queryValue("uid").value_or(QString());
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
    if (!winning || winning->bidderId != winner.id)
        refuse(403, QStringLiteral("Only the winner can confirm a direct deal"));
    if (_world.settlements().count(auction.id))
        refuse(409, QStringLiteral("This auction is already settled"));
    _world.settlements()[auction.id] = QStringLiteral("direct_confirmed");
    return HttpResponse::json(200, Json{{"success", true}, {"message", "Direct deal confirmed"}});
}

}  // namespace vornex::sample

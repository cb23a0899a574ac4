/*
 * Turns the deal, the user's role, the administrator claim and the live flag into one set of
 * display flags, computed afresh on each call with no state kept.
 */
#include "features/pactoras/utils/deal_room_rules.h"

#include "features/pactoras/providers/pactora_detail_providers.h"

namespace vornex {

DealControls dealControls(const PactoraGroup& deal, const std::optional<QString>& role,
                          bool isAdminClaim, bool live) {
    const bool hasRole = role && !role->isEmpty();
    // Comparing an empty optional with a string gives false, so a user without a role is neither
    // administrator nor participant. The claim is a separate input: it counts for confirmPayment
    // and chatDelete, not here.
    const bool administrator = role == QLatin1String("admin");
    const bool participant = role == QLatin1String("buyer") || role == QLatin1String("seller");
    const bool open = !deal.closed;
    const bool anyReturn = deal.hasAnyReturn();

    DealControls c;
    c.isAdministrator = administrator;
    c.muteButton = true;
    c.adminMenu = administrator && live;
    // The header's button stays while a deletion is pending; the chat's does not.
    c.participantDelete = !administrator && participant && deal.step <= 3 && open && live;
    c.underDeletionBanner = !deal.deletionBy.isEmpty();
    c.resume = c.underDeletionBanner && hasRole && live;
    c.returnBanner = anyReturn;
    // A closed deal waits on nobody: no step, no action, for anyone.
    c.stepBar = !anyReturn && open;
    c.stepBarTurn = c.stepBar && live && isUserTurn(deal.step, role, deal);
    c.returnButton = !anyReturn && role == QLatin1String("buyer") && deal.step > 7 && open && live;
    c.confirmPayment = !anyReturn && isAdminClaim && hasRole && deal.step == 4 && open && live;
    c.chatDelete = !anyReturn && !isAdminClaim && participant && deal.step < 4 && open &&
                   deal.deletionBy.isEmpty() && live;
    // Neither a closed deal nor a return is tested here, so the bar can show on both; from step 4
    // on it is gone although the price stays agreed.
    c.agreedPriceBar = deal.agreedPrice.has_value() && deal.step < 4;
    c.agreedPriceEditable = c.agreedPriceBar && hasRole && live;
    c.adminStepList = administrator && live;
    return c;
}

}  // namespace vornex

#pragma once

#include <QString>
#include <optional>

#include "data/models/pactora_group.h"

namespace vornex {

// Which controls the deal room and the deal chat's foot show. The room asks
// once per change of the deal, the role or the claim; each control asks its
// own field and builds nothing when it is off.
struct DealControls {
    bool isAdministrator = false;  // the room's role is "admin"
    bool muteButton = false;
    bool adminMenu = false;
    bool participantDelete = false;  // the header's delete button
    bool underDeletionBanner = false;
    bool resume = false;  // the banner's "Resume"
    bool returnBanner = false;
    bool stepBar = false;
    bool stepBarTurn = false;  // the step bar in its turn form, with its actions
    bool returnButton = false;
    bool confirmPayment = false;
    bool chatDelete = false;  // the chat's "Delete Pactora"
    bool agreedPriceBar = false;
    bool agreedPriceEditable = false;
    bool adminStepList = false;  // the step list in its administrator form

    friend bool operator==(const DealControls&, const DealControls&) = default;
};

// Who may do what in the room, from the deal, the user's role in it as the room
// holds it ("buyer", "seller", "admin" or none), the administrator claim
// (isAdminProvider) and whether the deal's own document has arrived.
//
// A closed deal shows no step bar: its step waits on nobody. Only the role
// "admin" makes an administrator; a user without a role (a
// non-party without the claim, or while the role is unknown) sees the deal
// read-only. A deal known only from the cache, which keeps no exchange flag,
// offers no step action, payment, return, delete or administrator control
// until its document arrives; the mute button stays.
DealControls dealControls(const PactoraGroup& deal, const std::optional<QString>& role,
                          bool isAdminClaim, bool live);

}  // namespace vornex

#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "platform/state/provider.h"

namespace vornex {

// How long a deal's live streams stay open after the deal room stops watching them.
inline constexpr std::chrono::seconds recentlyViewedGrace{300};

// Keeps an auto-disposed provider for the grace after its last watcher left.
// A value that is only read (a prewarmed deal nobody opens) starts its grace
// when it is built, so that its live listeners close on their own.
void keepAliveForRecentlyViewed(Ref& ref);

extern const StreamProviderFamily<QString, std::optional<PactoraGroup>> pactoraGroupProvider;
// Each new list is taken as the stream hands it, not copied: a chat can be long.
extern const StreamProviderFamily<QString, std::vector<PactoraMessage>, StreamData::moved>
    pactoraMessagesProvider;

// "buyer", "seller", "admin" or none; computed once per deal while watched.
extern const FutureProviderFamily<QString, std::optional<QString>> userRoleInPactoraProvider;

// Whether a user with that role may act at the deal's step.
bool isUserTurn(qint64 step, const std::optional<QString>& role, const PactoraGroup& deal);

// Who acts at the deal's step: a call sign, "Both", "Admin", "Completed" past
// the last step, else "Unknown" (also for a negative step).
QString calculateWhoseTurn(qint64 step, const PactoraGroup& deal);

}  // namespace vornex

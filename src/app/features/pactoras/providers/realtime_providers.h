#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/providers/firebase_providers.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/services/pactora_realtime_service.h"
#include "platform/state/provider.h"

namespace vornex {

// The deal chat's typing and read state, over the default app's document store.
// The service lives as long as the container; its timers run on the container's clock.
inline const Provider<std::shared_ptr<PactoraRealtimeService>> pactoraRealtimeServiceProvider(
    [](Ref& ref) {
        auto service =
            std::make_shared<PactoraRealtimeService>(*ref.read(firestoreProvider), ref.clock());
        ref.onDispose([service] { service->dispose(); });
        return service;
    });

// The signed-in user's id (the Firebase uid), or none.
inline const Provider<std::optional<QString>> currentUserIdProvider([](Ref& ref) {
    const AuthState auth = ref.watch(authProvider);
    return auth.user ? std::optional(auth.user->id) : std::nullopt;
});

// The name other members see while the user types: the display name, not the call sign.
inline const Provider<std::optional<QString>> currentUserCallSignProvider([](Ref& ref) {
    const AuthState auth = ref.watch(authProvider);
    return auth.user ? std::optional(auth.user->displayName) : std::nullopt;
});

// Follows the signed-in user through currentUserIdProvider, so that other
// changes of the session do not listen again.
inline const StreamProviderFamily<QString, std::vector<TypingUser>> typingUsersProvider(
    [](Ref& ref, const QString& paID) {
        const auto service = ref.watch(pactoraRealtimeServiceProvider);
        return service->watchTypingUsers(paID, ref.watch(currentUserIdProvider));
    },
    {.autoDispose = true});

inline const StreamProviderFamily<QString, ReadReceipts> readReceiptsProvider(
    [](Ref& ref, const QString& paID) {
        return ref.watch(pactoraRealtimeServiceProvider)->watchReadReceipts(paID);
    },
    {.autoDispose = true});

}  // namespace vornex

#pragma once

#include <QString>
#include <optional>

#include "features/auth/providers/auth_provider.h"
#include "platform/state/provider.h"

namespace vornex {

// Who looks at the deals tab: the Firebase uid that deal entries are built
// for, and the backend id that the rows and the row actions use.
struct DealsViewer {
    std::optional<QString> uid;
    std::optional<QString> mongoUserId;

    bool operator==(const DealsViewer&) const = default;
};

inline const Provider<DealsViewer> dealsViewerProvider([](Ref& ref) {
    const AuthState auth = ref.watch(authProvider);
    if (!auth.user) return DealsViewer{};
    return DealsViewer{auth.user->id, auth.user->mongoUserId};
});

}  // namespace vornex

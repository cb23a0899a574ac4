#include "features/academy/providers/academy_providers.h"

namespace vornex {

std::optional<QString> academyUserIdOf(const AuthState& auth) {
    if (!auth.user) return std::nullopt;
    return auth.user->mongoUserId ? *auth.user->mongoUserId : auth.user->id;
}

QCoro::Task<std::optional<PilotProgress>> readPilotProgress(AcademyRepository* repository,
                                                            std::optional<QString> userId) {
    if (!userId) co_return std::nullopt;
    co_return co_await repository->getProgress(*userId);
}

}  // namespace vornex

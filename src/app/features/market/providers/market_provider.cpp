#include "features/market/providers/market_provider.h"

#include "features/auth/providers/session_invalidation.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::marketProvider, marketProvider);

}  // namespace
}  // namespace vornex

#include "features/market/providers/auction_feed_provider.h"

#include "features/auth/providers/session_invalidation.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::auctionFeedProvider, auctionFeedProvider);

}  // namespace
}  // namespace vornex

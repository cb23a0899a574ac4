#pragma once

#include <array>
#include <functional>

#include "platform/state/provider_container.h"

namespace vornex {

// The user-scoped state holders that sign-out resets, in the order it resets
// them. Each is state that does not follow authProvider by itself; the file
// that defines one fills its slot.
enum class UserScopedSlot {
    chatProvider = 1,
    pactorasProvider,
    marketProvider,
    zerudiZerProvider,
    combinedFeedProvider,
    auctionFeedProvider,
    walletProvider,
    bookmarksProvider,
    myStoreProvider,
    myAuctionsProvider,
    myBidsProvider,
    pendingAuctionsProvider,
    searchHistoryProvider,
    messageProvider,
    airspaceBootstrapProvider,
    airspaceLocationProvider,
    zoneVisibilityProvider,
    selectedPactoraIdProvider,
    auctionFormProvider,
    listingFormProvider,
    uploadNotifierProvider,
    homeTabIndexProvider,
    activePaListProvider,
    completedPaListProvider,
    paSearchProvider,
    // The streams of a recently viewed deal outlive their screens for a while;
    // they must not outlive the session that opened them.
    pactoraGroupProvider,
    pactoraMessagesProvider,
    // Not providers of their own: the market forgets the user's id, every
    // direct chat's other member is forgotten, and the payment test-mode
    // override goes, so the next user on the machine pays in live mode.
    marketUserId,
    otherUsers,
    razorpayTestModeOverride,
    // Not a slot: one past the last, so that the list's length follows the enum.
    end,
};

inline constexpr int userScopedSlotCount = static_cast<int>(UserScopedSlot::end) - 1;

// The reset list: one slot per user-scoped provider, filled once each.
class UserScopedProviders {
public:
    using Invalidate = std::function<void(ProviderContainer&)>;

    // The app's list, which invalidateUserScopedProviders resets.
    static UserScopedProviders& instance();

    // Throws when the slot is filled already: two holders cannot share one.
    void fill(UserScopedSlot slot, Invalidate invalidate);
    // The provider, or every member of a provider family.
    template <typename P>
    requires(ProviderHandle<P> || FamilyHandle<P>) void fill(UserScopedSlot slot,
                                                             const P& provider) {
        fill(slot, [&provider](ProviderContainer& container) { container.invalidate(provider); });
    }
    bool isFilled(UserScopedSlot slot) const;
    // Puts another reset in a slot and gives back the one it held (none when
    // it was free), so that a test can wrap a reset for its duration and then
    // put it back.
    Invalidate replace(UserScopedSlot slot, Invalidate invalidate);

    // Invalidates the filled slots in slot order. One that fails does not stop
    // the others; the first failure is rethrown at the end.
    void invalidateAll(ProviderContainer& container) const;

private:
    std::array<Invalidate, userScopedSlotCount> _slots;
};

// Fills a slot of the app's list as the program loads. In the provider's .cpp:
//
//     const UserScopedRegistration registration(UserScopedSlot::paSearchProvider,
//                                               paSearchProvider);
class UserScopedRegistration {
public:
    template <typename P>
    requires(ProviderHandle<P> || FamilyHandle<P>)
        UserScopedRegistration(UserScopedSlot slot, const P& provider) {
        UserScopedProviders::instance().fill(slot, provider);
    }
    // A reset of its own, for a holder that needs more than an invalidation.
    UserScopedRegistration(UserScopedSlot slot, UserScopedProviders::Invalidate invalidate) {
        UserScopedProviders::instance().fill(slot, std::move(invalidate));
    }
};

// Sign-out's reset: every filled slot of the app's list in order, then quick
// launch returns to its defaults, also in the preferences. Each feature fills
// its own slots, so this list depends on none of them.
void invalidateUserScopedProviders(Ref& ref);

}  // namespace vornex

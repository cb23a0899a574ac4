#include "core/providers/user_scoped_providers.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/providers/home_tab_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/utils/future_extensions.h"

namespace vornex {
namespace {

// A slot's place in the list is its value less one.
static_assert(static_cast<int>(UserScopedSlot::chatProvider) == 1);

// The home tab lives below the features, so its slot is filled from here.
const UserScopedRegistration homeTabRegistration(UserScopedSlot::homeTabIndexProvider,
                                                 homeTabIndexProvider);

}  // namespace

UserScopedProviders& UserScopedProviders::instance() {
    static UserScopedProviders list;
    return list;
}

void UserScopedProviders::fill(UserScopedSlot slot, Invalidate invalidate) {
    Invalidate& entry = _slots.at(static_cast<size_t>(slot) - 1);
    if (entry)
        throw std::logic_error("user-scoped slot " + std::to_string(static_cast<int>(slot)) +
                               " is filled twice");
    entry = std::move(invalidate);
}

UserScopedProviders::Invalidate UserScopedProviders::replace(UserScopedSlot slot,
                                                             Invalidate invalidate) {
    return std::exchange(_slots.at(static_cast<size_t>(slot) - 1), std::move(invalidate));
}

bool UserScopedProviders::isFilled(UserScopedSlot slot) const {
    return static_cast<bool>(_slots.at(static_cast<size_t>(slot) - 1));
}

void UserScopedProviders::invalidateAll(ProviderContainer& container) const {
    std::exception_ptr firstFailure;
    for (const Invalidate& invalidate : _slots) {
        if (!invalidate) continue;
        try {
            invalidate(container);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void invalidateUserScopedProviders(Ref& ref) {
    std::exception_ptr failure;
    try {
        UserScopedProviders::instance().invalidateAll(ref.container());
    } catch (...) {
        failure = std::current_exception();
    }
    static const LoggerService logger;
    FutureExtensions::logIgnored(ref.notifier(quickLaunchProvider).resetToDefaults(),
                                 QStringLiteral("resetToDefaults"), logger);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vornex

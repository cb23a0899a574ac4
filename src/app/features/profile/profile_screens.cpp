/*
 * Fills the profile entries of the screen table with factories, so a holder of the table can open
 * these screens without including their headers. Each call builds a new screen without a parent;
 * the caller must give it an owner.
 */
#include "features/profile/profile_screens.h"

#include "core/navigation/screen_table.h"
#include "features/profile/screens/pilot_profile_screen.h"
#include "features/profile/screens/profile_edit_screen.h"
#include "features/profile/screens/profile_screen.h"

namespace vornex {

void registerProfileScreens(ScreenTable& table) {
    table.profile = [](ProviderContainer& container) -> QWidget* {
        return new ProfileScreen(container);
    };
    table.pilotProfile = [](ProviderContainer& container, const QString& slug) -> QWidget* {
        return new PilotProfileScreen(container, slug);
    };
    table.profileEdit = [](ProviderContainer& container) -> QWidget* {
        return new ProfileEditScreen(container);
    };
}

}  // namespace vornex

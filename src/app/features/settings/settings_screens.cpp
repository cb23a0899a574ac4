/*
 * Puts factories into the table's themeStudio and settings entries; registering builds nothing,
 * and each call makes a new screen on the container passed to it.
 */
#include "features/settings/settings_screens.h"

#include "core/navigation/screen_table.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/theme_studio_screen.h"

namespace vornex {

void registerSettingsScreens(ScreenTable& table) {
    table.themeStudio = [](ProviderContainer& container) -> QWidget* {
        // The screen keeps a reference to the container, which must outlive it.
        auto* screen = new ThemeStudioScreen(container);
        screen->setObjectName(QStringLiteral("ThemeStudioScreen"));
        return screen;
    };
    table.settings = [](ProviderContainer& container) -> QWidget* {
        return new SettingsScreen(container);
    };
}

}  // namespace vornex

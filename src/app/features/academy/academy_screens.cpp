#include "features/academy/academy_screens.h"

#include "core/navigation/screen_table.h"
#include "features/academy/screens/academy_hub_screen.h"
#include "features/academy/screens/admin_dashboard_screen.h"
#include "features/academy/screens/ai_tutor_screen.h"
#include "features/academy/screens/leaderboard_screen.h"

namespace vornex {

void registerAcademyScreens(ScreenTable& table) {
    table.academyHub = [](ProviderContainer& container) { return new AcademyHubScreen(container); };
    table.leaderboard = [](ProviderContainer& container) {
        return new LeaderboardScreen(container);
    };
    // The conversation starts afresh with every screen.
    table.aiTutor = [](ProviderContainer&) { return new AITutorScreen; };
    table.adminDashboard = [](ProviderContainer& container) {
        return new AdminDashboardScreen(container);
    };
}

}  // namespace vornex

/*
 * Fills the screen table's news feed entries with functions that build the screens on demand.
 */
#include "features/newsfeed/newsfeed_screens.h"

#include "core/navigation/screen_table.h"
#include "features/newsfeed/screens/newsfeed_hub_screen.h"
#include "features/newsfeed/screens/newsfeed_post_screen.h"

namespace vornex {

void registerNewsfeedScreens(ScreenTable& table) {
    // Captures nothing, so the entry outlives this call; each use builds a new screen.
    table.newsfeedHub = [](ProviderContainer& container) {
        return new NewsfeedHubScreen(container);
    };
    table.newsfeedPost = [](ProviderContainer& container, const QString& postId) {
        return new NewsfeedPostScreen(container, postId);
    };
}

}  // namespace vornex

#include "features/newsfeed/newsfeed_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerNewsfeedScreens(ScreenTable&) {}

}  // namespace vornex

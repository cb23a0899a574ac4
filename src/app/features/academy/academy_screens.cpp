#include "features/academy/academy_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerAcademyScreens(ScreenTable&) {}

}  // namespace vornex

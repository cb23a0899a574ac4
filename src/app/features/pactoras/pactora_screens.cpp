#include "features/pactoras/pactora_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerPactoraScreens(ScreenTable&) {}

}  // namespace vornex

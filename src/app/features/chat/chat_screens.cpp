#include "features/chat/chat_screens.h"

#include "core/navigation/screen_table.h"

namespace vornex {

void registerChatScreens(ScreenTable&) {}

}  // namespace vornex

#include "features/chat/chat_screens.h"

#include "core/navigation/screen_table.h"
#include "features/chat/widgets/chat_list_item.h"

namespace vornex {

void registerChatScreens(ScreenTable& table) {
    table.chatListRows = [](ProviderContainer& container) {
        return ChatListItemRows::forContainer(container);
    };
}

}  // namespace vornex

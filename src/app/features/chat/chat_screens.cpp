/*
 * Fills the table's two chat entries with functions that capture nothing and build a page or the
 * list rows from the container passed in each call.
 */
#include "features/chat/chat_screens.h"

#include "core/navigation/screen_table.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/widgets/chat_list_item.h"

namespace vornex {

void registerChatScreens(ScreenTable& table) {
    table.chat = [](ProviderContainer& container, const QString& chatId,
                    const QString& title) -> QWidget* {
        // An empty title goes in as nullopt.
        return new ChatScreen(container, chatId,
                              title.isEmpty() ? std::nullopt : std::optional(title));
    };
    table.chatListRows = [](ProviderContainer& container) {
        return ChatListItemRows::forContainer(container);
    };
}

}  // namespace vornex

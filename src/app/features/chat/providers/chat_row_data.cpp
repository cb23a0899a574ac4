#include "features/chat/providers/chat_row_data.h"

#include <algorithm>
#include <exception>

#include "core/utils/app_exception.h"
#include "data/models/chat_member_model.h"

namespace vornex {

ChatRowLoader chatRowLoader(ChatRepository& chats, UserRepository& users) {
    return [&chats, &users](ChatModel chat, QString currentUserId) -> QCoro::Task<ChatListRowData> {
        ChatListRowData data;
        try {
            if (!chat.isPactora) {
                if (chat.lastMessageId)
                    data.lastMessage = co_await chats.getMessageById(*chat.lastMessageId);
                else
                    data.lastMessage = co_await chats.getLastMessage(chat.id);
            }
            if (!chat.isPactora && chat.type == ChatType::direct) {
                const std::vector<ChatMemberModel> members = co_await chats.getChatMembers(chat.id);
                const auto other = std::find_if(
                    members.begin(), members.end(),
                    [&](const ChatMemberModel& m) { return m.userId != currentUserId; });
                if (other == members.end())
                    throw AppException(QStringLiteral("Other user not found in direct chat"));
                data.otherUser = co_await users.getUserById(other->userId);
            }
        } catch (const std::exception&) {
            // What loaded stays; the row shows its fallbacks for the rest.
        }
        data.isLoading = false;
        co_return data;
    };
}

}  // namespace vornex

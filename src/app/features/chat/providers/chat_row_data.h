#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

#include "core/providers/repository_providers.h"
#include "data/models/chat_model.h"
#include "data/models/message_model.h"
#include "data/models/user_model.h"
#include "platform/state/provider.h"

namespace vornex {

// What a chat-list row shows besides its entry.
struct ChatListRowData {
    std::optional<UserModel> otherUser;  // of a direct chat
    std::optional<MessageModel> lastMessage;
    bool isLoading = true;

    bool operator==(const ChatListRowData&) const = default;
};

// Loads a row's data for the signed-in user (currentUserId); never fails:
// whatever loaded before a failure is kept, and loading has ended.
using ChatRowLoader =
    std::function<QCoro::Task<ChatListRowData>(ChatModel chat, QString currentUserId)>;

// For an entry that is not a deal, the last message (by the chat's last
// message id, else the newest); for a direct chat, the first member that is
// not the current user, and that user's profile. Deals need nothing.
ChatRowLoader chatRowLoader(ChatRepository& chats, UserRepository& users);

// The loader over the app's repositories.
inline const Provider<ChatRowLoader> chatRowLoaderProvider([](Ref& ref) {
    return chatRowLoader(*ref.read(chatRepositoryProvider), *ref.read(userRepositoryProvider));
});

}  // namespace vornex

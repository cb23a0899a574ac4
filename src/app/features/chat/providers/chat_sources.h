#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/providers/repository_providers.h"
#include "data/database/database_service.h"
#include "data/models/message_model.h"
#include "data/models/user_model.h"
#include "platform/state/provider.h"

namespace vornex {

// What the chat's header, info, search and gallery read besides the open
// chat's messages; tests put fakes behind each.

// The process's store owner.
inline const Provider<DatabaseService*> chatDatabaseServiceProvider([](Ref&) {
    return &DatabaseService::instance();
});

// A user's profile by id (the local row first, else the document), none when
// there is none.
using ChatUserLookup = std::function<QCoro::Task<std::optional<UserModel>>(QString userId)>;
extern const Provider<ChatUserLookup> chatUserLookupProvider;

// The full-text search over every chat's messages (at most 50, newest first).
using ChatMessageSearch = std::function<QCoro::Task<std::vector<MessageModel>>(QString query)>;
inline const Provider<ChatMessageSearch> chatMessageSearchProvider([](Ref& ref) {
    ChatRepository* chats = ref.read(chatRepositoryProvider);
    return ChatMessageSearch(
        [chats](QString query) { return chats->searchMessages(std::move(query)); });
});

}  // namespace vornex

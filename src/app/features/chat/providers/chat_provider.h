#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <vector>

#include "core/services/logger_service.h"
#include "data/models/chat_model.h"
#include "platform/state/notifier.h"

namespace vornex {

class UserRepository;

// The home chat list.
struct ChatState {
    std::vector<ChatModel> chats;
    bool isLoading = true;
    bool isSyncing = false;
    std::optional<QString> error;

    // Every copy replaces the error: one that names none clears it.
    ChatState copyWith(std::optional<std::vector<ChatModel>> chats = {},
                       std::optional<bool> isLoading = {}, std::optional<bool> isSyncing = {},
                       std::optional<QString> error = {}) const {
        return {chats ? std::move(*chats) : this->chats, isLoading.value_or(this->isLoading),
                isSyncing.value_or(this->isSyncing), std::move(error)};
    }
    bool operator==(const ChatState&) const = default;
};

// Holds the home chat list and forwards the app's presence changes. The list
// of direct chats is not kept yet: a load ends at once with no chats.
class ChatNotifier : public Notifier<ChatState> {
public:
    // The app's user repository.
    ChatNotifier();
    explicit ChatNotifier(UserRepository& users);

    QCoro::Task<> loadChats();
    // Failures are swallowed: presence is best effort.
    QCoro::Task<> updatePresence(QString uid, bool isOnline);

protected:
    ChatState build() override { return {}; }

private:
    UserRepository& _users;
    LoggerService _logger;
};

inline const NotifierProvider<ChatNotifier> chatProvider;

}  // namespace vornex

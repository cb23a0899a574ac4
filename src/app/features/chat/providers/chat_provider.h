#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "core/utils/logger_service.h"
#include "data/models/chat_model.h"
#include "platform/async/subscription.h"
#include "platform/state/notifier.h"

namespace vornex {

class ChatRepository;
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

// Holds the home chat list (the signed-in user's deals as chat entries, from
// the chat repository's shared stream), opens direct chats and forwards the
// app's presence changes. Its timers run on the container's clock.
class ChatNotifier : public Notifier<ChatState> {
public:
    // How long the first list may take to show before the listener waits for it.
    static constexpr std::chrono::milliseconds quickReadLimit{100};
    // A list shown from the cache stops syncing after this at the latest.
    static constexpr std::chrono::seconds syncingBackstop{3};

    // The container's chat repository, looked up when a list is first loaded.
    explicit ChatNotifier(UserRepository& users);
    ChatNotifier(ChatRepository& chats, UserRepository& users);
    ~ChatNotifier() override;

    // Shows the first list at once when it comes within quickReadLimit, then
    // follows the list; a new call replaces the previous one's listener.
    QCoro::Task<> loadChats();
    // Failures are swallowed: presence is best effort.
    QCoro::Task<> updatePresence(QString uid, bool isOnline);
    // The direct chat with the other user, or none when it fails (the failure
    // is then the state's error).
    QCoro::Task<std::optional<ChatModel>> createDirectChat(QString otherUserId);

protected:
    ChatState build() override { return {}; }

private:
    struct Load;
    ChatRepository& _repository();
    void _onList(Load& load, const std::vector<ChatModel>& chats);
    void _onError(const std::exception_ptr& error);
    void _startSyncingBackstop();
    void _cancelSyncingBackstop();

    ChatRepository* _chats;
    UserRepository& _users;
    LoggerService _logger;
    Subscription _subscription;
    Subscription _syncingBackstop;
    bool _firstListFromQuickRead = false;
    quint64 _generation = 0;
};

// Over the container's repositories.
extern const NotifierProvider<ChatNotifier> chatProvider;

}  // namespace vornex

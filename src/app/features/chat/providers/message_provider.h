#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/logger_service.h"
#include "data/models/message_model.h"
#include "platform/async/stream.h"
#include "platform/async/subscription.h"
#include "platform/state/notifier.h"

namespace vornex {

class ChatRepository;

// The messages of the one direct chat that is open.
struct MessageState {
    std::vector<MessageModel> messages;  // newest first
    bool isLoading = false;              // the first page of a chat is loading
    bool hasMore = true;                 // an older page may exist
    std::optional<QString> error;

    // Every copy replaces the error: one that names none clears it.
    MessageState copyWith(std::optional<std::vector<MessageModel>> messages = {},
                          std::optional<bool> isLoading = {}, std::optional<bool> hasMore = {},
                          std::optional<QString> error = {}) const {
        return {messages ? std::move(*messages) : this->messages,
                isLoading.value_or(this->isLoading), hasMore.value_or(this->hasMore),
                std::move(error)};
    }
};

// What the open chat needs of the chat repository; tests put a fake in its place.
class ChatMessages {
public:
    virtual ~ChatMessages() = default;

    // The repository's page size: a full page means an older one may exist.
    static constexpr int pageSize = 50;

    virtual QCoro::Task<std::vector<MessageModel>> getMessages(QString chatId, int offset) = 0;
    virtual Stream<std::vector<MessageModel>> messagesStream(const QString& chatId) = 0;
    virtual QCoro::Task<MessageModel> sendMessage(QString chatId, std::optional<QString> content,
                                                  std::optional<QString> localPath,
                                                  std::optional<QString> replyToId,
                                                  QString senderId, MessageType type) = 0;
    virtual QCoro::Task<> editMessage(QString messageId, QString newContent) = 0;
    virtual QCoro::Task<> deleteMessage(QString messageId) = 0;
    virtual QCoro::Task<std::optional<MessageModel>> getMessageById(QString messageId) = 0;

    // The repository's messages.
    static std::unique_ptr<ChatMessages> of(ChatRepository& repository);
};

// Holds the open chat's messages and carries the chat screen's send, edit and
// delete requests to the repository. Failures end as the state's error text;
// nothing is thrown to the screen.
class MessageNotifier : public Notifier<MessageState> {
public:
    // The container's chat repository, looked up on first use.
    MessageNotifier();
    explicit MessageNotifier(std::unique_ptr<ChatMessages> messages);
    ~MessageNotifier() override;

    // Loads the chat's newest page and follows its stream. A load of the same
    // chat while one runs is ignored; a load of another chat supersedes it.
    QCoro::Task<> loadMessages(QString chatId);
    // The next older page, skipping messages already held.
    QCoro::Task<> loadMoreMessages();
    // The new message, or none on failure (then the state's error).
    QCoro::Task<std::optional<MessageModel>> sendMessage(
        QString chatId, std::optional<QString> content, std::optional<QString> replyToId,
        QString senderId, MessageType type, std::optional<QString> localPath = std::nullopt);
    QCoro::Task<> editMessage(QString messageId, QString newContent);
    QCoro::Task<> deleteMessage(QString messageId);

    std::optional<QString> currentChatId() const { return _currentChatId; }
    int loadedCount() const { return _loadedCount; }

protected:
    MessageState build() override { return {}; }

private:
    ChatMessages& _messages();
    void _fail(const std::exception_ptr& failure);

    std::unique_ptr<ChatMessages> _source;
    std::optional<QString> _currentChatId;
    int _loadedCount = 0;
    Subscription _subscription;
    // Every load of another chat starts a generation; results of an older one are dropped.
    quint64 _generation = 0;
    LoggerService _logger;
};

inline const NotifierProvider<MessageNotifier> messageProvider;

}  // namespace vornex

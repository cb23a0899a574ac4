#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/logger_service.h"
#include "data/models/chat_member_model.h"
#include "data/models/chat_model.h"
#include "data/models/message_model.h"
#include "data/models/pactora_group.h"
#include "platform/async/alive_token.h"
#include "platform/async/stream.h"
#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

namespace vornex {

class AppDatabase;
class Clock;
class DatabaseService;
class PactoraRepository;
namespace db {
struct Chat;
struct ChatsCompanion;
struct Message;
struct MessagesCompanion;
}  // namespace db
namespace firebase {
class FirebaseAuth;
}
namespace firestore {
class FirebaseFirestore;
}

// What the chat list takes of the deal layer.
class ChatDealSource {
public:
    virtual ~ChatDealSource() = default;
    virtual QCoro::Task<std::vector<PactoraGroup>> getCachedPactoras() = 0;
    virtual Stream<std::vector<PactoraGroup>> watchUserPactorasRealtime() = 0;
    // What that stream gave last while it runs; none before its first list.
    virtual std::optional<std::vector<PactoraGroup>> lastRealtimePactoras() const = 0;
    virtual QCoro::Task<> batchFetchLastMessages(QStringList paIDs) = 0;
};

// The data layer of one-to-one chats and the source of the home chat list.
// Direct chats are local-first: chats, members and messages are written to
// the local store and read back only from there; Cloud Firestore gets copies,
// messages through an outbound queue that a drain writes after each send (no
// timer, nothing at start-up). Nothing here listens to Cloud Firestore, so a
// chat shows the messages written on this computer. The chat list is the
// signed-in user's deals, not the direct chats.
class ChatRepository {
public:
    // The app's deal repository as the chat list's source.
    static std::unique_ptr<ChatDealSource> dealsOf(PactoraRepository& pactoras);

    struct Collaborators {
        DatabaseService& databaseService;  // its store, once start-up opened it
        firestore::FirebaseFirestore& firestore;
        firebase::FirebaseAuth& auth;
        ChatDealSource& deals;
        Clock& clock;
        // Version-4 UUIDs for message ids; QUuid's when none is given.
        std::function<QString()> newId = {};
    };

    static constexpr int pageSize = 50;
    // A failed write is tried again this long times the number of failures later.
    static constexpr std::chrono::seconds retryStep{30};
    // The failure that marks a message failed.
    static constexpr int maxAttempts = 5;

    explicit ChatRepository(Collaborators collaborators);
    ~ChatRepository();
    ChatRepository(const ChatRepository&) = delete;
    ChatRepository& operator=(const ChatRepository&) = delete;

    // The app's repository. Start-up installs it before anything uses it.
    static ChatRepository& instance();
    static void setInstance(ChatRepository* repository);

    // "direct_" and the two uids in ascending code-unit order, joined by "_".
    static QString directChatId(const QString& firstUserId, const QString& secondUserId);

    // The signed-in user's deals as chat-list entries, newest last message (else
    // creation) first: the list the live deals gave last when they already
    // run, else the cached deals when there are any; then each live list. One
    // stream shared by every reader, which gets the lists produced after it
    // joined. It ends when the live deals end or the signed-in user changes; a
    // read after that starts a new one. Errors of the live deals pass through.
    Stream<std::vector<ChatModel>> chatsStream();

    // The stored chat of the two users, else a new one written locally and to
    // the documents with both members. Ids that cannot name a document (empty,
    // holding "/", "." or "..") and one user twice throw "Invalid user id"
    // before anything is written.
    QCoro::Task<ChatModel> createDirectChat(QString currentUserId, QString otherUserId);

    // Stores the message ("sending") with its queue entry, both or neither,
    // publishes the chat's newest page and starts a drain without waiting.
    // content is none for media; localPath the file of a media message.
    QCoro::Task<MessageModel> sendMessage(QString chatId, std::optional<QString> content,
                                          std::optional<QString> localPath,
                                          std::optional<QString> replyToId, QString senderId,
                                          MessageType type);
    QCoro::Task<> updateMessageStatus(QString messageId, MessageStatus status);
    // A message still waiting in the queue changes in its queued document
    // instead of by a document update; either way the chat's stream gets the
    // newest page, unless the document update fails (then the local change
    // stays and the failure is thrown).
    QCoro::Task<> editMessage(QString messageId, QString newContent);
    QCoro::Task<> deleteMessage(QString messageId);

    // A page of 50 messages that are not deleted, newest first, after offset
    // such messages. Publishes nothing.
    QCoro::Task<std::vector<MessageModel>> getMessages(QString chatId, int offset = 0);
    // The chat's newest page after each change; one broadcast stream per chat,
    // until clearAllData ends it.
    Stream<std::vector<MessageModel>> messagesStream(const QString& chatId);
    QCoro::Task<std::optional<MessageModel>> getLastMessage(QString chatId);
    // Deleted or not.
    QCoro::Task<std::optional<MessageModel>> getMessageById(QString messageId);
    // The members who have not left, in the store's order.
    QCoro::Task<std::vector<ChatMemberModel>> getChatMembers(QString chatId);
    // At most 50 messages of any chat matching the full-text query, newest
    // first; a query the index cannot read fails with SQLite's error.
    QCoro::Task<std::vector<MessageModel>> searchMessages(QString query);

    // Deletes the chat's messages here and the signed-in user's own documents
    // of it, then clears the chat's last message. The chat's stream gets the
    // (empty) newest page whatever fails after the local delete.
    QCoro::Task<> clearChatMessages(QString chatId);
    // Ends every chat's stream and empties every table of the store.
    QCoro::Task<> clearAllData();
    // Removes the queue entries nothing needs any more (their message is gone
    // or written); those of messages still waiting stay.
    QCoro::Task<> clearCache();

    static ChatModel toChatModel(const db::Chat& row);
    static MessageModel toMessageModel(const db::Message& row);
    static db::ChatsCompanion toChatRow(const ChatModel& chat);
    static db::MessagesCompanion toMessageRow(const MessageModel& message);

private:
    struct ChatList;
    Stream<std::vector<ChatModel>> _buildChatsStream(std::optional<QString> uid);
    QCoro::Task<> _runChatList(std::shared_ptr<ChatList> list);
    void _onDeals(ChatList& list, const std::vector<PactoraGroup>& deals);
    std::vector<ChatModel> _toEntries(const std::vector<PactoraGroup>& deals) const;

    QCoro::Task<> _addMembers(QString chatId, QStringList userIds);
    QCoro::Task<> _changeMessage(QString messageId, db::MessagesCompanion changes,
                                 Json queuedChanges, firestore::Map documentChanges);
    // One drain at a time; a request during a drain asks for another pass.
    QCoro::Task<> _processOutboundQueue();
    QCoro::Task<> _drainPass();
    QCoro::Task<> _refreshMessages(QString chatId);
    std::optional<QString> _uid() const;
    AppDatabase& _db() const;
    QDateTime _now() const;

    DatabaseService& _databaseService;
    firestore::FirebaseFirestore& _firestore;
    firebase::FirebaseAuth& _auth;
    ChatDealSource& _deals;
    Clock& _clock;
    std::function<QString()> _newId;
    LoggerService _logger;

    std::map<QString, StreamController<std::vector<MessageModel>>> _messageControllers;
    std::shared_ptr<ChatList> _chatList;  // the shared chat-list stream's generator
    bool _draining = false;
    bool _drainAgain = false;
    AliveGuard _alive;
};

}  // namespace vornex

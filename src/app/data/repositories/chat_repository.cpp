/*
 * Keeps chats and messages in the local store, copies them to Cloud Firestore and turns the user's
 * deals into a shared chat list. A message goes in as a row plus a queue entry, _refreshMessages
 * republishes the chat's page, and _processOutboundQueue writes the queued documents in passes.
 * The chat list runs apart from that: the first listener of chatsStream starts _runChatList, which
 * follows the live deals, sends a first list from what is already known and then lets _onDeals map
 * what arrives. Coroutines may resume after the repository is gone, so they check an alive token
 * before touching members again.
 */
#include "data/repositories/chat_repository.h"

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/iso_date.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

using firestore::Map;
using firestore::Value;
using Deals = std::vector<PactoraGroup>;
using Entries = std::vector<ChatModel>;

// Not owned: setInstance only stores the pointer, so whoever installs a repository keeps it alive
// and destroys it.
ChatRepository* installed = nullptr;

// Messages of all chats share one collection and the chat is only a field of the document, which
// is why clearChatMessages has to query by chatId.
QString messagePath(const QString& messageId) {
    return QStringLiteral("messages/") + messageId;
}

QString chatPath(const QString& chatId) {
    return QStringLiteral("chats/") + chatId;
}

// A uid becomes a document path segment: it must name one document.
bool isUsableUserId(const QString& id) {
    // With the uid "a/b" the path ".../members/a/b" would have one segment too many and no longer
    // name a member document. The uids also go into the chat id, so the same holds for
    // "chats/...".
    return !id.isEmpty() && !id.contains(u'/') && id != QStringLiteral(".") &&
           id != QStringLiteral("..");
}

// When an entry was last active: its last message, else its creation.
QDateTime activityOf(const ChatModel& entry) {
    // A date that is present but invalid counts as missing, so it cannot disturb the sort in
    // _toEntries.
    if (entry.lastMessageAt && entry.lastMessageAt->isValid()) return *entry.lastMessageAt;
    return entry.createdAt;
}

std::vector<MessageModel> modelsOf(const std::vector<db::Message>& rows) {
    std::vector<MessageModel> models;
    models.reserve(rows.size());
    for (const db::Message& row : rows) models.push_back(ChatRepository::toMessageModel(row));
    return models;
}

// Passes each call straight on to the deal repository, so ChatRepository depends on the four calls
// of ChatDealSource alone. It holds a reference: the deal repository must outlive it.
class PactoraDeals final : public ChatDealSource {
public:
    explicit PactoraDeals(PactoraRepository& pactoras) : _pactoras(pactoras) {}

    QCoro::Task<Deals> getCachedPactoras() override { return _pactoras.getCachedPactoras(); }
    Stream<Deals> watchUserPactorasRealtime() override {
        return _pactoras.watchUserPactorasRealtime();
    }
    std::optional<Deals> lastRealtimePactoras() const override {
        return _pactoras.lastRealtimePactoras();
    }
    QCoro::Task<> batchFetchLastMessages(QStringList paIDs) override {
        return _pactoras.batchFetchLastMessages(std::move(paIDs));
    }

private:
    PactoraRepository& _pactoras;
};

}  // namespace

// One shared chat-list stream and what its generator keeps.
struct ChatRepository::ChatList {
    // In the initialiser uid(std::move(uid)) the outer name is the member and the inner one the
    // parameter.
    explicit ChatList(std::optional<QString> uid)
        : out(StreamController<Entries>::broadcast()), uid(std::move(uid)) {}

    StreamController<Entries> out;
    std::optional<QString> uid;  // the signed-in user whose deals it carries
    // Set by the first listener, so a further call of the listen hook does not start a second
    // _runChatList on the same list.
    bool started = false;
    // Live events wait until the cached deals are out, so the order holds.
    bool cachedDone = false;
    // Live events in order of arrival, run once by _runChatList. They take the list as an argument
    // instead of capturing it, because an owning pointer stored in the list's own queue would keep
    // the list alive.
    std::vector<std::function<void(ChatList&)>> waiting;
    // Allows one preview fetch for the life of a list, however many live lists still lack a last
    // message.
    bool previewsRequested = false;
    Subscription live;
    Subscription signedIn;  // ends the list once another user (or nobody) is signed in
};

// The caller owns the result and must keep it as long as the ChatRepository built on it, which
// stores only a reference.
std::unique_ptr<ChatDealSource> ChatRepository::dealsOf(PactoraRepository& pactoras) {
    return std::make_unique<PactoraDeals>(pactoras);
}

// The condition reads c.newId before the chosen branch moves from it. The default ids carry no
// braces, and a message id is used as it stands as the last segment of the document path.
ChatRepository::ChatRepository(Collaborators c)
    : _databaseService(c.databaseService),
      _firestore(c.firestore),
      _auth(c.auth),
      _deals(c.deals),
      _clock(c.clock),
      _newId(c.newId ? std::move(c.newId)
                     : [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }) {}

ChatRepository::~ChatRepository() {
    // A suspended _runChatList holds its own shared pointer to the list, so dropping _chatList
    // alone might leave the live subscription running.
    if (_chatList) _chatList->live.cancel();
}

ChatRepository& ChatRepository::instance() {
    if (!installed) throw std::logic_error("ChatRepository used before start-up installed it");
    return *installed;
}

// Passing null uninstalls the repository, after which instance() throws again.
void ChatRepository::setInstance(ChatRepository* repository) {
    installed = repository;
}

QString ChatRepository::directChatId(const QString& firstUserId, const QString& secondUserId) {
    // QString compares by UTF-16 code unit.
    const bool inOrder = firstUserId < secondUserId;
    // Both users arrive at the same id whoever starts the chat: "bob" with "Al" and "Al" with
    // "bob" both give "direct_Al_bob", as "A" (65) comes before "b" (98).
    return QStringLiteral("direct_") + (inOrder ? firstUserId : secondUserId) + u'_' +
           (inOrder ? secondUserId : firstUserId);
}

std::optional<QString> ChatRepository::_uid() const {
    if (const auto user = _auth.currentUser()) return user->uid;
    return std::nullopt;
}

// Asked for at each use and not kept from the constructor, so the repository can be built before
// the store is open.
AppDatabase& ChatRepository::_db() const {
    return _databaseService.database();
}

QDateTime ChatRepository::_now() const {
    return _clock.now().toLocalTime();
}

// The inverse of toChatRow. A field added to one has to be added to the other, or it is lost on
// the way through the store.
ChatModel ChatRepository::toChatModel(const db::Chat& row) {
    ChatModel c;
    c.id = row.id;
    c.name = row.name;
    c.description = row.description;
    c.photoUrl = row.photoUrl;
    c.type = chatTypeFromString(row.type);
    c.createdBy = row.createdBy;
    c.createdAt = row.createdAt;
    c.updatedAt = row.updatedAt;
    c.lastMessageId = row.lastMessageId;
    c.lastMessageAt = row.lastMessageAt;
    c.unreadCount = row.unreadCount;
    c.isMuted = row.isMuted;
    c.isPinned = row.isPinned;
    c.isArchived = row.isArchived;
    return c;
}

MessageModel ChatRepository::toMessageModel(const db::Message& row) {
    MessageModel m;
    m.id = row.id;
    m.chatId = row.chatId;
    m.senderId = row.senderId;
    m.replyToId = row.replyToId;
    m.type = messageTypeFromString(row.type);
    m.content = row.content;
    // A row without metadata leaves the model's metadata at its default; toMessageRow writes an
    // absent value back as null.
    if (row.metadata) m.metadata = MessageMetadata::fromJsonString(*row.metadata);
    m.timestamp = row.timestamp;
    m.status = messageStatusFromString(row.status);
    m.serverTimestamp = row.serverTimestamp;
    m.isEdited = row.isEdited;
    m.editedAt = row.editedAt;
    m.isDeleted = row.isDeleted;
    m.deletedAt = row.deletedAt;
    m.localPath = row.localPath;
    return m;
}

// The chat list.

Stream<Entries> ChatRepository::chatsStream() {
    const std::optional<QString> uid = _uid();
    // The current list is shared on only while it is open and belongs to the user signed in now.
    // Signed out counts as a user of its own here, since two empty uids compare equal.
    if (!_chatList || _chatList->out.isClosed() || _chatList->uid != uid) {
        // Another user's list ends; its readers have been reset with the session.
        if (_chatList) {
            // The live deals are cancelled before the controller closes, so no live event is added
            // to a closed stream.
            _chatList->live.cancel();
            _chatList->out.close();
        }
        _chatList = std::make_shared<ChatList>(uid);
        // The list owns the subscription and the controller whose callbacks are set below. A
        // shared pointer captured there would form a cycle, and the list would never be freed.
        const std::weak_ptr<ChatList> weak = _chatList;
        _chatList->signedIn =
            _auth.authStateChanges().listen([weak](const std::optional<firebase::AuthUser>& user) {
                const auto list = weak.lock();
                // A repeated report of the same user changes nothing. For a list of "u1", another
                // event for "u1" is ignored, while "u2" or nobody ends the list.
                if (!list || (user ? std::optional(user->uid) : std::nullopt) == list->uid) return;
                // The closed list stays in _chatList; the next chatsStream call sees that it is
                // closed and replaces it.
                list->live.cancel();
                list->out.close();
            });
        // The deals are not read until somebody listens; asking for the stream alone costs only
        // the sign-in subscription.
        _chatList->out.setOnListen([this, alive = _alive.token(), weak] {
            const auto list = weak.lock();
            if (!list || !alive || list->started) return;
            list->started = true;
            FutureExtensions::logIgnored(_runChatList(list), QStringLiteral("watchChats"), _logger);
        });
    }
    return _chatList->out.stream();
}

std::vector<ChatModel> ChatRepository::_toEntries(const Deals& deals) const {
    const std::optional<QString> uid = _uid();
    Entries entries;
    entries.reserve(deals.size());
    for (const PactoraGroup& deal : deals)
        entries.push_back(ChatModel::fromPactoraGroup(deal, uid, deal.lastMessageContent,
                                                      deal.lastMessageSenderType));
    // A chat created at 11:00 without messages comes before one whose last message was at 10:00.
    // The stable sort keeps chats of equal activity in the order of the deals, so they do not swap
    // places between two lists.
    std::stable_sort(entries.begin(), entries.end(), [](const ChatModel& a, const ChatModel& b) {
        return activityOf(a) > activityOf(b);
    });
    return entries;
}

// Produces everything the shared stream carries: first the known deals, then the events held back
// meanwhile, then live events as they come. The shared pointer parameter keeps the list alive
// across the wait for the cache, even if chatsStream has replaced it by then.
QCoro::Task<> ChatRepository::_runChatList(std::shared_ptr<ChatList> list) {
    const AliveToken alive = _alive.token();
    QElapsedTimer stopwatch;
    stopwatch.start();

    // The live deals are followed from the start: what arrives while the
    // cache is read waits for it rather than being lost.
    const std::weak_ptr<ChatList> weak = list;
    // The one gate for live lists, errors and the end of the deals, so all three keep their order.
    // Before cachedDone they queue up; afterwards they run at once. The weak pointer matters
    // because the list's own subscription stores this closure.
    const auto deliver = [alive, weak](std::function<void(ChatList&)> event) {
        const auto l = weak.lock();
        if (!l || !alive) return;
        if (l->cachedDone)
            event(*l);
        else
            l->waiting.push_back(std::move(event));
    };
    try {
        list->live = _deals.watchUserPactorasRealtime().listen(
            [this, deliver](const Deals& deals) {
                deliver([this, deals](ChatList& l) { _onDeals(l, deals); });
            },
            [deliver](const std::exception_ptr& error) {
                deliver([error](ChatList& l) { l.out.addError(error); });
            },
            [deliver] { deliver([](ChatList& l) { l.out.close(); }); });
    } catch (...) {
        // A subscription that throws straight away is treated like a live error: readers get it
        // after the cached list, and the cache is still read.
        list->waiting.push_back(
            [error = std::current_exception()](ChatList& l) { l.out.addError(error); });
    }

    try {
        // Live deals that already run replay nothing to a late listener, and
        // what they gave is newer than the cache, which they may still be
        // writing (it is empty after a sign-out): start from their last list.
        std::optional<Deals> seed = _deals.lastRealtimePactoras();
        const bool live = seed.has_value();
        if (!live) seed = co_await _deals.getCachedPactoras();
        // The repository may have gone during the wait, and _toEntries reads its members.
        if (!alive) co_return;
        Entries entries = _toEntries(*seed);
        _logger.info(QStringLiteral("Chat list from the %1: %2 chats in %3 ms")
                         .arg(live ? QStringLiteral("live deals") : QStringLiteral("cache"))
                         .arg(entries.size())
                         .arg(stopwatch.elapsed()));
        // An empty start is not sent, so readers do not see "no chats" before the live deals have
        // answered. An empty live list does go out, through _onDeals.
        if (!entries.empty()) list->out.add(std::move(entries));
    } catch (const std::exception& e) {
        if (!alive) co_return;
        // A failed cache read is only logged. The run goes on, as the live deals can still fill
        // the list.
        _logger.warning(QStringLiteral("Chat list cache failed: ") + QString::fromUtf8(e.what()));
    }
    // This must happen after a cache failure too: while the flag is false, live events pile up in
    // waiting and reach nobody.
    list->cachedDone = true;
    // The exchange moves the events into a temporary that the loop keeps alive, leaving waiting
    // empty, so an event cannot change the container being walked.
    for (auto& event : std::exchange(list->waiting, {})) event(*list);
}

// Maps one live list and sends it on. The stream may have closed while the event waited, for
// example through a change of user, and then nothing is done.
void ChatRepository::_onDeals(ChatList& list, const Deals& deals) {
    if (list.out.isClosed()) return;
    QElapsedTimer stopwatch;
    stopwatch.start();
    Entries entries;
    try {
        entries = _toEntries(deals);
        if (!list.previewsRequested) {
            QStringList missing;
            // No last message and an empty one both count as missing. With three deals whose
            // contents are "Hi", "" and none, the last two are asked for.
            for (const PactoraGroup& deal : deals)
                if (deal.lastMessageContent.value_or(QString()).isEmpty()) missing << deal.id;
            if (!missing.isEmpty()) {
                list.previewsRequested = true;
                // Not awaited: this list goes out at once without the missing previews, and a
                // failed fetch is only logged.
                FutureExtensions::logIgnored(_deals.batchFetchLastMessages(missing),
                                             QStringLiteral("batchFetchLastMessages"), _logger);
            }
        }
        _logger.info(QStringLiteral("Chat list from the live deals: %1 chats in %2 ms")
                         .arg(entries.size())
                         .arg(stopwatch.elapsed()));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Chat list mapping failed: ") + QString::fromUtf8(e.what()));
        // After a mapping error an empty list is what readers get; the error itself goes to the
        // log and not into the stream.
        entries.clear();
    }
    list.out.add(std::move(entries));
}

// Direct chats.

QCoro::Task<ChatModel> ChatRepository::createDirectChat(QString currentUserId,
                                                        QString otherUserId) {
    // Checked before the store or Cloud Firestore is touched, since both uids become part of
    // document paths.
    if (!isUsableUserId(currentUserId) || !isUsableUserId(otherUserId) ||
        currentUserId == otherUserId)
        throw AppException(QStringLiteral("Invalid user id"));
    AppDatabase& db = _db();
    const QString id = directChatId(currentUserId, otherUserId);
    // directChatId ignores the order of the users, so this also finds a chat stored with the two
    // the other way round. A stored chat is returned as it is, with no remote write.
    if (const std::optional<db::Chat> stored = co_await db.getChatById(id))
        co_return toChatModel(*stored);

    ChatModel chat;
    chat.id = id;
    chat.type = ChatType::direct;
    chat.createdBy = currentUserId;
    chat.createdAt = _now();
    chat.updatedAt = chat.createdAt;
    db::ChatsCompanion row = toChatRow(chat);
    co_await db.insertOrUpdateChat(std::move(row));
    // The chat document has to exist before _addMembers runs, because that ends with an update of
    // it, and Cloud Firestore rejects an update of a document that does not exist.
    co_await _firestore.doc(chatPath(id)).set(chat.toFirestore());
    QStringList members;  // the current user first
    members << currentUserId << otherUserId;
    co_await _addMembers(id, std::move(members));
    co_return chat;
}

// Writes each member to the local store at once but gathers the remote writes in one batch. The
// member documents and the chat's list of members therefore appear together or not at all.
QCoro::Task<> ChatRepository::_addMembers(QString chatId, QStringList userIds) {
    AppDatabase& db = _db();
    firestore::WriteBatch batch = _firestore.batch();
    firestore::List members;
    const QString role = storedString(UserRole::member);
    for (const QString& userId : userIds) {
        db::ChatMembersCompanion member{.chatId = chatId,
                                        .userId = userId,
                                        .role = role,
                                        .joinedAt = _now(),
                                        .lastReadAt = std::optional<QDateTime>(),
                                        .hasLeft = false,
                                        .leftAt = std::optional<QDateTime>()};
        co_await db.addChatMember(std::move(member));
        // Here joinedAt is the server's time, while the local row above holds this computer's
        // clock, so the two can differ.
        batch.set(_firestore.doc(chatPath(chatId) + QStringLiteral("/members/") + userId),
                  {{QStringLiteral("userId"), userId},
                   {QStringLiteral("role"), role},
                   {QStringLiteral("joinedAt"), Value::serverTimestamp()},
                   {QStringLiteral("hasLeft"), false}});
        members.emplace_back(userId);
    }
    batch.update(_firestore.doc(chatPath(chatId)),
                 {{QStringLiteral("members"), std::move(members)},
                  {QStringLiteral("updatedAt"), Value::serverTimestamp()}});
    co_await batch.commit();
}

// Messages.

QCoro::Task<MessageModel> ChatRepository::sendMessage(QString chatId,
                                                      std::optional<QString> content,
                                                      std::optional<QString> localPath,
                                                      std::optional<QString> replyToId,
                                                      QString senderId, MessageType type) {
    MessageModel message;
    // Chosen here and not by the server: the row, the queue entry and the document share this id,
    // so later edits, deletions and retries all find the same message.
    message.id = _newId();
    message.chatId = chatId;
    message.senderId = senderId;
    message.replyToId = replyToId;
    message.type = type;
    message.content = content;
    message.timestamp = _now();
    message.status = MessageStatus::sending;
    message.localPath = localPath;
    // The queue keeps the whole document as text, so the drain can write it without rebuilding it
    // from the message row.
    const QString payload = QString::fromUtf8(dumpJson(message.toFirestore(_clock)));
    db::OutboundQueueCompanion entry{.messageId = message.id,
                                     .chatId = chatId,
                                     .payload = payload,
                                     .retryCount = qint64(0),
                                     .createdAt = message.timestamp,
                                     .nextRetryAt = std::optional<QDateTime>()};
    // The row is stored before the page is published, so the page read back already contains the
    // message as "sending".
    co_await _db().insertMessageWithOutboundEntry(toMessageRow(message), std::move(entry));
    co_await _refreshMessages(chatId);
    // The caller does not wait for the network. The returned message says "sending" even if the
    // drain has finished by then; the later status arrives through messagesStream.
    FutureExtensions::logIgnored(_processOutboundQueue(), QStringLiteral("processOutboundQueue"),
                                 _logger);
    co_return message;
}

QCoro::Task<> ChatRepository::_processOutboundQueue() {
    // Two drains would write the same entries twice. A send during a running drain therefore only
    // sets the flag and returns, and the loop below makes another pass that picks up its entry.
    if (_draining) {
        _drainAgain = true;
        co_return;
    }
    const AliveToken alive = _alive.token();
    _draining = true;
    std::exception_ptr failure;
    try {
        do {
            // Cleared before the pass, not after it, so that a request made during the pass is
            // still there when the loop condition is read.
            _drainAgain = false;
            co_await _drainPass();
            if (!alive) co_return;
        } while (_drainAgain);
    } catch (...) {
        // The exception is kept until _draining has been reset; thrown from here, it would leave
        // the flag set and stop every later drain.
        failure = std::current_exception();
    }
    // When the repository is gone, its flags must not be written any more.
    if (!alive) co_return;
    _draining = false;
    if (failure) std::rethrow_exception(failure);
}

// Takes the due entries once and writes them one after another. A failing entry is recorded and
// the pass moves on, so one bad message does not hold up those behind it.
QCoro::Task<> ChatRepository::_drainPass() {
    const AliveToken alive = _alive.token();
    AppDatabase& db = _db();
    const std::vector<db::OutboundQueueData> due = co_await db.getPendingOutboundMessages();
    for (const db::OutboundQueueData& entry : due) {
        if (!alive) co_return;
        // The handlers only note the text, because C++ does not allow co_await inside a catch
        // block; the awaited bookkeeping follows after the try.
        QString failure;
        try {
            const std::optional<Json> payload = parseJson(entry.payload.toUtf8());
            // An unreadable payload takes the same path as a network failure, so it uses up its
            // attempts and then leaves the queue.
            if (!payload || !payload->is_object())
                throw std::runtime_error("The queued document cannot be read");
            // The document is set under the message's own id, so a repeated attempt overwrites the
            // same document and does not create a second message.
            co_await _firestore.doc(messagePath(entry.messageId))
                .set(*firestore::valueFromJson(*payload).get<Map>());
            if (!alive) co_return;
            // The payload that was written goes along for comparison with the one now queued. Only
            // if they still match is the entry finished and the message marked sent.
            if (co_await db.finishOutboundEntry(entry.messageId, entry.payload,
                                                storedString(MessageStatus::sent))) {
                if (!alive) co_return;
                if (const auto row = co_await db.getMessageById(entry.messageId))
                    co_await _refreshMessages(row->chatId);
            } else {
                // Edited or deleted while it was written: its new form goes
                // out in another pass.
                _drainAgain = true;
            }
            continue;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Unknown error");
        }
        if (!alive) co_return;
        _logger.warning(QStringLiteral("Outbound write of ") + entry.messageId +
                        QStringLiteral(" failed: ") + failure);
        // With a step of 30 seconds and 5 attempts, failures one to four postpone the entry by 30,
        // 60, 90 and 120 seconds. The fifth marks the message failed and takes it out of the
        // queue.
        const qint64 attempts = entry.retryCount + 1;
        try {
            if (attempts >= maxAttempts) {
                co_await updateMessageStatus(entry.messageId, MessageStatus::failed);
                co_await db.removeFromOutboundQueue(entry.messageId);
            } else {
                // This only records the earliest time for another try. No timer is set, so the
                // entry waits until some later drain runs.
                co_await db.updateOutboundQueueRetry(
                    entry.messageId, attempts,
                    _now().addSecs(std::chrono::seconds(retryStep * attempts).count()));
            }
        } catch (const std::exception& e) {
            // A failure to record the failure is logged and swallowed, so the remaining entries
            // still get their turn.
            _logger.error(QStringLiteral("Recording the failure of ") + entry.messageId +
                          QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
        }
    }
}

// Changes the status in the local store only, with no document write. If the message no longer
// exists, no page is published.
QCoro::Task<> ChatRepository::updateMessageStatus(QString messageId, MessageStatus status) {
    AppDatabase& db = _db();
    co_await db.updateMessageStatus(messageId, storedString(status));
    if (const auto row = co_await db.getMessageById(messageId))
        co_await _refreshMessages(row->chatId);
}

// Hands over the same change in three forms: columns for the row, JSON for a payload still queued,
// and fields for a document already written. The queued form carries this computer's time, the
// document update the server's.
QCoro::Task<> ChatRepository::editMessage(QString messageId, QString newContent) {
    const QDateTime now = _now();
    return _changeMessage(
        messageId,
        {.content = std::optional(newContent), .isEdited = true, .editedAt = std::optional(now)},
        {{"content", toStd(newContent)},
         {"isEdited", true},
         {"editedAt", toStd(isodate::write(now))}},
        {{QStringLiteral("content"), newContent},
         {QStringLiteral("isEdited"), true},
         {QStringLiteral("editedAt"), Value::serverTimestamp()}});
}

// A deletion only marks the message: neither the row nor the document is removed, and the content
// is not among the changed fields.
QCoro::Task<> ChatRepository::deleteMessage(QString messageId) {
    const QDateTime now = _now();
    return _changeMessage(messageId, {.isDeleted = true, .deletedAt = std::optional(now)},
                          {{"isDeleted", true}, {"deletedAt", toStd(isodate::write(now))}},
                          {{QStringLiteral("isDeleted"), true},
                           {QStringLiteral("deletedAt"), Value::serverTimestamp()}});
}

QCoro::Task<> ChatRepository::_changeMessage(QString messageId, db::MessagesCompanion changes,
                                             Json queuedChanges, Map documentChanges) {
    AppDatabase& db = _db();
    // The store changes the row and any queued payload in one call and answers whether there was a
    // queued one. That answer decides whether the document is updated directly.
    const bool queued = co_await db.updateMessageAndQueuedPayload(messageId, std::move(changes),
                                                                  std::move(queuedChanges));
    // A queued message has no document yet: the queue writes the change.
    if (!queued) co_await _firestore.doc(messagePath(messageId)).update(std::move(documentChanges));
    if (const auto row = co_await db.getMessageById(messageId))
        co_await _refreshMessages(row->chatId);
}

QCoro::Task<std::vector<MessageModel>> ChatRepository::getMessages(QString chatId, int offset) {
    co_return modelsOf(co_await _db().getMessagesForChat(chatId, pageSize, offset));
}

// Creates the chat's controller on first use. Nothing is sent on joining, so a reader takes the
// first page from getMessages and later ones from here.
Stream<std::vector<MessageModel>> ChatRepository::messagesStream(const QString& chatId) {
    auto it = _messageControllers.find(chatId);
    if (it == _messageControllers.end())
        it = _messageControllers
                 .emplace(chatId, StreamController<std::vector<MessageModel>>::broadcast())
                 .first;
    return it->second.stream();
}

QCoro::Task<> ChatRepository::_refreshMessages(QString chatId) {
    const AliveToken alive = _alive.token();
    std::vector<MessageModel> page = co_await getMessages(chatId);
    if (!alive) co_return;
    // Looked up only after the page has been read, because clearAllData may have emptied the map
    // during the wait. A chat whose stream nobody has asked for has no controller, and its page is
    // dropped.
    const auto it = _messageControllers.find(chatId);
    if (it != _messageControllers.end() && !it->second.isClosed()) it->second.add(std::move(page));
}

QCoro::Task<std::optional<MessageModel>> ChatRepository::getLastMessage(QString chatId) {
    // The store returns the newest message first, so a page of one row is the last message.
    const std::vector<db::Message> rows = co_await _db().getMessagesForChat(chatId, 1);
    if (rows.empty()) co_return std::nullopt;
    co_return toMessageModel(rows.front());
}

QCoro::Task<std::optional<MessageModel>> ChatRepository::getMessageById(QString messageId) {
    const std::optional<db::Message> row = co_await _db().getMessageById(messageId);
    if (!row) co_return std::nullopt;
    co_return toMessageModel(*row);
}

QCoro::Task<std::vector<ChatMemberModel>> ChatRepository::getChatMembers(QString chatId) {
    const std::vector<db::ChatMember> rows = co_await _db().getChatMembers(chatId);
    std::vector<ChatMemberModel> members;
    members.reserve(rows.size());
    for (const db::ChatMember& row : rows)
        members.push_back({row.chatId, row.userId, userRoleFromString(row.role), row.joinedAt,
                           row.lastReadAt, row.hasLeft, row.leftAt});
    co_return members;
}

QCoro::Task<std::vector<MessageModel>> ChatRepository::searchMessages(QString query) {
    co_return modelsOf(co_await _db().searchMessages(query));
}

// Clearing.

QCoro::Task<> ChatRepository::clearChatMessages(QString chatId) {
    const AliveToken alive = _alive.token();
    // The local messages go first, so the chat is empty here even when the remote part below
    // fails.
    co_await _db().clearMessagesForChat(chatId);
    std::exception_ptr failure;
    try {
        // The other member's messages are theirs: only the user's own go.
        if (const std::optional<QString> uid = _uid()) {
            const firestore::QuerySnapshot mine =
                co_await _firestore.collection(QStringLiteral("messages"))
                    .where(QStringLiteral("chatId"), firestore::FilterOperator::EqualTo, chatId)
                    .where(QStringLiteral("senderId"), firestore::FilterOperator::EqualTo, *uid)
                    .get();
            // With nobody signed in, or no documents of the user's own, no batch is committed; the
            // chat document is still updated.
            if (!mine.empty()) {
                firestore::WriteBatch batch = _firestore.batch();
                for (const firestore::DocumentSnapshot& document : mine.docs)
                    batch.remove(_firestore.doc(document.path));
                co_await batch.commit();
            }
        }
        // The null values overwrite the two fields, which stay in the document. This update is
        // separate from the batch: if it fails, the message documents are already deleted.
        Map cleared{{QStringLiteral("lastMessageId"), nullptr},
                    {QStringLiteral("lastMessageAt"), nullptr},
                    {QStringLiteral("updatedAt"), Value::serverTimestamp()}};
        co_await _firestore.doc(chatPath(chatId)).update(std::move(cleared));
    } catch (...) {
        failure = std::current_exception();
    }
    // The timeline follows the store whatever failed remotely.
    if (alive) co_await _refreshMessages(chatId);
    // Thrown only after the page has been republished, so the caller learns of the remote failure
    // and readers still see the emptied chat.
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> ChatRepository::clearAllData() {
    // The map is emptied before the controllers close. A reader that reacts to the end by asking
    // for the stream again gets a new controller, without changing the map being walked.
    for (auto& [chatId, controller] : std::exchange(_messageControllers, {})) controller.close();
    co_await _db().clearAllData();
}

QCoro::Task<> ChatRepository::clearCache() {
    co_await _db().removeSettledOutboundEntries();
}

// Sets these columns even where the model holds no value, so storing a chat over an existing row
// also clears fields that have become empty.
db::ChatsCompanion ChatRepository::toChatRow(const ChatModel& chat) {
    return {.id = chat.id,
            .name = chat.name,
            .description = chat.description,
            .photoUrl = chat.photoUrl,
            .type = storedString(chat.type),
            .createdBy = chat.createdBy,
            .createdAt = chat.createdAt,
            .updatedAt = chat.updatedAt,
            .lastMessageId = chat.lastMessageId,
            .lastMessageAt = chat.lastMessageAt,
            .unreadCount = chat.unreadCount,
            .isMuted = chat.isMuted,
            .isPinned = chat.isPinned,
            .isArchived = chat.isArchived};
}

// The inverse of toMessageModel. Enums are stored as text through storedString and metadata as
// JSON text, the forms that toMessageModel reads back.
db::MessagesCompanion ChatRepository::toMessageRow(const MessageModel& m) {
    return {.id = m.id,
            .chatId = m.chatId,
            .senderId = m.senderId,
            .replyToId = m.replyToId,
            .type = storedString(m.type),
            .content = m.content,
            .metadata = m.metadata ? std::optional(m.metadata->toJsonString()) : std::nullopt,
            .timestamp = m.timestamp,
            .status = storedString(m.status),
            .serverTimestamp = m.serverTimestamp,
            .isEdited = m.isEdited,
            .editedAt = m.editedAt,
            .isDeleted = m.isDeleted,
            .deletedAt = m.deletedAt,
            .localPath = m.localPath};
}

}  // namespace vornex

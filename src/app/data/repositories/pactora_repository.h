#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/vorn_api_pactora_types.h"
#include "core/utils/app_exception.h"
#include "core/utils/logger_service.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "platform/async/alive_token.h"
#include "platform/async/stream.h"

namespace vornex {

class AppDatabase;
class Clock;
class PactoraRepositoryTestAccess;
class RetryQueueService;
class VornApiService;
namespace firebase {
class FirebaseAuth;
}
namespace firestore {
class FirebaseFirestore;
struct QuerySnapshot;
}  // namespace firestore
namespace db {
struct PactoraGroup;
}

// The message type that media make: a given type that is not empty wins;
// otherwise the ending of the first URL's path (of the whole text when it is no
// URL) tells "video", "audio" or "file" from "image"; no media make "text".
QString inferPactoraMessageType(const std::optional<QStringList>& mediaUrls,
                                const std::optional<QString>& type = std::nullopt);

// The one data layer of escrow deals. It joins the signed-in user's ID-token
// claims, the deal cache, the REST service and the deal documents, which the
// backend writes. A deal is addressed by paID, its deal number as decimal text.
//
// Its operations are defined by concern: identity, deal lookup and sending in
// pactora_repository.cpp; each further concern in a file of its own
// (pactora_repository_<concern>.cpp).
// A send that failed after its message was shown: names the message, so the
// caller can retry that very one rather than send the text again.
class MessageSendException : public AppException {
public:
    MessageSendException(const QString& message, QString messageId)
        : AppException(message), _messageId(std::move(messageId)) {}
    const QString& messageId() const { return _messageId; }

private:
    QString _messageId;
};

class PactoraRepository {
public:
    struct Collaborators {
        firestore::FirebaseFirestore& firestore;
        firebase::FirebaseAuth& auth;
        AppDatabase& database;
        VornApiService& api;
        RetryQueueService& retryQueue;
        Clock& clock;
    };

    explicit PactoraRepository(Collaborators collaborators);
    ~PactoraRepository();
    PactoraRepository(const PactoraRepository&) = delete;
    PactoraRepository& operator=(const PactoraRepository&) = delete;

    // The app's repository. Start-up installs it before anything uses it.
    static PactoraRepository& instance();
    static void setInstance(PactoraRepository* repository);

    // "buyer", "seller", "admin" (a non-party with the administrator claim) or none.
    QCoro::Task<std::optional<QString>> getUserRole(QString paID);
    // The cached deal, else its document read once (and cached); none when
    // neither can be read.
    QCoro::Task<std::optional<PactoraGroup>> getPactoraGroup(QString paID);

    struct SendOptions {
        std::optional<QString> fileName;  // shown on the optimistic row only
        std::optional<qint64> fileSize;
        std::optional<QStringList> mediaUrls;
        std::optional<QStringList> mentions;
        std::optional<QString> replyToMessageId;
        std::optional<ReplyToSnapshot> replyToSnapshot;
        std::optional<QString> type;
    };
    // Shows the message at once ("sending") and completes when the backend has
    // stored it. A failed send leaves the row "failed", queues one automatic
    // retry under the same message id and fails with a MessageSendException
    // naming that id.
    QCoro::Task<> sendMessage(QString content, QString paID, SendOptions options = {});
    // Sends a failed message again under its own id, in place of any automatic
    // retry still queued for it.
    QCoro::Task<> retryFailedMessage(PactoraMessage message);

    // Media messages: shown with the local files while they upload, then
    // finished with their download URLs. Never retried automatically.
    QCoro::Task<QString> createOptimisticMediaMessage(QStringList mediaPaths, QString paID,
                                                      QString content = {});
    QCoro::Task<> finalizeOptimisticMediaMessage(QString messageId, QString paID,
                                                 QStringList mediaUrls, QString content = {});
    QCoro::Task<> failOptimisticMediaMessage(QString messageId);
    QCoro::Task<> deleteLocalMessage(QString messageId);

    // Streams (pactora_repository_streams.cpp): each shows what the cache
    // holds first, then follows the deal documents and writes what arrives
    // back into the cache without waiting.

    // One result of a paged list: the deals, and whether the live query gave
    // them (false for what the cache held).
    struct PactoraPage {
        std::vector<PactoraGroup> deals;
        bool live = false;
        bool operator==(const PactoraPage&) const = default;
    };

    // The signed-in user's deals (every deal for an administrator), newest
    // "date" first: the cached ones, then each live list. One stream shared by
    // every caller until its last listener leaves. It replays nothing, so a
    // consumer that comes later seeds itself from getCachedPactoras().
    Stream<std::vector<PactoraGroup>> watchUserPactorasRealtime();
    // The list that stream gave last while it runs (the cached seed or a live
    // list); none before its first list and once it has ended.
    std::optional<std::vector<PactoraGroup>> lastRealtimePactoras() const;
    // At most 50 cached deals of the user (of anyone for an administrator),
    // last updated first; empty when signed out or the cache cannot be read.
    QCoro::Task<std::vector<PactoraGroup>> getCachedPactoras();
    // The open or the closed deals, at most limit, by last activity: the
    // cached ones, then every live result; errors of the live query reach the
    // listener. Page by watching again with a larger limit.
    Stream<PactoraPage> watchActivePactoras(int limit);
    Stream<PactoraPage> watchCompletedPactoras(int limit);
    // The cached deal, then each version of its document (none while it does
    // not exist); failures of the document and of its reading reach the listener.
    Stream<std::optional<PactoraGroup>> watchPactoraGroup(QString paID);
    // Every cached message of the deal, oldest first, again after each change;
    // an empty deal shows an empty list once the first live result is empty or
    // after a grace of 1.5 s. The deal's live listener writes its newest 50
    // messages into the cache and outlives the stream until the deal is
    // watched again. One listener.
    Stream<std::vector<PactoraMessage>> watchMessages(QString paID);
    // Writes a last-message preview for each deal whose cached row has none,
    // from its newest cached message or else its newest message document.
    QCoro::Task<> batchFetchLastMessages(QStringList paIDs);

    // Commands (pactora_repository_commands.cpp). The REST service decides
    // each; the cache changes before the call only where the chat must show
    // the change at once (edit, delete, reaction), and otherwise mirrors a
    // call that succeeded. Unless said otherwise, a refused command throws
    // AppException with a short text, and so does a paID that is no decimal
    // deal number, before anything is changed or sent.

    // The edit stays in the cache even when the service refuses it.
    QCoro::Task<> editMessage(QString messageId, QString content, QString paID);
    // The copies arrive through the target deal's live messages.
    QCoro::Task<> forwardMessages(std::vector<PactoraMessage> messages, QString sourcePaID,
                                  QString targetPaID);
    // The ids the service deleted. The messages show as deleted at once; those
    // the service did not delete (all of them when it fails) are restored
    // from the given messages. A message that failed to send loses its queued
    // retry, and when the service does not delete it (it never had it), its
    // row goes and it counts as deleted; a failing call queues the retry again.
    QCoro::Task<QStringList> batchDeleteMessages(std::vector<PactoraMessage> messages,
                                                 QString paID);
    QCoro::Task<> setPinned(QString messageId, bool pinned, QString paID);
    // reactions is the message's map as the user sees it. The user's one
    // reaction moves to emoji, or goes when it was emoji; that choice wins over
    // live messages for 4 s, and the service's answer for 2 s after it.
    QCoro::Task<> toggleReaction(PactoraMessage::Reactions reactions, QString emoji,
                                 QString messageId, QString paID);
    // Never fails: the user's unread count in the cached deal becomes 0
    // whatever the service answers.
    QCoro::Task<> markAsRead(QString paID);
    // Keeps the deal's step, then tells the chat "Price agreed: 1500.0 + 0.0";
    // a failure of that message still reaches the caller.
    QCoro::Task<> updateAgreedPrice(QString paID, double price, double shipping);
    // Moves the deal from step to step + 1 with the step's data ("ccPaid",
    // "trackingNumber", "carrier", "trackingUrl", "agreedPrice",
    // "agreedShipping"; one of another kind is refused), and mirrors the step
    // and the data into the deal's document. True, or a throw.
    QCoro::Task<bool> completeStep(QString paID, qint64 step,
                                   std::optional<firestore::Map> data = std::nullopt);
    // Administrators only; false when the service refuses.
    QCoro::Task<bool> closePactora(QString paID, bool complete);
    // Administrators, the buyer or the seller; false when the service refuses.
    // The cached deal and its messages go.
    QCoro::Task<bool> deletePactora(QString paID);

    // The return flow never throws for its own checks: they answer
    // {false, "Not authenticated" | "Invalid paID" | "Admin only"}.
    QCoro::Task<ReturnActionResponse> requestReturn(QString paID, QString reason);
    QCoro::Task<ReturnActionResponse> advanceReturnStep(QString paID, qint64 returnStep,
                                                        std::optional<QString> tracking);
    QCoro::Task<ReturnActionResponse> rejectReturn(QString paID, QString reason);
    QCoro::Task<ReturnActionResponse> approveReturn(QString paID);

    // Deals of the user matching the trimmed query; empty for a blank query,
    // signed out or on any failure.
    QCoro::Task<std::vector<PactoraGroup>> searchPactoras(QString query);

    // At sign-out: ends every live message listener and the shared live list
    // (its listeners hear its end), so that no listener of the old user stays
    // open and the next user's streams start afresh. Reaction overrides stay.
    void teardownForSignOut();

private:
    // Tests of the streams seed the reaction overrides that commands write.
    friend class PactoraRepositoryTestAccess;

    // The session's claims, read from the ID token each time they are needed.
    struct Identity {
        std::optional<QString> mongoUserId;  // the backend user id
        std::optional<QString> callSign;
        bool isAdmin = false;
    };
    QCoro::Task<Identity> _identity();
    QCoro::Task<std::optional<QString>> _getCurrentMongoUserId();
    QCoro::Task<bool> _isAdmin();
    // The Firebase user's uid; none when nobody is signed in.
    std::optional<QString> _uid() const;
    QCoro::Task<std::optional<QString>> _roleFor(QString paID, Identity identity);

    // A text message as the REST service receives it, kept for its retries.
    struct OutgoingMessage {
        PactoraMessage message;
        std::optional<QString> replyToMessageId;
    };
    enum class SendOrigin { caller, retryQueue };
    // A message of the signed-in user, stamped now.
    QCoro::Task<PactoraMessage> _newMessage(QString id, QString paID, Identity identity);
    QCoro::Task<> _deliver(OutgoingMessage outgoing, SendOrigin origin);
    QCoro::Task<> _resend(OutgoingMessage outgoing, SendOrigin origin);
    void _queueRetry(const OutgoingMessage& outgoing);
    // Whether the cache holds the service's own copy of the message, as the
    // live listener writes it (no longer optimistic).
    QCoro::Task<bool> _storedByService(QString id, QString paID);
    QCoro::Task<> _markFailed(QString messageId);
    QCoro::Task<std::optional<QString>> _idToken();
    // paID as the REST service takes it: none, or for _dealNumber an
    // AppException naming the text, when it is no decimal number.
    static std::optional<qint64> _parseDealNumber(const QString& paID);
    static qint64 _dealNumber(const QString& paID);

    // Commands.
    static PactoraMessage::Reactions _nextReactions(const PactoraMessage::Reactions& reactions,
                                                    const QString& uid, const QString& emoji);
    QCoro::Task<> _writeReactionsToCache(QString messageId, PactoraMessage::Reactions reactions);
    // Upserts the rows of messages as they were before a soft delete.
    QCoro::Task<> _restoreMessages(std::vector<PactoraMessage> messages);

    // Streams.
    template <typename T>
    struct Feed;  // one listened stream's state
    struct RealtimeList;
    struct MessageFeed;
    struct LastMessage;
    Stream<std::vector<PactoraGroup>> _buildRealtimeStream();
    QCoro::Task<> _initRealtime(std::shared_ptr<RealtimeList> list);
    void _onRealtimeSnapshot(RealtimeList& list, const firestore::QuerySnapshot& snapshot);
    Stream<PactoraPage> _watchByClosed(bool closed, int limit);
    QCoro::Task<> _followByClosed(std::shared_ptr<Feed<PactoraPage>> feed, bool closed, int limit);
    QCoro::Task<> _followPactoraGroup(std::shared_ptr<Feed<std::optional<PactoraGroup>>> feed,
                                      QString paID);
    void _followMessages(const std::shared_ptr<MessageFeed>& feed);
    void _onMessageSnapshot(MessageFeed& feed, const firestore::QuerySnapshot& snapshot);
    QCoro::Task<std::optional<LastMessage>> _fetchLastMessage(QString paID);
    QCoro::Task<> _writeLastMessage(LastMessage last);
    // Cached rows as deals, leaving out (and logging) rows that cannot be read.
    std::vector<PactoraGroup> _toDomain(const std::vector<db::PactoraGroup>& rows,
                                        std::optional<bool> closed = std::nullopt,
                                        std::optional<size_t> limit = std::nullopt) const;

    firestore::FirebaseFirestore& _firestore;
    firebase::FirebaseAuth& _auth;
    AppDatabase& _database;
    VornApiService& _api;
    RetryQueueService& _retryQueue;
    Clock& _clock;

    // Reactions chosen on this device, which win over live snapshots until `until`.
    struct ReactionOverride {
        PactoraMessage::Reactions reactions;
        QDateTime until;
    };
    std::map<QString, Subscription> _messageSubscriptions;   // paID → live message listener
    std::map<QString, ReactionOverride> _reactionOverrides;  // message id → override
    Stream<std::vector<PactoraGroup>> _realtimeStream;       // invalid when none
    std::weak_ptr<RealtimeList> _realtimeList;               // the shared list's state

    LoggerService _logger;
    AliveGuard _alive;
};

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/services/logger_service.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "platform/async/alive_token.h"

namespace vornex {

class AppDatabase;
class Clock;
class RetryQueueService;
class VornApiService;
namespace firebase {
class FirebaseAuth;
}
namespace firestore {
class FirebaseFirestore;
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
    // retry under the same message id and rethrows.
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

    // Ends the live deal and message listeners at sign-out, so that the next
    // user's streams start afresh.
    void teardownForSignOut();

private:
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
    QCoro::Task<> _markFailed(QString messageId);
    QCoro::Task<std::optional<QString>> _idToken();

    firestore::FirebaseFirestore& _firestore;
    firebase::FirebaseAuth& _auth;
    AppDatabase& _database;
    VornApiService& _api;
    RetryQueueService& _retryQueue;
    Clock& _clock;
    LoggerService _logger;
    AliveGuard _alive;
};

}  // namespace vornex

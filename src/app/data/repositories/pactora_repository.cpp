/*
 * Looks up deals and the user's role in them, and sends chat messages that are cached before the
 * backend has them. A deal comes from the cache if it is there, otherwise from Firestore. A text
 * message is stored as an optimistic row, passed to the API by _deliver and then marked sent or
 * failed; a queued retry comes back through _resend under the same id. Media takes two calls:
 * createOptimisticMediaMessage before the upload, then finalizeOptimisticMediaMessage or
 * failOptimisticMediaMessage after it. The sender's identity is read from the auth token's claims
 * for each operation and not kept.
 */
#include "data/repositories/pactora_repository.h"

#include <QUrl>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "data/database/app_database.h"
#include "data/models/model_reading.h"
#include "data/repositories/pactora_mappers.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

// Not owned here: setInstance sets it and the destructor clears it. Null makes instance() throw.
PactoraRepository* installed = nullptr;

const QString dealsCollection = QStringLiteral("pactora_groups");

// Runs a failed text message again for the retry queue, under its own id.
class MessageRetryOperation final : public QueuedOperation {
public:
    MessageRetryOperation(QString messageId, std::function<QCoro::Task<>()> resend)
        : QueuedOperation(std::move(messageId)), _resend(std::move(resend)) {}

    // The exception of a failed resend passes through to whoever runs the operation.
    QCoro::Task<> execute() override { co_await _resend(); }

private:
    std::function<QCoro::Task<>()> _resend;
};

std::optional<QStringList> unlessEmpty(const QStringList& list) {
    // Lets the API call receive "no list" in place of an empty one for media and mentions.
    return list.isEmpty() ? std::nullopt : std::optional(list);
}

QString failureText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

}  // namespace

QString inferPactoraMessageType(const std::optional<QStringList>& mediaUrls,
                                const std::optional<QString>& type) {
    // An explicit type wins without a look at the media; an empty one counts as not given.
    if (type && !type->isEmpty()) return *type;
    if (!mediaUrls || mediaUrls->isEmpty()) return QStringLiteral("text");

    // Only the first URL decides, by its path: a query string plays no part.
    const QString& first = mediaUrls->first();
    const QUrl url(first);
    // For "clip.MP4?v=2" the path is "clip.MP4", lowered to "clip.mp4", which makes it a video.
    // Text that QUrl finds invalid is matched as a whole. Lowering matters because the endings
    // below are all in lower case.
    const QString path = (url.isValid() ? url.path() : first).toLower();
    const auto endsWithAny = [&](std::initializer_list<const char*> endings) {
        return std::any_of(endings.begin(), endings.end(), [&](const char* ending) {
            return path.endsWith(QLatin1String(ending));
        });
    };
    if (endsWithAny({".mp4", ".mov", ".avi", ".webm", ".mkv"})) return QStringLiteral("video");
    if (endsWithAny({".mp3", ".m4a", ".aac", ".ogg", ".wav"})) return QStringLiteral("audio");
    if (endsWithAny(
            {".pdf", ".doc", ".docx", ".zip", ".txt", ".xls", ".xlsx", ".ppt", ".pptx", ".csv"}))
        return QStringLiteral("file");
    // Whatever matched no list counts as an image, including a path without an ending:
    // "photo.heic" and "uploads/123" both arrive here.
    return QStringLiteral("image");
}

PactoraRepository::PactoraRepository(Collaborators c)
    : _firestore(c.firestore),
      _auth(c.auth),
      _database(c.database),
      _api(c.api),
      _retryQueue(c.retryQueue),
      _clock(c.clock) {}

PactoraRepository::~PactoraRepository() {
    // A repository that has already been replaced must leave the pointer alone, or its late
    // destruction would uninstall its successor.
    if (installed == this) installed = nullptr;
}

PactoraRepository& PactoraRepository::instance() {
    if (!installed) throw std::logic_error("PactoraRepository used before start-up installed it");
    return *installed;
}

void PactoraRepository::setInstance(PactoraRepository* repository) {
    installed = repository;
}

QCoro::Task<PactoraRepository::Identity> PactoraRepository::_identity() {
    // Without a signed-in user the result has no mongoUserId, which is what the sending methods
    // test for.
    if (!_auth.currentUser()) co_return Identity{};
    const firebase::IdTokenResult token = co_await _auth.getIdTokenResult(false);
    Identity identity;
    identity.mongoUserId = token.textClaim(QStringLiteral("mongoUserId"));
    // An empty claim is turned into none, so a caller that checks for a value cannot end up with a
    // blank sender id.
    if (identity.mongoUserId && identity.mongoUserId->isEmpty()) identity.mongoUserId.reset();
    identity.callSign = token.textClaim(QStringLiteral("callSign"));
    const auto role = token.claims.find(QStringLiteral("role"));
    // The claim may be absent, so it is looked up first and compared second; a token without a
    // role is not an administrator's.
    identity.isAdmin = role != token.claims.end() && role->second == firestore::Value("admin");
    co_return identity;
}

QCoro::Task<std::optional<QString>> PactoraRepository::_getCurrentMongoUserId() {
    const Identity identity = co_await _identity();
    co_return identity.mongoUserId;
}

QCoro::Task<bool> PactoraRepository::_isAdmin() {
    const Identity identity = co_await _identity();
    co_return identity.isAdmin;
}

std::optional<QString> PactoraRepository::_uid() const {
    const std::optional<firebase::AuthUser> user = _auth.currentUser();
    // This is the uid of the Firebase account. Deals and messages are matched by the mongoUserId
    // claim instead.
    return user ? std::optional(user->uid) : std::nullopt;
}

QCoro::Task<std::optional<QString>> PactoraRepository::getUserRole(QString paID) {
    const AliveToken alive = _alive.token();
    const Identity identity = co_await _identity();
    // The repository may be gone when the token read resumes, and _roleFor is a member that goes
    // on to use the cache and Firestore.
    if (!alive) co_return std::nullopt;
    co_return co_await _roleFor(std::move(paID), identity);
}

// Takes an identity already read, so that getUserRole and _newMessage need only one token read
// each. None means no user id, a deal that could not be found or read, or a user who is neither a
// party nor an administrator.
QCoro::Task<std::optional<QString>> PactoraRepository::_roleFor(QString paID, Identity identity) {
    if (!identity.mongoUserId) co_return std::nullopt;
    const std::optional<PactoraGroup> group = co_await getPactoraGroup(paID);
    if (!group) co_return std::nullopt;
    // The parties are tested before the administrator flag, so an administrator who is the buyer
    // of this deal acts as "buyer".
    if (group->buyerMongoId == *identity.mongoUserId) co_return QStringLiteral("buyer");
    if (group->sellerMongoId == *identity.mongoUserId) co_return QStringLiteral("seller");
    // Opening a deal is no right to act in it: only administrators get a role as non-parties.
    if (identity.isAdmin) co_return QStringLiteral("admin");
    co_return std::nullopt;
}

// A room closed while the deal is read may take the repository with it (at
// sign-out or quit): nothing of it is touched after a read once it is gone.
QCoro::Task<std::optional<PactoraGroup>> PactoraRepository::getPactoraGroup(QString paID) {
    const AliveToken alive = _alive.token();
    try {
        const std::optional<db::PactoraGroup> row = co_await _database.getCachedPactoraGroup(paID);
        if (row) co_return DomainGroupMapper::toDomain(*row);
    } catch (const std::exception& e) {
        if (alive)
            _logger.warning(QStringLiteral("Cache lookup failed for Pactora ") + paID +
                            QStringLiteral(": ") + failureText(e));
    }
    if (!alive) co_return std::nullopt;
    // Copied into the coroutine's frame because the last catch may run after the repository and
    // its _logger are gone.
    const LoggerService logger = _logger;
    try {
        const firestore::DocumentReference document =
            _firestore.collection(dealsCollection).doc(paID);
        const firestore::DocumentSnapshot snapshot = co_await document.get();
        // The alive test has to come before _clock, _database and _logger are used below. A
        // document that does not exist gives the same answer as a failed read, but without a
        // warning.
        if (!alive || !snapshot.exists) co_return std::nullopt;
        PactoraGroup group = PactoraGroup::fromFirestore(snapshot, _clock);
        // Not awaited: the caller gets the deal without waiting for the cache to take it.
        FutureExtensions::logIgnored(
            _database.cachePactoraGroup(PactoraGroupMapper::toCompanion(group)),
            QStringLiteral("cachePactoraGroup"), _logger);
        co_return group;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Could not read Pactora ") + paID + QStringLiteral(": ") +
                       failureText(e));
    }
    co_return std::nullopt;
}

// Fills in what the user's own messages have in common: id, deal, sender and time. The callers add
// content, type, status and the optimistic flag.
QCoro::Task<PactoraMessage> PactoraRepository::_newMessage(QString id, QString paID,
                                                           Identity identity) {
    const std::optional<QString> role = co_await _roleFor(paID, identity);
    PactoraMessage message;
    message.id = std::move(id);
    message.paID = std::move(paID);
    message.senderId = identity.mongoUserId.value_or(QString());
    message.senderCallSign = identity.callSign.value_or(QStringLiteral("Unknown"));
    // A sender without a role is recorded as "buyer"; this includes the case where the deal could
    // not be read.
    message.senderType = role.value_or(QStringLiteral("buyer"));
    message.timestamp = _clock.now();
    co_return message;
}

QCoro::Task<> PactoraRepository::sendMessage(QString content, QString paID, SendOptions options) {
    const Identity identity = co_await _identity();
    // Checked before anything is written, so a send without a user leaves no row behind.
    if (!identity.mongoUserId) throw AppException(QStringLiteral("No user"));

    // An id only: the backend stores the message under it.
    const QString id = _firestore.collection(dealsCollection).doc().id();
    PactoraMessage message = co_await _newMessage(id, std::move(paID), identity);
    message.content = std::move(content);
    message.type = inferPactoraMessageType(options.mediaUrls, options.type);
    message.mediaUrls = options.mediaUrls.value_or(QStringList());
    message.status = QStringLiteral("sending");
    message.isOptimistic = true;
    message.replyTo = std::move(options.replyToSnapshot);
    message.mentions = options.mentions.value_or(QStringList());
    message.fileName = std::move(options.fileName);
    message.fileSize = options.fileSize;

    db::PactoraMessagesCompanion row = PactoraMessageMapper::toCompanion(message, _clock);
    // The row goes in before the network is tried, so the message is in the cache during the send
    // and _markFailed has a row to change. If this write throws, nothing is sent.
    co_await _database.addOptimisticPactoraMessage(std::move(row));
    OutgoingMessage outgoing{std::move(message), std::move(options.replyToMessageId)};
    co_await _deliver(std::move(outgoing), SendOrigin::caller);
}

QCoro::Task<> PactoraRepository::retryFailedMessage(PactoraMessage message) {
    const Identity identity = co_await _identity();
    if (!identity.mongoUserId) throw AppException(QStringLiteral("No user"));

    // The queue knows an operation by its message id, so this cancels the automatic retry for the
    // same message, which could otherwise send it alongside this attempt. If this attempt fails
    // too, _deliver queues a new one.
    _retryQueue.cancelOperation(message.id);
    std::optional<QString> replyToMessageId;
    // sendMessage is given the reply's id as an option of its own; here it has to be recovered
    // from the snapshot kept with the message.
    if (message.replyTo) replyToMessageId = message.replyTo->messageId;
    OutgoingMessage outgoing{std::move(message), std::move(replyToMessageId)};
    co_await _resend(std::move(outgoing), SendOrigin::caller);
}

// Shared by the user's own retry and the queue's. The origin is passed on because _deliver queues
// a failed message for one of them only. As in sendMessage, a cache write that throws stops the
// attempt before the API is called.
QCoro::Task<> PactoraRepository::_resend(OutgoingMessage outgoing, SendOrigin origin) {
    // The same row shows the new attempt, stamped with its time.
    PactoraMessage& message = outgoing.message;
    message.status = QStringLiteral("sending");
    message.isOptimistic = true;
    message.timestamp = _clock.now();
    db::PactoraMessagesCompanion row = PactoraMessageMapper::toCompanion(message, _clock);
    co_await _database.cachePactoraMessage(std::move(row));
    co_await _deliver(std::move(outgoing), origin);
}

// Makes one attempt and settles the row. It returns normally if the API reports the message
// stored, or if the cache shows after a failure that the service has it. Otherwise the row is
// marked failed and MessageSendException is thrown.
QCoro::Task<> PactoraRepository::_deliver(OutgoingMessage outgoing, SendOrigin origin) {
    const PactoraMessage& message = outgoing.message;
    // C++ allows no co_await inside a catch block, so the exception is kept here and the cache
    // work follows once the try has ended.
    std::exception_ptr failure;
    try {
        const std::optional<QString> token = co_await _idToken();
        if (!token) throw AppException(QStringLiteral("No Firebase token for message send"));
        // _dealNumber throws inside this try, so a paID that is not a number ends as a failed
        // message, just like a refused or broken call.
        const bool stored =
            co_await _api.syncChatMessage(*token, message.content, unlessEmpty(message.mediaUrls),
                                          message.id, _dealNumber(message.paID), message.type,
                                          outgoing.replyToMessageId, unlessEmpty(message.mentions));
        if (!stored) throw AppException(QStringLiteral("Message persist failed"));
    } catch (...) {
        failure = std::current_exception();
    }
    // A reply that came too late or was lost may follow a send the service
    // took: once the live listener has brought its stored copy, the message
    // is the service's and never shown failed.
    if (failure && co_await _storedByService(message.id, message.paID)) co_return;
    if (failure) {
        co_await _markFailed(message.id);
        // A run started by the queue reports its failure through the throw below. Queueing it here
        // as well would add a second operation for the same message.
        if (origin == SendOrigin::caller) _queueRetry(outgoing);
        try {
            // Rethrown to find out its type: an AppException gives its message(), another standard
            // exception its what() text. The id travels along so that the caller can tell which
            // message failed.
            std::rethrow_exception(failure);
        } catch (const AppException& e) {
            throw MessageSendException(e.message(), message.id);
        } catch (const std::exception& e) {
            throw MessageSendException(failureText(e), message.id);
        }
    }

    // The backend has the message, so the send succeeded whatever the cache
    // does now; the live listener brings the stored copy later.
    try {
        // copyWith leaves the message itself as it was and returns a changed copy. With
        // isOptimistic false, the row now passes the test in _storedByService.
        std::vector<db::PactoraMessagesCompanion> rows{PactoraMessageMapper::toCompanion(
            message.copyWith({.isOptimistic = false, .status = QStringLiteral("sent")}), _clock)};
        co_await _database.cachePactoraMessages(std::move(rows));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Could not mark message ") + message.id +
                        QStringLiteral(" sent in the cache: ") + failureText(e));
    }
}

void PactoraRepository::_queueRetry(const OutgoingMessage& outgoing) {
    // Whatever the later run needs is copied in, since the outgoing message of _deliver is gone by
    // then. The alive token is tested before "this" is used. The lambda is no coroutine itself: it
    // returns the task of _resend, which gets its own copy of the message, so the operation can
    // run more than once.
    auto resend = [this, alive = _alive.token(), outgoing]() -> QCoro::Task<> {
        if (!alive) throw AppException(QStringLiteral("The deal repository is gone"));
        return _resend(outgoing, SendOrigin::retryQueue);
    };
    _retryQueue.queueOperation(
        std::make_unique<MessageRetryOperation>(outgoing.message.id, std::move(resend)));
}

QCoro::Task<bool> PactoraRepository::_storedByService(QString id, QString paID) {
    try {
        const std::vector<db::PactoraMessage> rows =
            co_await _database.getCachedPactoraMessages(std::move(paID));
        co_return std::any_of(rows.begin(), rows.end(), [&](const db::PactoraMessage& row) {
            // The row written for this attempt has the same id but is optimistic, so the id alone
            // proves nothing. A cleared flag means that the row has been overwritten since.
            return row.id == id && !row.isOptimistic;
        });
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Could not read message ") + id +
                        QStringLiteral(" back from the cache: ") + failureText(e));
    }
    // Not being able to tell counts as not stored: _deliver then goes on to treat the send as
    // failed.
    co_return false;
}

// Logs a cache error and goes on, so that the callers can still report the send failure that
// brought them here.
QCoro::Task<> PactoraRepository::_markFailed(QString messageId) {
    try {
        co_await _database.markOptimisticMessageAsFailed(messageId);
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Could not mark message ") + messageId +
                        QStringLiteral(" failed: ") + failureText(e));
    }
}

std::optional<qint64> PactoraRepository::_parseDealNumber(const QString& paID) {
    return modelread::parseWholeNumber(paID, false);
}

// The throwing form of _parseDealNumber, for the API calls, which need a number.
qint64 PactoraRepository::_dealNumber(const QString& paID) {
    if (const std::optional<qint64> number = _parseDealNumber(paID)) return *number;
    throw AppException(QStringLiteral("Invalid deal number: ") + paID);
}

QCoro::Task<std::optional<QString>> PactoraRepository::_idToken() {
    if (!_auth.currentUser()) co_return std::nullopt;
    const QString token = co_await _auth.getIdToken(false);
    // An empty token is turned into none, which leaves the callers a single case to test.
    co_return token.isEmpty() ? std::nullopt : std::optional(token);
}

// First half of a media send: stores the local paths as the message's media and returns the new
// id. The row stays at "uploading" until the caller passes that id to
// finalizeOptimisticMediaMessage or failOptimisticMediaMessage.
QCoro::Task<QString> PactoraRepository::createOptimisticMediaMessage(QStringList mediaPaths,
                                                                     QString paID,
                                                                     QString content) {
    const Identity identity = co_await _identity();
    if (!identity.mongoUserId) throw AppException(QStringLiteral("No user"));

    const QString id = _firestore.collection(dealsCollection).doc().id();
    PactoraMessage message = co_await _newMessage(id, std::move(paID), identity);
    message.content = std::move(content);
    message.type = inferPactoraMessageType(mediaPaths);
    message.mediaUrls = std::move(mediaPaths);
    message.status = QStringLiteral("uploading");
    message.isOptimistic = true;

    db::PactoraMessagesCompanion row = PactoraMessageMapper::toCompanion(message, _clock);
    co_await _database.addOptimisticPactoraMessage(std::move(row));
    co_return id;
}

QCoro::Task<> PactoraRepository::finalizeOptimisticMediaMessage(QString messageId, QString paID,
                                                                QStringList mediaUrls,
                                                                QString content) {
    const Identity identity = co_await _identity();
    if (!identity.mongoUserId) throw AppException(QStringLiteral("No user"));

    // Built afresh under the id of the optimistic row, so the sender's role is looked up again and
    // the timestamp becomes the time of this call, not that of the first row.
    PactoraMessage message = co_await _newMessage(messageId, std::move(paID), identity);
    message.content = std::move(content);
    // Inferred again, this time from the uploaded URLs; the first row took its type from the local
    // paths.
    message.type = inferPactoraMessageType(mediaUrls);
    message.mediaUrls = std::move(mediaUrls);
    message.status = QStringLiteral("sent");
    message.isOptimistic = false;

    std::exception_ptr failure;
    try {
        const std::optional<QString> token = co_await _idToken();
        if (!token) throw AppException(QStringLiteral("No Firebase token for media send"));
        // The row shows the uploaded media before the backend answers; a cache
        // that cannot take it does not hold the message back.
        db::PactoraMessagesCompanion row = PactoraMessageMapper::toCompanion(message, _clock);
        co_await _database.cachePactoraMessage(std::move(row));
        const bool stored =
            co_await _api.syncChatMessage(*token, message.content, unlessEmpty(message.mediaUrls),
                                          message.id, _dealNumber(message.paID), message.type);
        if (!stored) throw AppException(QStringLiteral("Media message persist failed"));
    } catch (...) {
        failure = std::current_exception();
    }
    // Unlike a failed text message, this is not put in the retry queue, and the caller gets the
    // original exception without a MessageSendException around it.
    if (failure) {
        co_await _markFailed(messageId);
        std::rethrow_exception(failure);
    }
}

// For a media message whose upload did not succeed. A cache error is logged by _markFailed and
// does not reach the caller.
QCoro::Task<> PactoraRepository::failOptimisticMediaMessage(QString messageId) {
    co_await _markFailed(std::move(messageId));
}

QCoro::Task<> PactoraRepository::deleteLocalMessage(QString messageId) {
    // Touches the cache alone: neither the backend nor the retry queue is told.
    co_await _database.deletePactoraMessage(std::move(messageId));
}

}  // namespace vornex

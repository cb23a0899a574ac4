/*
 * Carries out the commands on a deal and its messages: the REST service decides, and the local
 * cache follows. The message commands and the step commands first establish who is calling and
 * then check the paID, so a call that fails these checks changes nothing. Editing, deleting and
 * reacting write the cache before the service answers; a refused deletion or reaction is undone
 * from the values the caller passed in, which therefore have to be the state before the change.
 * Closing a deal and completing a step also copy the result into the deal's Firestore document,
 * and there a failed copy is only logged, because the service has already decided. Deleting shares
 * the retry queue with sending, and reactions share the override map with the live message
 * listener.
 */
#include <QSet>
#include <chrono>
#include <exception>
#include <type_traits>

#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/number_format.h"
#include "data/database/app_database.h"
#include "data/repositories/pactora_mappers.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore.h"
#include "platform/sql/background_connection.h"

namespace vornex {

using namespace std::chrono_literals;

namespace {

// The documents in this collection are addressed by the paID text itself, while most REST calls
// below take the parsed number.
const QString dealsCollection = QStringLiteral("pactora_groups");

// How long a reaction decided here wins over live messages: the user's own
// choice while the service decides, then the service's answer.
constexpr std::chrono::milliseconds chosenReactionHold = 4s;
constexpr std::chrono::milliseconds answeredReactionHold = 2s;

// The message id alone picks the row here and in the two statements that follow. An UPDATE that
// matches no row changes nothing and is no error, so a message that is not cached passes quietly.
const QString editStatement =
    QStringLiteral("UPDATE pactora_messages SET content = ?, is_edited = 1 WHERE id = ?");
// The row itself stays, so the chat can still show a deleted message in its place. Its content and
// file details are wiped, which means that undoing this needs the message from memory.
const QString softDeleteStatement = QStringLiteral(
    "UPDATE pactora_messages SET is_deleted = 1, content = '', media_urls_json = NULL, "
    "file_name = NULL, file_size = NULL WHERE id = ?");
const QString reactionsStatement =
    QStringLiteral("UPDATE pactora_messages SET reactions_json = ? WHERE id = ?");
// The pins belong to the deal, so this one writes the deal's row, found by paID, and replaces the
// whole list.
const QString pinsStatement =
    QStringLiteral("UPDATE pactora_groups SET pinned_message_ids_json = ? WHERE id = ?");

// One statement of the commands on the cache's own connection, so that the
// chat's watched queries see it.
template <typename... Args>
QCoro::Task<> execute(AppDatabase& database, QString sql, Args... args) {
    // The lambda owns copies of the statement and its arguments, so it does not depend on the
    // caller's variables while the connection runs it. The arguments are bound to the question
    // marks in the order they are given.
    auto run = database.connection().run(
        [sql = std::move(sql), args...](platform::Database& db) { db.execute(sql, args...); });
    co_await std::move(run);
}

// The ids keep the order of the messages.
QStringList idsOf(const std::vector<PactoraMessage>& messages) {
    QStringList ids;
    ids.reserve(qsizetype(messages.size()));
    for (const PactoraMessage& message : messages) ids << message.id;
    return ids;
}

PactoraMessage::Reactions toReactions(const PactoraReactionMap& answer) {
    PactoraMessage::Reactions reactions;
    for (const auto& [emoji, userIds] : answer) reactions[emoji] = userIds;
    return reactions;
}

// An entry of a step's data that the REST service takes: none when absent or
// null. One of another kind is refused rather than dropped, or the step would
// move without it.
template <typename T>
std::optional<T> stepValue(const firestore::Map& data, const QString& key) {
    // Three cases leave here: an absent or null entry gives none, an entry of kind T gives its
    // value, and anything else ends in the throw below. "ccPaid" given as the text "true" is thus
    // refused, not read as a bool.
    const auto found = data.find(key);
    if (found == data.end() || found->second.isNull()) return std::nullopt;
    if (const T* value = found->second.get<T>()) return *value;
    // Firestore keeps whole numbers and fractions as different kinds, so a price of 1500 arrives
    // as an integer and would fail the test for double. It is widened to 1500.0 here; the other
    // kinds get no conversion.
    if constexpr (std::is_same_v<T, double>) {
        if (const qint64* whole = found->second.get<qint64>()) return double(*whole);
    }
    throw AppException(QStringLiteral("Invalid step data: ") + key);
}

// Picks out the entries that the service knows. It throws on the first one of a wrong kind, so it
// has to run before the service is called; entries under other keys are passed over without an
// error.
PactoraStepOptions stepOptions(const firestore::Map& data) {
    PactoraStepOptions options;
    options.ccPaid = stepValue<bool>(data, QStringLiteral("ccPaid"));
    options.trackingNumber = stepValue<QString>(data, QStringLiteral("trackingNumber"));
    options.carrier = stepValue<QString>(data, QStringLiteral("carrier"));
    options.trackingUrl = stepValue<QString>(data, QStringLiteral("trackingUrl"));
    options.agreedPrice = stepValue<double>(data, QStringLiteral("agreedPrice"));
    options.agreedShipping = stepValue<double>(data, QStringLiteral("agreedShipping"));
    return options;
}

}  // namespace

QCoro::Task<> PactoraRepository::editMessage(QString messageId, QString content, QString paID) {
    const std::optional<QString> token = co_await _idToken();
    if (!token) throw AppException(QStringLiteral("Not authenticated"));
    // Throws for a paID that is no decimal number. It has to stay ahead of the cache write, or an
    // edit that can never be sent would already show in the chat.
    const qint64 number = _dealNumber(paID);

    // A failed cache write does not stop the edit: it is logged, and the service is still asked.
    // Only the service's answer decides whether the caller sees a failure.
    try {
        co_await execute(_database, editStatement, content, messageId);
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Failed to update local cache for edited message: ") +
                        codedFailureMessage(e));
    }
    // A refused edit stays on this device until the live listener brings the
    // stored message back.
    if (!co_await _api.editPactoraMessage(*token, content, messageId, number))
        throw AppException(QStringLiteral("Failed to edit message"));
}

QCoro::Task<> PactoraRepository::forwardMessages(std::vector<PactoraMessage> messages,
                                                 QString sourcePaID, QString targetPaID) {
    const std::optional<QString> token = co_await _idToken();
    if (!token) throw AppException(QStringLiteral("Not authenticated"));
    // The sign-in check comes first, so a signed-out caller gets the exception even for an empty
    // list. With a token, an empty list ends here without a call and without a look at either
    // paID.
    if (messages.empty()) co_return;
    const qint64 source = _dealNumber(sourcePaID);
    const qint64 target = _dealNumber(targetPaID);

    if (!co_await _api.forwardPactoraMessages(*token, idsOf(messages), source, target))
        throw AppException(QStringLiteral("Failed to forward messages"));
}

QCoro::Task<QStringList> PactoraRepository::batchDeleteMessages(
    std::vector<PactoraMessage> messages, QString paID) {
    const std::optional<QString> token = co_await _idToken();
    if (!token) throw AppException(QStringLiteral("Not authenticated"));
    const qint64 number = _dealNumber(paID);
    // Taken now because messages is moved from further down, while the ids serve both the soft
    // delete and the service call.
    const QStringList ids = idsOf(messages);

    // A message that failed to send may be unknown to the service: its
    // automatic retry goes first, so that it cannot bring the message back.
    QSet<QString> failed;
    std::vector<OutgoingMessage> cancelledRetries;
    // Notes the failed messages and cancels their queued retries. Each cancelled retry keeps its
    // own copy of the message, so it can still be queued again after messages has been handed to
    // the restore. A failed message for which cancelOperation gives false is not noted as
    // cancelled, so it does not gain a retry it did not have.
    for (const PactoraMessage& message : messages) {
        if (message.status != QLatin1String("failed")) continue;
        failed.insert(message.id);
        if (_retryQueue.cancelOperation(message.id))
            cancelledRetries.push_back({message, message.replyTo
                                                     ? std::optional(message.replyTo->messageId)
                                                     : std::nullopt});
    }

    // All or none, so that a failure leaves no message half gone.
    auto softDelete = _database.connection().run([ids](platform::Database& db) {
        db.transaction([&] {
            for (const QString& id : ids) db.execute(softDeleteStatement, id);
        });
    });
    // Waiting for the soft delete before asking the service fixes the order of the writes: a later
    // restore or row removal cannot be overtaken by it.
    co_await std::move(softDelete);

    const std::optional<PactoraBatchDeleteResult> result =
        co_await _api.deletePactoraMessagesBatch(*token, ids, number);
    // No result means the whole call failed. The rows are restored first and the cancelled retries
    // queued after that, so a retry finds its message back in the cache with its content.
    if (!result) {
        co_await _restoreMessages(std::move(messages));
        for (const OutgoingMessage& outgoing : cancelledRetries) _queueRetry(outgoing);
        throw AppException(QStringLiteral("Failed to delete messages"));
    }

    // A failed message the service did not delete never reached it: it goes
    // from this device instead of coming back.
    QStringList deleted = result->deleted;
    // Sorts out what the service left. Say m1, m2 and m3 were given, m3 had failed to send, and
    // the service deleted m1 and skipped the other two: m1 stays soft-deleted, m2 is collected for
    // the restore, m3 loses its row, and the result is m1 and m3.
    const QSet<QString> skipped(result->skipped.begin(), result->skipped.end());
    std::vector<PactoraMessage> restored;
    for (PactoraMessage& message : messages) {
        // This test comes before the one for failed messages, since a send can fail here although
        // the service stored the message. If the service deleted it, it is treated like any other
        // deleted message and is not added to the result twice.
        if (result->deleted.contains(message.id)) continue;
        if (failed.contains(message.id)) {
            co_await _database.deletePactoraMessage(message.id);
            deleted << message.id;
        } else if (skipped.contains(message.id)) {
            // Moving out of the element is fine because messages is not read again after this
            // loop; for the same reason the ids and the failed set were built separately.
            restored.push_back(std::move(message));
        }
    }
    if (!restored.empty()) co_await _restoreMessages(std::move(restored));
    co_return deleted;
}

// The soft delete has wiped the content and file columns, so the rows are rebuilt from the
// messages in memory and the cached row is not consulted. All of them go to the cache in one call.
QCoro::Task<> PactoraRepository::_restoreMessages(std::vector<PactoraMessage> messages) {
    std::vector<db::PactoraMessagesCompanion> rows;
    rows.reserve(messages.size());
    for (const PactoraMessage& message : messages)
        rows.push_back(PactoraMessageMapper::toCompanion(message, _clock));
    co_await _database.cachePactoraMessages(std::move(rows));
}

QCoro::Task<> PactoraRepository::setPinned(QString messageId, bool pinned, QString paID) {
    const std::optional<QString> token = co_await _idToken();
    if (!token) throw AppException(QStringLiteral("Not authenticated"));
    const qint64 number = _dealNumber(paID);

    // The service answers with the deal's full list of pinned ids, not just this message's state.
    // Writing that list as it is avoids merging, and it also picks up pins that this device did
    // not know of.
    const std::optional<QStringList> pinnedIds =
        co_await _api.pinPactoraMessage(*token, messageId, pinned, number);
    if (!pinnedIds) throw AppException(QStringLiteral("Failed to update pin"));
    co_await execute(_database, pinsStatement, PactoraCacheJson::texts(*pinnedIds), paID);
}

// Works out the map after a tap without touching the one it is given. With thumb: [a, b] and
// heart: [a], user a tapping thumb leaves thumb: [b], as a already had it and so takes it back.
// User b tapping heart instead gives thumb: [a] and heart: [a, b].
PactoraMessage::Reactions PactoraRepository::_nextReactions(
    const PactoraMessage::Reactions& reactions, const QString& uid, const QString& emoji) {
    PactoraMessage::Reactions next;
    for (const auto& [key, userIds] : reactions) {
        QStringList others = userIds;
        others.removeAll(uid);
        // An emoji that nobody holds any more is left out, so the map has no entries with an empty
        // list.
        if (!others.isEmpty()) next[key] = std::move(others);
    }
    const auto current = reactions.find(emoji);
    // Asked of the original map, because next no longer holds the user under any emoji and would
    // make each tap look like a new choice.
    const bool hadIt = current != reactions.end() && current->second.contains(uid);
    if (!hadIt) next[emoji].append(uid);
    return next;
}

QCoro::Task<> PactoraRepository::_writeReactionsToCache(QString messageId,
                                                        PactoraMessage::Reactions reactions) {
    co_await execute(_database, reactionsStatement, PactoraCacheJson::reactions(reactions),
                     messageId);
}

QCoro::Task<> PactoraRepository::toggleReaction(PactoraMessage::Reactions reactions, QString emoji,
                                                QString messageId, QString paID) {
    const std::optional<QString> uid = _uid();
    const std::optional<QString> token = co_await _idToken();
    if (!uid || !token) throw AppException(QStringLiteral("Not authenticated"));
    const qint64 number = _dealNumber(paID);

    // Computed from the map the caller sees rather than from the cached row, so the result fits
    // what was on the screen at the tap.
    PactoraMessage::Reactions next = _nextReactions(reactions, *uid, emoji);
    // The override is in place before the cache write is awaited. A live snapshot that arrives
    // during the write or the service call would otherwise put the old reactions back.
    _reactionOverrides[messageId] = {next, _clock.now().addMSecs(chosenReactionHold.count())};
    std::exception_ptr failure;
    try {
        co_await _writeReactionsToCache(messageId, std::move(next));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing was sent: live messages keep their own reactions.
        _reactionOverrides.erase(messageId);
        std::rethrow_exception(failure);
    }

    const std::optional<PactoraReactionMap> answer =
        co_await _api.togglePactoraReaction(*token, emoji, messageId, number);
    // The service refused: the override goes first, so live messages count again, and then the
    // caller's original map is written back. That map has not been changed since the call began,
    // which is what makes it usable for the undo.
    if (!answer) {
        _reactionOverrides.erase(messageId);
        co_await _writeReactionsToCache(messageId, std::move(reactions));
        throw AppException(QStringLiteral("Failed to toggle reaction"));
    }
    PactoraMessage::Reactions stored = toReactions(*answer);
    // Replaces the first override, and its time runs from the answer. A tap at 0 s holds until 4
    // s; if the answer comes at 1 s, the service's version holds until 3 s instead. If it comes at
    // 5 s, the first hold has already ended and a new one runs until 7 s.
    _reactionOverrides[messageId] = {stored, _clock.now().addMSecs(answeredReactionHold.count())};
    co_await _writeReactionsToCache(messageId, std::move(stored));
}

QCoro::Task<> PactoraRepository::markAsRead(QString paID) {
    const std::optional<QString> uid = _uid();
    if (!uid) co_return;

    // Nobody waits for this call: the repository may be gone when it answers.
    const AliveToken alive = _alive.token();
    // A copy, because the handler below may log after the repository, and its own logger with it,
    // is gone.
    const LoggerService logger = _logger;
    try {
        (void)_dealNumber(paID);
        // Refused or not, the user has read the deal on this device.
        (void)co_await _api.markPactoraRead(paID, *uid);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("markAsRead backend call failed: ") + codedFailureMessage(e));
    }
    // From here on members are used again, so the token has to be asked first. It is asked once
    // more after the cache read, since the repository can go during each wait.
    if (!alive) co_return;
    try {
        const std::optional<db::PactoraGroup> row = co_await _database.getCachedPactoraGroup(paID);
        if (!row || !alive) co_return;
        // Reads the counts of both parties and changes only this user's, so a stored {a: 3, b: 1}
        // read by a becomes {a: 0, b: 1}. A deal that is not cached is left alone.
        std::map<QString, qint64> counts =
            PactoraCacheJson::readUnreadCounts(row->unreadCountsJson);
        counts[*uid] = 0;
        co_await _database.updatePactoraUnreadCount(paID, PactoraCacheJson::unreadCounts(counts));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Failed to update cache for unread count: ") +
                        codedFailureMessage(e));
    }
}

QCoro::Task<> PactoraRepository::updateAgreedPrice(QString paID, double price, double shipping) {
    const std::optional<QString> mongoUserId = co_await _getCurrentMongoUserId();
    if (!mongoUserId) throw AppException(QStringLiteral("User not authenticated"));
    (void)_dealNumber(paID);

    // The deal is needed for its current step, which is sent along with the price. Without a
    // readable deal there is no step to send, so the command stops before the service is called.
    const std::optional<PactoraGroup> group = co_await getPactoraGroup(paID);
    if (!group) throw AppException(QStringLiteral("Pactora not found"));
    PactoraStepOptions agreed;
    agreed.agreedPrice = price;
    agreed.agreedShipping = shipping;
    // Sends the step unchanged: a deal at step 2 is set to step 2 again, now with the agreed
    // amounts. completeStep uses the same call with step + 1 to move the deal on.
    if (!co_await _api.setPactoraStep(paID, group->step, *mongoUserId, agreed))
        throw AppException(QStringLiteral("Failed to update agreed terms"));

    // The price is agreed even when this message fails; the failure still
    // reaches the caller.
    const QString agreement = QStringLiteral("Price agreed: ") + numbers::realText(price) +
                              QStringLiteral(" + ") + numbers::realText(shipping);
    // A failure here comes after the terms were stored. It carries the id of the chat message, so
    // the caller can resend that message without setting the price again.
    co_await sendMessage(agreement, paID);
}

QCoro::Task<bool> PactoraRepository::completeStep(QString paID, qint64 step,
                                                  std::optional<firestore::Map> data) {
    const std::optional<QString> mongoUserId = co_await _getCurrentMongoUserId();
    if (!mongoUserId) throw AppException(QStringLiteral("User not authenticated"));
    (void)_dealNumber(paID);
    // Missing data counts as an empty map, so a step without details takes the same path. The
    // options are built before the service call, so an entry of the wrong kind throws while the
    // deal is still at its old step.
    const firestore::Map given = data.value_or(firestore::Map());
    const PactoraStepOptions options = stepOptions(given);

    if (!co_await _api.setPactoraStep(paID, step + 1, *mongoUserId, options))
        throw AppException(QStringLiteral("Backend API failed to update step"));

    // The document gets the whole given map, including entries that the service options do not
    // carry. For step 3 the added entry is 4, the same number the service was sent; try_emplace
    // adds it only when the map has no "step" of its own.
    firestore::Map mirror = given;
    mirror.try_emplace(QStringLiteral("step"), step + 1);
    try {
        const firestore::DocumentReference document =
            _firestore.collection(dealsCollection).doc(paID);
        // Awaited inside the try, so a failed write ends in the log. Letting it out would tell the
        // caller that the step failed, and a second attempt would ask the service for a move it
        // has already made.
        co_await document.update(std::move(mirror));
    } catch (const std::exception& e) {
        _logger.warning(
            QStringLiteral(
                "completeStep: Firestore mirror skipped (backend is source of truth) for PA ") +
            paID + QStringLiteral(": ") + codedFailureMessage(e));
    }
    co_return true;
}

QCoro::Task<bool> PactoraRepository::closePactora(QString paID, bool complete) {
    // The role is checked before the paID, so a caller without the administrator claim hears about
    // that even when the paID is malformed too.
    if (!co_await _isAdmin()) throw AppException(QStringLiteral("Only admins can close a Pactora"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) throw AppException(QStringLiteral("Invalid paID: ") + paID);

    // A refusal returns before the document or the cache is touched, so both keep showing the deal
    // as it was.
    if (!co_await _api.closePactora(complete, *number)) co_return false;

    const QString status = complete ? QStringLiteral("completed") : QStringLiteral("cancelled");
    // The document and the cache are updated in separate tries: when one fails, the other is still
    // attempted, and the result stays true because the service has closed the deal.
    try {
        const firestore::DocumentReference document =
            _firestore.collection(dealsCollection).doc(paID);
        firestore::Map closed{
            {QStringLiteral("closed"), true},
            {QStringLiteral("complete"), complete},
            {QStringLiteral("status"), status},
        };
        co_await document.update(std::move(closed));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("closePactora: Firestore mirror skipped for PA ") + paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
    try {
        const std::optional<db::PactoraGroup> row = co_await _database.getCachedPactoraGroup(paID);
        // Only a deal that is already cached is rewritten. The new row is made from the cached
        // one, so this needs no read of the document.
        if (row) {
            const PactoraGroup closed =
                DomainGroupMapper::toDomain(*row).copyWith(complete, status);
            db::PactoraGroupsCompanion closedRow = PactoraGroupMapper::toCompanion(closed);
            co_await _database.cachePactoraGroup(std::move(closedRow));
        }
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("closePactora: cache update failed for PA ") + paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
    co_return true;
}

QCoro::Task<bool> PactoraRepository::deletePactora(QString paID) {
    if (!_uid()) throw AppException(QStringLiteral("User not authenticated"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) throw AppException(QStringLiteral("Invalid paID: ") + paID);
    const Identity identity = co_await _identity();

    bool deleted = false;
    // Administrators use a call of their own that needs no user id, and skip the search for the
    // parties. For anyone else the buyer and seller must be known before the service is asked.
    if (identity.isAdmin) {
        deleted = co_await _api.adminDeletePactora(*number);
    } else {
        // Built once because two places throw it: a session without a backend user id, and a user
        // who is neither party.
        const AppException refused(
            QStringLiteral("Only admins or the buyer/seller can delete a Pactora"));
        // The parties are backend users: their ids are what the deal holds.
        if (!identity.mongoUserId) throw refused;
        QString buyerId;
        QString sellerId;
        try {
            if (const std::optional<db::PactoraGroup> row =
                    co_await _database.getCachedPactoraGroup(paID)) {
                // These are backend ids, to be compared with mongoUserId; the Firebase uid checked
                // at the top only shows that somebody is signed in.
                buyerId = row->buyerMongoId;
                sellerId = row->sellerMongoId;
            }
        } catch (const std::exception& e) {
            _logger.warning(QStringLiteral("Cache lookup failed for Pactora ") + paID +
                            QStringLiteral(": ") + codedFailureMessage(e));
        }
        // One missing id is enough to read the document. If the cache gave the buyer but no
        // seller, both fields are read, and the helper below overwrites an id only when the
        // document holds a text for it, so the cached buyer survives a field that is absent or of
        // another kind.
        if (buyerId.isEmpty() || sellerId.isEmpty()) {
            try {
                const firestore::DocumentReference document =
                    _firestore.collection(dealsCollection).doc(paID);
                const firestore::DocumentSnapshot snapshot = co_await document.get();
                const auto textOf = [&](const char* field, QString& id) {
                    const firestore::Value* value = snapshot.field(QLatin1String(field));
                    if (const QString* text = value ? value->get<QString>() : nullptr) id = *text;
                };
                textOf("buyerMongoId", buyerId);
                textOf("sellerMongoId", sellerId);
            } catch (const std::exception& e) {
                _logger.warning(QStringLiteral("deletePactora: could not read PA ") + paID +
                                QStringLiteral(": ") + codedFailureMessage(e));
            }
        }
        // Failed lookups above are only logged, so the ids may still be empty here. The user's id
        // then matches neither, and the deletion is refused rather than sent on a guess.
        if (*identity.mongoUserId != buyerId && *identity.mongoUserId != sellerId) throw refused;
        deleted = co_await _api.deletePactora(*number, *identity.mongoUserId);
    }
    if (!deleted) co_return false;

    // The service has deleted the deal by now, so a cache failure is logged and the answer stays
    // true.
    try {
        co_await _database.deletePactoraGroup(paID);
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("deletePactora: cache delete failed for PA ") + paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
    co_return true;
}

// Its own checks come back as a failed response rather than an exception, so the caller handles
// them in the same way as an answer from the service. Being signed in is checked before the paID.
QCoro::Task<ReturnActionResponse> PactoraRepository::requestReturn(QString paID, QString reason) {
    const std::optional<QString> uid = _uid();
    if (!uid) co_return ReturnActionResponse::failed(QStringLiteral("Not authenticated"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) co_return ReturnActionResponse::failed(QStringLiteral("Invalid paID"));
    co_return co_await _api.initiateReturn(*number, reason, *uid);
}

QCoro::Task<ReturnActionResponse> PactoraRepository::advanceReturnStep(
    QString paID, qint64 returnStep, std::optional<QString> tracking) {
    const std::optional<QString> uid = _uid();
    if (!uid) co_return ReturnActionResponse::failed(QStringLiteral("Not authenticated"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) co_return ReturnActionResponse::failed(QStringLiteral("Invalid paID"));
    // An empty tracking text is turned into none, so the service sees either a real text or no
    // tracking at all.
    if (tracking && tracking->isEmpty()) tracking.reset();
    co_return co_await _api.advanceReturnStep(*number, returnStep, tracking, *uid);
}

QCoro::Task<ReturnActionResponse> PactoraRepository::rejectReturn(QString paID, QString reason) {
    const std::optional<QString> uid = _uid();
    // The uid is tested first, so the claims are not read when nobody is signed in. Being signed
    // out and not being an administrator give the same answer, and both come before the paID
    // check.
    if (!uid || !co_await _isAdmin())
        co_return ReturnActionResponse::failed(QStringLiteral("Admin only"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) co_return ReturnActionResponse::failed(QStringLiteral("Invalid paID"));
    co_return co_await _api.rejectReturn(*number, reason, *uid);
}

QCoro::Task<ReturnActionResponse> PactoraRepository::approveReturn(QString paID) {
    const std::optional<QString> uid = _uid();
    // The same order of checks as in rejectReturn; the uid is kept because the service call names
    // who approved.
    if (!uid || !co_await _isAdmin())
        co_return ReturnActionResponse::failed(QStringLiteral("Admin only"));
    const std::optional<qint64> number = _parseDealNumber(paID);
    if (!number) co_return ReturnActionResponse::failed(QStringLiteral("Invalid paID"));
    co_return co_await _api.approveReturn(*number, *uid);
}

QCoro::Task<std::vector<PactoraGroup>> PactoraRepository::searchPactoras(QString query) {
    const QString trimmed = query.trimmed();
    // A query of nothing but spaces ends here, before the token and the claims are read.
    if (trimmed.isEmpty()) co_return {};
    const std::optional<QString> mongoUserId = co_await _getCurrentMongoUserId();
    const std::optional<QString> token = co_await _idToken();
    // The search needs both the token and the backend user id. When either is missing the result
    // is empty rather than an exception, so a caller cannot tell this from a search without
    // matches.
    if (!mongoUserId || !token) co_return {};

    const QList<PactoraGroup> found = co_await _api.searchPactoras(*token, trimmed, *mongoUserId);
    co_return std::vector<PactoraGroup>(found.begin(), found.end());
}

}  // namespace vornex

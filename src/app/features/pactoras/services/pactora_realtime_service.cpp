/*
 * Writes and watches the typing and read marks of a deal in Firestore, and works out a message's
 * status from them. On the writing side, _bursts holds one entry per deal, so that a run of
 * keystrokes causes one write at its start and one delete at its end. On the reading side,
 * convertEach turns collection snapshots into typed lists. readersOf and getMessageStatus touch
 * neither Firestore nor the bursts: they work on the receipts and the message order the caller
 * passes in.
 */
#include "features/pactoras/services/pactora_realtime_service.h"

#include <exception>
#include <functional>
#include <memory>

#include "data/models/model_read_error.h"
#include "data/models/model_reading.h"

namespace vornex {

namespace {

using firestore::QuerySnapshot;

// Each snapshot converted; a conversion that throws reaches the listener as an
// error of that snapshot, and the stream goes on with the next one.
template <typename T>
Stream<T> convertEach(Stream<QuerySnapshot> source,
                      std::function<T(const QuerySnapshot&)> convert) {
    // The source is listened to only once the output has a listener. Its callbacks hold the output
    // weakly, so an event that comes after the output is gone is dropped instead of keeping it
    // alive.
    StreamController<T> out;
    auto upstream = std::make_shared<Subscription>();
    out.setOnListen([source, upstream, weak = out.weak(), convert] {
        *upstream = source.listen(
            [weak, convert](const QuerySnapshot& snapshot) {
                auto o = weak.lock();
                if (!o) return;
                try {
                    o->add(convert(snapshot));
                } catch (...) {
                    o->addError(std::current_exception());
                }
            },
            [weak](const std::exception_ptr& error) {
                if (auto o = weak.lock()) o->addError(error);
            },
            [weak] {
                if (auto o = weak.lock()) o->close();
            });
    });
    // The subscription is shared because it is assigned in the listen handler, after this handler
    // has been set up.
    out.setOnCancel([upstream] { upstream->cancel(); });
    return out.stream();
}

// A missing or pending timestamp reads as `now`.
TypingUser typingUserFrom(const firestore::Map& data, const QDateTime& now) {
    // Starting from now keeps a document whose server time is not yet known in the list, since now
    // is later than the cutoff in watchTypingUsers.
    TypingUser user{
        modelread::optionalText(data, QStringLiteral("callSign")).value_or(QStringLiteral("User")),
        now};
    if (const firestore::Value* timestamp = modelread::present(data, QStringLiteral("timestamp"))) {
        const auto* value = timestamp->get<firestore::Timestamp>();
        // Through convertEach this becomes an error for the whole snapshot, not just for this
        // member.
        if (!value) throw ModelReadError(QStringLiteral("\"timestamp\" is not a timestamp"));
        user.timestamp = value->toDateTime();
    }
    return user;
}

// Detached: the write's outcome is dropped, whatever it is.
QCoro::Task<> writeIgnoringFailure(firestore::DocumentReference document,
                                   std::optional<firestore::Map> data) {
    try {
        // A map replaces the document; no map deletes it.
        auto write = data ? document.set(std::move(*data)) : document.remove();
        co_await std::move(write);
    } catch (...) {
    }
}

}  // namespace

PactoraRealtimeService::PactoraRealtimeService(firestore::FirebaseFirestore& firestore,
                                               Clock& clock)
    : _firestore(firestore), _clock(clock) {}

PactoraRealtimeService::~PactoraRealtimeService() {
    // The scheduled stops capture this, so one firing after destruction would call into a dead
    // object.
    dispose();
}

QString PactoraRealtimeService::_dealPath(const QString& paID) const {
    return QStringLiteral("pactora_groups/") + paID;
}

void PactoraRealtimeService::onTypingStarted(const std::optional<QString>& callSign,
                                             const QString& paID,
                                             const std::optional<QString>& userId) {
    // Returns before the lookup below, which would otherwise create an entry for the deal.
    if (!userId || !callSign) return;
    Burst& burst = _bursts[paID];
    burst.autoStop.cancel();
    if (!burst.isTyping) {
        burst.isTyping = true;
        _setTypingIndicator(*callSign, true, paID, *userId);
    }
    // Each keystroke replaces the timer. With calls at 0, 2 and 4 seconds, the document is written
    // at 0, the stops due at 3 and 5 are cancelled, and the one at 7 deletes it.
    burst.autoStop =
        _clock.schedule(typingStopDelay, [this, paID, userId] { onTypingStopped(paID, userId); });
}

// Without a burst this does nothing, so a second stop is ignored. Without a user id the document's
// path cannot be built: the timer is cancelled, but the entry stays marked as typing until a later
// stop brings an id.
void PactoraRealtimeService::onTypingStopped(const QString& paID,
                                             const std::optional<QString>& userId) {
    const auto it = _bursts.find(paID);
    if (it == _bursts.end()) return;
    it->second.autoStop.cancel();
    if (it->second.isTyping && userId) {
        it->second.isTyping = false;
        _setTypingIndicator(QString(), false, paID, *userId);
    }
    if (!it->second.isTyping) _bursts.erase(it);
}

void PactoraRealtimeService::_setTypingIndicator(const QString& callSign, bool isTyping,
                                                 const QString& paID, const QString& userId) {
    const firestore::DocumentReference document =
        _firestore.doc(_dealPath(paID) + QStringLiteral("/typing/") + userId);
    // Left empty when typing stops, which makes writeIgnoringFailure delete the document; callSign
    // is not used then.
    std::optional<firestore::Map> data;
    if (isTyping)
        data = firestore::Map{{QStringLiteral("callSign"), callSign},
                              {QStringLiteral("timestamp"), firestore::Value::serverTimestamp()}};
    (void)writeIgnoringFailure(document, std::move(data));
}

// The arguments are taken by value because the coroutine may still need them after the caller's
// own strings are gone.
QCoro::Task<> PactoraRealtimeService::markMessageAsRead(QString messageId, QString paID,
                                                        std::optional<QString> userId) {
    if (!userId) co_return;
    // The user id names the document, so a member has one receipt per deal and a later read
    // replaces it.
    const firestore::DocumentReference document =
        _firestore.doc(_dealPath(paID) + QStringLiteral("/readReceipts/") + *userId);
    std::optional<firestore::Map> data =
        firestore::Map{{QStringLiteral("lastReadMessageId"), messageId},
                       {QStringLiteral("timestamp"), firestore::Value::serverTimestamp()}};
    auto write = writeIgnoringFailure(document, std::move(data));
    co_await std::move(write);
}

Stream<std::vector<TypingUser>> PactoraRealtimeService::watchTypingUsers(
    const QString& paID, const std::optional<QString>& currentUserId) {
    // Captured instead of this, so the stream does not depend on the service, though the clock
    // must outlive it.
    Clock* clock = &_clock;
    return convertEach<std::vector<TypingUser>>(
        _firestore.collection(_dealPath(paID) + QStringLiteral("/typing")).snapshots(),
        [clock, currentUserId](const QuerySnapshot& snapshot) {
            const QDateTime now = clock->now();
            // The age is checked when a snapshot arrives, and the limit itself is excluded: at
            // 12:00:10 the cutoff is 12:00:00, so a mark from 12:00:00 is dropped and one from
            // 12:00:01 is kept.
            const QDateTime cutoff = now.addSecs(-typingFreshness.count());
            std::vector<TypingUser> users;
            for (const firestore::DocumentSnapshot& document : snapshot.docs) {
                // Skipped before it is read, so the user's own document cannot fail the snapshot.
                // Without a current user id nobody is skipped.
                if (document.id == currentUserId) continue;
                TypingUser user = typingUserFrom(document.data, now);
                if (user.timestamp > cutoff) users.push_back(std::move(user));
            }
            return users;
        });
}

Stream<ReadReceipts> PactoraRealtimeService::watchReadReceipts(const QString& paID) {
    return convertEach<ReadReceipts>(
        _firestore.collection(_dealPath(paID) + QStringLiteral("/readReceipts")).snapshots(),
        [](const QuerySnapshot& snapshot) {
            ReadReceipts receipts;
            for (const firestore::DocumentSnapshot& document : snapshot.docs) {
                // A receipt without this field is kept, with an empty message id, rather than
                // failing the snapshot.
                const QString lastRead =
                    modelread::optionalText(document.data, QStringLiteral("lastReadMessageId"))
                        .value_or(QString());
                receipts.emplace_back(document.id, ReadReceipt{document.id, lastRead});
            }
            return receipts;
        });
}

// Compares positions in orderedIds. For m2 in [m1, m2, m3] the position is 1: a receipt at m3 (2)
// counts, one at m1 (0) does not, and one whose message is not in the list (-1) is left out. A
// message that is itself not listed has no readers.
std::vector<ReadReceipt> PactoraRealtimeService::readersOf(
    const QString& messageId, const QStringList& orderedIds, const ReadReceipts& receipts,
    const std::optional<QString>& excludeUserId) const {
    const qsizetype position = orderedIds.indexOf(messageId);
    if (position < 0) return {};
    std::vector<ReadReceipt> readers;
    for (const auto& [userId, receipt] : receipts) {
        if (!receipt.userId || receipt.userId == excludeUserId) continue;
        const qsizetype lastRead = orderedIds.indexOf(receipt.lastReadMessageId);
        if (lastRead >= 0 && lastRead >= position) readers.push_back(receipt);
    }
    return readers;
}

deal_chat::MessageStatus PactoraRealtimeService::getMessageStatus(
    const QString& messageId, const QStringList& orderedIds, const ReadReceipts& receipts,
    const std::optional<QString>& excludeUserId, bool syncedToWhatsApp) const {
    // One reader is enough, and read takes precedence over the sync flag. A message not in
    // orderedIds can therefore only be delivered or sent.
    if (!readersOf(messageId, orderedIds, receipts, excludeUserId).empty())
        return deal_chat::MessageStatus::read;
    return syncedToWhatsApp ? deal_chat::MessageStatus::delivered : deal_chat::MessageStatus::sent;
}

void PactoraRealtimeService::dispose() {
    // The entries stay in the map, so the destructor goes over them again after an explicit
    // dispose.
    for (auto& [paID, burst] : _bursts) burst.autoStop.cancel();
}

}  // namespace vornex

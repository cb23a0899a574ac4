#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/stream.h"
#include "platform/firebase/firestore.h"

namespace vornex {

// A member typing in a deal chat, as the other members see it.
struct TypingUser {
    QString callSign;
    QDateTime timestamp;  // local time

    bool operator==(const TypingUser&) const = default;
};

// How far a member has read a deal chat.
struct ReadReceipt {
    std::optional<QString> userId;
    QString lastReadMessageId;

    bool operator==(const ReadReceipt&) const = default;
};

// Receipts by user id, in the order of the snapshot's documents.
using ReadReceipts = std::vector<std::pair<QString, ReadReceipt>>;

namespace deal_chat {
// The delivery mark of an own message, in rising order; the direct chat has
// marks of its own under the same name.
enum class MessageStatus { sent, delivered, read };
}  // namespace deal_chat

// Who is typing and how far each member has read, exchanged between the
// members of a deal through the deal document's `typing` and `readReceipts`
// subcollections. Writes replace whole documents and are never reported:
// the marks are short-lived and the next keystroke or read writes again.
class PactoraRealtimeService {
public:
    // The typing document goes this long after the last keystroke.
    static constexpr std::chrono::seconds typingStopDelay{3};
    // Typing documents older than this are left out of the list.
    static constexpr std::chrono::seconds typingFreshness{10};

    PactoraRealtimeService(firestore::FirebaseFirestore& firestore, Clock& clock);
    ~PactoraRealtimeService();
    PactoraRealtimeService(const PactoraRealtimeService&) = delete;
    PactoraRealtimeService& operator=(const PactoraRealtimeService&) = delete;

    // Called on every change of the composer's text. The first call of a burst
    // writes the deal's typing document; the burst ends typingStopDelay after
    // the last call. Each deal has its own burst.
    void onTypingStarted(const std::optional<QString>& callSign, const QString& paID,
                         const std::optional<QString>& userId);
    void onTypingStopped(const QString& paID, const std::optional<QString>& userId);

    // Completes when the write is done or has failed.
    QCoro::Task<> markMessageAsRead(QString messageId, QString paID, std::optional<QString> userId);

    // The other members typing now, on every snapshot of the deal's typing
    // documents. A document that cannot be read fails that snapshot.
    Stream<std::vector<TypingUser>> watchTypingUsers(const QString& paID,
                                                     const std::optional<QString>& currentUserId);
    Stream<ReadReceipts> watchReadReceipts(const QString& paID);

    // The receipts of members who have read the message or a later one of
    // `orderedIds` (oldest first), leaving out `excludeUserId`.
    std::vector<ReadReceipt> readersOf(const QString& messageId, const QStringList& orderedIds,
                                       const ReadReceipts& receipts,
                                       const std::optional<QString>& excludeUserId) const;
    deal_chat::MessageStatus getMessageStatus(const QString& messageId,
                                              const QStringList& orderedIds,
                                              const ReadReceipts& receipts,
                                              const std::optional<QString>& excludeUserId,
                                              bool syncedToWhatsApp) const;

    // Stops the auto-stop timers; standing typing documents stay.
    void dispose();

private:
    struct Burst {
        bool isTyping = false;
        Subscription autoStop;
    };

    void _setTypingIndicator(const QString& callSign, bool isTyping, const QString& paID,
                             const QString& userId);
    QString _dealPath(const QString& paID) const;

    firestore::FirebaseFirestore& _firestore;
    Clock& _clock;
    std::map<QString, Burst> _bursts;  // by deal id
};

}  // namespace vornex

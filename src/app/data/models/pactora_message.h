#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/models/message_reactions.h"
#include "data/models/model_read_error.h"
#include "data/models/reply_to_snapshot.h"
#include "platform/async/clock.h"
#include "platform/firebase/firestore_value.h"

namespace vornex {

// One message of a deal's chat.
struct PactoraMessage {
    // Emoji to the ids of the users who reacted with it, in the order given.
    using Reactions = MessageReactions;

    QString id;
    QString paID;
    QString senderId;
    QString senderCallSign;
    QString senderType;
    QString content;
    QString type = QStringLiteral("text");
    QStringList mediaUrls;
    QDateTime timestamp;
    std::optional<QString> whatsappMessageId;
    bool syncedToWhatsApp = false;
    bool syncedFromWhatsApp = false;
    std::optional<double> confidence;
    QString status = QStringLiteral("sent");  // "sending", "uploading", "sent" or "failed"
    bool isOptimistic = false;
    bool isEdited = false;
    bool isForwarded = false;
    bool isDeleted = false;
    std::optional<ReplyToSnapshot> replyTo;
    Reactions reactions;
    QStringList mentions;
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QString> thumbnailUrl;

    // A message document of a deal's "messages"; a key holding a value of
    // another kind than its own throws ModelReadError ("replyTo" and
    // "reactions" of the wrong kind are dropped instead).
    static PactoraMessage fromFirestore(const firestore::DocumentSnapshot& snapshot,
                                        const Clock& clock = Clock::system());

    // What a copy replaces; what is left unset keeps the current value.
    struct Changes {
        std::optional<bool> isOptimistic;
        std::optional<QString> paID;
        std::optional<Reactions> reactions;
        std::optional<QString> status;
    };
    PactoraMessage copyWith(const Changes& changes) const;

    bool isAILawyer() const { return senderType == QLatin1String("ai_lawyer"); }

    bool operator==(const PactoraMessage&) const = default;
};

}  // namespace vornex

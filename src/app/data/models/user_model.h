#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/firebase/firestore_value.h"

namespace vornex {

// A user profile, kept as the document users/<uid>.
struct UserModel {
    QString id;  // the Firebase Authentication uid
    std::optional<QString> mongoUserId;
    QString email;
    QString displayName;
    QString callSign;
    std::optional<QString> photoUrl;
    std::optional<QString> phoneNumber;
    std::optional<QString> slug;
    qint64 type = 0;  // the account type number the REST service issues
    QString level;
    std::optional<QDateTime> lastSeen;
    bool isOnline = false;
    QDateTime createdAt;
    QDateTime updatedAt;

    // The document's "id" is ignored in favour of the document id. A value of
    // the wrong kind, or a date text that does not parse, throws ModelReadError.
    static UserModel fromFirestore(const firestore::Map& data, const QString& id,
                                   const Clock& clock = Clock::system());
    firestore::Map toFirestore() const;

    // What a copy replaces; a field cannot be cleared through a copy.
    struct Changes {
        std::optional<QString> email;
        std::optional<QString> callSign;
        std::optional<QString> displayName;
        std::optional<QString> phoneNumber;
        std::optional<QString> photoUrl;
        std::optional<qint64> type;
        std::optional<QDateTime> updatedAt;
    };
    UserModel copyWith(const Changes& changes) const;

    // One or two upper-case letters for avatars; "?" without a name.
    QString initials() const;

    bool operator==(const UserModel&) const = default;
};

}  // namespace vornex

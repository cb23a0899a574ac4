#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/firebase/firestore_value.h"

namespace vornex {

enum class CallType { voice, video };
QString storedString(CallType type);
// The value of that stored string; voice for any other text.
CallType callTypeFromString(const QString& text);

enum class CallStatus {
    initiating,
    ringing,
    connecting,
    connected,
    ended,
    missed,
    declined,
    failed
};
QString storedString(CallStatus status);
// The value of that stored string; initiating for any other text.
CallStatus callStatusFromString(const QString& text);

enum class CallDirection { incoming, outgoing };
QString storedString(CallDirection direction);
// The value of that stored string; outgoing for any other text.
CallDirection callDirectionFromString(const QString& text);

// A call record of the call history.
struct CallModel {
    QString id;
    QString chatId;
    QString callerId;
    QString receiverId;
    CallType type = CallType::voice;
    CallStatus status = CallStatus::initiating;
    CallDirection direction = CallDirection::outgoing;
    QDateTime startTime;
    std::optional<QDateTime> endTime;
    std::optional<qint64> duration;  // seconds

    // A calls/<id> document; a value of the wrong kind, or a date text that does
    // not parse, throws ModelReadError.
    static CallModel fromFirestore(const firestore::Map& data, const QString& id,
                                   const Clock& clock = Clock::system());

    bool operator==(const CallModel&) const = default;
};

}  // namespace vornex

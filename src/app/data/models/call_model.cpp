/*
 * Reads call history documents and converts the call enums to and from their stored strings.
 * CallModel::fromFirestore checks the kind of each field as it reads it, then passes the texts for
 * type, status and direction to the converters. Those never reject a text but fall back to a
 * default, so an unknown word is tolerated where a value of the wrong kind throws.
 */
#include "data/models/call_model.h"

#include "data/models/model_reading.h"

namespace vornex {

using firestore::Map;
using namespace modelread;

namespace {

// In this and the next two tables, position ties a name to its enumerator; reordering one side
// alone would change the meaning of stored records.
constexpr const char* callTypeNames[] = {"voice", "video"};
constexpr const char* callStatusNames[] = {"initiating", "ringing", "connecting", "connected",
                                           "ended",      "missed",  "declined",   "failed"};
constexpr const char* callDirectionNames[] = {"incoming", "outgoing"};

}  // namespace

QString storedString(CallType type) {
    return enumToString(type, callTypeNames);
}
CallType callTypeFromString(const QString& text) {
    return enumFromString(text, callTypeNames, CallType::voice);
}

QString storedString(CallStatus status) {
    return enumToString(status, callStatusNames);
}
CallStatus callStatusFromString(const QString& text) {
    return enumFromString(text, callStatusNames, CallStatus::initiating);
}

QString storedString(CallDirection direction) {
    return enumToString(direction, callDirectionNames);
}
CallDirection callDirectionFromString(const QString& text) {
    return enumFromString(text, callDirectionNames, CallDirection::outgoing);
}

CallModel CallModel::fromFirestore(const Map& data, const QString& id, const Clock& clock) {
    // Read once, so that both timestamps below are given the same moment.
    const QDateTime now = clock.now();
    CallModel c;
    // The id comes from the caller, not from a field in the data.
    c.id = id;
    c.chatId = optionalText(data, QStringLiteral("chatId")).value_or(QString());
    c.callerId = optionalText(data, QStringLiteral("callerId")).value_or(QString());
    c.receiverId = optionalText(data, QStringLiteral("receiverId")).value_or(QString());
    // A missing type becomes an empty text, which matches no name and so gives voice. Status and
    // direction reach their defaults in the same way.
    c.type = callTypeFromString(optionalText(data, QStringLiteral("type")).value_or(QString()));
    c.status =
        callStatusFromString(optionalText(data, QStringLiteral("status")).value_or(QString()));
    c.direction = callDirectionFromString(
        optionalText(data, QStringLiteral("direction")).value_or(QString()));
    c.startTime = parseTimestamp(present(data, QStringLiteral("startTime")), now);
    // Tested first so that a call without an end time keeps endTime unset; parseTimestamp is
    // called only when there is a value.
    if (const auto* endTime = present(data, QStringLiteral("endTime")))
        c.endTime = parseTimestamp(endTime, now);
    c.duration = optionalInteger(data, QStringLiteral("duration"));
    // Accepted for their kind only; the history has no use for them.
    optionalText(data, QStringLiteral("webrtcSessionId"));
    if (const auto* metadata = present(data, QStringLiteral("metadata"));
        metadata && !metadata->is<Map>())
        throw ModelReadError(QStringLiteral("\"metadata\" is not a map"));
    return c;
}

}  // namespace vornex

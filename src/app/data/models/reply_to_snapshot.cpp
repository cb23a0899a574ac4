/*
 * Reads the summary of a quoted message from a Firestore map or a JSON object, using the same keys
 * and defaults for both, and writes it back as JSON.
 */
#include "data/models/reply_to_snapshot.h"

#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

ReplyToSnapshot ReplyToSnapshot::fromMap(const firestore::Map& map) {
    // These values are matched to the fields by position. All five are QString, so a swapped pair
    // would still compile.
    return {
        optionalText(map, QStringLiteral("messageId")).value_or(QString()),
        optionalText(map, QStringLiteral("senderCallSign")).value_or(QString()),
        optionalText(map, QStringLiteral("senderType")).value_or(QString()),
        optionalText(map, QStringLiteral("contentPreview")).value_or(QString()),
        optionalText(map, QStringLiteral("type")).value_or(QStringLiteral("text")),
    };
}

ReplyToSnapshot ReplyToSnapshot::fromMap(const Json& map) {
    // Unlike a firestore::Map, a Json value can be of any kind, so this check comes before the key
    // lookups.
    requireObject(map, "replyTo");
    return {
        optionalText(map, "messageId").value_or(QString()),
        optionalText(map, "senderCallSign").value_or(QString()),
        optionalText(map, "senderType").value_or(QString()),
        optionalText(map, "contentPreview").value_or(QString()),
        optionalText(map, "type").value_or(QStringLiteral("text")),
    };
}

Json ReplyToSnapshot::toMap() const {
    return Json{
        {"messageId", toStd(messageId)},
        {"senderCallSign", toStd(senderCallSign)},
        {"senderType", toStd(senderType)},
        {"contentPreview", toStd(contentPreview)},
        {"type", toStd(type)},
    };
}

}  // namespace vornex

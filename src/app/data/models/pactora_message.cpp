/*
 * Turns a message document of a deal chat into a PactoraMessage and makes changed copies of such
 * messages. Reading is mostly strict: a missing or null field takes a default, but one of the
 * wrong kind usually throws ModelReadError and no message results. Reactions and the quoted reply
 * are the lenient exceptions, where an unsuitable value is passed over.
 */
#include "data/models/pactora_message.h"

#include "data/models/model_reading.h"

namespace vornex {

using firestore::Map;
using firestore::Value;
using namespace modelread;

namespace {

// "+91" followed by ten digits reads "+91 12345 67890".
QString formatCallSign(const QString& callSign) {
    // "+911234567890" leaves 12 characters after the plus, which split into "91", "12345" and
    // "67890". Shorter numbers, other country codes and names without a plus come back unchanged.
    if (!callSign.startsWith('+')) return callSign;
    const QString rest = callSign.mid(1);
    if (rest.size() < 12 || !rest.startsWith(QLatin1String("91"))) return callSign;
    return QStringLiteral("+91 ") + rest.mid(2, 5) + ' ' + rest.mid(7);
}

PactoraMessage::Reactions parseReactions(const Value* value) {
    PactoraMessage::Reactions reactions;
    const Map* map = value ? value->get<Map>() : nullptr;
    if (!map) return reactions;
    for (const auto& [emoji, users] : *map) {
        const auto* list = users.get<firestore::List>();
        // A reaction whose value is not a list is skipped, while an empty list keeps its entry
        // with no users. User ids go through textForm, so ids stored as numbers become text.
        if (!list) continue;
        QStringList ids;
        for (const Value& user : *list) ids << textForm(user);
        reactions[emoji] = ids;
    }
    return reactions;
}

// Stricter than the shared overload in modelread: text is not parsed as a date here but throws, as
// do other kinds.
QDateTime parseTimestamp(const Map& d, const Clock& clock) {
    const QString key = QStringLiteral("timestamp");
    const Value* v = present(d, key);
    // A server time that is still pending reads as the time of reading.
    if (!v || v->is<firestore::ServerTimestamp>()) return clock.now();
    if (auto t = v->get<firestore::Timestamp>()) return t->toDateTime();
    throw ModelReadError(QStringLiteral("\"timestamp\" is not a timestamp"));
}

std::optional<double> parseConfidence(const Map& d) {
    const Value* v = present(d, QStringLiteral("confidence"));
    if (!v) return std::nullopt;
    if (auto r = v->get<double>()) return *r;
    // A whole number such as 1 may be stored as an integer, so both number kinds are accepted.
    // Text throws, even when it spells a number.
    if (auto i = v->get<qint64>()) return double(*i);
    throw ModelReadError(QStringLiteral("\"confidence\" is not a number"));
}

}  // namespace

PactoraMessage PactoraMessage::fromFirestore(const firestore::DocumentSnapshot& snapshot,
                                             const Clock& clock) {
    if (!snapshot.exists) throw ModelReadError(QStringLiteral("message document without data"));
    const Map& d = snapshot.data;

    PactoraMessage m;
    m.id = snapshot.id;
    m.paID = optionalText(d, QStringLiteral("paID")).value_or(QString());
    m.senderId = optionalText(d, QStringLiteral("senderId")).value_or(QStringLiteral("unknown"));
    // The default "Unknown" has no leading plus, so formatCallSign leaves it as it is.
    m.senderCallSign = formatCallSign(
        optionalText(d, QStringLiteral("senderCallSign")).value_or(QStringLiteral("Unknown")));
    m.senderType = optionalText(d, QStringLiteral("senderType")).value_or(QStringLiteral("admin"));
    m.content = optionalText(d, QStringLiteral("content")).value_or(QString());
    m.type = optionalText(d, QStringLiteral("type")).value_or(QStringLiteral("text"));
    m.mediaUrls = textList(d, QStringLiteral("mediaUrls"));
    m.timestamp = parseTimestamp(d, clock);
    m.whatsappMessageId = optionalText(d, QStringLiteral("whatsappMessageId"));
    m.syncedToWhatsApp = optionalBool(d, QStringLiteral("syncedToWhatsApp")).value_or(false);
    m.syncedFromWhatsApp = optionalBool(d, QStringLiteral("syncedFromWhatsApp")).value_or(false);
    m.confidence = parseConfidence(d);
    m.status = optionalText(d, QStringLiteral("status")).value_or(QStringLiteral("sent"));
    // A message read from a document is not optimistic; copyWith can set the flag on a copy.
    m.isOptimistic = false;
    m.isEdited = optionalBool(d, QStringLiteral("isEdited")).value_or(false);
    m.isForwarded = optionalBool(d, QStringLiteral("isForwarded")).value_or(false);
    // "deletedForEveryone" only counts when "isDeleted" is absent.
    const auto isDeleted = optionalBool(d, QStringLiteral("isDeleted"));
    // A stored false for "isDeleted" decides as well: with "deletedForEveryone" true beside it,
    // the message still reads as not deleted.
    m.isDeleted = isDeleted ? *isDeleted
                            : optionalBool(d, QStringLiteral("deletedForEveryone")).value_or(false);
    // A reply of another kind than a map is ignored, so the message still loads, without its
    // quote.
    if (const Value* reply = present(d, QStringLiteral("replyTo")); reply && reply->is<Map>())
        m.replyTo = ReplyToSnapshot::fromMap(*reply->get<Map>());
    m.reactions = parseReactions(present(d, QStringLiteral("reactions")));
    m.mentions = textList(d, QStringLiteral("mentions"));
    m.fileName = optionalText(d, QStringLiteral("fileName"));
    m.fileSize = optionalInteger(d, QStringLiteral("fileSize"));
    m.mimeType = optionalText(d, QStringLiteral("mimeType"));
    m.thumbnailUrl = optionalText(d, QStringLiteral("thumbnailUrl"));
    return m;
}

PactoraMessage PactoraMessage::copyWith(const Changes& changes) const {
    PactoraMessage copy = *this;
    // Each test asks whether a change was given, not what it holds, so an explicit false or an
    // empty text is applied too. Fields without a given change keep their value.
    if (changes.isOptimistic) copy.isOptimistic = *changes.isOptimistic;
    if (changes.paID) copy.paID = *changes.paID;
    if (changes.reactions) copy.reactions = *changes.reactions;
    if (changes.status) copy.status = *changes.status;
    return copy;
}

}  // namespace vornex

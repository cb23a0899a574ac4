#include "data/repositories/pactora_mappers.h"

#include "data/models/model_reading.h"
#include "platform/json/json.h"

namespace vornex {
namespace {

QString jsonText(const Json& value) {
    return QString::fromUtf8(dumpJson(value));
}

Json textArray(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& text : texts) array.push_back(toStd(text));
    return array;
}

std::optional<Json> decode(const std::optional<QString>& column) {
    // NULL and empty text both count as "no JSON" and are not handed to the parser.
    if (!column || column->isEmpty()) return std::nullopt;
    return parseJson(column->toUtf8());
}

// Nothing unless the JSON is an array of texts only.
std::optional<QStringList> textsOf(const Json& json) {
    if (!json.is_array()) return std::nullopt;
    QStringList texts;
    for (const Json& item : json) {
        // One item that is not a text rejects the whole array, so no shortened list comes back:
        // ["a", 5] gives none, not a list holding just "a". An empty array passes and gives an
        // empty list, which is not the same as none.
        if (!item.is_string()) return std::nullopt;
        texts << toQString(item.get<std::string>());
    }
    return texts;
}

QStringList textArrayColumn(const std::optional<QString>& column) {
    const std::optional<Json> json = decode(column);
    // Folds both ways of failing, no JSON and JSON of another shape, into an empty list. Callers
    // cannot tell either from a stored [].
    return json ? textsOf(*json).value_or(QStringList()) : QStringList();
}

PactoraMessage::Reactions reactionsColumn(const std::optional<QString>& column) {
    const std::optional<Json> json = decode(column);
    if (!json || !json->is_object()) return {};
    PactoraMessage::Reactions reactions;
    for (const auto& [emoji, userIds] : json->items()) {
        std::optional<QStringList> ids = textsOf(userIds);
        // A bad entry also discards the emojis already collected: {"a": ["u1"], "b": 7} reads as
        // no reactions at all, not as "a" alone. An emoji with [] is kept, with no users.
        if (!ids) return {};
        reactions[toQString(emoji)] = std::move(*ids);
    }
    return reactions;
}

std::optional<ReplyToSnapshot> replyToColumn(const std::optional<QString>& column) {
    const std::optional<Json> json = decode(column);
    if (!json) return std::nullopt;
    try {
        return ReplyToSnapshot::fromMap(*json);
    } catch (const ModelReadError&) {
        return std::nullopt;
    }
}

// The models keep "none" of these texts as the empty text.
std::optional<QString> noneWhenEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

}  // namespace

std::map<QString, qint64> PactoraCacheJson::readUnreadCounts(const QString& column) {
    const std::optional<Json> json = decode(column);
    if (!json || !json->is_object()) return {};
    std::map<QString, qint64> counts;
    for (const auto& [userId, count] : json->items()) {
        const std::optional<qint64> value = modelread::integerOf(count);
        // As with reactions, one count that is not accepted empties the whole map, so a caller
        // does not get counts for some users while others are silently absent.
        if (!value) return {};
        counts[toQString(userId)] = *value;
    }
    return counts;
}

std::optional<QString> PactoraCacheJson::reactions(const PactoraMessage::Reactions& reactions) {
    if (reactions.empty()) return std::nullopt;
    Json object = Json::object();
    // Each emoji becomes a key holding an array of user ids, for example {"x": ["u1", "u2"]}.
    // reactionsColumn expects exactly this shape, so the two must change together.
    for (const auto& [emoji, userIds] : reactions) object[toStd(emoji)] = textArray(userIds);
    return jsonText(object);
}

std::optional<QString> PactoraCacheJson::texts(const QStringList& texts) {
    if (texts.isEmpty()) return std::nullopt;
    return jsonText(textArray(texts));
}

QString PactoraCacheJson::unreadCounts(const std::map<QString, qint64>& counts) {
    // An empty map is written as {} and not as NULL, unlike reactions and texts above.
    // readUnreadCounts gives an empty map back for it.
    Json object = Json::object();
    for (const auto& [userId, count] : counts) object[toStd(userId)] = count;
    return jsonText(object);
}

db::PactoraMessagesCompanion PactoraMessageMapper::toCompanion(const PactoraMessage& message,
                                                               const Clock& clock) {
    db::PactoraMessagesCompanion row;
    row.id = message.id;
    row.paID = message.paID;
    row.senderId = message.senderId;
    row.senderCallSign = message.senderCallSign;
    row.senderType = message.senderType;
    row.content = message.content;
    row.type = message.type;
    row.timestamp = message.timestamp;
    row.status = message.status;
    row.isOptimistic = message.isOptimistic;
    row.syncedToWhatsApp = message.syncedToWhatsApp;
    row.syncedFromWhatsApp = message.syncedFromWhatsApp;
    row.isEdited = message.isEdited;
    row.isForwarded = message.isForwarded;
    row.isDeleted = message.isDeleted;
    // From here on a field is set only when the message has a value for it. Unset is not the same
    // as NULL: an unset column keeps its stored content on an upsert. Emptying such a column
    // therefore takes a write of its own, for which PactoraCacheJson::reactions and texts give
    // NULL when there is nothing to store.
    if (!message.mediaUrls.isEmpty())
        row.mediaUrlsJson = PactoraCacheJson::texts(message.mediaUrls);
    if (message.whatsappMessageId) row.whatsappMessageId = message.whatsappMessageId;
    if (message.confidence) row.confidence = message.confidence;
    if (message.replyTo) row.replyToJson = jsonText(message.replyTo->toMap());
    if (!message.reactions.empty())
        row.reactionsJson = PactoraCacheJson::reactions(message.reactions);
    if (!message.mentions.isEmpty()) row.mentionsJson = PactoraCacheJson::texts(message.mentions);
    if (message.fileName) row.fileName = message.fileName;
    if (message.fileSize) row.fileSize = message.fileSize;
    row.cachedAt = clock.now();
    return row;
}

// Unlike the message mapper, this assigns its optional fields even when they are none, so a value
// that has gone from the deal is cleared in the row as well.
db::PactoraGroupsCompanion PactoraGroupMapper::toCompanion(const PactoraGroup& group) {
    db::PactoraGroupsCompanion row;
    row.id = group.id;
    row.paID = QString::number(group.paID);
    row.buyerMongoId = group.buyerMongoId;
    row.sellerMongoId = group.sellerMongoId;
    row.buyerCallSign = group.buyerCallSign;
    row.sellerCallSign = group.sellerCallSign;
    row.productMongoId = group.productMongoId;
    row.productTitle = group.productTitle;
    row.productPrice = group.productPrice;
    row.productImageUrl = noneWhenEmpty(group.productImageUrl);
    row.step = group.step;
    row.status = group.status;
    row.createdAt = group.createdAt;
    row.updatedAt = group.updatedAt;
    row.lastMessageAt =
        group.lastMessageAt.isValid() ? std::optional(group.lastMessageAt) : std::nullopt;
    row.lastMessageContent = group.lastMessageContent;
    row.lastMessageSenderType = group.lastMessageSenderType;
    row.agreedPrice = group.agreedPrice;
    row.agreedShipping = group.agreedShipping;
    row.membersJson = jsonText(textArray(group.members));
    row.unreadCountsJson = PactoraCacheJson::unreadCounts(group.unreadCounts);
    row.closed = group.closed;
    row.complete = group.complete;
    row.deletionAt = group.deletionAt;
    row.returnStatus = group.returnStatus;
    row.returnStep = group.returnStep;
    row.returnReason = group.returnReason;
    row.returnTracking = group.returnTracking;
    // No pins gives NULL here, while no members gives [] above. textArrayColumn reads both as an
    // empty list.
    row.pinnedMessageIdsJson = PactoraCacheJson::texts(group.pinnedMessageIds);
    return row;
}

PactoraGroup DomainGroupMapper::toDomain(const db::PactoraGroup& row) {
    // Parsed before any field is copied, so a bad row is rejected at once. The JSON columns can
    // fall back to empty, but a deal number has no such neutral value.
    const std::optional<qint64> paID = modelread::parseWholeNumber(row.paID, false);
    if (!paID) {
        throw CacheRowError(QStringLiteral("Cached Pactora ") + row.id +
                            QStringLiteral(" has a deal number that is not a number: ") + row.paID);
    }
    PactoraGroup group;
    group.id = row.id;
    group.paID = *paID;
    group.buyerMongoId = row.buyerMongoId;
    group.sellerMongoId = row.sellerMongoId;
    group.buyerCallSign = row.buyerCallSign;
    group.sellerCallSign = row.sellerCallSign;
    group.productMongoId = row.productMongoId;
    group.productTitle = row.productTitle;
    group.productPrice = row.productPrice;
    group.productImageUrl = row.productImageUrl.value_or(QString());
    group.step = row.step;
    group.status = row.status;
    group.createdAt = row.createdAt;
    group.lastMessageAt = row.lastMessageAt.value_or(row.createdAt);
    group.updatedAt = row.updatedAt;
    group.lastMessageContent = row.lastMessageContent;
    group.lastMessageSenderType = row.lastMessageSenderType;
    group.agreedPrice = row.agreedPrice;
    group.agreedShipping = row.agreedShipping;
    group.members = textArrayColumn(row.membersJson);
    group.unreadCounts = PactoraCacheJson::readUnreadCounts(row.unreadCountsJson);
    group.closed = row.closed;
    group.complete = row.complete;
    group.deletionAt = row.deletionAt;
    group.returnStatus = row.returnStatus;
    group.returnStep = row.returnStep;
    group.returnReason = row.returnReason;
    group.returnTracking = row.returnTracking;
    group.pinnedMessageIds = textArrayColumn(row.pinnedMessageIdsJson);
    // The cache keeps no deletion requests, mutes, exchange flag or return
    // parties: a cached deal shows as an ordinary sale until its document arrives.
    group.fromCache = true;
    return group;
}

// A message keeps its paID as text, so there is no number to parse and no CacheRowError to throw
// here. The repository converts it when it sends the message.
PactoraMessage DomainMessageMapper::toDomain(const db::PactoraMessage& row) {
    PactoraMessage message;
    message.id = row.id;
    message.paID = row.paID;
    message.senderId = row.senderId;
    message.senderCallSign = row.senderCallSign;
    message.senderType = row.senderType;
    message.content = row.content;
    message.type = row.type;
    message.mediaUrls = textArrayColumn(row.mediaUrlsJson);
    message.timestamp = row.timestamp;
    message.syncedToWhatsApp = row.syncedToWhatsApp;
    message.syncedFromWhatsApp = row.syncedFromWhatsApp;
    message.status = row.status;
    message.isOptimistic = row.isOptimistic;
    message.isEdited = row.isEdited;
    message.isForwarded = row.isForwarded;
    message.isDeleted = row.isDeleted;
    message.replyTo = replyToColumn(row.replyToJson);
    message.reactions = reactionsColumn(row.reactionsJson);
    message.mentions = textArrayColumn(row.mentionsJson);
    message.fileName = row.fileName;
    message.fileSize = row.fileSize;
    return message;
}

}  // namespace vornex

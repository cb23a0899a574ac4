/*
 * Builds chat records from Pactora groups and writes chats out as Firestore maps. fromPactoraGroup
 * copies the group's state into a ChatModel of type group, so later changes to the group need a
 * new conversion. toFirestore writes only the general chat fields; the Pactora details, unread
 * count and mute state are left out of the map.
 */
#include "data/models/chat_model.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"
#include "data/models/pactora_group.h"

namespace vornex {

using firestore::Value;

namespace {
constexpr const char* chatTypeNames[] = {"direct", "group"};
}

QString storedString(ChatType type) {
    return modelread::enumToString(type, chatTypeNames);
}

ChatType chatTypeFromString(const QString& text) {
    return modelread::enumFromString(text, chatTypeNames, ChatType::direct);
}

ChatModel ChatModel::fromPactoraGroup(const PactoraGroup& group,
                                      const std::optional<QString>& userId,
                                      const std::optional<QString>& lastMessageContent,
                                      const std::optional<QString>& lastMessageSenderType) {
    ChatModel c;
    // Unread count and mute state belong to one user, so without a user id the chat shows 0 unread
    // and is not muted.
    c.unreadCount = userId ? group.getUnreadCountFor(*userId) : 0;
    c.isMuted = userId && group.isMutedFor(*userId);
    // The chat id carries a prefix while paID keeps the bare group id: group "abc" gives "pa_abc"
    // and "abc". The number in the name below is the group's own paID, a different value.
    c.id = QStringLiteral("pa_") + group.id;
    c.paID = group.id;
    // A group with paID 12 and product title "Drone" is named "PA 12 - Drone".
    c.name = QStringLiteral("PA ") + QString::number(group.paID) + QStringLiteral(" - ") +
             group.productTitle;
    c.description = group.buyerCallSign + QStringLiteral(" \u2194 ") + group.sellerCallSign;
    // An empty address leaves photoUrl unset, which toFirestore writes as null; productImageUrl
    // keeps the empty text.
    if (!group.productImageUrl.isEmpty()) c.photoUrl = group.productImageUrl;
    c.productImageUrl = group.productImageUrl;
    c.totalAmount = group.totalAgreedPrice();
    c.type = ChatType::group;
    c.createdBy = QStringLiteral("system");
    c.createdAt = group.createdAt;
    c.updatedAt = group.updatedAt;
    c.lastMessageAt = group.lastMessageAt;
    c.isPactora = true;
    c.paStep = group.step;
    c.paIsExchange = group.isExchange;
    c.paStatus = group.status;
    c.productTitle = group.productTitle;
    c.buyerCallSign = group.buyerCallSign;
    c.sellerCallSign = group.sellerCallSign;
    c.buyerMongoId = group.buyerMongoId;
    c.sellerMongoId = group.sellerMongoId;
    c.lastMessageContent = lastMessageContent;
    c.lastMessageSenderType = lastMessageSenderType;
    // Any content in deletionBy marks the chat as pending deletion.
    c.isPendingDeletion = !group.deletionBy.isEmpty();
    return c;
}

// Unset optional fields are written as null values, not omitted, so the map has the same keys for
// every chat. Dates are stored as ISO text.
firestore::Map ChatModel::toFirestore() const {
    const auto textOrNull = [](const std::optional<QString>& text) {
        return text ? Value(*text) : Value();
    };
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), textOrNull(name)},
        {QStringLiteral("description"), textOrNull(description)},
        {QStringLiteral("photoUrl"), textOrNull(photoUrl)},
        {QStringLiteral("type"), storedString(type)},
        {QStringLiteral("createdBy"), createdBy},
        {QStringLiteral("createdAt"), isodate::write(createdAt)},
        {QStringLiteral("updatedAt"), isodate::write(updatedAt)},
        {QStringLiteral("lastMessageId"), textOrNull(lastMessageId)},
        {QStringLiteral("lastMessageAt"),
         lastMessageAt ? Value(isodate::write(*lastMessageAt)) : Value()},
    };
}

}  // namespace vornex

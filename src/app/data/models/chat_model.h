#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/firebase/firestore_value.h"

namespace vornex {

struct PactoraGroup;

enum class ChatType { direct, group };
QString storedString(ChatType type);
// The value of that stored string; direct for any other text.
ChatType chatTypeFromString(const QString& text);

// One entry of a chat list: a direct chat, or an escrow deal shown as a group.
struct ChatModel {
    QString id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> photoUrl;
    ChatType type = ChatType::direct;
    QString createdBy;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> lastMessageId;
    std::optional<QDateTime> lastMessageAt;
    qint64 unreadCount = 0;
    bool isMuted = false;
    bool isPinned = false;
    bool isArchived = false;
    bool isPactora = false;
    std::optional<QString> paID;  // the deal's document id
    std::optional<qint64> paStep;
    // The deal runs the exchange's steps. A deal read from the local cache
    // reads false: the cache keeps no such flag.
    bool paIsExchange = false;
    std::optional<QString> paStatus;
    std::optional<QString> productTitle;
    std::optional<double> totalAmount;
    std::optional<QString> productImageUrl;
    std::optional<QString> buyerCallSign;
    std::optional<QString> sellerCallSign;
    std::optional<QString> buyerMongoId;
    std::optional<QString> sellerMongoId;
    std::optional<QString> lastMessageContent;
    std::optional<QString> lastMessageSenderType;
    bool isPendingDeletion = false;

    // The entry of one deal as the user with that id sees it; without a user id
    // nothing is unread and nothing muted.
    static ChatModel fromPactoraGroup(const PactoraGroup& group,
                                      const std::optional<QString>& userId,
                                      const std::optional<QString>& lastMessageContent = {},
                                      const std::optional<QString>& lastMessageSenderType = {});

    // The chats/<id> document of a new direct chat.
    firestore::Map toFirestore() const;

    bool operator==(const ChatModel&) const = default;
};

}  // namespace vornex

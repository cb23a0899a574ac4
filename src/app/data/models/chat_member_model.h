#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace vornex {

enum class UserRole { admin, member };
QString storedString(UserRole role);
// The value of that stored string; member for any other text.
UserRole userRoleFromString(const QString& text);

// A member of a direct chat.
struct ChatMemberModel {
    QString chatId;
    QString userId;
    UserRole role = UserRole::member;
    QDateTime joinedAt;
    std::optional<QDateTime> lastReadAt;
    bool hasLeft = false;
    std::optional<QDateTime> leftAt;

    bool operator==(const ChatMemberModel&) const = default;
};

}  // namespace vornex

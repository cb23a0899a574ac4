/*
 * Converts chat member roles to and from their stored strings through one table, whose order must
 * match the UserRole enumerators.
 */
#include "data/models/chat_member_model.h"

#include "data/models/model_reading.h"

namespace vornex {

namespace {
constexpr const char* userRoleNames[] = {"admin", "member"};
}

QString storedString(UserRole role) {
    return modelread::enumToString(role, userRoleNames);
}

UserRole userRoleFromString(const QString& text) {
    return modelread::enumFromString(text, userRoleNames, UserRole::member);
}

}  // namespace vornex

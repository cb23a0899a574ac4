/*
 * Converts a user to flat JSON and back, and turns an ID token's payload into Firestore values.
 * Both user functions use the same five keys, so a key renamed in one must be renamed in the
 * other.
 */
#include "platform/firebase/auth_json.h"

#include "platform/json/jwt.h"

namespace vornex::firebase {

using firestore::Map;
using firestore::Value;

Json authUserToJson(const AuthUser& user) {
    Json json = Json::object();
    json["uid"] = toStd(user.uid);
    // An unset field leaves its key out instead of writing null.
    const auto optional = [&](const char* key, const std::optional<QString>& value) {
        if (value) json[key] = toStd(*value);
    };
    optional("email", user.email);
    optional("displayName", user.displayName);
    optional("photoURL", user.photoURL);
    optional("phoneNumber", user.phoneNumber);
    return json;
}

std::optional<AuthUser> authUserFromJson(const Json& json) {
    auto uid = jsonText(json, "uid");
    // Only the uid is required; a missing or empty one rejects the whole user.
    if (!uid || uid->isEmpty()) return std::nullopt;
    return AuthUser{*uid, jsonText(json, "email"), jsonText(json, "displayName"),
                    jsonText(json, "photoURL"), jsonText(json, "phoneNumber")};
}

std::optional<IdTokenResult> readIdToken(const QString& token) {
    const std::optional<Json> payload = jwtPayload(token);
    if (!payload) return std::nullopt;
    const Value claims = firestore::valueFromJson(*payload);
    return IdTokenResult{token, *claims.get<Map>()};
}

}  // namespace vornex::firebase

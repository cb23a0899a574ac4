#include "platform/firebase/auth_json.h"

#include "platform/json/jwt.h"

namespace vornex::firebase {

using firestore::List;
using firestore::Map;
using firestore::Value;

Value valueFromJson(const Json& json) {
    if (json.is_boolean()) return json.get<bool>();
    if (json.is_number_integer()) return json.get<qint64>();
    if (json.is_number_float()) return json.get<double>();
    if (json.is_string()) return toQString(json.get<std::string>());
    if (json.is_array()) {
        List list;
        for (const Json& e : json) list.push_back(valueFromJson(e));
        return list;
    }
    if (json.is_object()) {
        Map map;
        for (const auto& [k, v] : json.items()) map.emplace(toQString(k), valueFromJson(v));
        return map;
    }
    return nullptr;
}

Json valueToJson(const Value& value) {
    if (const bool* b = value.get<bool>()) return *b;
    if (const qint64* i = value.get<qint64>()) return *i;
    if (const double* d = value.get<double>()) return *d;
    if (const QString* s = value.get<QString>()) return toStd(*s);
    if (const List* list = value.get<List>()) {
        Json array = Json::array();
        for (const Value& e : *list) array.push_back(valueToJson(e));
        return array;
    }
    if (const Map* map = value.get<Map>()) {
        Json object = Json::object();
        for (const auto& [k, v] : *map) object[toStd(k)] = valueToJson(v);
        return object;
    }
    return nullptr;
}

Json authUserToJson(const AuthUser& user) {
    Json json = Json::object();
    json["uid"] = toStd(user.uid);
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
    if (!uid || uid->isEmpty()) return std::nullopt;
    return AuthUser{*uid, jsonText(json, "email"), jsonText(json, "displayName"),
                    jsonText(json, "photoURL"), jsonText(json, "phoneNumber")};
}

std::optional<IdTokenResult> readIdToken(const QString& token) {
    const std::optional<Json> payload = jwtPayload(token);
    if (!payload) return std::nullopt;
    const Value claims = valueFromJson(*payload);
    return IdTokenResult{token, *claims.get<Map>()};
}

}  // namespace vornex::firebase

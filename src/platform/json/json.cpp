#include "platform/json/json.h"

namespace vornex {

std::optional<Json> parseJson(QByteArrayView bytes) {
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

QByteArray dumpJson(const Json& value) {
    // Replies can carry invalid UTF-8; replace it rather than throw.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json* jsonMember(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> jsonText(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    if (!v || !v->is_string()) return std::nullopt;
    return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> jsonInt(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    return v->get<qint64>();
}

std::optional<double> jsonNumber(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<bool> jsonBool(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

}  // namespace vornex

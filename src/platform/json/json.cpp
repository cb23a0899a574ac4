/*
 * Turns untrusted-depth JSON bytes into a value and reads typed members out of it without
 * throwing. Parsing runs only after a depth scan passes. The typed readers share one member lookup
 * and give nullopt alike for a non-object, an absent key or a value of another type.
 */
#include "platform/json/json.h"

namespace vornex {

// Returns the count of bytes up to and including the bracket that goes too deep: with a limit of
// 2, "[[[" gives 3.
std::optional<qsizetype> jsonTooDeepAt(QByteArrayView bytes) {
    // One pass before parsing, so that no value deeper than the limit is ever built.
    int depth = 0;
    bool inText = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inText) {
            if (c == '\\') {
                ++i;  // an escaped character never ends the text
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below zero, but the parser fails at that same closer,
            // so deeper openers after it build nothing.
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<Json> parseJson(QByteArrayView bytes) {
    if (jsonTooDeepAt(bytes)) return std::nullopt;
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

QByteArray dumpJson(const Json& value) {
    // Replies can carry invalid UTF-8; replace it rather than throw.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The pointer is into `object`, so it lasts no longer than that value.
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
    // The parser stores non-negative integers as unsigned, so 9223372036854775808 arrives here and
    // is refused rather than wrapping negative.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    return v->get<qint64>();
}

std::optional<double> jsonNumber(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    // Integers pass too; beyond 2^53 they may be rounded.
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<bool> jsonBool(const Json& object, std::string_view key) {
    const Json* v = jsonMember(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

}  // namespace vornex

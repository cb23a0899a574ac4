#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace vornex {

// Keeps the key order of replies and bodies, and tells integers from reals and
// texts from numbers.
using Json = nlohmann::ordered_json;

// Outside data nested deeper than this is malformed: every walk over a value
// (copy, comparison, writing) recurses once per level.
inline constexpr int maxJsonDepth = 256;

// Where bytes open more than maxJsonDepth arrays and objects at once: the
// 1-based position of the first bracket past the limit. Brackets inside texts
// do not count.
std::optional<qsizetype> jsonTooDeepAt(QByteArrayView bytes);

// Parses without throwing; nothing for text that is not JSON or that nests
// deeper than maxJsonDepth.
std::optional<Json> parseJson(QByteArrayView bytes);
QByteArray dumpJson(const Json& value);

inline QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string toStd(const QString& s) {
    return s.toStdString();
}

// Strict typed reads of an object's member: nothing when the member is
// missing or of another kind (an integer is not a real, a number is not a text).
std::optional<QString> jsonText(const Json& object, std::string_view key);
std::optional<qint64> jsonInt(const Json& object, std::string_view key);
std::optional<double> jsonNumber(const Json& object, std::string_view key);
std::optional<bool> jsonBool(const Json& object, std::string_view key);
const Json* jsonMember(const Json& object, std::string_view key);

}  // namespace vornex

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string_view>

#include "data/models/model_read_error.h"
#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

namespace vornex {

// The reading rules that the model readers share.
namespace modelread {

// Dates are representable up to 100,000,000 days either side of the epoch.
inline constexpr qint64 maxEpochMilliseconds = 8'640'000'000'000'000;

// The text form of a document value: a real as "1500.0", a list as "[a, b]".
QString textForm(const firestore::Value& value);
// The text form of a JSON value; none for null.
std::optional<QString> textForm(const Json& value);

// A JSON integer that fits 64 bits; none for anything else, reals included.
std::optional<qint64> integerOf(const Json& value);

// An optional sign and decimal digits (or, with allowHex, "0x" and hexadecimal
// digits), white space around them ignored; none when out of range.
std::optional<qint64> parseWholeNumber(QStringView text, bool allowHex);
// A decimal number with optional fraction and exponent, white space around it ignored.
std::optional<double> parseDecimal(QStringView text);

// Drops the fraction; throws for NaN and infinities, saturates beyond 64 bits.
qint64 truncateToInteger(double value);
// Throws when the instant lies outside the representable date range.
QDateTime localFromEpochMilliseconds(qint64 milliseconds);

// The value under key, or nothing when it is absent or null.
const firestore::Value* present(const firestore::Map& map, const QString& key);
const Json* present(const Json& object, std::string_view key);
// The value under key, or a null value when it is absent.
const Json& valueOrNull(const Json& object, std::string_view key);
// The text form of the value under key; empty when absent or null.
QString textFormAt(const Json& object, std::string_view key);

// Strict reads: none when absent or null, a ModelReadError when the value is of
// another kind.
std::optional<QString> optionalText(const firestore::Map& map, const QString& key);
std::optional<bool> optionalBool(const firestore::Map& map, const QString& key);
std::optional<qint64> optionalInteger(const firestore::Map& map, const QString& key);
// Empty when absent or null; every element must be text.
QStringList textList(const firestore::Map& map, const QString& key);

std::optional<QString> optionalText(const Json& object, std::string_view key);
std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<qint64> optionalInteger(const Json& object, std::string_view key);
std::optional<double> optionalNumber(const Json& object, std::string_view key);
QStringList textList(const Json& object, std::string_view key);

// Throws unless the value is a JSON object.
void requireObject(const Json& value, std::string_view what);

// The timestamp rule of user and call documents: a document timestamp in local
// time; ISO-8601 text (a ModelReadError when it does not parse); the clock's
// time for anything else, a missing value included.
QDateTime parseTimestamp(const firestore::Value* value, const QDateTime& now);

// The epoch-or-ISO date rule of market replies: none when the value gives no
// date; a ModelReadError when its epoch number lies outside the date range.
std::optional<QDateTime> parseEpochOrIsoDate(const Json& value);

// Enums stored by their value's own name; text that names no value gives the fallback.
template <typename Enum, std::size_t N>
Enum enumFromString(const QString& text, const char* const (&names)[N], Enum fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i])) return static_cast<Enum>(i);
    return fallback;
}
template <typename Enum, std::size_t N>
QString enumToString(Enum value, const char* const (&names)[N]) {
    return QString::fromLatin1(names[static_cast<std::size_t>(value)]);
}

}  // namespace modelread
}  // namespace vornex

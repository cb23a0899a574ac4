/*
 * Shared readers that take values out of Firestore maps and JSON objects for the models. They come
 * in two manners: the text forms and number parsers accept many kinds and answer with none or
 * empty text, while the optional and list readers throw ModelReadError on a wrong kind. Both rest
 * on `present`, which treats a missing key and a null alike. The date readers combine these parts:
 * a number or text becomes epoch milliseconds, which pass a range check before they become a local
 * time.
 */
#include "data/models/model_reading.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/utils/iso_date.h"
#include "core/utils/number_format.h"

namespace vornex {

namespace modelread {
namespace {

// Being noreturn, this lets the readers below end in a call to it without a return value. The key
// "qty" with "an integer" gives the message: "qty" is not an integer.
[[noreturn]] void wrongKind(QStringView key, const char* expected) {
    throw ModelReadError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

[[noreturn]] void wrongKind(std::string_view key, const char* expected) {
    wrongKind(QString::fromUtf8(key.data(), qsizetype(key.size())), expected);
}

}  // namespace

// Null gives the text "null" here, unlike the JSON overload, which gives none for it. Lists and
// maps recurse, so a list of 1, null and true reads [1, null, true].
QString textForm(const firestore::Value& value) {
    using namespace firestore;
    if (value.isNull()) return QStringLiteral("null");
    if (auto b = value.get<bool>()) return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (auto i = value.get<qint64>()) return QString::number(*i);
    if (auto d = value.get<double>()) return numbers::realText(*d);
    if (auto s = value.get<QString>()) return *s;
    if (auto t = value.get<Timestamp>())
        return QStringLiteral("Timestamp(seconds=%1, nanoseconds=%2)")
            .arg(t->seconds)
            .arg(t->nanoseconds);
    if (auto bytes = value.get<QByteArray>()) return QString::fromLatin1(bytes->toBase64());
    if (auto list = value.get<List>()) {
        QStringList parts;
        for (const Value& element : *list) parts << textForm(element);
        return '[' + parts.join(QStringLiteral(", ")) + ']';
    }
    if (auto map = value.get<Map>()) {
        QStringList parts;
        for (const auto& [key, element] : *map)
            parts << key + QStringLiteral(": ") + textForm(element);
        return '{' + parts.join(QStringLiteral(", ")) + '}';
    }
    return {};  // write-only markers never come back in read data
}

// None is kept for a null at the top, so callers can tell it from real text; nested nulls are
// spelled out. An object with "a" holding 1 and null reads {a: [1, null]}, with no quotes, so the
// result is not JSON.
std::optional<QString> textForm(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return std::nullopt;
        case Json::value_t::string:
            return toQString(value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Json::value_t::number_integer:
            return QString::number(value.get<qint64>());
        case Json::value_t::number_unsigned:
            return QString::number(value.get<quint64>());
        case Json::value_t::number_float:
            return numbers::realText(value.get<double>());
        case Json::value_t::array: {
            QStringList parts;
            for (const Json& element : value)
                parts << textForm(element).value_or(QStringLiteral("null"));
            return '[' + parts.join(QStringLiteral(", ")) + ']';
        }
        case Json::value_t::object: {
            QStringList parts;
            for (const auto& [key, element] : value.items())
                parts << toQString(key) + QStringLiteral(": ") +
                             textForm(element).value_or(QStringLiteral("null"));
            return '{' + parts.join(QStringLiteral(", ")) + '}';
        }
        case Json::value_t::binary:
            return QString();
    }
    return std::nullopt;
}

std::optional<qint64> integerOf(const Json& value) {
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values too
    // and would let one above the signed maximum wrap to a negative. Floats give none, even 3.0.
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return std::nullopt;
}

// Accepts an optional sign and digits with blanks around them; "-0x1F" gives -31 when hex is
// allowed. Empty text, other characters and values beyond 64 bits give none.
std::optional<qint64> parseWholeNumber(QStringView text, bool allowHex) {
    static const QRegularExpression decimal(QStringLiteral("^([+-]?)([0-9]+)$"));
    static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    const QString trimmed = text.trimmed().toString();
    int base = 10;
    auto match = decimal.match(trimmed);
    if (!match.hasMatch() && allowHex) {
        match = hex.match(trimmed);
        base = 16;
    }
    if (!match.hasMatch()) return std::nullopt;

    const bool negative = match.capturedView(1) == QLatin1String("-");
    // Accumulate the magnitude so that the smallest 64-bit value still reads.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (QChar c : match.capturedView(2)) {
        // The patterns let through ASCII digits and the letters a to f alone, so a letter maps to
        // 10 to 15: "F" gives 15.
        const int digit = c.isDigit() ? c.digitValue() : c.toLower().unicode() - 'a' + 10;
        // Tested before multiplying, so the magnitude cannot wrap. For 9223372036854775808 the
        // last step compares 922337203685477580 with (limit - 8) / 10: without a sign that is
        // 922337203685477579 and the number is refused, with a minus it is 922337203685477580 and
        // the number is accepted.
        if (magnitude > (limit - quint64(digit)) / quint64(base)) return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Negating while still unsigned also covers the magnitude 2^63, which has no positive signed
    // counterpart.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<double> parseDecimal(QStringView text) {
    static const QRegularExpression grammar(
        QStringLiteral(R"(^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    const QString trimmed = text.trimmed().toString();
    // The pattern is narrower than strtod, which would also take "inf", "nan", hex and trailing
    // characters. Forms like "5.", ".5" and "1e3" pass.
    if (!grammar.match(trimmed).hasMatch()) return std::nullopt;
    const QByteArray latin = trimmed.toLatin1();
    return std::strtod(latin.constData(), nullptr);
}

qint64 truncateToInteger(double value) {
    if (!std::isfinite(value)) throw ModelReadError(QStringLiteral("a number that is not finite"));
    // As a double this constant is 2^63, the first value too large for the type, hence the >=.
    // Casting a double out of range is undefined, so both ends are clamped first; within them 2.9
    // gives 2 and -2.9 gives -2.
    if (value >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(value);
}

QDateTime localFromEpochMilliseconds(qint64 milliseconds) {
    // Both limits are themselves allowed. The check comes before the conversion so that callers
    // get a ModelReadError instead of a date beyond the range.
    if (milliseconds > maxEpochMilliseconds || milliseconds < -maxEpochMilliseconds)
        throw ModelReadError(QStringLiteral("a date outside the representable range"));
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime);
}

const firestore::Value* present(const firestore::Map& map, const QString& key) {
    const auto it = map.find(key);
    return it == map.end() || it->second.isNull() ? nullptr : &it->second;
}

const Json* present(const Json& object, std::string_view key) {
    const Json* value = jsonMember(object, key);
    return value && !value->is_null() ? value : nullptr;
}

const Json& valueOrNull(const Json& object, std::string_view key) {
    // Static, so that the reference returned for a missing key outlives the call. For a key that
    // is there the reference points into `object` and lasts no longer than it.
    static const Json null;
    const Json* value = jsonMember(object, key);
    return value ? *value : null;
}

// Missing and null both become empty text, and a value of another kind becomes its text form.
QString textFormAt(const Json& object, std::string_view key) {
    const Json* value = jsonMember(object, key);
    return value ? textForm(*value).value_or(QString()) : QString();
}

std::optional<QString> optionalText(const firestore::Map& map, const QString& key) {
    const firestore::Value* v = present(map, key);
    if (!v) return std::nullopt;
    if (auto s = v->get<QString>()) return *s;
    wrongKind(key, "text");
}

std::optional<bool> optionalBool(const firestore::Map& map, const QString& key) {
    const firestore::Value* v = present(map, key);
    if (!v) return std::nullopt;
    if (auto b = v->get<bool>()) return *b;
    wrongKind(key, "a truth value");
}

// A Firestore double is refused even when it holds a whole number.
std::optional<qint64> optionalInteger(const firestore::Map& map, const QString& key) {
    const firestore::Value* v = present(map, key);
    if (!v) return std::nullopt;
    if (auto i = v->get<qint64>()) return *i;
    wrongKind(key, "an integer");
}

// A missing or null key gives an empty list, but one element that is no text, null included, fails
// the whole list.
QStringList textList(const firestore::Map& map, const QString& key) {
    const firestore::Value* v = present(map, key);
    if (!v) return {};
    const auto* list = v->get<firestore::List>();
    if (!list) wrongKind(key, "a list of texts");
    QStringList texts;
    texts.reserve(qsizetype(list->size()));
    for (const firestore::Value& element : *list) {
        const auto* s = element.get<QString>();
        if (!s) wrongKind(key, "a list of texts");
        texts << *s;
    }
    return texts;
}

std::optional<QString> optionalText(const Json& object, std::string_view key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (v->is_string()) return toQString(v->get_ref<const std::string&>());
    wrongKind(key, "text");
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (v->is_boolean()) return v->get<bool>();
    wrongKind(key, "a truth value");
}

std::optional<qint64> optionalInteger(const Json& object, std::string_view key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    // integerOf gives none both for floats and for unsigned values above the signed 64-bit
    // maximum, so both end in the error.
    if (auto i = integerOf(*v)) return i;
    wrongKind(key, "an integer");
}

std::optional<double> optionalNumber(const Json& object, std::string_view key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    // Integers are accepted too and converted, which can round those beyond 2^53; a caller needing
    // the exact value must read it with integerOf.
    if (v->is_number()) return v->get<double>();
    wrongKind(key, "a number");
}

QStringList textList(const Json& object, std::string_view key) {
    const Json* v = present(object, key);
    if (!v) return {};
    if (!v->is_array()) wrongKind(key, "a list of texts");
    QStringList texts;
    texts.reserve(qsizetype(v->size()));
    for (const Json& element : *v) {
        if (!element.is_string()) wrongKind(key, "a list of texts");
        texts << toQString(element.get_ref<const std::string&>());
    }
    return texts;
}

void requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) wrongKind(what, "an object");
}

// `now` answers for a null pointer and for kinds other than timestamp and text, numbers included.
// Text that is no date throws instead of passing for the current time.
QDateTime parseTimestamp(const firestore::Value* value, const QDateTime& now) {
    if (!value) return now;
    if (auto t = value->get<firestore::Timestamp>()) return t->toDateTime();
    if (auto s = value->get<QString>()) {
        if (auto date = isodate::parse(*s)) return *date;
        throw ModelReadError(QStringLiteral("not a date: \"%1\"").arg(*s));
    }
    return now;
}

std::optional<QDateTime> parseEpochOrIsoDate(const Json& value) {
    // Below 10^11 an epoch number counts seconds, from there milliseconds.
    constexpr qint64 firstMilliseconds = 100'000'000'000;
    qint64 n = 0;
    // Integers are taken directly, since a detour through double could round them; fractions are
    // cut toward zero.
    if (auto i = integerOf(value)) {
        n = *i;
    } else if (value.is_number()) {
        n = truncateToInteger(value.get<double>());
    } else {
        const auto text = textForm(value);
        if (!text) return std::nullopt;
        // ISO comes first, so a text that both readers accept counts as a date and not as an epoch
        // number.
        if (auto date = isodate::parse(*text)) return date->toLocalTime();
        const auto whole = parseWholeNumber(*text, true);
        if (!whole) return std::nullopt;
        n = *whole;
    }
    // 1700000000000 is used as it stands, while 1700000000 falls through and is multiplied to the
    // same moment. Negative numbers are below the threshold and so count as seconds.
    if (n >= firstMilliseconds) return localFromEpochMilliseconds(n);
    // Guards the multiplication below against overflow for very negative numbers. The upper side
    // needs no such test, as n is under 10^11 here and the product under 10^14;
    // localFromEpochMilliseconds then applies the range itself.
    if (n < -maxEpochMilliseconds / 1000)
        throw ModelReadError(QStringLiteral("a date outside the representable range"));
    return localFromEpochMilliseconds(n * 1000);
}

}  // namespace modelread
}  // namespace vornex

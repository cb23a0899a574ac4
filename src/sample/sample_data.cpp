/*
 * Reads typed values out of the sample world's JSON. The keyed readers look a key up through the
 * platform's JSON helpers, and whatever is absent or of the wrong kind ends in fail, which throws
 * with the place and the key in its message. The lenient readers forgive only an absent key:
 * optionalText, flag and list then give a default, but still throw on a wrong kind.
 */
#include "sample/sample_data.h"

#include "sample/sample_world.h"

namespace vornex::sample::data {

[[noreturn]] void fail(const QString& where, const QString& what) {
    throw SampleDataError(("sample data, " + where + ": " + what).toStdString());
}

// The result points into `object`, so it can be used only while that JSON lives unchanged.
const Json& member(const Json& object, const char* key, const QString& where) {
    const Json* value = jsonMember(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *value;
}

QString text(const Json& object, const char* key, const QString& where) {
    const auto value = jsonText(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
    return *value;
}

std::optional<QString> optionalText(const Json& object, const char* key, const QString& where) {
    if (!jsonMember(object, key)) return std::nullopt;
    return text(object, key, where);
}

double number(const Json& object, const char* key, const QString& where) {
    const auto value = jsonNumber(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return *value;
}

qint64 integer(const Json& object, const char* key, const QString& where) {
    const auto value = jsonInt(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key)));
    return *value;
}

bool flag(const Json& object, const char* key, const QString& where) {
    if (!jsonMember(object, key)) return false;
    const auto value = jsonBool(object, key);
    if (!value) fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return *value;
}

const Json& list(const Json& object, const char* key, const QString& where) {
    // Static because a reference to it is returned and has to outlive the call.
    static const Json empty = Json::array();
    const Json* value = jsonMember(object, key);
    if (!value) return empty;
    if (!value->is_array())
        fail(where, QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
    return *value;
}

QString listText(const Json& item, const QString& where) {
    if (!item.is_string()) fail(where, QStringLiteral("a list holds something else than text"));
    return toQString(item.get<std::string>());
}

// Counts back from `now`: 90 gives the moment 5400 seconds earlier, and a negative number gives a
// later one.
QDateTime minutesBefore(const QDateTime& now, const Json& object, const char* key,
                        const QString& where) {
    return now.addSecs(-60 * integer(object, key, where));
}

}  // namespace vornex::sample::data

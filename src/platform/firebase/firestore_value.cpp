#include "platform/firebase/firestore_value.h"

namespace vornex::firestore {

Timestamp Timestamp::fromDateTime(const QDateTime& value) {
    return fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

Timestamp Timestamp::fromMillisecondsSinceEpoch(qint64 ms) {
    // Floor division keeps nanoseconds non-negative before the epoch.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return {seconds, static_cast<qint32>(rest * 1000000)};
}

qint64 Timestamp::toMillisecondsSinceEpoch() const {
    return seconds * 1000 + nanoseconds / 1000000;
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(toMillisecondsSinceEpoch(), Qt::LocalTime);
}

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

}  // namespace vornex::firestore

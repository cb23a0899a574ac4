/*
 * Orders field values the way the store does, finds a value inside nested maps, and converts
 * between values, milliseconds and JSON. compareValues first ranks both sides by kind and compares
 * contents only when the ranks match, which is why its cases dereference get<T>() unchecked. Lists
 * and maps send their elements back through it. The functions keep no state between calls.
 */
#include "platform/firebase/firestore_value.h"

#include <QStringList>
#include <cmath>

namespace vornex::firestore {

namespace {

// The case labels are positions in Value::Variant, not ranks, so adding or moving an alternative
// there means changing them here. A QString is alternative 4 with rank 4, while a Timestamp is
// alternative 5 with rank 3 and so sorts before texts.
int typeOrder(const Value& v) {
    switch (v.variant().index()) {
        case 0:
            return 0;  // null
        case 1:
            return 1;  // bool
        case 2:
        case 3:
            return 2;  // numbers, integers and reals together
        case 5:
            return 3;  // timestamp
        case 4:
            return 4;  // text
        case 6:
            return 5;  // bytes
        case 7:
            return 8;  // list
        case 8:
            return 9;  // map
        case 14:
            return 6;  // reference
        case 15:
            return 7;  // geo point
        default:
            return 10;  // write markers, never stored
    }
}

// Built on operator< alone; two operands of which neither is less count as equal.
int sign(auto a, auto b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Value& a, const Value& b) {
    if (a.is<qint64>() && b.is<qint64>()) return sign(*a.get<qint64>(), *b.get<qint64>());
    // Where long double has a 64-bit mantissa, as on x86 Linux, a qint64 converts exactly, so
    // 9007199254740993 stays greater than the real 9007199254740992.
    const auto real = [](const Value& v) {
        return v.is<qint64>() ? static_cast<long double>(*v.get<qint64>())
                              : static_cast<long double>(*v.get<double>());
    };
    const long double x = real(a), y = real(b);
    // NaN sorts before the other numbers and equals itself: for NaN against 5 this is sign(false,
    // true), so -1. Plain sign would call NaN equal to everything and break sorting.
    if (std::isnan(x) || std::isnan(y)) return sign(!std::isnan(x), !std::isnan(y));
    return sign(x, y);
}

}  // namespace

int compareValues(const Value& a, const Value& b) {
    if (int c = sign(typeOrder(a), typeOrder(b))) return c;
    switch (typeOrder(a)) {
        case 0:
            return 0;
        case 1:
            return sign(*a.get<bool>(), *b.get<bool>());
        case 2:
            return compareNumbers(a, b);
        case 3:
            return sign(*a.get<Timestamp>(), *b.get<Timestamp>());
        case 4:
            // QString's own order goes by UTF-16 units, which puts surrogate pairs before U+E000
            // to U+FFFF; UTF-8 bytes follow the code points.
            return sign(a.get<QString>()->toUtf8(), b.get<QString>()->toUtf8());
        case 5:
            return sign(*a.get<QByteArray>(), *b.get<QByteArray>());
        case 6: {
            // Segment by segment, so that "a/b" comes before "a-c/d".
            const QStringList x = a.get<Reference>()->path.split(QLatin1Char('/'));
            const QStringList y = b.get<Reference>()->path.split(QLatin1Char('/'));
            for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
                if (int c = sign(x[i].toUtf8(), y[i].toUtf8())) return c;
            return sign(x.size(), y.size());
        }
        case 7: {
            const GeoPoint &x = *a.get<GeoPoint>(), &y = *b.get<GeoPoint>();
            if (int c = sign(x.latitude, y.latitude)) return c;
            return sign(x.longitude, y.longitude);
        }
        case 8: {
            const List &x = *a.get<List>(), &y = *b.get<List>();
            // The first unequal pair decides; when one list is the start of the other, the shorter
            // comes first, so [1, 2] is before [1, 2, 0].
            for (size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (int c = compareValues(x[i], y[i])) return c;
            return sign(x.size(), y.size());
        }
        case 9: {
            const Map &x = *a.get<Map>(), &y = *b.get<Map>();
            auto i = x.begin(), j = y.begin();
            // Key before value at each step: {a: 1, b: 9} is before {a: 1, c: 0} because b is
            // before c, and the 9 is not looked at.
            for (; i != x.end() && j != y.end(); ++i, ++j) {
                if (int c = sign(i->first.toUtf8(), j->first.toUtf8())) return c;
                if (int c = compareValues(i->second, j->second)) return c;
            }
            return sign(x.size(), y.size());
        }
        default:
            return 0;
    }
}

// The result points into data and lasts only as long as that entry does. An empty path gives null,
// and so does a path that leads through something other than a map.
const Value* fieldAt(const Map& data, const QStringList& path) {
    const Map* map = &data;
    for (qsizetype i = 0; i < path.size(); ++i) {
        auto it = map->find(path[i]);
        if (it == map->end()) return nullptr;
        if (i == path.size() - 1) return &it->second;
        map = it->second.get<Map>();
        if (!map) return nullptr;
    }
    return nullptr;
}

Timestamp Timestamp::fromDateTime(const QDateTime& value) {
    return fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

Timestamp Timestamp::fromMillisecondsSinceEpoch(qint64 ms) {
    // Floor division keeps nanoseconds non-negative before the epoch.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    // For -1 ms the division gives 0 and the remainder -1; this turns them into second -1 and 999
    // ms, and toMillisecondsSinceEpoch gets -1000 + 999 = -1 back.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return {seconds, static_cast<qint32>(rest * 1000000)};
}

// Digits below a millisecond are cut off, so a time that passes through here may no longer equal
// the one the server sent.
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

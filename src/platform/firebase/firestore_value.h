#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <compare>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "platform/json/json.h"

namespace vornex::firestore {

// A server-side point in time, as the document store delivers it.
struct Timestamp {
    qint64 seconds = 0;
    qint32 nanoseconds = 0;

    static Timestamp fromDateTime(const QDateTime& value);
    static Timestamp fromMillisecondsSinceEpoch(qint64 ms);
    QDateTime toDateTime() const;  // local time
    qint64 toMillisecondsSinceEpoch() const;
    auto operator<=>(const Timestamp&) const = default;
};

// A point on the globe, in degrees.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    auto operator<=>(const GeoPoint&) const = default;
};

// A reference to a document, by its path ("users/u1").
struct Reference {
    QString path;
    bool operator==(const Reference&) const = default;
};

class Value;
using Map = std::map<QString, Value>;
using List = std::vector<Value>;

// Write-only markers, resolved by the store when a write is applied.
struct ServerTimestamp {
    bool operator==(const ServerTimestamp&) const = default;
};
struct DeleteField {
    bool operator==(const DeleteField&) const = default;
};
struct Increment {
    double by = 0;
    bool integral = true;  // an integer increment keeps integer fields integers
    bool operator==(const Increment&) const = default;
};
struct ArrayUnion {
    List elements;
    bool operator==(const ArrayUnion&) const;
};
struct ArrayRemove {
    List elements;
    bool operator==(const ArrayRemove&) const;
};

// One field value of a document. Integers and reals stay apart, as the store
// keeps them.
class Value {
public:
    using Variant = std::variant<std::monostate, bool, qint64, double, QString, Timestamp,
                                 QByteArray, List, Map, ServerTimestamp, DeleteField, Increment,
                                 ArrayUnion, ArrayRemove, Reference, GeoPoint>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : _v(v) {}
    Value(int v) : _v(qint64(v)) {}
    Value(qint64 v) : _v(v) {}
    Value(double v) : _v(v) {}
    Value(const char* v) : _v(QString::fromUtf8(v)) {}
    Value(QString v) : _v(std::move(v)) {}
    Value(Timestamp v) : _v(v) {}
    Value(QByteArray v) : _v(std::move(v)) {}
    Value(List v) : _v(std::move(v)) {}
    Value(Map v) : _v(std::move(v)) {}
    Value(ServerTimestamp v) : _v(v) {}
    Value(DeleteField v) : _v(v) {}
    Value(Increment v) : _v(v) {}
    Value(ArrayUnion v) : _v(std::move(v)) {}
    Value(ArrayRemove v) : _v(std::move(v)) {}
    Value(Reference v) : _v(std::move(v)) {}
    Value(GeoPoint v) : _v(v) {}

    static Value serverTimestamp() { return ServerTimestamp{}; }
    static Value deleteField() { return DeleteField{}; }
    static Value increment(qint64 by) { return Increment{double(by), true}; }
    static Value arrayUnion(List elements) { return ArrayUnion{std::move(elements)}; }
    static Value arrayRemove(List elements) { return ArrayRemove{std::move(elements)}; }

    const Variant& variant() const { return _v; }

    bool isNull() const { return std::holds_alternative<std::monostate>(_v); }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(_v);
    }
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&_v);
    }

    bool operator==(const Value& other) const { return _v == other._v; }

private:
    Variant _v;
};

inline bool ArrayUnion::operator==(const ArrayUnion& o) const {
    return elements == o.elements;
}
inline bool ArrayRemove::operator==(const ArrayRemove& o) const {
    return elements == o.elements;
}

// The store's total order of stored values: by kind first (null, booleans,
// numbers, timestamps, texts, bytes, references, geo points, arrays, maps),
// numbers by value whatever their kind, texts by their UTF-8 bytes. Negative,
// zero or positive as a is before, equal to or after b.
int compareValues(const Value& a, const Value& b);

// The value at a field path (["a", "b"]: field b of map a), or null when absent.
const Value* fieldAt(const Map& data, const QStringList& path);

// What a read hands over: the document's id, its path and its fields; a
// document that does not exist has `exists` false and no fields.
struct DocumentSnapshot {
    QString id;
    QString path;
    bool exists = false;
    Map data;
    // True while a server timestamp written locally has not been confirmed.
    bool hasPendingWrites = false;

    const Value* field(const QString& name) const {
        auto it = data.find(name);
        return it == data.end() ? nullptr : &it->second;
    }
};

// JSON values as field values and back: integers stay integers; null, and on
// the way back every value JSON has no form for, is null.
Value valueFromJson(const Json& json);
Json valueToJson(const Value& value);

}  // namespace vornex::firestore

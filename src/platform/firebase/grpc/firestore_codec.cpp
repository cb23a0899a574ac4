/*
 * Translates values, writes and queries into Firestore's protobuf messages, and documents back
 * into snapshots. A write's data goes through WriteParser first, which moves markers into
 * transforms and mask entries, because toProto throws on a marker; what remains is encoded
 * recursively. Names maps the app's relative paths to full resource names and back. For listeners,
 * ordered rebuilds on the client the order and limit that a query asks of the server. Input that
 * cannot be encoded is reported as an "invalid-argument" FirebaseException.
 */
#include "platform/firebase/grpc/firestore_codec.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vornex::firestore::codec {

namespace {

using FieldPath = QStringList;

FirebaseException invalidArgument(const QString& message) {
    return FirebaseException(QStringLiteral("invalid-argument"), message);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// A segment that is a plain identifier goes out as it is; one like first-name, or one that holds a
// dot, is put in backquotes so that the server reads it as a single segment.
std::string encodeSegment(const QString& segment) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (plain.match(segment).hasMatch()) return utf8(segment);
    QString quoted = segment;
    // Backslashes are doubled before backquotes are escaped. The other way round, the backslash
    // just added in front of a backquote would be doubled too and would no longer escape it.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return utf8(QLatin1Char('`') + quoted + QLatin1Char('`'));
}

std::string encodePath(const FieldPath& path) {
    std::string out;
    for (const QString& segment : path) {
        // An empty out means the first segment: even an empty segment encodes to two backquotes,
        // so out has content from then on. The path ["a", "b"] becomes a.b.
        if (!out.empty()) out += '.';
        out += encodeSegment(segment);
    }
    return out;
}

// A dot here always separates, so "a.b" is field b of map a. Empty text and empty segments, as in
// "a..b" or ".a", are refused. Keys of Set and Merge data do not come through here and may contain
// dots.
FieldPath splitFieldPath(const QString& dotted) {
    const FieldPath path = dotted.split(QLatin1Char('.'));
    if (dotted.isEmpty() || path.contains(QString()))
        throw invalidArgument(QStringLiteral("Invalid field path: \"%1\"").arg(dotted));
    return path;
}

// A write's fields with its markers taken out: transforms for the markers that
// the server resolves, mask entries for deleted fields.
class WriteParser {
public:
    // Keeps references only, so both arguments must outlive the parser; transforms and mask
    // entries are added to the write while its data is being walked.
    WriteParser(const Names& names, v1::Write& write) : _names(names), _write(write) {}

    // The plain value to write at path, or nothing when the value is a marker.
    std::optional<Value> strip(const Value& value, const FieldPath& path, bool deleteAllowed) {
        // Inner maps are walked with deleteAllowed false, so a delete passes only as the very
        // value handed in. Merge still accepts nested deletes, because it descends into maps
        // itself and calls this for their leaves.
        if (value.is<DeleteField>()) {
            if (!deleteAllowed)
                throw invalidArgument(QStringLiteral("A field delete is allowed only in an update "
                                                     "or a merge, at the top level: \"%1\"")
                                          .arg(path.join(QLatin1Char('.'))));
            // A path in the mask with no value in the document tells the server to delete that
            // field.
            mask(path);
            return std::nullopt;
        }
        if (isWriteMarker(value)) {
            transform(value, path);
            return std::nullopt;
        }
        if (const Map* map = value.get<Map>()) {
            // Markers inside a map are lifted out under their full path: {stats: {n: increment 1,
            // k: 2}} leaves stats as {k: 2} and adds a transform for stats.n. A map that held
            // nothing but markers is still written, as an empty map.
            Map plain;
            for (const auto& [key, inner] : *map)
                if (auto stripped = strip(inner, path + FieldPath{key}, false))
                    plain.emplace(key, std::move(*stripped));
            return Value(std::move(plain));
        }
        // An array element has no field path of its own, so a marker in it could not be turned
        // into a transform; the list is refused instead.
        if (const List* list = value.get<List>()) requirePlain(*list, path);
        return value;
    }

    // A merge: every leaf is masked, nested maps merge.
    void merge(const Map& data, const FieldPath& prefix, Map& fields) {
        // Masking leaves rather than whole maps is what keeps the server's other fields: {a: {b:
        // 1}} masks a.b and leaves an existing a.c alone. An empty map has no leaves, so it is
        // treated as one itself: a is masked and replaced by the empty map.
        for (const auto& [key, value] : data) {
            const FieldPath path = prefix + FieldPath{key};
            const Map* nested = value.get<Map>();
            if (nested && !nested->empty()) {
                Map inner;
                merge(*nested, path, inner);
                fields.emplace(key, Value(std::move(inner)));
                continue;
            }
            // A marker gets no mask entry here: strip has already masked a delete, and a transform
            // carries its own path.
            const bool marker = isWriteMarker(value);
            if (auto plain = strip(value, path, true)) fields.emplace(key, std::move(*plain));
            if (!marker) mask(path);
        }
    }

    void mask(const FieldPath& path) {
        _write.mutable_update_mask()->add_field_paths(encodePath(path));
    }

private:
    static void requirePlain(const List& list, const FieldPath& path) {
        if (std::any_of(list.begin(), list.end(), containsWriteMarker))
            throw invalidArgument(
                QStringLiteral("Write markers are not allowed inside arrays: \"%1\"")
                    .arg(path.join(QLatin1Char('.'))));
    }

    v1::ArrayValue array(const List& elements, const FieldPath& path) {
        // Checked before encoding so that the error names the field; toProto would refuse a marker
        // as well, but without saying where it stood.
        requirePlain(elements, path);
        v1::ArrayValue out;
        for (const Value& e : elements) *out.add_values() = toProto(e, _names);
        return out;
    }

    void transform(const Value& value, const FieldPath& path) {
        // The transform is added to the same write as the plain fields, so the server applies both
        // together.
        auto* t = _write.add_update_transforms();
        t->set_field_path(encodePath(path));
        if (value.is<ServerTimestamp>()) {
            t->set_set_to_server_value(v1::DocumentTransform::FieldTransform::REQUEST_TIME);
        } else if (const Increment* inc = value.get<Increment>()) {
            if (inc->integral)
                t->mutable_increment()->set_integer_value(static_cast<qint64>(inc->by));
            else
                t->mutable_increment()->set_double_value(inc->by);
        } else if (const ArrayUnion* u = value.get<ArrayUnion>()) {
            *t->mutable_append_missing_elements() = array(u->elements, path);
        } else if (const ArrayRemove* r = value.get<ArrayRemove>()) {
            *t->mutable_remove_all_from_array() = array(r->elements, path);
        }
    }

    const Names& _names;
    v1::Write& _write;
};

// Sets the value at a path, making maps on the way.
void assign(Map& data, const FieldPath& path, Value value, qsizetype at = 0) {
    // The path must have at least one segment, which splitFieldPath guarantees; the last one
    // receives the value.
    if (at == path.size() - 1) {
        data[path[at]] = std::move(value);
        return;
    }
    Value& slot = data[path[at]];
    // Value gives only const access to its map, so the map is copied, changed and put back.
    // Keeping the existing map lets "a.b" and "a.c" in one update end up together as {a: {b, c}};
    // anything else found in the slot is replaced by a map.
    Map inner = slot.is<Map>() ? *slot.get<Map>() : Map{};
    assign(inner, path, std::move(value), at + 1);
    slot = Value(std::move(inner));
}

// The fields must be free of markers by now, at every depth, or toProto throws.
void setFields(v1::Document& document, const Map& fields, const Names& names) {
    auto& out = *document.mutable_fields();
    for (const auto& [key, value] : fields) out[utf8(key)] = toProto(value, names);
}

v1::StructuredQuery::FieldReference fieldReference(const QString& dotted) {
    v1::StructuredQuery::FieldReference ref;
    ref.set_field_path(fieldPath(dotted));
    return ref;
}

v1::StructuredQuery::Filter filterToProto(const Filter& filter) {
    v1::StructuredQuery::Filter out;
    using FieldFilter = v1::StructuredQuery::FieldFilter;
    using UnaryFilter = v1::StructuredQuery::UnaryFilter;
    const double* real = filter.value.get<double>();
    // Only equality is rerouted; another operator with a null or NaN value still becomes an
    // ordinary field filter.
    if (filter.op == FilterOperator::EqualTo &&
        (filter.value.isNull() || (real && std::isnan(*real)))) {
        // Null and NaN equal nothing in a field filter; the protocol asks for them apart.
        auto* unary = out.mutable_unary_filter();
        *unary->mutable_field() = fieldReference(filter.field);
        unary->set_op(filter.value.isNull() ? UnaryFilter::IS_NULL : UnaryFilter::IS_NAN);
        return out;
    }
    auto* field = out.mutable_field_filter();
    *field->mutable_field() = fieldReference(filter.field);
    switch (filter.op) {
        case FilterOperator::EqualTo:
            field->set_op(FieldFilter::EQUAL);
            break;
        case FilterOperator::ArrayContains:
            field->set_op(FieldFilter::ARRAY_CONTAINS);
            break;
        case FilterOperator::In:
            field->set_op(FieldFilter::IN);
            break;
    }
    // Filter values never name documents: the names are not needed.
    static const Names none{QString(), QString()};
    *field->mutable_value() = toProto(filter.value, none);
    return out;
}

}  // namespace

Names::Names(const QString& projectId, const QString& databaseId)
    : _database(utf8(QStringLiteral("projects/%1/databases/%2").arg(projectId, databaseId))),
      _root(_database + "/documents") {}

std::string Names::document(const QString& path) const {
    return _root + '/' + utf8(path);
}

QString Names::path(const std::string& name) const {
    // The character after the root must be a slash, so a name that merely starts with the same
    // text is not cut. With the root projects/p/databases/d/documents, the name ending in
    // /documents/users/u1 becomes users/u1; the root alone comes back whole.
    if (name.size() > _root.size() + 1 && name.compare(0, _root.size(), _root) == 0 &&
        name[_root.size()] == '/')
        return text(name.substr(_root.size() + 1));
    return text(name);
}

std::string Names::parentOf(const QString& collectionPath) const {
    // Dropping the last segment turns users/u1/posts into users/u1, the document that holds the
    // collection. A top-level collection such as users leaves nothing, and its parent is the root.
    const QString parent = collectionPath.section(QLatin1Char('/'), 0, -2);
    return parent.isEmpty() ? _root : document(parent);
}

std::string fieldPath(const QString& dotted) {
    return encodePath(splitFieldPath(dotted));
}

// The inverse of fromProto for stored kinds. Lists and maps recurse, so a marker at any depth ends
// the whole conversion with an exception.
v1::Value toProto(const Value& value, const Names& names) {
    v1::Value out;
    const auto& v = value.variant();
    if (std::holds_alternative<std::monostate>(v)) {
        out.set_null_value(google::protobuf::NULL_VALUE);
    } else if (const bool* b = std::get_if<bool>(&v)) {
        out.set_boolean_value(*b);
    } else if (const qint64* i = std::get_if<qint64>(&v)) {
        out.set_integer_value(*i);
    } else if (const double* d = std::get_if<double>(&v)) {
        out.set_double_value(*d);
    } else if (const QString* s = std::get_if<QString>(&v)) {
        out.set_string_value(utf8(*s));
    } else if (const Timestamp* t = std::get_if<Timestamp>(&v)) {
        // Seconds and nanoseconds go over unchanged, so a time read from the server can be written
        // back or compared without losing digits.
        out.mutable_timestamp_value()->set_seconds(t->seconds);
        out.mutable_timestamp_value()->set_nanos(t->nanoseconds);
    } else if (const QByteArray* bytes = std::get_if<QByteArray>(&v)) {
        out.set_bytes_value(bytes->toStdString());
    } else if (const List* list = std::get_if<List>(&v)) {
        auto* array = out.mutable_array_value();
        for (const Value& e : *list) *array->add_values() = toProto(e, names);
    } else if (const Map* map = std::get_if<Map>(&v)) {
        auto& fields = *out.mutable_map_value()->mutable_fields();
        for (const auto& [key, inner] : *map) fields[utf8(key)] = toProto(inner, names);
    } else if (const Reference* ref = std::get_if<Reference>(&v)) {
        out.set_reference_value(names.document(ref->path));
    } else if (const GeoPoint* point = std::get_if<GeoPoint>(&v)) {
        out.mutable_geo_point_value()->set_latitude(point->latitude);
        out.mutable_geo_point_value()->set_longitude(point->longitude);
    } else {
        throw invalidArgument(QStringLiteral("A write marker stands where a value must"));
    }
    return out;
}

Value fromProto(const v1::Value& value, const Names& names) {
    switch (value.value_type_case()) {
        case v1::Value::kBooleanValue:
            return value.boolean_value();
        case v1::Value::kIntegerValue:
            return qint64(value.integer_value());
        case v1::Value::kDoubleValue:
            return value.double_value();
        case v1::Value::kTimestampValue:
            return Timestamp{value.timestamp_value().seconds(), value.timestamp_value().nanos()};
        case v1::Value::kStringValue:
            return text(value.string_value());
        case v1::Value::kBytesValue:
            return QByteArray::fromStdString(value.bytes_value());
        case v1::Value::kReferenceValue:
            return Reference{names.path(value.reference_value())};
        case v1::Value::kGeoPointValue:
            return GeoPoint{value.geo_point_value().latitude(),
                            value.geo_point_value().longitude()};
        case v1::Value::kArrayValue: {
            List list;
            list.reserve(size_t(value.array_value().values_size()));
            for (const v1::Value& e : value.array_value().values())
                list.push_back(fromProto(e, names));
            return list;
        }
        case v1::Value::kMapValue: {
            Map map;
            for (const auto& [key, inner] : value.map_value().fields())
                map.emplace(text(key), fromProto(inner, names));
            return map;
        }
        // Null arrives here, as does a value whose kind is unset or has no counterpart in Value.
        default:
            return Value();
    }
}

Map fieldsOf(const v1::Document& document, const Names& names) {
    Map map;
    for (const auto& [key, inner] : document.fields())
        map.emplace(text(key), fromProto(inner, names));
    return map;
}

// The id is the last segment of the path, u1 for users/u1. exists stays false and data empty, and
// snapshotOf starts from this same snapshot.
DocumentSnapshot missing(const QString& path) {
    DocumentSnapshot snapshot;
    snapshot.path = path;
    snapshot.id = path.section(QLatin1Char('/'), -1);
    return snapshot;
}

DocumentSnapshot snapshotOf(const v1::Document& document, const Names& names) {
    DocumentSnapshot snapshot = missing(names.path(document.name()));
    snapshot.exists = true;
    snapshot.data = fieldsOf(document, names);
    return snapshot;
}

// Gives one message per write, in the order given. An exception on a bad path or marker leaves the
// caller with no messages at all, so a commit is never half built.
std::vector<v1::Write> writesToProto(const std::vector<Write>& writes, const Names& names) {
    std::vector<v1::Write> out;
    out.reserve(writes.size());
    for (const Write& w : writes) {
        requireDocumentPath(w.path);
        v1::Write& write = out.emplace_back();
        if (w.kind == Write::Kind::Delete) {
            write.set_delete_(names.document(w.path));
            continue;
        }
        v1::Document& document = *write.mutable_update();
        document.set_name(names.document(w.path));
        WriteParser parser(names, write);
        switch (w.kind) {
            // Without an update mask the server replaces the whole document, so a field is deleted
            // by leaving it out and a delete marker is refused. Each key is one segment, even when
            // it contains a dot.
            case Write::Kind::Set: {
                Map fields;
                for (const auto& [key, value] : w.data)
                    if (auto plain = parser.strip(value, FieldPath{key}, false))
                        fields.emplace(key, std::move(*plain));
                setFields(document, fields, names);
                break;
            }
            case Write::Kind::Merge: {
                Map fields;
                // A write without a mask would replace the document, so merging empty data would
                // wipe it.
                write.mutable_update_mask();  // present even when it names nothing
                parser.merge(w.data, {}, fields);
                setFields(document, fields, names);
                break;
            }
            case Write::Kind::Update:
            case Write::Kind::MergeFields: {
                Map fields;
                write.mutable_update_mask();
                // Keys are dotted paths here, and the value at a path replaces what is there
                // instead of merging into it: {"a.b": {x: 1}} masks a.b, so a.b becomes exactly
                // {x: 1} while a.c stays.
                for (const auto& [key, value] : w.data) {
                    const FieldPath path = splitFieldPath(key);
                    if (std::optional<Value> plain = parser.strip(value, path, true)) {
                        assign(fields, path, std::move(*plain));
                        // Reached only when a plain value is left, since strip has already dealt
                        // with deletes and transforms.
                        parser.mask(path);
                    }
                }
                setFields(document, fields, names);
                // The precondition makes an update of a document that does not exist fail.
                // MergeFields goes without it and creates the document.
                if (w.kind == Write::Kind::Update)
                    write.mutable_current_document()->set_exists(true);
                break;
            }
            case Write::Kind::Delete:
                break;
        }
    }
    return out;
}

v1::StructuredQuery queryToProto(const QueryDescription& query) {
    requireValidQuery(query);
    v1::StructuredQuery out;
    // Only the last segment goes here, posts for users/u1/posts; the caller must set the rest as
    // the request's parent with Names::parentOf.
    out.add_from()->set_collection_id(utf8(query.collectionPath.section(QLatin1Char('/'), -1)));
    // A single filter stands by itself, two or more are joined with AND, and with none the where
    // clause stays unset.
    if (query.filters.size() == 1) {
        *out.mutable_where() = filterToProto(query.filters.front());
    } else if (query.filters.size() > 1) {
        auto* all = out.mutable_where()->mutable_composite_filter();
        all->set_op(v1::StructuredQuery::CompositeFilter::AND);
        for (const Filter& f : query.filters) *all->add_filters() = filterToProto(f);
    }
    for (const Ordering& o : query.orderings) {
        auto* order = out.add_order_by();
        *order->mutable_field() = fieldReference(o.field);
        order->set_direction(o.descending ? v1::StructuredQuery::DESCENDING
                                          : v1::StructuredQuery::ASCENDING);
    }
    if (query.limit) out.mutable_limit()->set_value(*query.limit);
    return out;
}

QuerySnapshot ordered(const QueryDescription& query, std::vector<DocumentSnapshot> docs) {
    std::vector<FieldPath> orderPaths;
    for (const Ordering& o : query.orderings) orderPaths.push_back(o.field.split(QLatin1Char('.')));
    // Documents equal in every ordering are sorted by id, in the direction of the last ordering:
    // after "age descending" the ids run downwards too.
    const bool idDescending = !query.orderings.empty() && query.orderings.back().descending;
    const Value none;
    std::stable_sort(docs.begin(), docs.end(), [&](const auto& a, const auto& b) {
        for (size_t i = 0; i < orderPaths.size(); ++i) {
            const Value* x = fieldAt(a.data, orderPaths[i]);
            const Value* y = fieldAt(b.data, orderPaths[i]);
            // A missing field counts as null, so the comparison has an answer for every pair of
            // documents.
            int c = compareValues(x ? *x : none, y ? *y : none);
            if (query.orderings[i].descending) c = -c;
            if (c) return c < 0;
        }
        return idDescending ? b.id < a.id : a.id < b.id;
    });
    // Cut only after sorting, so the first documents in the query's order are the ones kept.
    if (query.limit && docs.size() > size_t(*query.limit)) docs.resize(size_t(*query.limit));
    QuerySnapshot snapshot;
    snapshot.docs = std::move(docs);
    return snapshot;
}

}  // namespace vornex::firestore::codec

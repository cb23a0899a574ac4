/*
 * Checks paths and queries before a store is asked, makes document ids, and compares snapshots and
 * values. The checks return nothing on success and throw on the first fault found. Apart from the
 * random source behind generateAutoId, the functions depend on their arguments alone.
 */
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/firebase/firestore.h"

namespace vornex::firestore {

namespace {

FirebaseException invalidArgument(const QString& message) {
    return FirebaseException(QStringLiteral("invalid-argument"), message);
}

// Segments of a path, or nothing when a segment is empty.
std::optional<QStringList> segmentsOf(const QString& path) {
    // The split keeps empty parts, so "", "/a" and "a//b" are all refused.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& s : segments)
        if (s.isEmpty()) return std::nullopt;
    return segments;
}

}  // namespace

void requireDocumentPath(const QString& path) {
    const auto segments = segmentsOf(path);
    // Collections and documents alternate along a path, so a document has an even number of
    // segments: "users/u1" has 2.
    if (!segments || segments->size() % 2 != 0)
        throw invalidArgument(QStringLiteral("Not a document path: \"%1\"").arg(path));
}

void requireCollectionPath(const QString& path) {
    const auto segments = segmentsOf(path);
    // An odd number ends in a collection: "users" has 1 segment, "users/u1/posts" has 3.
    if (!segments || segments->size() % 2 != 1)
        throw invalidArgument(QStringLiteral("Not a collection path: \"%1\"").arg(path));
}

void requireValidQuery(const QueryDescription& query) {
    requireCollectionPath(query.collectionPath);
    for (const Filter& f : query.filters) {
        if (f.field.isEmpty()) throw invalidArgument(QStringLiteral("A filter needs a field"));
        // The field check above holds for every operator; only the list check below is particular
        // to In.
        if (f.op != FilterOperator::In) continue;
        const List* values = f.value.get<List>();
        // A value that is not a list gives a null pointer and is refused like an empty list. 30
        // values pass, 31 do not.
        if (!values || values->empty() || int(values->size()) > maxInValues)
            throw invalidArgument(
                QStringLiteral("An \"in\" filter takes a list of 1 to %1 values").arg(maxInValues));
    }
    if (query.limit && *query.limit <= 0)
        throw invalidArgument(QStringLiteral("A query limit must be positive"));
}

QString generateAutoId() {
    static const QLatin1String alphabet(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    id.reserve(20);
    // The bound is exclusive: with 62 characters the index runs from 0 to 61.
    for (int i = 0; i < 20; ++i)
        id += alphabet[QRandomGenerator::system()->bounded(alphabet.size())];
    return id;
}

bool sameSnapshot(const DocumentSnapshot& a, const DocumentSnapshot& b) {
    // A change of hasPendingWrites alone already counts as a difference, even with equal data.
    return a.id == b.id && a.exists == b.exists && a.hasPendingWrites == b.hasPendingWrites &&
           a.data == b.data;
}

bool sameSnapshot(const QuerySnapshot& a, const QuerySnapshot& b) {
    // Given both ends, std::equal also returns false for lists of different length. Order counts
    // too. The lambda picks the overload for documents, which the bare name would leave ambiguous.
    return std::equal(
        a.docs.begin(), a.docs.end(), b.docs.begin(), b.docs.end(),
        [](const DocumentSnapshot& x, const DocumentSnapshot& y) { return sameSnapshot(x, y); });
}

bool isWriteMarker(const Value& v) {
    return v.is<ServerTimestamp>() || v.is<DeleteField>() || v.is<Increment>() ||
           v.is<ArrayUnion>() || v.is<ArrayRemove>();
}

// Goes down through lists and maps to any depth: {a: [1, {b: Increment}]} is found through map,
// list and map. Empty containers hold none.
bool containsWriteMarker(const Value& v) {
    if (isWriteMarker(v)) return true;
    if (const List* list = v.get<List>())
        return std::any_of(list->begin(), list->end(), containsWriteMarker);
    if (const Map* map = v.get<Map>())
        return std::any_of(map->begin(), map->end(),
                           [](const auto& entry) { return containsWriteMarker(entry.second); });
    return false;
}

}  // namespace vornex::firestore

/*
 * Builds Firestore paths, queries and writes, and passes them to the virtual methods of the
 * installed store. References and queries hold only a store pointer and a path or description, so
 * making one reads and writes nothing, and the store must outlive them. Single writes and batches
 * alike end in commit() as a list of Write values. Paths and queries are not checked here.
 * Start-up must call setInstance before instance() is used.
 */
#include "platform/firebase/firestore.h"

#include <stdexcept>

namespace vornex::firestore {

namespace {

QString lastSegment(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}
// "users/u1/posts" gives "users/u1".
QString parentPath(const QString& path) {
    return path.section(QLatin1Char('/'), 0, -2);
}
QString child(const QString& path, const QString& name) {
    return path + QLatin1Char('/') + name;
}

}  // namespace

// With mergeFields "a.b" and "c", the data {a: {b: 1}, d: 2} becomes {"a.b": 1, "c": delete
// marker}: d is not listed and is dropped, and c is listed but has no value, so it is removed from
// the document.
Write setWrite(const QString& path, Map data, const SetOptions& options) {
    if (options.mergeFields.isEmpty())
        return {options.merge ? Write::Kind::Merge : Write::Kind::Set, path, std::move(data)};
    Map fields;
    for (const QString& field : options.mergeFields) {
        // The data is nested while the listed names are dotted paths, so each path is split to
        // walk down the maps.
        const Value* value = fieldAt(data, field.split(QLatin1Char('.')));
        fields[field] = value ? *value : Value::deleteField();
    }
    return {Write::Kind::MergeFields, path, std::move(fields)};
}

DocumentReference::DocumentReference(FirebaseFirestore* store, QString path)
    : _store(store), _path(std::move(path)) {}

QString DocumentReference::id() const {
    return lastSegment(_path);
}

CollectionReference DocumentReference::parent() const {
    return CollectionReference(_store, parentPath(_path));
}

CollectionReference DocumentReference::collection(const QString& path) const {
    return CollectionReference(_store, child(_path, path));
}

QCoro::Task<DocumentSnapshot> DocumentReference::get() const {
    return _store->getDocument(_path);
}

// Shares setWrite with WriteBatch::set, so the options mean the same in both.
QCoro::Task<> DocumentReference::set(Map data, SetOptions options) const {
    return _store->commit({setWrite(_path, std::move(data), options)});
}

QCoro::Task<> DocumentReference::update(Map data) const {
    return _store->commit({Write{Write::Kind::Update, _path, std::move(data)}});
}

QCoro::Task<> DocumentReference::remove() const {
    return _store->commit({Write{Write::Kind::Delete, _path, {}}});
}

Stream<DocumentSnapshot> DocumentReference::snapshots() const {
    return _store->watchDocument(_path);
}

Query::Query(FirebaseFirestore* store, QueryDescription description)
    : _store(store), _description(std::move(description)) {}

// Works on a copy, as the other builder methods do, so a base query can be kept and refined in
// several ways. Filters add up in call order.
Query Query::where(const QString& field, FilterOperator op, Value value) const {
    Query q = *this;
    q._description.filters.push_back({field, op, std::move(value)});
    return q;
}

Query Query::orderBy(const QString& field, bool descending) const {
    Query q = *this;
    q._description.orderings.push_back({field, descending});
    return q;
}

// A later limit replaces an earlier one, unlike filters and orderings, which accumulate.
Query Query::limit(int count) const {
    Query q = *this;
    q._description.limit = count;
    return q;
}

// The description is passed by value, so a temporary query may be gone before the task completes.
QCoro::Task<QuerySnapshot> Query::get() const {
    return _store->getQuery(_description);
}

Stream<QuerySnapshot> Query::snapshots() const {
    return _store->watchQuery(_description);
}

// The initialisers follow the field order of QueryDescription: path, filters, orderings, limit. A
// bare collection is thus a query without conditions.
CollectionReference::CollectionReference(FirebaseFirestore* store, QString path)
    : Query(store, QueryDescription{std::move(path), {}, {}, {}}) {}

QString CollectionReference::id() const {
    return lastSegment(path());
}

DocumentReference CollectionReference::doc() const {
    return DocumentReference(_store, child(path(), _store->autoId()));
}

DocumentReference CollectionReference::doc(const QString& path) const {
    return DocumentReference(_store, child(this->path(), path));
}

WriteBatch& WriteBatch::set(const DocumentReference& ref, Map data, SetOptions options) {
    _writes.push_back(setWrite(ref.path(), std::move(data), options));
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& ref, Map data) {
    _writes.push_back({Write::Kind::Update, ref.path(), std::move(data)});
    return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& ref) {
    _writes.push_back({Write::Kind::Delete, ref.path(), {}});
    return *this;
}

QCoro::Task<> WriteBatch::commit() {
    // Empties the batch as it hands the writes over, so a second commit does not repeat them. They
    // are not put back if the commit fails.
    return _store->commit(std::exchange(_writes, {}));
}

namespace {
// Not owned; the installer keeps the store alive.
FirebaseFirestore* installedStore = nullptr;
}  // namespace

FirebaseFirestore& FirebaseFirestore::instance() {
    // A logic_error rather than a FirebaseException, so handlers for service failures do not catch
    // a wrong start-up order.
    if (!installedStore)
        throw std::logic_error("FirebaseFirestore used before start-up installed it");
    return *installedStore;
}

void FirebaseFirestore::setInstance(FirebaseFirestore* store) {
    installedStore = store;
}

CollectionReference FirebaseFirestore::collection(const QString& path) {
    return CollectionReference(this, path);
}

DocumentReference FirebaseFirestore::doc(const QString& path) {
    return DocumentReference(this, path);
}

WriteBatch FirebaseFirestore::batch() {
    return WriteBatch(this);
}

}  // namespace vornex::firestore

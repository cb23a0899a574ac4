#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/async/stream.h"
#include "platform/firebase/firebase_exception.h"
#include "platform/firebase/firestore_value.h"

namespace vornex::firestore {

using firebase::FirebaseException;

class FirebaseFirestore;
class CollectionReference;

enum class FilterOperator { EqualTo, ArrayContains, In };

// At most this many values in one `In` filter.
inline constexpr int maxInValues = 30;

struct Filter {
    QString field;  // a field path; "a.b" names field b of map a
    FilterOperator op = FilterOperator::EqualTo;
    Value value;
};

struct Ordering {
    QString field;
    bool descending = false;
};

// What a query asks of one collection, as the references build it.
struct QueryDescription {
    QString collectionPath;
    std::vector<Filter> filters;
    std::vector<Ordering> orderings;
    std::optional<int> limit;
};

// The documents of a query, in its order.
struct QuerySnapshot {
    std::vector<DocumentSnapshot> docs;
    bool empty() const { return docs.empty(); }
    int size() const { return int(docs.size()); }
};

struct SetOptions {
    bool merge = false;  // only the given fields change; nested maps merge
    // Only these field paths change, each replaced whole by its value in the
    // data (or removed when the data has none); the rest of the document stays.
    // Takes precedence over `merge`.
    QStringList mergeFields;
};

// One write of a commit.
struct Write {
    // MergeFields: an update that creates a missing document.
    enum class Kind { Set, Merge, Update, MergeFields, Delete };
    Kind kind = Kind::Set;
    QString path;
    Map data;  // Update, MergeFields: keys are field paths ("a.b")
};

// The write a set of `data` with `options` makes.
Write setWrite(const QString& path, Map data, const SetOptions& options);

struct Settings {
    std::optional<bool> persistenceEnabled;
    std::optional<qint64> cacheSizeBytes;
};

// A document by path. Invalid paths fail the operations with "invalid-argument".
class DocumentReference {
public:
    DocumentReference(FirebaseFirestore* store, QString path);

    const QString& path() const { return _path; }
    QString id() const;
    CollectionReference parent() const;
    CollectionReference collection(const QString& path) const;

    QCoro::Task<DocumentSnapshot> get() const;
    // Replaces the document, or with merge changes only the given fields.
    QCoro::Task<> set(Map data, SetOptions options = {}) const;
    // Changes the given field paths; fails with "not-found" when the document is missing.
    QCoro::Task<> update(Map data) const;
    // Deleting a missing document succeeds.
    QCoro::Task<> remove() const;
    // The document now and after every change; a missing document is reported
    // as not existing.
    Stream<DocumentSnapshot> snapshots() const;

    bool operator==(const DocumentReference& other) const { return _path == other._path; }

private:
    FirebaseFirestore* _store;
    QString _path;
};

class Query {
public:
    Query(FirebaseFirestore* store, QueryDescription description);

    Query where(const QString& field, FilterOperator op, Value value) const;
    Query orderBy(const QString& field, bool descending = false) const;
    Query limit(int count) const;

    QCoro::Task<QuerySnapshot> get() const;
    // The result now and after every change of it.
    Stream<QuerySnapshot> snapshots() const;

    const QueryDescription& description() const { return _description; }

protected:
    FirebaseFirestore* _store;
    QueryDescription _description;
};

class CollectionReference : public Query {
public:
    CollectionReference(FirebaseFirestore* store, QString path);

    const QString& path() const { return _description.collectionPath; }
    QString id() const;
    // A new document with an auto-generated id; nothing is written.
    DocumentReference doc() const;
    DocumentReference doc(const QString& path) const;
};

// Writes applied together or not at all; listeners see them as one change.
class WriteBatch {
public:
    explicit WriteBatch(FirebaseFirestore* store) : _store(store) {}

    WriteBatch& set(const DocumentReference& ref, Map data, SetOptions options = {});
    WriteBatch& update(const DocumentReference& ref, Map data);
    WriteBatch& remove(const DocumentReference& ref);
    QCoro::Task<> commit();

private:
    FirebaseFirestore* _store;
    std::vector<Write> _writes;
};

// Cloud Firestore as the app uses it. Snapshot listeners are told on the event
// loop, in the order the writes happened. Failures are FirebaseException.
class FirebaseFirestore {
public:
    virtual ~FirebaseFirestore() = default;

    // The default app's store. Start-up installs the registered plug-in before
    // anything uses it; nullptr uninstalls it.
    static FirebaseFirestore& instance();
    static void setInstance(FirebaseFirestore* store);

    CollectionReference collection(const QString& path);
    DocumentReference doc(const QString& path);
    WriteBatch batch();

    virtual void setSettings(const Settings& settings) = 0;
    virtual Settings settings() const = 0;

    // What the references call.
    virtual QString autoId() = 0;
    virtual QCoro::Task<DocumentSnapshot> getDocument(QString path) = 0;
    virtual QCoro::Task<QuerySnapshot> getQuery(QueryDescription query) = 0;
    virtual QCoro::Task<> commit(std::vector<Write> writes) = 0;
    virtual Stream<DocumentSnapshot> watchDocument(QString path) = 0;
    virtual Stream<QuerySnapshot> watchQuery(QueryDescription query) = 0;
};

// What every implementation checks before it asks the store; each throws
// FirebaseException "invalid-argument".
void requireDocumentPath(const QString& path);
void requireCollectionPath(const QString& path);
void requireValidQuery(const QueryDescription& query);

// A new document id: 20 characters of the client SDKs' alphabet, at random.
QString generateAutoId();

// Whether listeners would see no change from one snapshot to the other.
bool sameSnapshot(const DocumentSnapshot& a, const DocumentSnapshot& b);
bool sameSnapshot(const QuerySnapshot& a, const QuerySnapshot& b);

// Whether a value is a write marker, or holds one somewhere inside.
bool isWriteMarker(const Value& v);
bool containsWriteMarker(const Value& v);

}  // namespace vornex::firestore

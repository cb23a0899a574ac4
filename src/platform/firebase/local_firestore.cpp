/*
 * Keeps documents in memory by collection and id and serves reads, queries and live listeners from
 * them. A commit is staged by apply, stored as a whole and shown to the listeners at once; a turn
 * later confirm clears its pending server timestamps, as an acknowledgement would. Resolver turns
 * write markers into plain values and records those pending timestamps, which snapshotOf shows as
 * null. notify compares each affected listener's new snapshot with its last one and sends it only
 * when they differ. Injected failures are checked before reads, commits and new listeners.
 */
#include "platform/firebase/local_firestore.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/async/next_turn.h"
#include "platform/plugins/channels.h"

namespace vornex::firestore {

namespace {

using FieldPath = QStringList;

FirebaseException invalidArgument(const QString& message) {
    return FirebaseException(QStringLiteral("invalid-argument"), message);
}

// The path "rooms/r1/messages/m1" gives the collection "rooms/r1/messages" here and the id "m1"
// below.
QString collectionOf(const QString& documentPath) {
    return documentPath.section(QLatin1Char('/'), 0, -2);
}
QString idOf(const QString& documentPath) {
    return documentPath.section(QLatin1Char('/'), -1);
}

// Sets (or with nothing removes) the value at a path, making maps on the way.
void assign(Map& data, const FieldPath& path, std::optional<Value> value, qsizetype at = 0) {
    const QString& key = path[at];
    if (at == path.size() - 1) {
        if (value)
            data[key] = std::move(*value);
        else
            data.erase(key);
        return;
    }
    auto it = data.find(key);
    // Removing something below a missing or non-map parent changes nothing; without this return,
    // empty maps would be created on the way.
    if (!value && (it == data.end() || !it->second.is<Map>())) return;
    // A value on the way that is not a map gives way to one: setting a.b to 1 in {a: 5} gives {a:
    // {b: 1}}.
    Map inner = (it != data.end() && it->second.is<Map>()) ? *it->second.get<Map>() : Map{};
    assign(inner, path, std::move(value), at + 1);
    data[key] = Value(std::move(inner));
}

// Whole segments are compared, so "a" is a prefix of "a.b" but not of "ab", and a path is a prefix
// of itself.
bool startsWith(const FieldPath& path, const FieldPath& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Turns written values into stored ones: resolves the write markers against the
// value they replace and notes the server timestamps the write leaves pending.
class Resolver {
public:
    // The pending map is held by reference and changed in place; it belongs to the document being
    // staged and must outlive the resolver.
    Resolver(Timestamp now, quint64 writeId, bool confirmed, std::map<FieldPath, quint64>& pending)
        : _now(now), _writeId(writeId), _confirmed(confirmed), _pending(pending) {}

    // Forgets the pending timestamps that a value written at `path` replaces.
    void replacing(const FieldPath& path) {
        // Entries above and below the path both go. Writing a.b drops pending entries at a, a.b
        // and a.b.c, but keeps a.c.
        std::erase_if(_pending, [&](const auto& entry) {
            return startsWith(entry.first, path) || startsWith(path, entry.first);
        });
    }

    // The value to store at `path`, or nothing to remove the field.
    std::optional<Value> resolve(const Value& incoming, const Value* existing,
                                 const FieldPath& path, bool deleteAllowed) {
        if (incoming.is<ServerTimestamp>()) {
            // The local time is stored at once and the path noted, so snapshotOf can hide it until
            // confirm. A confirmed write notes nothing and shows its time immediately.
            if (!_confirmed) _pending[path] = _writeId;
            return Value(_now);
        }
        if (incoming.is<DeleteField>()) {
            if (!deleteAllowed)
                throw invalidArgument(QStringLiteral("A field delete is allowed only in an update "
                                                     "or a merge, at the top level: \"%1\"")
                                          .arg(path.join(QLatin1Char('.'))));
            return std::nullopt;
        }
        if (const Increment* inc = incoming.get<Increment>()) return increment(*inc, existing);
        if (const ArrayUnion* u = incoming.get<ArrayUnion>()) {
            List result = existingList(existing);
            // Elements are added in order unless an equal one is already in the result, so [1, 2]
            // with [2, 3, 3] becomes [1, 2, 3].
            for (const Value& e : requirePlain(u->elements, path))
                if (std::none_of(result.begin(), result.end(),
                                 [&](const Value& r) { return compareValues(r, e) == 0; }))
                    result.push_back(e);
            return Value(std::move(result));
        }
        if (const ArrayRemove* r = incoming.get<ArrayRemove>()) {
            List result = existingList(existing);
            const List& removed = requirePlain(r->elements, path);
            // Each equal occurrence goes, so removing 1 from [1, 2, 1] leaves [2].
            std::erase_if(result, [&](const Value& v) {
                return std::any_of(removed.begin(), removed.end(),
                                   [&](const Value& x) { return compareValues(v, x) == 0; });
            });
            return Value(std::move(result));
        }
        // A map value replaces the whole field, so markers inside it are resolved without an
        // earlier value.
        if (const Map* map = incoming.get<Map>()) return Value(resolveMap(*map, path));
        if (const List* list = incoming.get<List>()) return Value(requirePlain(*list, path));
        return incoming;
    }

    Map resolveMap(const Map& incoming, const FieldPath& prefix) {
        Map out;
        for (const auto& [key, value] : incoming) {
            // No earlier value is passed, so an increment by 2 in here simply stores 2, and a
            // field delete is refused.
            if (auto resolved = resolve(value, nullptr, prefix + FieldPath{key}, false))
                out.emplace(key, std::move(*resolved));
        }
        return out;
    }

    // Merges `incoming` into `target`: nested maps merge, other values replace.
    void merge(Map& target, const Map& incoming, const FieldPath& prefix) {
        for (const auto& [key, value] : incoming) {
            const FieldPath path = prefix + FieldPath{key};
            auto it = target.find(key);
            const Map* nested = value.get<Map>();
            // An empty map is not merged but falls through to replace the field: merging {a: {}}
            // into {a: {b: 1}} gives {a: {}}.
            if (nested && !nested->empty()) {
                // When a non-map gives way to a map, pending timestamps at this path no longer
                // apply. An existing map keeps those of the fields the merge does not touch.
                if (it == target.end() || !it->second.is<Map>()) replacing(path);
                Map inner =
                    (it != target.end() && it->second.is<Map>()) ? *it->second.get<Map>() : Map{};
                merge(inner, *nested, path);
                target[key] = Value(std::move(inner));
                continue;
            }
            const std::optional<Value> old =
                it == target.end() ? std::nullopt : std::optional<Value>(it->second);
            // Must come before resolve, which may note a new pending timestamp at this very path;
            // the other way round it would be erased again.
            replacing(path);
            if (auto resolved = resolve(value, old ? &*old : nullptr, path, true))
                target[key] = std::move(*resolved);
            else
                target.erase(key);
        }
    }

private:
    // A missing field or one that is not a list counts as empty, so an array union on it creates a
    // new list.
    static List existingList(const Value* existing) {
        const List* list = existing ? existing->get<List>() : nullptr;
        return list ? *list : List{};
    }

    // Returns the list it was given, so the reference is good only as long as that list.
    static const List& requirePlain(const List& list, const FieldPath& path) {
        if (std::any_of(list.begin(), list.end(), containsWriteMarker))
            throw invalidArgument(
                QStringLiteral("Write markers are not allowed inside arrays: \"%1\"")
                    .arg(path.join(QLatin1Char('.'))));
        return list;
    }

    // The result stays an integer only when both sides are: 5 by an integral 2 gives 7, 5 by 0.5
    // gives 5.5. A missing or non-numeric field takes the increment itself as its value.
    static Value increment(const Increment& inc, const Value* existing) {
        if (existing && existing->is<qint64>() && inc.integral)
            return Value(*existing->get<qint64>() + static_cast<qint64>(inc.by));
        if (existing && existing->is<qint64>())
            return Value(double(*existing->get<qint64>()) + inc.by);
        if (existing && existing->is<double>()) return Value(*existing->get<double>() + inc.by);
        return inc.integral ? Value(static_cast<qint64>(inc.by)) : Value(inc.by);
    }

    Timestamp _now;
    quint64 _writeId;
    bool _confirmed;
    std::map<FieldPath, quint64>& _pending;
};

bool matches(const Map& data, const Filter& filter) {
    const Value* field = fieldAt(data, filter.field.split(QLatin1Char('.')));
    // A document without the field matches no operator.
    if (!field) return false;
    const auto equal = [](const Value& a, const Value& b) { return compareValues(a, b) == 0; };
    switch (filter.op) {
        case FilterOperator::EqualTo:
            return equal(*field, filter.value);
        case FilterOperator::ArrayContains: {
            const List* list = field->get<List>();
            return list && std::any_of(list->begin(), list->end(),
                                       [&](const Value& e) { return equal(e, filter.value); });
        }
        case FilterOperator::In: {
            // The filter's value must hold a list here, because the pointer is used unchecked;
            // query callers run requireValidQuery before run gets here.
            const List& candidates = *filter.value.get<List>();
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](const Value& c) { return equal(*field, c); });
        }
    }
    return false;
}

// The error goes out before the close, as a closed stream could no longer deliver it.
template <typename T>
void failAndClose(StreamController<T>& out, const FirebaseException& error) {
    out.addError(std::make_exception_ptr(error));
    out.close();
}

}  // namespace

LocalFirestore::LocalFirestore(Clock& clock, QObject* parent) : Plugin(parent), _clock(clock) {}

LocalFirestore::~LocalFirestore() = default;

QString LocalFirestore::channel() const {
    return QString::fromLatin1(platform::channels::firestore);
}

QString LocalFirestore::autoId() {
    return generateAutoId();
}

QCoro::Task<DocumentSnapshot> LocalFirestore::getDocument(QString path) {
    requireDocumentPath(path);
    throwIfInjected(path, InjectedFailure::Get);
    co_return snapshotOf(path);
}

QCoro::Task<QuerySnapshot> LocalFirestore::getQuery(QueryDescription query) {
    requireValidQuery(query);
    // A failure for a query is matched by its collection path, not by the documents it would
    // return.
    throwIfInjected(query.collectionPath, InjectedFailure::Get);
    co_return run(query);
}

QCoro::Task<> LocalFirestore::commit(std::vector<Write> writes) {
    // The whole batch is checked before apply, so an injected failure on the last write still
    // leaves the store unchanged.
    for (const Write& w : writes) {
        requireDocumentPath(w.path);
        throwIfInjected(w.path, InjectedFailure::Write);
    }
    const quint64 writeId = ++_nextWriteId;
    // Applied before the first suspension, so local listeners get the change ahead of the
    // acknowledgement.
    apply(writes, writeId, false);
    // The server's acknowledgement comes on a later turn, as it would over the network.
    QPointer<LocalFirestore> self(this);
    co_await nextTurn();
    // The store may have been destroyed during the wait; the commit then completes without
    // confirming anything.
    if (self) self->confirm(writeId);
}

// Stands for a write made on the server: injected failures do not apply, and its timestamps are
// final at once.
void LocalFirestore::serverCommit(std::vector<Write> writes) {
    for (const Write& w : writes) requireDocumentPath(w.path);
    apply(writes, ++_nextWriteId, true);
}

void LocalFirestore::serverSet(const QString& path, Map data, SetOptions options) {
    serverCommit({setWrite(path, std::move(data), options)});
}

void LocalFirestore::serverUpdate(const QString& path, Map data) {
    serverCommit({Write{Write::Kind::Update, path, std::move(data)}});
}

void LocalFirestore::serverDelete(const QString& path) {
    serverCommit({Write{Write::Kind::Delete, path, {}}});
}

// All writes are checked against a staged copy before the store changes, so a
// failing write leaves every document of the commit as it was.
void LocalFirestore::apply(const std::vector<Write>& writes, quint64 writeId, bool confirmed) {
    // Taken once, so all server timestamps of a commit are equal.
    const Timestamp now = Timestamp::fromDateTime(_clock.now());
    std::map<QString, std::optional<StoredDocument>> staged;
    // Looks in the staged writes first, so a later write in the batch builds on an earlier one:
    // two increments by 1 on a field holding 1 give 3. A staged delete is found as an empty entry
    // and hides the stored document.
    const auto current = [&](const QString& path) -> std::optional<StoredDocument> {
        if (auto it = staged.find(path); it != staged.end()) return it->second;
        auto collection = _collections.find(collectionOf(path));
        if (collection == _collections.end()) return std::nullopt;
        auto doc = collection->second.find(idOf(path));
        if (doc == collection->second.end()) return std::nullopt;
        return doc->second;
    };

    for (const Write& w : writes) {
        std::optional<StoredDocument> doc = current(w.path);
        switch (w.kind) {
            case Write::Kind::Delete:
                doc.reset();
                break;
            case Write::Kind::Set: {
                // Starting from an empty document drops the old fields together with their pending
                // timestamps.
                StoredDocument fresh;
                fresh.data = Resolver(now, writeId, confirmed, fresh.pendingTimestamps)
                                 .resolveMap(w.data, {});
                doc = std::move(fresh);
                break;
            }
            case Write::Kind::Merge: {
                // A merge into a missing document creates it.
                if (!doc) doc.emplace();
                Resolver(now, writeId, confirmed, doc->pendingTimestamps)
                    .merge(doc->data, w.data, {});
                break;
            }
            case Write::Kind::Update:
            case Write::Kind::MergeFields: {
                // This is where the two kinds differ: merging fields creates a missing document,
                // while an update of one fails.
                if (!doc && w.kind == Write::Kind::MergeFields) doc.emplace();
                if (!doc)
                    throw FirebaseException(
                        QStringLiteral("not-found"),
                        QStringLiteral("No document to update: %1").arg(w.path));
                Resolver resolver(now, writeId, confirmed, doc->pendingTimestamps);
                for (const auto& [field, value] : w.data) {
                    const FieldPath path = field.split(QLatin1Char('.'));
                    // Empty segments are refused, so "a..b", which splits into "a", "" and "b", is
                    // an invalid path.
                    if (field.isEmpty() || path.contains(QString()))
                        throw invalidArgument(
                            QStringLiteral("Invalid field path: \"%1\"").arg(field));
                    const Value* old = fieldAt(doc->data, path);
                    const std::optional<Value> previous =
                        old ? std::optional<Value>(*old) : std::nullopt;
                    // Clears older pending entries before resolve may add a new one for the same
                    // path.
                    resolver.replacing(path);
                    assign(doc->data, path,
                           resolver.resolve(value, previous ? &*previous : nullptr, path, true));
                }
                break;
            }
        }
        // A deleted document is staged as an empty entry, which the loop below turns into an
        // erase.
        staged[w.path] = std::move(doc);
    }

    std::set<QString> touched;
    for (auto& [path, doc] : staged) {
        touched.insert(path);
        auto& collection = _collections[collectionOf(path)];
        if (!doc) {
            collection.erase(idOf(path));
            continue;
        }
        // Only timestamps of this write are listed under its id; those carried over from earlier
        // writes wait for their own confirmation. This has to run before the document is moved
        // into the store.
        for (const auto& entry : doc->pendingTimestamps)
            if (entry.second == writeId) _unconfirmed[writeId].insert(path);
        collection[idOf(path)] = std::move(*doc);
    }
    // Called once after the whole batch is stored, so no listener sees part of a commit.
    notify(touched);
}

void LocalFirestore::confirm(quint64 writeId) {
    // Taking the entry out makes a repeated confirmation harmless. A write that left no pending
    // timestamp has no entry, and nothing more happens.
    auto node = _unconfirmed.extract(writeId);
    if (node.empty()) return;
    std::set<QString> touched;
    for (const QString& path : node.mapped()) {
        auto collection = _collections.find(collectionOf(path));
        if (collection == _collections.end()) continue;
        auto doc = collection->second.find(idOf(path));
        // The document may have been deleted between the write and its confirmation.
        if (doc == collection->second.end()) continue;
        // A later write may already have replaced the timestamp; then nothing is erased here and
        // the document is not reported.
        if (std::erase_if(doc->second.pendingTimestamps,
                          [&](const auto& entry) { return entry.second == writeId; }))
            touched.insert(path);
    }
    notify(touched);
}

void LocalFirestore::notify(const std::set<QString>& documentPaths) {
    if (documentPaths.empty()) return;
    for (DocumentWatch& w : _documentWatches) {
        if (!documentPaths.contains(w.path)) continue;
        DocumentSnapshot now = snapshotOf(w.path);
        // A write that leaves the visible document the same sends no event.
        if (sameSnapshot(now, w.last)) continue;
        w.last = now;
        w.out.add(std::move(now));
    }
    // Collected into a set so that each query runs once per call, however many documents of its
    // collection changed.
    std::set<QString> collections;
    for (const QString& path : documentPaths) collections.insert(collectionOf(path));
    for (QueryWatch& w : _queryWatches) {
        if (!collections.contains(w.query.collectionPath)) continue;
        QuerySnapshot now = run(w.query);
        if (sameSnapshot(now, w.last)) continue;
        // Remembered before it is sent, as the next comparison must be against the latest
        // snapshot.
        w.last = now;
        w.out.add(std::move(now));
    }
}

DocumentSnapshot LocalFirestore::snapshotOf(const QString& path) const {
    DocumentSnapshot snapshot;
    snapshot.id = idOf(path);
    snapshot.path = path;
    auto collection = _collections.find(collectionOf(path));
    // A missing collection or document still yields a snapshot with id and path, in which exists
    // keeps its default.
    if (collection == _collections.end()) return snapshot;
    auto doc = collection->second.find(snapshot.id);
    if (doc == collection->second.end()) return snapshot;
    snapshot.exists = true;
    snapshot.data = doc->second.data;
    // Until the server has answered, its timestamps are unknown here.
    for (const auto& entry : doc->second.pendingTimestamps)
        assign(snapshot.data, entry.first, Value());
    // Only pending server timestamps count here, so an unacknowledged write without one does not
    // set the flag.
    snapshot.hasPendingWrites = !doc->second.pendingTimestamps.empty();
    return snapshot;
}

QuerySnapshot LocalFirestore::run(const QueryDescription& query) const {
    QuerySnapshot result;
    auto collection = _collections.find(query.collectionPath);
    if (collection == _collections.end()) return result;

    std::vector<FieldPath> orderPaths;
    for (const Ordering& o : query.orderings) orderPaths.push_back(o.field.split(QLatin1Char('.')));

    // The pointers lead into the collection's map, which stays unchanged for the length of this
    // call, so sorting moves no documents.
    std::vector<std::pair<const QString*, const StoredDocument*>> hits;
    for (const auto& [id, doc] : collection->second) {
        // Filters and ordering use the stored data, so a pending server timestamp takes part with
        // its local time although the snapshot shows null.
        const bool accepted =
            std::all_of(query.filters.begin(), query.filters.end(),
                        [&](const Filter& f) { return matches(doc.data, f); }) &&
            // Ordering by a field leaves out the documents without it.
            std::all_of(orderPaths.begin(), orderPaths.end(),
                        [&](const FieldPath& p) { return fieldAt(doc.data, p) != nullptr; });
        if (accepted) hits.emplace_back(&id, &doc);
    }

    // Ties are broken by id in the direction of the last ordering: with a ascending and b
    // descending, equal documents come by descending id. Without orderings the ids ascend.
    const bool idDescending = !query.orderings.empty() && query.orderings.back().descending;
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        for (size_t i = 0; i < orderPaths.size(); ++i) {
            // Neither lookup can be null, because documents lacking an ordering field were left
            // out above.
            int c = compareValues(*fieldAt(a.second->data, orderPaths[i]),
                                  *fieldAt(b.second->data, orderPaths[i]));
            if (query.orderings[i].descending) c = -c;
            // Equal values fall through to the next ordering, and after the last one to the id.
            if (c) return c < 0;
        }
        return idDescending ? *b.first < *a.first : *a.first < *b.first;
    });
    // Cut only after sorting, so the limit keeps the first documents in query order; snapshots are
    // then built for those alone.
    if (query.limit && hits.size() > size_t(*query.limit)) hits.resize(size_t(*query.limit));

    for (const auto& hit : hits)
        result.docs.push_back(snapshotOf(query.collectionPath + QLatin1Char('/') + *hit.first));
    return result;
}

void LocalFirestore::throwIfInjected(const QString& target,
                                     InjectedFailure::Operation operation) const {
    // The operations are a bit set, so one entry can cover several of them; the first entry that
    // matches decides the error.
    for (const InjectedFailure& f : _failures)
        if (f.path == target && (f.operations & operation))
            throw FirebaseException(f.code, f.message);
}

void LocalFirestore::injectFailure(InjectedFailure failure) {
    // Listeners already running on the path get the error and are removed. The failure is then
    // kept in the list, so new listeners on that path fail too.
    if (failure.operations & InjectedFailure::Listen) {
        const FirebaseException error(failure.code, failure.message);
        std::erase_if(_documentWatches, [&](DocumentWatch& w) {
            if (w.path != failure.path) return false;
            failAndClose(w.out, error);
            return true;
        });
        std::erase_if(_queryWatches, [&](QueryWatch& w) {
            if (w.query.collectionPath != failure.path) return false;
            failAndClose(w.out, error);
            return true;
        });
    }
    _failures.push_back(std::move(failure));
}

Stream<DocumentSnapshot> LocalFirestore::watchDocument(QString path) {
    StreamController<DocumentSnapshot> out;
    const quint64 id = ++_nextWatchId;
    QPointer<LocalFirestore> self(this);
    // Nothing is checked or read until someone listens. The controller owns this callback, so it
    // captures only a weak handle to itself; a strong one would keep it alive for good.
    out.setOnListen([self, weak = out.weak(), id, path] {
        auto out = weak.lock();
        if (self && out) self->startDocumentWatch(id, path, *out);
    });
    out.setOnCancel([self, id] {
        if (self) self->stopWatch(id);
    });
    return out.stream();
}

Stream<QuerySnapshot> LocalFirestore::watchQuery(QueryDescription query) {
    StreamController<QuerySnapshot> out;
    const quint64 id = ++_nextWatchId;
    QPointer<LocalFirestore> self(this);
    // Works as in watchDocument, with validation also put off until the stream is listened to.
    out.setOnListen([self, weak = out.weak(), id, query] {
        auto out = weak.lock();
        if (self && out) self->startQueryWatch(id, query, *out);
    });
    out.setOnCancel([self, id] {
        if (self) self->stopWatch(id);
    });
    return out.stream();
}

void LocalFirestore::startDocumentWatch(quint64 id, const QString& path,
                                        StreamController<DocumentSnapshot> out) {
    try {
        requireDocumentPath(path);
        throwIfInjected(path, InjectedFailure::Listen);
    } catch (const FirebaseException& e) {
        // The caller already holds the stream, so a bad path or an injected failure arrives there
        // as an error instead of being thrown.
        failAndClose(out, e);
        return;
    }
    DocumentSnapshot first = snapshotOf(path);
    // The current state is the first event, even for a missing document. It is also kept as the
    // last snapshot, so notify sends only what differs from it, and it must go out before the
    // controller is moved into the list.
    out.add(first);
    _documentWatches.push_back({id, path, std::move(out), std::move(first)});
}

void LocalFirestore::startQueryWatch(quint64 id, const QueryDescription& query,
                                     StreamController<QuerySnapshot> out) {
    try {
        requireValidQuery(query);
        throwIfInjected(query.collectionPath, InjectedFailure::Listen);
    } catch (const FirebaseException& e) {
        failAndClose(out, e);
        return;
    }
    // The first result is sent even when it is empty, so a listener learns that there are no
    // matches yet.
    QuerySnapshot first = run(query);
    out.add(first);
    _queryWatches.push_back({id, query, std::move(out), std::move(first)});
}

// Both kinds of listener draw their ids from one counter, so an id matches in at most one list. An
// id already removed by an injected failure is simply not found.
void LocalFirestore::stopWatch(quint64 id) {
    std::erase_if(_documentWatches, [id](const DocumentWatch& w) { return w.id == id; });
    std::erase_if(_queryWatches, [id](const QueryWatch& w) { return w.id == id; });
}

}  // namespace vornex::firestore

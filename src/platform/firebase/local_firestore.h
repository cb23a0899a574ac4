#pragma once

#include <QStringList>
#include <map>
#include <set>

#include "platform/async/clock.h"
#include "platform/firebase/firestore.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::firestore {

// The document store in the process: documents live in memory for the life of
// the process. Snapshots reach listeners on the event loop in the order the
// writes happened. A write's server timestamps read as null until the write is
// confirmed on a later turn of the event loop, which tells the listeners again.
class LocalFirestore : public platform::Plugin, public FirebaseFirestore {
public:
    explicit LocalFirestore(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~LocalFirestore() override;

    QString channel() const override;

    void setSettings(const Settings& settings) override { _settings = settings; }
    Settings settings() const override { return _settings; }

    QString autoId() override;
    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> getQuery(QueryDescription query) override;
    QCoro::Task<> commit(std::vector<Write> writes) override;
    Stream<DocumentSnapshot> watchDocument(QString path) override;
    Stream<QuerySnapshot> watchQuery(QueryDescription query) override;

    // The backend's side, as the service writes with its own rights: applied at
    // once, server timestamps already resolved, never refused by an injected
    // failure. Throws FirebaseException on an invalid write.
    void serverCommit(std::vector<Write> writes);
    void serverSet(const QString& path, Map data, SetOptions options = {});
    void serverUpdate(const QString& path, Map data);
    void serverDelete(const QString& path);

    // A failure the store answers instead of doing the work, such as a missing
    // index ("failed-precondition") or a refusal ("permission-denied"). The path
    // is a collection path (its queries) or a document path (that document).
    // Listeners already following the path get the error and end.
    struct InjectedFailure {
        enum Operation { Get = 1, Listen = 2, Write = 4, All = Get | Listen | Write };
        QString path;
        int operations = All;
        QString code;
        QString message;
    };
    void injectFailure(InjectedFailure failure);
    void clearInjectedFailures() { _failures.clear(); }

    // Live listeners following a document or a query now: a listener counts
    // from its listen until it cancels or its stream fails.
    int documentListenerCount() const { return int(_documentWatches.size()); }
    int queryListenerCount() const { return int(_queryWatches.size()); }

private:
    using FieldPath = QStringList;
    struct StoredDocument {
        Map data;
        std::map<FieldPath, quint64> pendingTimestamps;  // field → write awaiting confirmation
    };
    struct DocumentWatch {
        quint64 id;
        QString path;
        StreamController<DocumentSnapshot> out;
        DocumentSnapshot last;
    };
    struct QueryWatch {
        quint64 id;
        QueryDescription query;
        StreamController<QuerySnapshot> out;
        QuerySnapshot last;
    };

    void apply(const std::vector<Write>& writes, quint64 writeId, bool confirmed);
    void confirm(quint64 writeId);
    void notify(const std::set<QString>& documentPaths);
    void throwIfInjected(const QString& target, InjectedFailure::Operation operation) const;
    DocumentSnapshot snapshotOf(const QString& path) const;
    QuerySnapshot run(const QueryDescription& query) const;
    void startDocumentWatch(quint64 id, const QString& path,
                            StreamController<DocumentSnapshot> out);
    void startQueryWatch(quint64 id, const QueryDescription& query,
                         StreamController<QuerySnapshot> out);
    void stopWatch(quint64 id);

    Clock& _clock;
    Settings _settings;
    // collection path → document id → document
    std::map<QString, std::map<QString, StoredDocument>> _collections;
    std::map<quint64, std::set<QString>> _unconfirmed;  // write → documents with its timestamps
    std::vector<DocumentWatch> _documentWatches;
    std::vector<QueryWatch> _queryWatches;
    std::vector<InjectedFailure> _failures;
    quint64 _nextWriteId = 0;
    quint64 _nextWatchId = 0;
};

}  // namespace vornex::firestore

/*
 * Runs a Firestore client over gRPC: single calls for reads and commits, and one Listen stream
 * shared by the watchers. gRPC reports on its own threads; Bridge queues those reports to the
 * client's thread, where Impl keeps its state without locks. A watcher becomes a Target, whose
 * documents collect as responses arrive and go out as a snapshot once the server declares a
 * consistent point. When the stream breaks, falls silent or needs another token, it is opened
 * again and the targets resume from their tokens. Callbacks hold Impl weakly, and a generation
 * number shuts out those of earlier streams.
 */
#include "platform/firebase/grpc/grpc_firestore.h"

#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "google/firestore/v1/firestore.grpc.pb.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/grpc/firestore_codec.h"

namespace vornex::firestore {

namespace v1 = google::firestore::v1;

namespace {

using Metadata = std::vector<std::pair<std::string, std::string>>;

// Gives the names that FirebaseException carries as its code. A code not listed, OK included,
// becomes "unknown".
QString codeOf(int code) {
    switch (code) {
        case grpc::CANCELLED:
            return QStringLiteral("cancelled");
        case grpc::INVALID_ARGUMENT:
            return QStringLiteral("invalid-argument");
        case grpc::DEADLINE_EXCEEDED:
            return QStringLiteral("deadline-exceeded");
        case grpc::NOT_FOUND:
            return QStringLiteral("not-found");
        case grpc::ALREADY_EXISTS:
            return QStringLiteral("already-exists");
        case grpc::PERMISSION_DENIED:
            return QStringLiteral("permission-denied");
        case grpc::RESOURCE_EXHAUSTED:
            return QStringLiteral("resource-exhausted");
        case grpc::FAILED_PRECONDITION:
            return QStringLiteral("failed-precondition");
        case grpc::ABORTED:
            return QStringLiteral("aborted");
        case grpc::OUT_OF_RANGE:
            return QStringLiteral("out-of-range");
        case grpc::UNIMPLEMENTED:
            return QStringLiteral("unimplemented");
        case grpc::INTERNAL:
            return QStringLiteral("internal");
        case grpc::UNAVAILABLE:
            return QStringLiteral("unavailable");
        case grpc::DATA_LOSS:
            return QStringLiteral("data-loss");
        case grpc::UNAUTHENTICATED:
            return QStringLiteral("unauthenticated");
        default:
            return QStringLiteral("unknown");
    }
}

FirebaseException errorOf(int code, const std::string& message) {
    return FirebaseException(codeOf(code), QString::fromStdString(message));
}

// Hands work from gRPC's threads to the client's thread; once the client is
// gone, drops it.
class Bridge {
public:
    explicit Bridge(QObject* target) : _target(target) {}

    void post(std::function<void()> work) {
        // The lock is held across the post, so close() cannot return, and the target cannot be
        // destroyed, between the test and its use.
        const QMutexLocker lock(&_mutex);
        // Queued, so the work runs later from the event loop of the target's thread and never
        // inside the gRPC reaction that posted it.
        if (_target) QMetaObject::invokeMethod(_target, std::move(work), Qt::QueuedConnection);
    }
    // Has to run before the target is destroyed; Impl's destructor calls it first for that reason.
    void close() {
        const QMutexLocker lock(&_mutex);
        _target = nullptr;
    }

private:
    QMutex _mutex;
    QObject* _target;
};

std::shared_ptr<grpc::Channel> openChannel(const FirestoreEndpoint& endpoint) {
    grpc::ChannelArguments args;
    // A connection that went quiet under a listener is found out and replaced.
    args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, 30000);
    args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 10000);
    // Connecting again follows the listen stream's own delays.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, int(endpoint.firstReconnectDelay.count()));
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, int(endpoint.maxReconnectDelay.count()));
    // -1 lifts gRPC's default limit of 4 MB on a received message, which a large query response
    // could exceed.
    args.SetMaxReceiveMessageSize(-1);
    const std::string target = endpoint.host.toStdString();
    if (endpoint.emulator)
        return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), args);
    grpc::SslCredentialsOptions tls;
    // The system's certificates, where Debian keeps them; else gRPC's own.
    QFile roots(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    if (roots.open(QIODevice::ReadOnly)) tls.pem_root_certs = roots.readAll().toStdString();
    return grpc::CreateCustomChannel(target, grpc::SslCredentials(tls), args);
}

// One channel per endpoint for the life of the process. gRPC 1.51 stops the
// thread that runs its callbacks when the last channel using it goes, even
// while calls on it are still finishing, and aborts; a channel that is never
// destroyed keeps that from happening.
std::shared_ptr<grpc::Channel> channelFor(const FirestoreEndpoint& endpoint) {
    static QMutex mutex;
    using Key = std::tuple<QString, bool, qint64, qint64>;
    static auto* channels = new std::map<Key, std::shared_ptr<grpc::Channel>>;
    const QMutexLocker lock(&mutex);
    // The delays belong to the key because they are fixed in the channel's arguments when it
    // opens. The project does not, so clients of two projects on the same host share a channel.
    const Key key{endpoint.host, endpoint.emulator, endpoint.firstReconnectDelay.count(),
                  endpoint.maxReconnectDelay.count()};
    auto& channel = (*channels)[key];
    if (!channel) channel = openChannel(endpoint);
    return channel;
}

// One Listen stream. Requests may be sent from the client's thread at any
// time; responses and the end are handed to it through the bridge.
class ListenCall : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
public:
    using OnResponse = std::function<void(const v1::ListenResponse&)>;
    using Finished = std::function<void(int code, const std::string& message)>;

    static std::shared_ptr<ListenCall> start(v1::Firestore::Stub& stub,
                                             std::shared_ptr<Bridge> bridge,
                                             const Metadata& metadata, OnResponse onResponse,
                                             Finished onDone) {
        auto call = std::shared_ptr<ListenCall>(
            new ListenCall(std::move(bridge), std::move(onResponse), std::move(onDone)));
        // The call owns itself until OnDone, so gRPC's raw pointer stays valid even after the
        // client has let go of its own.
        call->_self = call;
        for (const auto& [key, value] : metadata) call->_context.AddMetadata(key, value);
        stub.async()->Listen(&call->_context, call.get());
        // Writes come from outside the reactions: the hold keeps the call open for them.
        call->AddHold();
        // The first read is lined up before the call starts; from then on each OnReadDone asks for
        // the next.
        call->StartRead(&call->_response);
        call->StartCall();
        return call;
    }

    void send(v1::ListenRequest request) {
        const QMutexLocker lock(&_mutex);
        // Once the hold is gone the call may finish at any moment, and starting an operation from
        // outside would no longer be allowed.
        if (_released) return;
        // gRPC takes one write at a time and reads the message through a pointer. It therefore
        // stays at the front until OnWriteDone removes it, and push_back on a deque does not move
        // it.
        _queue.push_back(std::move(request));
        if (_writing) return;
        _writing = true;
        StartWrite(&_queue.front());
    }

    // Ends the stream; what it still delivers is dropped by the generation check.
    void cancel() {
        // Without the release the hold would keep OnDone from ever running, and the call would
        // never be freed.
        const QMutexLocker lock(&_mutex);
        _context.TryCancel();
        release();
    }

    // Ends the stream once the requests queued so far are sent: the server
    // ends it in turn. The emulator keeps a cancelled stream's targets and
    // sends them its next changes; a cancel that lands while a write is being
    // reported fails that write ("call already cancelled") and drops the
    // report for every stream after it. Targets removed first are never sent
    // anything again.
    void finish() {
        const QMutexLocker lock(&_mutex);
        if (_released || _finishing) return;
        _finishing = true;
        // With a write in flight nothing is closed yet; OnWriteDone does it once the queue has run
        // empty.
        if (!_writing) endWrites();
    }

    void OnWriteDone(bool ok) override {
        const QMutexLocker lock(&_mutex);
        _queue.pop_front();
        if (!ok || _queue.empty() || _released) {
            _writing = false;
            // A failed write means that the stream is already broken, so there is no write side
            // left to close; the failing read then releases the hold.
            if (ok && _finishing) endWrites();
            return;
        }
        StartWrite(&_queue.front());
    }

    void OnReadDone(bool ok) override {
        if (!ok) {
            // A failed read means that no more responses will come. Giving up the hold lets gRPC
            // go on to OnDone.
            const QMutexLocker lock(&_mutex);
            release();
            return;
        }
        // The response moves into shared ownership because the posted std::function must be
        // copyable, and because _response is reused for the next read.
        auto response = std::make_shared<v1::ListenResponse>(std::move(_response));
        _response.Clear();
        // Posted before the next read starts, so responses reach the client in the order of the
        // stream. The lambda copies the callback and does not touch the call, which may be gone
        // when it runs.
        _bridge->post([onResponse = _onResponse, response] { onResponse(*response); });
        StartRead(&_response);
    }

    void OnDone(const grpc::Status& status) override {
        // Callback, code and message are copied, since both the call and the status may be gone
        // before the client's thread gets to them.
        _bridge->post([onDone = _onDone, code = int(status.error_code()),
                       message = status.error_message()] { onDone(code, message); });
        // The last reaction: the call may go now unless the client still holds it.
        auto self = std::move(_self);
    }

private:
    ListenCall(std::shared_ptr<Bridge> bridge, OnResponse onResponse, Finished onDone)
        : _bridge(std::move(bridge)),
          _onResponse(std::move(onResponse)),
          _onDone(std::move(onDone)) {}

    // The hold may be taken back only once; a second RemoveHold would upset gRPC's count of open
    // operations. The callers hold _mutex, so the flag and the hold change together.
    void release() {
        if (std::exchange(_released, true)) return;
        RemoveHold();
    }

    void endWrites() {
        if (_released) return;
        // Closing the write side is itself an operation, so it has to start while the hold is
        // still in place.
        StartWritesDone();
        release();
    }

    std::shared_ptr<Bridge> _bridge;
    OnResponse _onResponse;
    Finished _onDone;
    grpc::ClientContext _context;
    v1::ListenResponse _response;
    // Reactions may run inline from a Start call on the same thread.
    QRecursiveMutex _mutex;
    std::deque<v1::ListenRequest> _queue;  // front: the write in flight
    bool _writing = false;
    bool _finishing = false;
    bool _released = false;
    std::shared_ptr<ListenCall> _self;
};

// One RunQuery call: the documents in the server's order.
class QueryCall : public grpc::ClientReadReactor<v1::RunQueryResponse> {
public:
    using Finished = std::function<void(int code, const std::string& message,
                                        std::vector<v1::Document> documents)>;

    static void start(v1::Firestore::Stub& stub, const Metadata& metadata,
                      std::chrono::milliseconds timeout, v1::RunQueryRequest request,
                      Finished onDone) {
        // The object belongs to itself and is deleted in OnDone; the caller gets no handle and
        // cannot cancel it.
        auto* call = new QueryCall(std::move(request), std::move(onDone));
        for (const auto& [key, value] : metadata) call->_context.AddMetadata(key, value);
        // The deadline makes sure that OnDone comes, and with it the delete, even when the server
        // never answers.
        call->_context.set_deadline(std::chrono::system_clock::now() + timeout);
        stub.async()->RunQuery(&call->_context, &call->_request, call);
        call->StartRead(&call->_response);
        call->StartCall();
    }

    void OnReadDone(bool ok) override {
        // The end of the results, or a failure; no new read is started, and OnDone tells which it
        // was.
        if (!ok) return;
        // Some responses carry no document, only progress or a read time.
        if (_response.has_document())
            _documents.push_back(std::move(*_response.mutable_document()));
        _response.Clear();
        StartRead(&_response);
    }

    void OnDone(const grpc::Status& status) override {
        // Runs on a gRPC thread, so the callback has to move the result to the client's thread
        // itself, as getQuery's does. Deleting afterwards is allowed because OnDone is the last
        // reaction.
        _onDone(int(status.error_code()), status.error_message(), std::move(_documents));
        delete this;
    }

private:
    QueryCall(v1::RunQueryRequest request, Finished onDone)
        : _request(std::move(request)), _onDone(std::move(onDone)) {}

    grpc::ClientContext _context;
    v1::RunQueryRequest _request;
    v1::RunQueryResponse _response;
    std::vector<v1::Document> _documents;
    Finished _onDone;
};

}  // namespace

// Must be owned by a shared_ptr, since callbacks and coroutines find it through weak_from_this. It
// belongs to the thread that creates it; the lambdas given to gRPC capture the bridge and copies,
// not this object.
class GrpcFirestore::Impl : public std::enable_shared_from_this<Impl> {
public:
    // The initialisers read _endpoint rather than the moved-from parameter, so the declaration
    // order of the fields matters: _endpoint comes before what is built from it, and _channel
    // before _stub.
    Impl(FirestoreEndpoint endpoint, firebase::FirebaseAuth* auth, Clock& clock)
        : _endpoint(std::move(endpoint)),
          _names(_endpoint.projectId, _endpoint.databaseId),
          _auth(auth),
          _clock(clock),
          _bridge(std::make_shared<Bridge>(&_context)),
          _channel(channelFor(_endpoint)),
          _stub(v1::Firestore::NewStub(_channel)),
          _backoff(_endpoint.firstReconnectDelay),
          _quietLimit(_endpoint.quietListenLimit) {}

    ~Impl() {
        // Closed before the stream is ended, so that nothing the ending stream reports is queued
        // for an object that is going away.
        _bridge->close();
        endListen();
    }

    // A new user, or none, re-opens the stream with the new user's token.
    void followAuth() {
        if (!_auth) return;
        _authWatch = _auth->authStateChanges().listen(
            [weak = weak_from_this()](const std::optional<firebase::AuthUser>& user) {
                auto self = weak.lock();
                if (!self) return;
                const QString uid = user ? user->uid : QString();
                // The first report only records who is signed in. Later ones restart the stream
                // when the uid differs; a new token for the same user is noticed in metadata()
                // instead.
                const bool changed = self->_authSeen && uid != self->_uid;
                self->_authSeen = true;
                self->_uid = uid;
                if (changed) self->relistenFromScratch();
            });
    }

    Settings settings;
    ListenStats stats;

    QCoro::Task<DocumentSnapshot> getDocument(QString path) {
        requireDocumentPath(path);
        auto request = std::make_shared<v1::GetDocumentRequest>();
        request->set_name(_names.document(path));
        // The client may be destroyed while the token is awaited. The weak pointer is taken before
        // the wait and locked after it, before members are used again.
        auto weak = weak_from_this();
        const Metadata metadata = co_await this->metadata();
        auto self = weak.lock();
        if (!self) throw cancelled();
        auto document = std::make_shared<v1::Document>();
        auto context = newContext(metadata);
        Completer<std::optional<DocumentSnapshot>> done;
        // gRPC works through raw pointers to the request, the response and the context; the
        // callback's captures are what keeps the three alive until it has run.
        _stub->async()->GetDocument(
            context.get(), request.get(), document.get(),
            [bridge = _bridge, names = _names, path, request, document, context,
             done](grpc::Status status) mutable {
                // The call's objects go on the client's thread, after gRPC is done with them.
                bridge->post([names, path, request, document, context, done,
                              code = int(status.error_code()),
                              message = status.error_message()]() mutable {
                    // A document that does not exist is an answer and not an error: the caller
                    // gets a snapshot with exists false.
                    if (code == grpc::OK)
                        done.complete(std::optional(codec::snapshotOf(*document, names)));
                    else if (code == grpc::NOT_FOUND)
                        done.complete(std::optional(codec::missing(path)));
                    else
                        done.completeError(std::make_exception_ptr(errorOf(code, message)));
                });
            });
        // Dropped before the wait, so that a slow call does not keep a closed client alive.
        self.reset();
        const std::optional<DocumentSnapshot> snapshot = co_await done.future();
        co_return *snapshot;
    }

    QCoro::Task<QuerySnapshot> getQuery(QueryDescription query) {
        v1::RunQueryRequest request;
        // A collection path is split in two: for users/u1/posts the parent is the document
        // users/u1, and the structured query names posts.
        request.set_parent(_names.parentOf(query.collectionPath));
        *request.mutable_structured_query() = codec::queryToProto(query);
        auto weak = weak_from_this();
        const Metadata metadata = co_await this->metadata();
        auto self = weak.lock();
        if (!self) throw cancelled();
        Completer<QuerySnapshot> done;
        QueryCall::start(
            *_stub, metadata, _endpoint.callTimeout, std::move(request),
            [bridge = _bridge, names = _names, done](int code, const std::string& message,
                                                     std::vector<v1::Document> documents) mutable {
                // The documents are moved into shared ownership because the posted function must
                // be copyable; copying it then copies a pointer and not the whole result.
                auto shared = std::make_shared<std::vector<v1::Document>>(std::move(documents));
                bridge->post([names, done, code, message, shared]() mutable {
                    if (code != grpc::OK) {
                        done.completeError(std::make_exception_ptr(errorOf(code, message)));
                        return;
                    }
                    QuerySnapshot snapshot;
                    // The server has already ordered and limited the documents, so they are kept
                    // as they came; only listeners need codec::ordered.
                    for (const v1::Document& d : *shared)
                        snapshot.docs.push_back(codec::snapshotOf(d, names));
                    done.complete(std::move(snapshot));
                });
            });
        self.reset();
        QuerySnapshot snapshot = co_await done.future();
        co_return snapshot;
    }

    QCoro::Task<> commit(std::vector<Write> writes) {
        auto request = std::make_shared<v1::CommitRequest>();
        request->set_database(_names.database());
        // A bad path or marker throws here, before anything is sent. The writes travel in one
        // CommitRequest, which Firestore applies as a whole or not at all.
        for (v1::Write& w : codec::writesToProto(writes, _names))
            *request->add_writes() = std::move(w);
        auto weak = weak_from_this();
        const Metadata metadata = co_await this->metadata();
        auto self = weak.lock();
        if (!self) throw cancelled();
        auto response = std::make_shared<v1::CommitResponse>();
        auto context = newContext(metadata);
        Completer<> done;
        _stub->async()->Commit(
            context.get(), request.get(), response.get(),
            [bridge = _bridge, request, response, context, done](grpc::Status status) mutable {
                bridge->post([request, response, context, done, code = int(status.error_code()),
                              message = status.error_message()]() mutable {
                    if (code == grpc::OK)
                        done.complete();
                    else
                        done.completeError(std::make_exception_ptr(errorOf(code, message)));
                });
            });
        self.reset();
        co_await done.future();
    }

    template <typename T>
    Stream<T> watch(std::optional<QString> documentPath, QueryDescription query) {
        StreamController<T> out;
        // Each watch gets its own id, 2, then 4 and so on, so a late message about one watch's
        // target cannot reach another's.
        const int id = (_nextTargetId += 2);
        // Nothing is asked of the server until someone listens. The controller is captured weakly
        // because it stores this callback; a strong copy would keep itself alive.
        out.setOnListen([weak = weak_from_this(), out = out.weak(), id, documentPath, query] {
            auto self = weak.lock();
            auto controller = out.lock();
            if (self && controller) self->addTarget<T>(id, documentPath, query, *controller);
        });
        out.setOnCancel([weak = weak_from_this(), id] {
            if (auto self = weak.lock()) self->removeTarget(id);
        });
        return out.stream();
    }

private:
    struct Target {
        std::optional<QString> documentPath;  // else a query
        QueryDescription query;
        // docs holds the result as of this token, and a resumed target is sent only what has
        // changed since. Clearing docs while keeping the token would leave the unchanged documents
        // missing for good.
        std::string resumeToken;
        // Set once the server has delivered the target's whole result, and cleared when a new
        // stream opens or the target is reset; until then nothing is raised for it.
        bool current = false;
        std::map<QString, DocumentSnapshot> docs;  // by path
        // Survives a reconnect together with the last snapshot, so a listener is not told again
        // what it already has.
        bool emitted = false;
        DocumentSnapshot lastDocument;
        QuerySnapshot lastQuery;
        std::optional<StreamController<DocumentSnapshot>> documents;
        std::optional<StreamController<QuerySnapshot>> queries;

        void fail(const FirebaseException& error) {
            const auto e = std::make_exception_ptr(error);
            if (documents) {
                documents->addError(e);
                documents->close();
            }
            if (queries) {
                queries->addError(e);
                queries->close();
            }
        }
    };

    static FirebaseException cancelled() {
        return FirebaseException(QStringLiteral("cancelled"),
                                 QStringLiteral("The Firestore client was closed"));
    }

    std::shared_ptr<grpc::ClientContext> newContext(const Metadata& metadata) const {
        auto context = std::make_shared<grpc::ClientContext>();
        for (const auto& [key, value] : metadata) context->AddMetadata(key, value);
        // A ClientContext serves a single call, and its deadline bounds that call. The listen
        // stream has its own context without a deadline, as it is meant to stay open.
        context->set_deadline(std::chrono::system_clock::now() + _endpoint.callTimeout);
        return context;
    }

    // The headers of a call: where it goes and, signed in, the user's ID token.
    QCoro::Task<Metadata> metadata(bool forceRefresh = false) {
        // After the wait for the token members are used only if this locks; out, token and
        // database live in the coroutine and stay valid either way.
        auto weak = weak_from_this();
        const std::string database = _names.database();
        Metadata out{{"google-cloud-resource-prefix", database},
                     {"x-goog-request-params",
                      "database=" +
                          QUrl::toPercentEncoding(QString::fromStdString(database)).toStdString()}};
        QString token;
        if (_endpoint.emulator && _endpoint.asEmulatorOwner) {
            // The Firestore emulator takes the bearer token "owner" as an administrator, for whom
            // security rules do not apply.
            token = QStringLiteral("owner");
        } else if (_auth && _auth->currentUser()) {
            try {
                token = co_await _auth->getIdToken(forceRefresh);
            } catch (const FirebaseException&) {
                // Signed out meanwhile: the call goes without a token.
            }
        }
        if (!token.isEmpty()) out.emplace_back("authorization", "Bearer " + token.toStdString());
        // A refreshed token re-opens the stream, which would otherwise keep the old one.
        if (auto self = weak.lock(); self && _listen && token != _listenToken) restartListen();
        co_return out;
    }

    // Cuts off the seven characters of "Bearer " so that the result can be compared with the bare
    // token in metadata(). Without an authorization header it is empty.
    static QString tokenIn(const Metadata& metadata) {
        for (const auto& [key, value] : metadata)
            if (key == "authorization") return QString::fromStdString(value.substr(7));
        return {};
    }

    template <typename T>
    void addTarget(int id, const std::optional<QString>& documentPath,
                   const QueryDescription& query, StreamController<T> out) {
        try {
            if (documentPath)
                requireDocumentPath(*documentPath);
            else
                requireValidQuery(query);
        } catch (const FirebaseException& e) {
            // This runs when a listener attaches, so a bad path or query is reported through the
            // stream and no target is registered.
            out.addError(std::current_exception());
            out.close();
            return;
        }
        // Registered before the stream is consulted: when none is open, or one is just being
        // opened, openListen asks for whatever it finds in _targets.
        Target& target = _targets[id];
        target.documentPath = documentPath;
        target.query = query;
        if constexpr (std::is_same_v<T, DocumentSnapshot>)
            target.documents = std::move(out);
        else
            target.queries = std::move(out);
        stats.activeTargets = int(_targets.size());
        if (_listen) {
            _listen->send(addRequest(id, target));
            watchForQuiet();
        } else {
            ensureListen();
        }
    }

    // A stream can go silent for good with targets never answered (the
    // emulator does, when a write touches a target being answered). Then each
    // target is asked for again, from its resume token, on a new stream.
    void watchForQuiet() {
        _heard = false;
        // One check runs at a time; a target added meanwhile is covered by it, since the check
        // looks at all targets when it fires.
        if (_quietCheck.isActive()) return;
        _quietCheck = _clock.schedule(_quietLimit, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            // Emptied first, so that watchForQuiet below does not take this check for one still
            // pending and return.
            self->_quietCheck = Subscription();
            const bool waiting =
                std::any_of(self->_targets.begin(), self->_targets.end(),
                            [](const auto& entry) { return !entry.second.current; });
            if (!self->_listen || !waiting) return;
            // A stream that said something gets another full period. Only a whole period of
            // silence, with a target still waiting, restarts it.
            if (std::exchange(self->_heard, false)) {
                self->watchForQuiet();
                return;
            }
            ++self->stats.quietRestarts;
            // Each silent restart doubles the patience, so a slow server is not cut off again and
            // again: a limit of 5 s grows to 10 s and 20 s, up to the larger of the two settings.
            // The next CURRENT resets it.
            self->_quietLimit = std::min(
                self->_quietLimit * 2,
                std::max(self->_endpoint.quietListenLimit, self->_endpoint.maxReconnectDelay));
            qWarning().noquote() << "[GrpcFirestore] The listen stream went quiet with targets"
                                    " unanswered; opening it again";
            self->restartListen();
        });
    }

    void removeTarget(int id) {
        // Nothing is left to do when the target was never registered or has already ended with an
        // error.
        if (!_targets.erase(id)) return;
        stats.activeTargets = int(_targets.size());
        if (!_listen) return;
        v1::ListenRequest request;
        request.set_database(_names.database());
        request.set_remove_target(id);
        _listen->send(std::move(request));
        // Remembered so that endListen does not ask for the removal twice, and so that the
        // server's REMOVE is recognised as a confirmation.
        _removing.insert(id);
        // The last target's removal goes first, as every target's does when the stream ends.
        if (_targets.empty()) closeListen();
    }

    v1::ListenRequest addRequest(int id, const Target& target) const {
        v1::ListenRequest request;
        request.set_database(_names.database());
        v1::Target& t = *request.mutable_add_target();
        t.set_target_id(id);
        if (target.documentPath) {
            t.mutable_documents()->add_documents(_names.document(*target.documentPath));
        } else {
            t.mutable_query()->set_parent(_names.parentOf(target.query.collectionPath));
            *t.mutable_query()->mutable_structured_query() = codec::queryToProto(target.query);
        }
        // With a token the server sends only the changes since; without one it sends the whole
        // result.
        if (!target.resumeToken.empty()) t.set_resume_token(target.resumeToken);
        return request;
    }

    void ensureListen() {
        // Keeps to one stream. While one is being opened, a new target is picked up by openListen;
        // during a back-off it waits for the timer, so adding targets cannot cut the delay short.
        if (_listen || _opening || _reconnect.isActive() || _targets.empty()) return;
        (void)openListen();
    }

    // The server is asked to drop the stream's targets and end it, which it
    // does as soon as it reads that; one that does not answer by the call
    // timeout has it cut.
    void endListen() {
        if (!_listen) return;
        for (const auto& [id, target] : _targets) {
            if (_removing.contains(id)) continue;
            v1::ListenRequest request;
            request.set_database(_names.database());
            request.set_remove_target(id);
            _listen->send(std::move(request));
        }
        _listen->finish();
        // Without an application object there is no event loop to fire the timer below, so the
        // stream is cut at once.
        if (!QCoreApplication::instance()) {
            _listen->cancel();
            return;
        }
        // Held weakly: a stream that has ended by itself in the meantime is already freed, and the
        // timer does nothing.
        QTimer::singleShot(_endpoint.callTimeout, [call = std::weak_ptr<ListenCall>(_listen)] {
            if (auto listen = call.lock()) listen->cancel();
        });
    }

    void closeListen() {
        // Raised first, so that responses and the end of the old stream which are already queued
        // are ignored. Otherwise its end would reach onBroken and take down the stream that
        // follows.
        ++_generation;
        endListen();
        _listen.reset();
        _removing.clear();
        _quietCheck = Subscription();
    }

    // What the stream delivered was the former user's to see: every target
    // starts again without its resume token, so the server decides afresh.
    void relistenFromScratch() {
        for (auto& [id, target] : _targets) {
            target.resumeToken.clear();
            target.docs.clear();
        }
        restartListen();
    }

    void restartListen() {
        closeListen();
        // Drops a pending back-off, which would make ensureListen return. If a stream is being
        // opened right now, ensureListen leaves the work to that one.
        _reconnect = Subscription();
        ensureListen();
    }

    QCoro::Task<> openListen() {
        // Marks the wait for the token, during which _listen is still empty and a second call
        // would otherwise open another stream.
        _opening = true;
        auto weak = weak_from_this();
        // The request for a fresh token is used up here, so it applies to a single attempt.
        const Metadata metadata = co_await this->metadata(std::exchange(_forceRefresh, false));
        auto self = weak.lock();
        if (!self) co_return;
        _opening = false;
        // The last target may have been removed during the wait, and then no stream is needed.
        if (_listen || _targets.empty()) co_return;
        _listenToken = tokenIn(metadata);
        // Both callbacks keep this number, and they act only while it is still the latest.
        const int generation = ++_generation;
        ++stats.streamsOpened;
        _listen = ListenCall::start(
            *_stub, _bridge, metadata,
            [weak, generation](const v1::ListenResponse& response) {
                if (auto self = weak.lock(); self && self->_generation == generation)
                    self->onResponse(response);
            },
            [weak, generation](int code, const std::string& message) {
                if (auto self = weak.lock(); self && self->_generation == generation)
                    self->onBroken(code, message);
            });
        for (auto& [id, target] : _targets) {
            // The documents stay and are brought up to date through the resume token. Clearing the
            // flag holds snapshots back until the server says that the target has caught up.
            target.current = false;
            _listen->send(addRequest(id, target));
        }
        watchForQuiet();
    }

    // The stream ended without being asked to: it is opened again after the
    // back-off, each target resuming from its token.
    void onBroken(int code, const std::string& message) {
        _listen.reset();
        _removing.clear();
        _quietCheck = Subscription();
        qWarning().noquote() << "[GrpcFirestore] The listen stream broke:" << codeOf(code)
                             << QString::fromStdString(message);
        // The exchange lets only the first such failure in. A second one, with no response in
        // between, finds the flag set and falls to the next branch, where this code is not among
        // those worth repeating, so the listeners end.
        if (code == grpc::UNAUTHENTICATED && !std::exchange(_refreshedForStream, true)) {
            // A token the server no longer takes: one more try with a fresh one.
            _forceRefresh = true;
        } else if (code != grpc::UNAVAILABLE && code != grpc::DEADLINE_EXCEEDED &&
                   code != grpc::INTERNAL && code != grpc::RESOURCE_EXHAUSTED &&
                   code != grpc::ABORTED && code != grpc::CANCELLED && code != grpc::UNKNOWN) {
            // A refusal that trying again would only repeat: every listener ends with it.
            const FirebaseException error = errorOf(code, message);
            // The map is emptied before the listeners hear of the error, so one that reacts by
            // removing or adding a target does not change the map being walked.
            for (auto& [id, target] : std::exchange(_targets, {})) target.fail(error);
            stats.activeTargets = 0;
            return;
        }
        // The factor lies between 0.75 and 1.25, which keeps many clients from returning at the
        // same moment. A back-off of 1000 ms waits 750 to 1250 ms, and the next one starts from
        // 1500 ms, as the random part is not carried over.
        const double jitter = 0.75 + 0.5 * QRandomGenerator::global()->generateDouble();
        const auto delay = std::chrono::milliseconds(qint64(double(_backoff.count()) * jitter));
        _backoff = std::min(_endpoint.maxReconnectDelay,
                            std::chrono::milliseconds(qint64(double(_backoff.count()) * 1.5)));
        _reconnect = _clock.schedule(delay, [weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            // Emptied first, since ensureListen does not open a stream while this timer counts as
            // active.
            self->_reconnect = Subscription();
            self->ensureListen();
        });
    }

    Target* find(int id) {
        auto it = _targets.find(id);
        return it == _targets.end() ? nullptr : &it->second;
    }

    // Applies a document's change to the targets named, or counts a change for
    // a target whose removal the server has confirmed.
    template <typename Ids, typename Apply>
    void forTargets(const Ids& ids, Apply apply) {
        // An id that is neither active nor confirmed as removed is skipped: its removal has been
        // asked for, and the server may still send changes until it has read that.
        for (int id : ids) {
            if (Target* target = find(id))
                apply(*target);
            else if (_removed.contains(id))
                ++stats.changesForRemovedTargets;
        }
    }

    void onResponse(const v1::ListenResponse& response) {
        // A response proves that the stream works, so the back-off starts over and a later token
        // failure gets its one retry again.
        _heard = true;
        _backoff = _endpoint.firstReconnectDelay;
        _refreshedForStream = false;
        switch (response.response_type_case()) {
            case v1::ListenResponse::kTargetChange:
                onTargetChange(response.target_change());
                break;
            case v1::ListenResponse::kDocumentChange: {
                const v1::DocumentChange& change = response.document_change();
                // The change names the targets the document now matches and those it has left.
                // Only docs is updated here; listeners hear of it at the next consistent point, so
                // they do not see half of a larger change.
                DocumentSnapshot snapshot = codec::snapshotOf(change.document(), _names);
                forTargets(change.target_ids(),
                           [&](Target& t) { t.docs[snapshot.path] = snapshot; });
                forTargets(change.removed_target_ids(),
                           [&](Target& t) { t.docs.erase(snapshot.path); });
                break;
            }
            case v1::ListenResponse::kDocumentDelete: {
                const QString path = _names.path(response.document_delete().document());
                forTargets(response.document_delete().removed_target_ids(),
                           [&](Target& t) { t.docs.erase(path); });
                break;
            }
            case v1::ListenResponse::kDocumentRemove: {
                const QString path = _names.path(response.document_remove().document());
                forTargets(response.document_remove().removed_target_ids(),
                           [&](Target& t) { t.docs.erase(path); });
                break;
            }
            case v1::ListenResponse::kFilter: {
                // The server counts a different number of documents: the target
                // starts again from nothing.
                const v1::ExistenceFilter& filter = response.filter();
                Target* target = find(filter.target_id());
                if (target && int(target->docs.size()) != filter.count()) {
                    target->docs.clear();
                    target->resumeToken.clear();
                    // This reopens the stream for all targets, but the others keep their documents
                    // and tokens and only catch up.
                    restartListen();
                }
                break;
            }
            default:
                break;
        }
    }

    void onTargetChange(const v1::TargetChange& change) {
        const auto& ids = change.target_ids();
        switch (change.target_change_type()) {
            case v1::TargetChange::NO_CHANGE:
                break;
            case v1::TargetChange::ADD:
                break;
            case v1::TargetChange::REMOVE:
                for (int id : ids) {
                    // With a cause, the server has refused or dropped this one target: its
                    // listener ends with the error, while the stream goes on for the others.
                    // Without one, it confirms a removal that was asked for.
                    if (change.has_cause()) {
                        if (Target* target = find(id)) {
                            target->fail(errorOf(change.cause().code(), change.cause().message()));
                            _targets.erase(id);
                            stats.activeTargets = int(_targets.size());
                        }
                    } else if (_removing.erase(id)) {
                        _removed.insert(id);
                        ++stats.removalsConfirmed;
                    }
                }
                break;
            case v1::TargetChange::CURRENT:
                for (int id : ids)
                    if (Target* target = find(id)) target->current = true;
                // The server is answering again, so the patience that silent restarts had
                // stretched returns to its normal length.
                _quietLimit = _endpoint.quietListenLimit;
                break;
            case v1::TargetChange::RESET:
                // The server sends the target's whole result again, then CURRENT.
                for (int id : ids) {
                    if (Target* target = find(id)) {
                        target->docs.clear();
                        // Keeps the emptied result from being raised before the server has sent it
                        // anew.
                        target->current = false;
                    }
                }
                // The target is waiting for an answer again, so silence matters once more.
                watchForQuiet();
                break;
            default:
                break;
        }
        if (!change.resume_token().empty()) {
            // A token that comes without ids holds for all targets. It is stored after the switch,
            // so a target that has just been refused is already gone.
            if (ids.empty()) {
                for (auto& [id, target] : _targets) target.resumeToken = change.resume_token();
            } else {
                for (int id : ids)
                    if (Target* target = find(id)) target->resumeToken = change.resume_token();
            }
        }
        // A change for no target in particular, with a read time, says that
        // all targets are consistent at that time.
        if (change.target_change_type() == v1::TargetChange::NO_CHANGE && ids.empty() &&
            change.has_read_time())
            raiseSnapshots();
    }

    void raiseSnapshots() {
        for (auto& [id, target] : _targets) {
            // A target still waiting for its first full answer is left out, while the others are
            // raised.
            if (!target.current) continue;
            if (target.documents) {
                // A document target asks for a single path, so docs holds at most one entry, and
                // none means that the document does not exist.
                DocumentSnapshot now = target.docs.empty() ? codec::missing(*target.documentPath)
                                                           : target.docs.begin()->second;
                // The emitted test lets the first snapshot through even when it looks like the
                // default one, as an empty query result may.
                if (target.emitted && sameSnapshot(now, target.lastDocument)) continue;
                target.lastDocument = now;
                target.documents->add(std::move(now));
            } else if (target.queries) {
                std::vector<DocumentSnapshot> docs;
                docs.reserve(target.docs.size());
                for (const auto& entry : target.docs) docs.push_back(entry.second);
                // docs is sorted by path, so the query's own order and limit have to be restored
                // here.
                QuerySnapshot now = codec::ordered(target.query, std::move(docs));
                if (target.emitted && sameSnapshot(now, target.lastQuery)) continue;
                target.lastQuery = now;
                target.queries->add(std::move(now));
            }
            target.emitted = true;
        }
    }

    FirestoreEndpoint _endpoint;
    codec::Names _names;
    firebase::FirebaseAuth* _auth;
    Clock& _clock;
    // Receives what the bridge posts; it lives on the thread that created the client, so the work
    // runs there.
    QObject _context;
    std::shared_ptr<Bridge> _bridge;
    std::shared_ptr<grpc::Channel> _channel;
    std::unique_ptr<v1::Firestore::Stub> _stub;

    Subscription _authWatch;
    bool _authSeen = false;
    QString _uid;

    std::map<int, Target> _targets;
    std::set<int> _removing;  // removal asked for, not yet confirmed
    std::set<int> _removed;   // removal confirmed
    int _nextTargetId = 0;
    std::shared_ptr<ListenCall> _listen;
    // Number of the current stream, raised on opening and on closing.
    int _generation = 0;
    bool _opening = false;
    bool _forceRefresh = false;
    bool _refreshedForStream = false;  // a fresh token was fetched for this failure
    // The token the open stream was started with; metadata() restarts the stream when a later call
    // gets a different one.
    QString _listenToken;
    std::chrono::milliseconds _backoff;
    Subscription _reconnect;
    Subscription _quietCheck;
    bool _heard = false;  // the stream said something since the check was set
    std::chrono::milliseconds _quietLimit;
};

GrpcFirestore::GrpcFirestore(FirestoreEndpoint endpoint, firebase::FirebaseAuth* auth, Clock& clock)
    : _impl(std::make_shared<Impl>(std::move(endpoint), auth, clock)) {
    // Called here and not in Impl's constructor, because weak_from_this works only once
    // make_shared has finished.
    _impl->followAuth();
}

GrpcFirestore::~GrpcFirestore() = default;

void GrpcFirestore::setSettings(const Settings& settings) {
    _impl->settings = settings;
}

Settings GrpcFirestore::settings() const {
    return _impl->settings;
}

QString GrpcFirestore::autoId() {
    return generateAutoId();
}

QCoro::Task<DocumentSnapshot> GrpcFirestore::getDocument(QString path) {
    return _impl->getDocument(std::move(path));
}

QCoro::Task<QuerySnapshot> GrpcFirestore::getQuery(QueryDescription query) {
    return _impl->getQuery(std::move(query));
}

QCoro::Task<> GrpcFirestore::commit(std::vector<Write> writes) {
    return _impl->commit(std::move(writes));
}

Stream<DocumentSnapshot> GrpcFirestore::watchDocument(QString path) {
    // The empty query is not used: with a path set, addTarget and addRequest go by the path.
    return _impl->watch<DocumentSnapshot>(std::move(path), {});
}

Stream<QuerySnapshot> GrpcFirestore::watchQuery(QueryDescription query) {
    return _impl->watch<QuerySnapshot>(std::nullopt, std::move(query));
}

GrpcFirestore::ListenStats GrpcFirestore::listenStats() const {
    return _impl->stats;
}

}  // namespace vornex::firestore

// C linkage gives the function an unmangled name that can be looked up in a shared library. The
// caller owns the returned object; the auth object, if given, and the clock are kept by address
// and must outlive it.
extern "C" Q_DECL_EXPORT vornex::firestore::FirebaseFirestore* vornexFirestore(
    const vornex::firestore::FirestoreEndpoint& endpoint, vornex::firebase::FirebaseAuth* auth,
    vornex::Clock& clock) {
    return new vornex::firestore::GrpcFirestore(endpoint, auth, clock);
}

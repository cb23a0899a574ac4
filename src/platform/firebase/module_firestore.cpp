/*
 * Forwards every Firestore operation to a client that a loadable module creates, and keeps that
 * client for the rest of the object's life. Settings are held here too, so those given before the
 * load are applied once the client exists and later ones go straight through. Reads and commits
 * report a failed load as an exception, while the watch calls turn it into a stream that carries
 * the error.
 */
#include "platform/firebase/module_firestore.h"

#include <exception>

#include "platform/modules/platform_module.h"

namespace vornex::firestore {

FirestoreEndpoint FirestoreEndpoint::forEmulator(const QString& hostAndPort,
                                                 const QString& projectId) {
    FirestoreEndpoint endpoint;
    endpoint.projectId = projectId;
    endpoint.host = hostAndPort;
    endpoint.emulator = true;
    // The server's own limit: a loaded emulator takes seconds to answer its
    // first large query, and a stream opened again meanwhile starts the answer
    // over. Its targets are no longer lost once a stream ends without a cancel.
    return endpoint;
}

ModuleFirestore::ModuleFirestore(FirestoreEndpoint endpoint, firebase::FirebaseAuth* auth,
                                 Clock& clock)
    : _endpoint(std::move(endpoint)), _auth(auth), _clock(clock) {}

ModuleFirestore::~ModuleFirestore() = default;

// If loading or creating throws, _loaded stays empty and the next call tries again.
FirebaseFirestore& ModuleFirestore::_client() {
    if (!_loaded) {
        try {
            using Create =
                FirebaseFirestore* (*)(const FirestoreEndpoint&, firebase::FirebaseAuth*, Clock&);
            // The cast is unchecked: Create must match the module's exported function exactly, or
            // calling it is undefined behaviour.
            const auto create =
                reinterpret_cast<Create>(platform::moduleFunction("firestore", "vornexFirestore"));
            _loaded.reset(create(_endpoint, _auth, _clock));
        } catch (const std::exception& e) {
            throw FirebaseException(
                QStringLiteral("unavailable"),
                QStringLiteral("Cloud Firestore could not start: ") + QString::fromUtf8(e.what()));
        }
        _loaded->setSettings(_settings);
    }
    return *_loaded;
}

void ModuleFirestore::setSettings(const Settings& settings) {
    _settings = settings;
    if (_loaded) _loaded->setSettings(settings);
}

Settings ModuleFirestore::settings() const {
    return _settings;
}

QString ModuleFirestore::autoId() {
    return generateAutoId();
}

// The client is fetched inside the coroutine, so a failed load surfaces when the task is awaited.
QCoro::Task<DocumentSnapshot> ModuleFirestore::getDocument(QString path) {
    co_return co_await _client().getDocument(std::move(path));
}

QCoro::Task<QuerySnapshot> ModuleFirestore::getQuery(QueryDescription query) {
    co_return co_await _client().getQuery(std::move(query));
}

QCoro::Task<> ModuleFirestore::commit(std::vector<Write> writes) {
    co_await _client().commit(std::move(writes));
}

// A module that cannot be loaded fails the listener, not the caller.
template <typename T, typename Start>
Stream<T> ModuleFirestore::_watch(Start start) {
    try {
        return start();
    } catch (const FirebaseException&) {
        StreamController<T> failed;
        failed.addError(std::current_exception());
        failed.close();
        return failed.stream();
    }
}

Stream<DocumentSnapshot> ModuleFirestore::watchDocument(QString path) {
    // Capturing by reference works because _watch runs the lambda before it returns, while path
    // still exists.
    return _watch<DocumentSnapshot>([&] { return _client().watchDocument(std::move(path)); });
}

Stream<QuerySnapshot> ModuleFirestore::watchQuery(QueryDescription query) {
    return _watch<QuerySnapshot>([&] { return _client().watchQuery(std::move(query)); });
}

}  // namespace vornex::firestore

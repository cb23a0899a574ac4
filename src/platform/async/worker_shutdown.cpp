/*
 * Keeps one process-wide list of stop functions and runs it when the application is about to quit
 * and again when the application object is destroyed. Running works on a copy, so the entries stay
 * registered for the second round.
 */
#include "platform/async/worker_shutdown.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <mutex>
#include <vector>

namespace vornex::platform {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> stops;
    bool postRoutineAdded = false;
    QCoreApplication* quitWatched = nullptr;
};

// Never destroyed: stops may be added and run while statics go.
Registry& registry() {
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

void runAtShutdown(std::function<void()> stop) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.stops.push_back(std::move(stop));
    if (!std::exchange(r.postRoutineAdded, true)) qAddPostRoutine(&stopWorkers);
    QCoreApplication* app = QCoreApplication::instance();
    // Connects once per application object: further stops under the same one add no connection,
    // while a different pointer is connected anew.
    if (app && r.quitWatched != app) {
        r.quitWatched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stopWorkers);
    }
}

QThreadPool* joinedAtShutdown(QThreadPool* pool) {
    runAtShutdown([pool] {
        // Clearing the queue first means waitForDone waits only for work already running.
        pool->clear();
        pool->waitForDone();
    });
    return pool;
}

QThreadPool& sharedWorkerPool() {
    // The static initializer registers the pool once, however often this is called.
    static QThreadPool* pool = joinedAtShutdown(QThreadPool::globalInstance());
    return *pool;
}

void stopWorkers() {
    std::vector<std::function<void()>> stops;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        stops = r.stops;
    }
    // Outside the lock: a worker finishing now may still register a stop.
    for (const auto& stop : stops) stop();
}

}  // namespace vornex::platform

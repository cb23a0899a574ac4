#pragma once

// The process's own workers end before the application object and Qt's
// statics go: a thread still decoding when the process ends would meet Qt's
// image handlers already destroyed, and a result delivered then would find
// its receiver gone.
//
// What is registered here runs when the application quits (aboutToQuit,
// before main()'s window and services go) and again as the application object
// goes (for programs that never run the event loop: tests, tools), on the main
// thread. Each stop drops queued work and joins running work, so it must be
// safe to run more than once.

#include <functional>

class QThreadPool;

namespace vornex::platform {

// Adds `stop` to what runs at shutdown. Any thread; best called once the
// application exists (before it, only the application object's end runs it).
void runAtShutdown(std::function<void()> stop);

// `pool`, its queued work dropped and its running work joined at shutdown.
QThreadPool* joinedAtShutdown(QThreadPool* pool);

// Qt's global pool, joined at shutdown like the app's own pools: the place
// for short work that needs no pool of its own.
QThreadPool& sharedWorkerPool();

// Runs every registered stop now (what quitting does).
void stopWorkers();

}  // namespace vornex::platform

#include "platform/sql/background_connection.h"

#include <sqlite3.h>

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include "platform/sql/sql_error.h"

namespace vornex::platform {
namespace detail {
namespace {

// Each calling thread gets its results delivered through one object of its own.
QObject* callerContext() {
    thread_local QObject context;
    return &context;
}

}  // namespace

struct ConnectionCore::Worker {
    QThread thread;
    QObject* object = nullptr;  // lives in thread
    QObject* owner = nullptr;   // lives in the thread that made the connection
    Opener opener;
    Database db;  // touched on the connection's thread only
    bool closed = false;
    bool stopped = false;

    QMutex mutex;
    QSet<QString> dirty;
    bool deliveryPosted = false;
};

ConnectionCore::ConnectionCore(Opener opener) : _worker(std::make_unique<Worker>()) {
    _worker->opener = std::move(opener);
    _worker->owner = new QObject;
    _worker->object = new QObject;
    _worker->object->moveToThread(&_worker->thread);
    _worker->thread.setObjectName(QStringLiteral("sqlite"));
    _worker->thread.start();
}

ConnectionCore::~ConnectionCore() {
    shutdown();
    if (_worker->owner->thread() == QThread::currentThread()) {
        delete _worker->owner;
    } else {
        _worker->owner->deleteLater();
    }
}

bool ConnectionCore::isConnectionThread() const {
    return QThread::currentThread() == &_worker->thread;
}

Database& ConnectionCore::database() {
    Worker& w = *_worker;
    if (w.closed) throw SqlError(SQLITE_MISUSE, "database is closed");
    if (!w.db.isOpen()) w.db = w.opener();
    return w.db;
}

void ConnectionCore::markClosed() {
    _worker->db.close();
    _worker->closed = true;
}

void ConnectionCore::submit(std::function<void()> job, std::coroutine_handle<> caller) {
    QObject* context = callerContext();
    auto task = [this, job = std::move(job), caller, context] {
        job();
        publishChanges();
        QMetaObject::invokeMethod(
            context, [caller] { caller.resume(); }, Qt::QueuedConnection);
    };
    if (_worker->stopped) {
        // The thread is gone; the job can only report the closed connection.
        task();
        return;
    }
    QMetaObject::invokeMethod(_worker->object, std::move(task), Qt::QueuedConnection);
}

void ConnectionCore::publishChanges() {
    QSet<QString> changed = _worker->db.takeChangedTables();
    if (changed.isEmpty()) return;
    QMutexLocker lock(&_worker->mutex);
    _worker->dirty.unite(changed);
    if (_worker->deliveryPosted) return;
    _worker->deliveryPosted = true;
    // Changes arriving before the owner's loop gets here join this delivery.
    QMetaObject::invokeMethod(
        _worker->owner, [this] { deliverChanges(); }, Qt::QueuedConnection);
}

void ConnectionCore::deliverChanges() {
    QSet<QString> changed;
    {
        QMutexLocker lock(&_worker->mutex);
        changed = std::exchange(_worker->dirty, {});
        _worker->deliveryPosted = false;
    }
    if (!changed.isEmpty()) _updates.add(std::move(changed));
}

void ConnectionCore::shutdown() {
    Worker& w = *_worker;
    if (w.stopped) return;
    if (isConnectionThread()) {
        markClosed();
        w.stopped = true;
        w.thread.quit();
        return;
    }
    // Work already queued runs first; the close comes after it.
    QMetaObject::invokeMethod(
        w.object, [this] { markClosed(); }, Qt::BlockingQueuedConnection);
    w.stopped = true;
    w.thread.quit();
    w.thread.wait();
    delete w.object;
    w.object = nullptr;
}

}  // namespace detail

BackgroundConnection::BackgroundConnection(Opener opener)
    : _core(std::make_shared<detail::ConnectionCore>(std::move(opener))) {}

BackgroundConnection::BackgroundConnection(const QString& path)
    : BackgroundConnection([path] { return Database(path); }) {}

BackgroundConnection::~BackgroundConnection() {
    _core->shutdown();
}

QCoro::Task<> BackgroundConnection::close() {
    auto core = _core;
    detail::ConnectionCore* c = core.get();
    detail::JobAwaiter awaiter{c, [c] { c->markClosed(); }};
    co_await awaiter;
}

}  // namespace vornex::platform

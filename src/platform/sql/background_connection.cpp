/*
 * Runs SQLite work on one dedicated thread and carries the results back to the threads that asked.
 * submit() queues a job under the core's mutex; serve() takes jobs in order, runs them, publishes
 * table changes and posts each job to its caller's inbox, where drain() resumes the coroutine from
 * that thread's event loop. Table changes gather in one set and reach the owner's inbox through a
 * single reusable node. Shutdown finishes the queued work, closes the connection and joins the
 * thread; work submitted after that runs on the submitting thread and finds the connection closed.
 */
#include "platform/sql/background_connection.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "platform/sql/sql_error.h"

namespace vornex::platform {
namespace detail {
namespace {

QEvent::Type wakeUpEvent() {
    // The function-local static registers the type once, whichever thread comes first, so all
    // inboxes share it.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace

struct Inbox::Receiver : QObject {
    explicit Receiver(Inbox& inbox) : inbox(inbox) {}
    bool event(QEvent* e) override {
        if (e->type() != wakeUpEvent()) return QObject::event(e);
        inbox.drain();
        return true;
    }
    Inbox& inbox;
};

Inbox::Inbox() : _receiver(std::make_unique<Receiver>(*this)) {}

Inbox::~Inbox() = default;

Inbox& Inbox::current() {
    thread_local Inbox inbox;
    return inbox;
}

void Inbox::post(Handover* node) {
    node->next = nullptr;
    bool wakeUp = false;
    {
        std::lock_guard lock(_mutex);
        (_tail ? _tail->next : _head) = node;
        _tail = node;
        ++_count;
        wakeUp = !std::exchange(_wakePosted, true);
    }
    // One wake-up serves every node that arrives before the loop gets to it.
    if (wakeUp) QCoreApplication::postEvent(_receiver.get(), new QEvent(wakeUpEvent()));
}

// A node that is not queued changes nothing, so the core's destructor may call this whether or not
// a delivery is pending.
void Inbox::withdraw(Handover* node) {
    std::lock_guard lock(_mutex);
    Handover* previous = nullptr;
    for (Handover* n = _head; n; previous = n, n = n->next) {
        if (n != node) continue;
        (previous ? previous->next : _head) = n->next;
        if (_tail == n) _tail = previous;
        --_count;
        return;
    }
}

void Inbox::drain() {
    // Only what is here now: nodes posted meanwhile come with a wake-up of
    // their own, so a steady stream of them cannot starve the event loop.
    std::size_t due = 0;
    {
        std::lock_guard lock(_mutex);
        due = _count;
        // Cleared under the same lock that reads the count: a later post is either counted in due
        // or sends a new event.
        _wakePosted = false;
    }
    for (; due > 0; --due) {
        Handover* node = nullptr;
        {
            // One at a time: an arrival may withdraw the nodes behind it.
            std::lock_guard lock(_mutex);
            node = _head;
            // Withdrawals can leave fewer nodes than due counted.
            if (!node) return;
            _head = node->next;
            if (!_head) _tail = nullptr;
            --_count;
        }
        // Called without the lock, because the resumed coroutine may post to or withdraw from this
        // same inbox.
        node->arrive();
    }
}

class ConnectionCore::Thread : public QThread {
public:
    explicit Thread(ConnectionCore& core) : _core(core) {}

private:
    void run() override { _core.serve(); }
    ConnectionCore& _core;
};

ConnectionCore::ConnectionCore(Opener opener)
    : _opener(std::move(opener)),
      _ownerInbox(Inbox::current()),
      _thread(std::make_unique<Thread>(*this)) {
    _thread->setObjectName(QStringLiteral("sqlite"));
    // Started in the body, once all members exist, because serve() uses them straight away.
    _thread->start();
}

ConnectionCore::~ConnectionCore() {
    // The thread must end before the withdrawal, or its last job could queue the delivery again
    // and leave the inbox a dangling node.
    shutdown();
    _ownerInbox.withdraw(&_delivery);
}

bool ConnectionCore::isConnectionThread() const {
    return QThread::currentThread() == _thread.get();
}

Database& ConnectionCore::database() {
    if (_closed) throw SqlError(SQLITE_MISUSE, "database is closed");
    // If the opener throws, _db stays unopened and the next job tries again.
    if (!_db.isOpen()) _db = _opener();
    return _db;
}

Database* ConnectionCore::databaseIfAny() noexcept {
    if (_closed) return nullptr;
    if (!_db.isOpen()) {
        try {
            _db = _opener();
        } catch (...) {
            return nullptr;
        }
    }
    return &_db;
}

void ConnectionCore::markClosed() {
    _db.close();
    _closed = true;
}

void ConnectionCore::submit(Job& job, std::coroutine_handle<> caller) {
    // Filled in before the job is queued, since the connection's thread may run it as soon as the
    // lock is released.
    job._caller = caller;
    job._home = &Inbox::current();
    job.next = nullptr;
    {
        std::unique_lock lock(_mutex);
        if (!_stopped) {
            if (_tail) {
                _tail->next = &job;
            } else {
                _head = &job;
            }
            _tail = &job;
            lock.unlock();
            _wake.notify_one();
            return;
        }
    }
    // The thread is gone and the connection closed: the job can only report that.
    job.run(*this);
    // Posted rather than resumed here, so the caller continues from its event loop as in the
    // normal case.
    job._home->post(&job);
}

void ConnectionCore::serve() {
    bool closed = false;
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _head || _stopping; });
            if (!_head) {
                if (closed) {
                    // Set under the lock with the queue empty, so a job is either seen by this
                    // loop or run by submit() itself.
                    _stopped = true;
                    return;
                }
                // Work submitted while the connection closes still runs here,
                // and fails.
                lock.unlock();
                markClosed();
                closed = true;
                continue;
            }
            job = _head;
            // The job is unlinked before it runs; post() then reuses its next pointer for the
            // inbox's queue.
            _head = static_cast<Job*>(job->next);
            if (!_head) _tail = nullptr;
        }
        job->run(*this);
        // Changes go out before the caller resumes, through the same inbox
        // when the caller is the connection's owner.
        publishChanges();
        job->_home->post(job);
    }
}

void ConnectionCore::shutdown() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread->wait();
}

// Takes the inbox's mutex while holding the core's. The reverse never happens, because drain()
// calls arrive() unlocked.
void ConnectionCore::publishChanges() {
    QSet<QString> changed = _db.takeChangedTables();
    if (changed.isEmpty()) return;
    std::lock_guard lock(_mutex);
    _dirty.unite(changed);
    // Changes arriving before the owner's loop gets here join this delivery.
    if (!std::exchange(_deliveryQueued, true)) _ownerInbox.post(&_delivery);
}

void ConnectionCore::ChangeDelivery::arrive() {
    QSet<QString> changed;
    {
        std::lock_guard lock(_core._mutex);
        changed = std::exchange(_core._dirty, {});
        _core._deliveryQueued = false;
    }
    // Added outside the lock, since a listener such as watch() may submit a new query, which takes
    // the same mutex.
    if (!changed.isEmpty()) _core._updates.add(std::move(changed));
}

}  // namespace detail

BackgroundConnection::BackgroundConnection(Opener opener)
    : _core(std::make_shared<detail::ConnectionCore>(std::move(opener))) {}

BackgroundConnection::BackgroundConnection(const QString& path)
    : BackgroundConnection([path] { return Database(path); }) {}

BackgroundConnection::~BackgroundConnection() {
    _core->shutdown();
}

void BackgroundConnection::stop() {
    _core->shutdown();
}

QCoro::Task<> BackgroundConnection::close() {
    // Closing is a queued job, and the thread keeps serving afterwards.
    return detail::runOn<void>(_core, [](detail::ConnectionCore& core) { core.markClosed(); });
}

}  // namespace vornex::platform

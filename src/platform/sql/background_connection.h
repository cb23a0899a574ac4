#pragma once

#include <qcoro/qcorotask.h>
#include <QScopeGuard>
#include <QSet>
#include <QString>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "platform/async/stream.h"
#include "platform/sql/database.h"

namespace vornex::platform {

namespace detail {

// Something handed from one thread to another. Nodes link themselves into the
// receiving queue and live wherever their owner keeps them (a job in its
// suspended caller's frame), so a hand-over allocates nothing.
class Handover {
public:
    Handover* next = nullptr;

protected:
    ~Handover() = default;

private:
    friend class Inbox;
    // Runs on the receiving thread. The node may be gone once it returns.
    virtual void arrive() = 0;
};

// Where a thread receives hand-overs: its event loop takes them in the order
// they came, several per wake-up when they pile up.
class Inbox {
public:
    // The calling thread's own; it lives as long as the thread.
    static Inbox& current();

    // From any thread.
    void post(Handover* node);
    // Takes back a node that has not arrived yet.
    void withdraw(Handover* node);

    void drain();  // the receiving thread's loop calls it

private:
    Inbox();
    ~Inbox();

    std::mutex _mutex;
    Handover* _head = nullptr;
    Handover* _tail = nullptr;
    std::size_t _count = 0;
    bool _wakePosted = false;
    struct Receiver;
    std::unique_ptr<Receiver> _receiver;  // lives in the inbox's thread
};

class ConnectionCore;

// One piece of work for the connection's thread, which then resumes its caller
// through the caller's inbox.
class Job : public Handover {
public:
    // On the connection's thread; never throws.
    virtual void run(ConnectionCore& core) noexcept = 0;

protected:
    ~Job() = default;

    std::coroutine_handle<> _caller;
    Inbox* _home = nullptr;

private:
    void arrive() override { _caller.resume(); }
    friend class ConnectionCore;
};

// The shared half of a BackgroundConnection; pending work keeps it alive. It
// is made and destroyed on one thread, whose inbox receives table changes.
class ConnectionCore {
public:
    using Opener = std::function<Database()>;
    explicit ConnectionCore(Opener opener);
    ~ConnectionCore();
    ConnectionCore(const ConnectionCore&) = delete;
    ConnectionCore& operator=(const ConnectionCore&) = delete;

    // Queues job for the connection's thread, from any thread but that one.
    void submit(Job& job, std::coroutine_handle<> caller);
    // The open connection; opens it first when needed. Connection thread only.
    Database& database();
    // The same, or none when it cannot be opened or is closed.
    Database* databaseIfAny() noexcept;
    void markClosed();
    // Runs the work already queued, closes the connection and ends the thread.
    void shutdown();
    bool isConnectionThread() const;

    Stream<QSet<QString>> updates() const { return _updates.stream(); }

private:
    void serve();
    void publishChanges();

    class Thread;
    class ChangeDelivery final : public Handover {
    public:
        explicit ChangeDelivery(ConnectionCore& core) : _core(core) {}

    private:
        void arrive() override;
        ConnectionCore& _core;
    };

    Opener _opener;
    Database _db;  // touched on the connection's thread only, or after it ended
    bool _closed = false;

    std::mutex _mutex;
    std::condition_variable _wake;
    Job* _head = nullptr;
    Job* _tail = nullptr;
    bool _stopping = false;
    bool _stopped = false;  // the thread has ended; late work runs where it is submitted
    QSet<QString> _dirty;
    bool _deliveryQueued = false;

    ChangeDelivery _delivery{*this};
    Inbox& _ownerInbox;
    std::unique_ptr<Thread> _thread;
    StreamController<QSet<QString>> _updates{StreamController<QSet<QString>>::Kind::Broadcast};
};

// The awaiter of one piece of work: body(ConnectionCore&) runs on the
// connection's thread, and its result or failure comes back to the caller.
template <typename R, typename Body>
class Work final : public Job {
public:
    Work(ConnectionCore& core, Body& body) : _core(core), _body(body) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) { _core.submit(*this, caller); }
    R await_resume() {
        if (_error) std::rethrow_exception(_error);
        if constexpr (!std::is_void_v<R>) return std::move(*_value);
    }

    void run(ConnectionCore& core) noexcept override {
        try {
            if constexpr (std::is_void_v<R>) {
                _body(core);
            } else {
                _value.emplace(_body(core));
            }
        } catch (...) {
            _error = std::current_exception();
        }
    }

private:
    struct Nothing {};
    ConnectionCore& _core;
    Body& _body;
    [[no_unique_address]] std::conditional_t<std::is_void_v<R>, Nothing, std::optional<R>> _value;
    std::exception_ptr _error;
};

template <typename R, typename Body>
QCoro::Task<R> runOn(std::shared_ptr<ConnectionCore> core, Body body) {
    // The awaiter is a named local: GCC 12 may destroy a temporary one twice.
    Work<R, Body> work(*core, body);
    if constexpr (std::is_void_v<R>) {
        co_await work;
    } else {
        co_return co_await work;
    }
}

}  // namespace detail

// One SQLite connection owned by one dedicated thread: every statement runs
// there, and each caller gets its result on its own thread's event loop. The
// connection opens with the first work it is given (through the opener, which may
// also bring the file's schema up to date); an opening that fails fails that
// work, and the next work tries again.
//
// Committed writes report the tables they touched: tableUpdates() delivers
// them on the thread that made the connection, gathered into one set per turn
// of its event loop, and watch() re-runs a query whenever one of its tables
// changed.
class BackgroundConnection {
public:
    using Opener = std::function<Database()>;

    explicit BackgroundConnection(Opener opener);
    explicit BackgroundConnection(const QString& path);
    ~BackgroundConnection();
    BackgroundConnection(const BackgroundConnection&) = delete;
    BackgroundConnection& operator=(const BackgroundConnection&) = delete;

    // Runs work(Database&) on the connection's thread. Everything work does is
    // synchronous; a transaction inside it holds the connection until it ends.
    // Inside a coroutine, make the task first and co_await it by name: GCC 12
    // frees a capturing lambda twice when it sits in the co_await expression.
    template <typename F, typename R = std::invoke_result_t<F&, Database&>>
    QCoro::Task<R> run(F work) {
        return detail::runOn<R>(
            _core, [work = std::move(work)](detail::ConnectionCore& core) mutable -> R {
                return work(core.database());
            });
    }

    // Like run, for work that has an answer of its own when there is no
    // connection: work(Database*) gets null when the connection cannot be
    // opened or is closed, and the opening's failure goes no further.
    template <typename F, typename R = std::invoke_result_t<F&, Database*>>
    QCoro::Task<R> runEvenUnopened(F work) {
        return detail::runOn<R>(
            _core, [work = std::move(work)](detail::ConnectionCore& core) mutable -> R {
                return work(core.databaseIfAny());
            });
    }

    // Closes the connection after the work already submitted; later work fails.
    QCoro::Task<> close();
    // The same at once, its thread joined: for a connection kept to the end of
    // the process, whose thread must end before the application does.
    void stop();

    Stream<QSet<QString>> tableUpdates() const { return _core->updates(); }

    // A broadcast stream of query's results: run when the first listener
    // comes and again after each change to one of tables, while listened to.
    template <typename T>
    Stream<T> watch(QSet<QString> tables, std::function<T(Database&)> query);

    // Whether the calling thread is the connection's own.
    bool isConnectionThread() const { return _core->isConnectionThread(); }

private:
    std::shared_ptr<detail::ConnectionCore> _core;
};

namespace detail {

template <typename T>
struct WatchState : std::enable_shared_from_this<WatchState<T>> {
    std::shared_ptr<ConnectionCore> core;
    QSet<QString> tables;
    std::function<T(Database&)> query;
    // Weak: the stream's hooks own this state, and the stream owns its hooks.
    std::optional<typename StreamController<T>::Weak> out;
    Subscription updates;
    bool running = false;
    bool again = false;

    void refresh() {
        if (running) {
            again = true;
            return;
        }
        running = true;
        (void)runOnce(this->shared_from_this());
    }

    static QCoro::Task<> runOnce(std::shared_ptr<WatchState> self) {
        // Cleared on every way out: a flag left set would stop the watch for good.
        const auto idle = qScopeGuard([self] { self->running = false; });
        do {
            self->again = false;
            try {
                WatchState* state = self.get();
                auto run = runOn<T>(self->core, [state](ConnectionCore& core) {
                    return state->query(core.database());
                });
                T value = co_await std::move(run);
                if (auto out = self->out->lock(); out && self->updates.isActive())
                    out->add(std::move(value));
            } catch (...) {
                if (auto out = self->out->lock(); out && self->updates.isActive()) {
                    out->addError(std::current_exception());
                }
            }
        } while (self->again && self->updates.isActive());
    }
};

}  // namespace detail

template <typename T>
Stream<T> BackgroundConnection::watch(QSet<QString> tables, std::function<T(Database&)> query) {
    auto state = std::make_shared<detail::WatchState<T>>();
    state->core = _core;
    state->tables = std::move(tables);
    state->query = std::move(query);
    StreamController<T> out(StreamController<T>::Kind::Broadcast);
    state->out = out.weak();
    out.setOnListen([state] {
        std::weak_ptr<detail::WatchState<T>> weak = state;
        state->updates = state->core->updates().listen([weak](const QSet<QString>& changed) {
            auto s = weak.lock();
            if (s && s->tables.intersects(changed)) s->refresh();
        });
        state->refresh();
    });
    out.setOnCancel([state] { state->updates.cancel(); });
    return out.stream();
}

}  // namespace vornex::platform

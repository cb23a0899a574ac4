#pragma once

#include <qcoro/qcorotask.h>
#include <QScopeGuard>
#include <QSet>
#include <QString>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/async/stream.h"
#include "platform/sql/database.h"

class QObject;

namespace vornex::platform {

namespace detail {

// The shared half of a BackgroundConnection; pending work keeps it alive.
class ConnectionCore {
public:
    using Opener = std::function<Database()>;
    explicit ConnectionCore(Opener opener);
    ~ConnectionCore();

    // Runs job on the connection's thread, then resumes the caller on the
    // event loop of the thread that submitted it.
    void submit(std::function<void()> job, std::coroutine_handle<> caller);
    // The open connection; opens it first when needed. Connection thread only.
    Database& database();
    void markClosed();
    void shutdown();
    bool isConnectionThread() const;

    Stream<QSet<QString>> updates() const { return _updates.stream(); }

private:
    void publishChanges();
    void deliverChanges();

    struct Worker;
    std::unique_ptr<Worker> _worker;
    StreamController<QSet<QString>> _updates{StreamController<QSet<QString>>::Kind::Broadcast};
};

struct JobAwaiter {
    ConnectionCore* core;
    std::function<void()> job;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) { core->submit(std::move(job), caller); }
    void await_resume() const noexcept {}
};

template <typename R>
struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    std::exception_ptr error;
};

template <typename R, typename F>
QCoro::Task<R> runOn(std::shared_ptr<ConnectionCore> core, F work) {
    Outcome<R> outcome;
    ConnectionCore* c = core.get();
    // The frame stays suspended until the job is done, so the job may use
    // its locals by reference. The awaiter is a named local: GCC 12 may
    // destroy a temporary awaiter twice.
    JobAwaiter awaiter{c, [c, &work, &outcome] {
                           try {
                               Database& db = c->database();
                               if constexpr (std::is_void_v<R>) {
                                   work(db);
                               } else {
                                   outcome.value.emplace(work(db));
                               }
                           } catch (...) {
                               outcome.error = std::current_exception();
                           }
                       }};
    co_await awaiter;
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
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
        return detail::runOn<R>(_core, std::move(work));
    }

    // Closes the connection after the work already submitted; later work fails.
    QCoro::Task<> close();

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
                auto run = runOn<T>(self->core, self->query);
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

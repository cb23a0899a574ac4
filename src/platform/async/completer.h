#pragma once

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace vornex {

// A result produced once and awaited by any number of coroutines. Copies share
// the one result; the first completion wins and later ones are ignored.
// Waiters resume from the event loop in the order they began waiting, never
// inside complete(), so a completer may complete a list of waiters while the
// list is being walked.
template <typename T = void>
class Completer {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiting;

        void settle() {
            done = true;
            for (auto handle : std::exchange(waiting, {})) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); },
                    Qt::QueuedConnection);
            }
        }
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };

public:
    Completer() : _state(std::make_shared<State>()) {}

    bool isCompleted() const { return _state->done; }
    bool operator==(const Completer& other) const { return _state == other._state; }

    template <typename U = T>
    requires(!std::is_void_v<U>) void complete(U value) {
        if (_state->done) return;
        _state->value.emplace(std::move(value));
        _state->settle();
    }

    void complete() requires std::is_void_v<T> {
        if (_state->done) return;
        _state->value.emplace();
        _state->settle();
    }

    void completeError(std::exception_ptr error) {
        if (_state->done) return;
        _state->error = std::move(error);
        _state->settle();
    }

    // The result, or the failure rethrown; at once when already completed.
    QCoro::Task<T> future() const {
        auto state = _state;
        // A named awaiter: GCC 12 destroys a braced temporary inside co_await twice.
        Awaiter awaiter{state};
        if (!state->done) co_await awaiter;
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // A local copy: QCoro 0.8 moves from any other lvalue handed to co_return,
            // which would empty the result for the next waiter.
            T result = *state->value;
            co_return result;
        }
    }

private:
    std::shared_ptr<State> _state;
};

}  // namespace vornex

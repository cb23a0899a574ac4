#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "platform/async/clock.h"
#include "platform/async/stream.h"

namespace vornex {

// The stream ended before giving the awaited value.
class StreamClosedError : public std::runtime_error {
public:
    StreamClosedError() : std::runtime_error("The stream closed before its next value") {}
};

namespace detail {

// The first outcome handed to it wins; its coroutine is resumed from the event
// loop, never from inside the producer's call.
template <typename R>
struct Outcome : std::enable_shared_from_this<Outcome<R>> {
    std::optional<R> value;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle(std::optional<R> v, std::exception_ptr e = {}) {
        if (settled) return;
        settled = true;
        value = std::move(v);
        error = std::move(e);
        QTimer::singleShot(0, [weak = this->weak_from_this()] {
            auto self = weak.lock();
            if (self && self->waiter) std::exchange(self->waiter, {}).resume();
        });
    }

    struct Awaiter {
        std::shared_ptr<Outcome> outcome;
        ~Awaiter() {
            if (outcome) outcome->waiter = {};
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { outcome->waiter = h; }
        R await_resume() {
            if (outcome->error) std::rethrow_exception(outcome->error);
            return std::move(*outcome->value);
        }
    };
    Awaiter operator co_await() { return Awaiter{this->shared_from_this()}; }
};

template <typename... A>
struct SignalArgs {
    using type = std::tuple<std::decay_t<A>...>;
};
template <typename A>
struct SignalArgs<A> {
    using type = std::decay_t<A>;
};

template <typename>
struct SignalTraits;
template <typename C, typename... A>
struct SignalTraits<void (C::*)(A...)> {
    using Args = typename SignalArgs<A...>::type;
    template <typename F>
    static auto receiver(F settle) {
        return [settle](const A&... args) { settle(Args(args...)); };
    }
};

}  // namespace detail

// The stream's next value. Its error is rethrown; a stream that ends first
// throws StreamClosedError. The listening stops once the task resumes.
template <typename T>
QCoro::Task<T> nextValue(Stream<T> stream) {
    auto outcome = std::make_shared<detail::Outcome<T>>();
    std::weak_ptr<detail::Outcome<T>> weak = outcome;
    const Subscription subscription = stream.listen(
        [weak](const T& v) {
            if (auto o = weak.lock()) o->settle(v);
        },
        [weak](const std::exception_ptr& e) {
            if (auto o = weak.lock()) o->settle(std::nullopt, e);
        },
        [weak] {
            if (auto o = weak.lock())
                o->settle(std::nullopt, std::make_exception_ptr(StreamClosedError()));
        });
    co_return co_await *outcome;
}

// As above, or nothing when the clock passes the timeout first.
template <typename T>
QCoro::Task<std::optional<T>> nextValue(Stream<T> stream, Clock& clock,
                                        std::chrono::milliseconds timeout) {
    auto outcome = std::make_shared<detail::Outcome<std::optional<T>>>();
    std::weak_ptr<detail::Outcome<std::optional<T>>> weak = outcome;
    const Subscription subscription = stream.listen(
        [weak](const T& v) {
            if (auto o = weak.lock()) o->settle(std::optional<T>(v));
        },
        [weak](const std::exception_ptr& e) {
            if (auto o = weak.lock()) o->settle(std::nullopt, e);
        },
        [weak] {
            if (auto o = weak.lock())
                o->settle(std::nullopt, std::make_exception_ptr(StreamClosedError()));
        });
    const Subscription timer = clock.schedule(timeout, [weak] {
        if (auto o = weak.lock()) o->settle(std::optional<T>());
    });
    co_return co_await *outcome;
}

// The arguments of the sender's next emission of a public signal: the value
// for a one-argument signal, a tuple otherwise. Nothing when the sender is (or
// gets) destroyed first, or, given a clock, when the timeout passes first.
template <typename Sender, typename Signal,
          typename Args = typename detail::SignalTraits<Signal>::Args>
QCoro::Task<std::optional<Args>> waitForSignal(Sender* sender, Signal signal,
                                               Clock* clock = nullptr,
                                               std::chrono::milliseconds timeout = {}) {
    if (!sender) co_return std::nullopt;
    auto outcome = std::make_shared<detail::Outcome<std::optional<Args>>>();
    std::weak_ptr<detail::Outcome<std::optional<Args>>> weak = outcome;
    const auto settle = [weak](std::optional<Args> args) {
        if (auto o = weak.lock()) o->settle(std::move(args));
    };
    QObject context;  // ends both connections with this frame
    QObject::connect(sender, signal, &context, detail::SignalTraits<Signal>::receiver(settle));
    QObject::connect(sender, &QObject::destroyed, &context, [settle] { settle(std::nullopt); });
    Subscription timer;
    if (clock) timer = clock->schedule(timeout, [settle] { settle(std::nullopt); });
    co_return co_await *outcome;
}

}  // namespace vornex

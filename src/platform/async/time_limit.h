#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <exception>
#include <optional>

#include "platform/async/clock.h"
#include "platform/async/completer.h"

namespace vornex {

namespace detail {

template <typename T>
QCoro::Task<> settleWithin(QCoro::Task<T> work, Completer<std::optional<T>> done) {
    try {
        T value = co_await std::move(work);
        done.complete(std::optional<T>(std::move(value)));
    } catch (...) {
        done.completeError(std::current_exception());
    }
}

inline QCoro::Task<> settleWithin(QCoro::Task<> work, Completer<bool> done) {
    try {
        co_await std::move(work);
        done.complete(true);
    } catch (...) {
        done.completeError(std::current_exception());
    }
}

}  // namespace detail

// The work's value, or nothing once the clock passes the limit first. The work
// runs on past the limit and its late outcome is dropped; a failure within the
// limit is rethrown.
template <typename T>
QCoro::Task<std::optional<T>> withinLimit(QCoro::Task<T> work, Clock& clock,
                                          std::chrono::milliseconds limit) {
    Completer<std::optional<T>> done;
    (void)detail::settleWithin(std::move(work), done);
    const Subscription timer =
        clock.schedule(limit, [done]() mutable { done.complete(std::optional<T>()); });
    co_return co_await done.future();
}

// True when the work ended within the limit, false once the clock passed it.
inline QCoro::Task<bool> withinLimit(QCoro::Task<> work, Clock& clock,
                                     std::chrono::milliseconds limit) {
    Completer<bool> done;
    (void)detail::settleWithin(std::move(work), done);
    const Subscription timer = clock.schedule(limit, [done]() mutable { done.complete(false); });
    co_return co_await done.future();
}

}  // namespace vornex

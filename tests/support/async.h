#pragma once

#include <qcoro/qcorotask.h>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>

namespace vornex::test {

namespace detail {

// Spins an event loop that the task's end quits at once; the timeout only
// guards against a test hanging for ever.
template <typename Body>
void runUntilDone(Body body, int timeoutMs) {
    QEventLoop loop;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        co_await body();
        done = true;
        loop.quit();
    };
    auto watcher = runner();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done) throw std::runtime_error("task did not finish");
}

}  // namespace detail

// Runs the event loop until the task ends and returns its value; rethrows its failure.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000) {
    std::optional<T> value;
    std::exception_ptr failure;
    detail::runUntilDone(
        [&]() -> QCoro::Task<> {
            try {
                value.emplace(co_await std::move(task));
            } catch (...) {
                failure = std::current_exception();
            }
        },
        timeoutMs);
    if (failure) std::rethrow_exception(failure);
    return std::move(*value);
}

inline void await(QCoro::Task<> task, int timeoutMs = 10000) {
    std::exception_ptr failure;
    detail::runUntilDone(
        [&]() -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
        },
        timeoutMs);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vornex::test

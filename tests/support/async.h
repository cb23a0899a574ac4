#pragma once

#include <QTest>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vornex::test {

// Runs the event loop until the task ends and returns its value; rethrows its
// failure. Waits on completion, never on time.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 10000) {
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto watcher = runner();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs)) throw std::runtime_error("task did not finish");
    if (failure) std::rethrow_exception(failure);
    return std::move(*value);
}

inline void await(QCoro::Task<> task, int timeoutMs = 10000) {
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto watcher = runner();
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs)) throw std::runtime_error("task did not finish");
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vornex::test

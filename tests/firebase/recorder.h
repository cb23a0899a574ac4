#pragma once

#include <QCoreApplication>
#include <QTest>
#include <exception>
#include <vector>

#include "platform/async/manual_clock.h"
#include "platform/async/stream.h"
#include "platform/firebase/firebase_exception.h"
#include "support/async.h"

namespace vornex::test {

// Listens to a stream for its whole life and keeps what arrives.
template <typename T>
class Recorder {
public:
    explicit Recorder(const Stream<T>& stream)
        : _subscription(stream.listen([this](const T& v) { values.push_back(v); },
                                      [this](const std::exception_ptr& e) { errors.push_back(e); },
                                      [this] { done = true; })) {}
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Waits for the n-th value (counting from 1) and returns it.
    const T& at(size_t n) {
        if (!QTest::qWaitFor([&] { return values.size() >= n; }, 5000))
            throw std::runtime_error("no such value arrived");
        return values[n - 1];
    }
    bool waitForError() {
        return QTest::qWaitFor([&] { return !errors.empty(); }, 5000);
    }

    std::vector<T> values;
    std::vector<std::exception_ptr> errors;
    bool done = false;

private:
    Subscription _subscription;
};

// Returns once everything posted to the event loop before the call has run.
inline void flush() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { reached = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return reached; }, 5000))
        throw std::runtime_error("the event loop did not get through");
}

// The code of the FirebaseException an error carries, or "(other)".
inline QString codeOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const firebase::FirebaseException& e) {
        return e.code();
    } catch (...) {
        return QStringLiteral("(other)");
    }
}

// The code the task fails with, or "(none)" when it succeeds.
template <typename T>
QString failureCode(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (...) {
        return codeOf(std::current_exception());
    }
    return QStringLiteral("(none)");
}

}  // namespace vornex::test

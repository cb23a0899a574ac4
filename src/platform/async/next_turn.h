#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>

namespace vornex {

// Suspends until the event loop has run what was posted before: events queued
// for listeners are delivered before the awaiting coroutine goes on.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

inline NextTurn nextTurn() {
    return {};
}

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <optional>

#include "platform/async/completer.h"

namespace vornex::platform {

// Runs `work` on `pool`; its result or failure comes back on the event loop.
// Use a pool joined at shutdown (platform/async/worker_shutdown.h): nothing
// then runs, or delivers, once the application is gone.
template <typename T>
QCoro::Task<T> runOnPool(QThreadPool& pool, std::function<T()> work) {
    Completer<T> done;
    pool.start([done, work = std::move(work)] {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done, result = std::move(result), failure]() mutable {
                if (failure)
                    done.completeError(failure);
                else
                    done.complete(std::move(*result));
            },
            Qt::QueuedConnection);
    });
    auto waiting = done.future();
    co_return co_await std::move(waiting);
}

}  // namespace vornex::platform

#pragma once

#include <qcoro/qcorotask.h>
#include <exception>

#include "core/services/vorn_api_service.h"

namespace vornex {

// Whether a REST operation that answers with an ApiResponse succeeded; one
// that threw reads as refused, so no failure leaves the state holders.
template <typename Call>
QCoro::Task<bool> operationSucceeded(Call call) {
    try {
        const ApiResponse reply = co_await call();
        co_return reply.success;
    } catch (const std::exception&) {
        co_return false;
    }
}

}  // namespace vornex

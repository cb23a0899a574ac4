#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <exception>
#include <functional>

#include "core/services/vorn_api_service.h"
#include "support/async.h"

namespace vornex::test {

// What a throwing call ended with: its value described, an ApiException's
// message, or the text of any other failure after "other: ".
template <typename T>
QString outcomeOf(QCoro::Task<T> task, std::function<QString(const T&)> describe) {
    try {
        return describe(await(std::move(task)));
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
}

template <typename T>
QString failureOf(QCoro::Task<T> task) {
    return outcomeOf<T>(std::move(task), [](const T&) { return QStringLiteral("no failure"); });
}

}  // namespace vornex::test

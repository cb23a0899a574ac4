#pragma once

#include <QString>
#include <exception>

#include "core/utils/app_exception.h"

namespace vornex::chat_errors {

// The failure's text form: "Exception: " and the message of one raised with
// a message.
inline QString errorText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace vornex::chat_errors

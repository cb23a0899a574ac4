#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

#include "platform/firebase/firebase_exception.h"

namespace vornex {

// A refused or impossible operation, told with a short English message
// ("No user", "Message persist failed"). Shown to users as toString().
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    QString toString() const { return QStringLiteral("Exception: ") + message(); }
};

// The failure's text form, as state holders keep it: "Exception: " and the
// message of an AppException, any other failure's own text.
inline QString describeFailure(const std::exception_ptr& failure) {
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

// The failure's own text, as logs quote it (an AppException without
// "Exception: "); `unknown` for a failure that is no std::exception.
inline QString failureMessage(const std::exception_ptr& failure,
                              const QString& unknown = QStringLiteral("Unknown error")) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknown;
    }
}

// As failureMessage, with a Firebase failure's code before its message
// ("failed-precondition: The query requires an index."), for logs that tell
// failures apart by their code.
inline QString codedFailureMessage(const std::exception& failure) {
    if (const auto* firebase = dynamic_cast<const firebase::FirebaseException*>(&failure))
        return firebase->code() + QStringLiteral(": ") + firebase->message();
    return QString::fromUtf8(failure.what());
}

inline QString codedFailureMessage(const std::exception_ptr& failure,
                                   const QString& unknown = QStringLiteral("Unknown error")) {
    try {
        std::rethrow_exception(failure);
    } catch (const firebase::FirebaseException& e) {
        return codedFailureMessage(e);
    } catch (...) {
        return failureMessage(std::current_exception(), unknown);
    }
}

}  // namespace vornex

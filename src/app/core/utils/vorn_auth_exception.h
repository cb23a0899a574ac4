#pragma once

#include <QString>
#include <stdexcept>

namespace vornex {

// Why a credential sign-in was refused, as the login screen tells it. Kept
// beside the other exceptions: the user repository raises it, below the features.
enum class VornAuthErrorCode { userNotFound, invalidPassword, unknown };

// The failure of a credential sign-in.
class VornAuthException : public std::runtime_error {
public:
    VornAuthException(VornAuthErrorCode code, const QString& message)
        : std::runtime_error(message.toStdString()), _code(code) {}

    VornAuthErrorCode code() const { return _code; }
    QString message() const { return QString::fromStdString(what()); }

private:
    VornAuthErrorCode _code;
};

}  // namespace vornex

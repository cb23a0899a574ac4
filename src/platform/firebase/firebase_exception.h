#pragma once

#include <QString>
#include <stdexcept>

namespace vornex::firebase {

// A failure of a Firebase client, with its code ("permission-denied",
// "failed-precondition", "not-found", "invalid-custom-token", ...).
class FirebaseException : public std::runtime_error {
public:
    FirebaseException(QString code, const QString& message)
        : std::runtime_error(message.toStdString()), _code(std::move(code)) {}
    const QString& code() const { return _code; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString _code;
};

}  // namespace vornex::firebase

#pragma once

#include <QString>
#include <stdexcept>

namespace vornex {

// A refused or impossible operation, told with a short English message
// ("No user", "Message persist failed"). Shown to users as toString().
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    QString toString() const { return QStringLiteral("Exception: ") + message(); }
};

}  // namespace vornex

#pragma once

#include <QString>
#include <stdexcept>

namespace vornex {

// A model reader met a value of the wrong kind in outside data. Callers catch it
// where the data enters and take their own error path.
class ModelReadError : public std::runtime_error {
public:
    explicit ModelReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace vornex

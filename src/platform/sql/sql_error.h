#pragma once

#include <stdexcept>
#include <string>

namespace vornex::platform {

// A failure reported by SQLite. what() is SQLite's own message, unchanged, so
// callers can show it or test its text.
class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string& message) : std::runtime_error(message), _code(code) {}

    // SQLite's extended result code.
    int code() const { return _code; }

private:
    int _code;
};

}  // namespace vornex::platform

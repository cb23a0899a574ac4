#pragma once

#include <QString>

namespace vornex {

enum class Environment { production };

// "Environment.production"
QString toString(Environment environment);

class EnvironmentConfig {
public:
    EnvironmentConfig() = delete;

    static Environment current() { return Environment::production; }

    // The REST service's origin followed by "/"; every operation's path is
    // appended to it directly. Never changes while the process runs.
    static QString baseUrl();
};

}  // namespace vornex

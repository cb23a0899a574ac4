#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <stdexcept>

namespace vornex::platform {

// The store's own failure (keychain locked, denied, unavailable).
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keychain-backed key-value store for secrets. Values never go to a clear-text
// file. Every operation may fail with SecureStorageError.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;

    // Nothing when the key holds no value.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a missing key succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
};

}  // namespace vornex::platform

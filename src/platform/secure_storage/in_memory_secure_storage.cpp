/*
 * Serves reads, writes and removals from a hash inside the object, without suspending.
 */
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace vornex::platform {

// A stored empty text is returned as a value; only a missing key gives nothing.
QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) {
    auto it = _values.constFind(key);
    if (it == _values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> InMemorySecureStorage::write(QString key, QString value) {
    _values.insert(key, value);
    co_return;
}

QCoro::Task<> InMemorySecureStorage::remove(QString key) {
    _values.remove(key);
    co_return;
}

}  // namespace vornex::platform

#pragma once

#include <QHash>

#include "platform/secure_storage/secure_storage.h"

namespace vornex::platform {

// Keeps values for the life of the process only: the stand-in when no keychain
// answers, and the store of tests.
class InMemorySecureStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    const QHash<QString, QString>& values() const { return _values; }

private:
    QHash<QString, QString> _values;
};

}  // namespace vornex::platform

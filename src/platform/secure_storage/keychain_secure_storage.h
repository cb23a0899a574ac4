#pragma once

#include <memory>

#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/secure_storage.h"

namespace vornex::platform {

class InMemorySecureStorage;

// The system keychain. Where no keychain answers, values are kept in memory
// for the rest of the process and a diagnostic line says so; they never go to
// a file.
class KeychainSecureStorage : public Plugin, public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("com.halvorwick.vornex"),
                                   QObject* parent = nullptr);
    ~KeychainSecureStorage() override;

    QString channel() const override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // True once the keychain has been found missing.
    bool keepsValuesInMemory() const { return _memory != nullptr; }

private:
    void fallBackToMemory(const QString& reason);

    QString _service;
    std::unique_ptr<InMemorySecureStorage> _memory;
};

}  // namespace vornex::platform

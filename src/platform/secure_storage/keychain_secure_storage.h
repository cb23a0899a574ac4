#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/secure_storage.h"

namespace vornex::platform {

class InMemorySecureStorage;

// What the system keychain said to one request.
struct KeychainAnswer {
    enum class Kind {
        done,
        notFound,    // nothing stored under the key
        noKeychain,  // no keychain service answered
        failed,      // the keychain answered with an error (locked, denied, ...)
    };
    Kind kind = Kind::done;
    QString text;  // the value read, or the error's text
};

// The keychain itself: QtKeychain in the app, a stand-in in tests.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual QCoro::Task<KeychainAnswer> read(QString key) = 0;
    virtual QCoro::Task<KeychainAnswer> write(QString key, QString value) = 0;
    virtual QCoro::Task<KeychainAnswer> remove(QString key) = 0;
};

// The system keychain. When its first request finds no keychain at all, values
// are kept in memory for the rest of the process and one diagnostic line says
// so; they never go to a file. Once a keychain has answered, every error is
// the failure of the call it came from.
class KeychainSecureStorage : public Plugin, public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("com.halvorwick.vornex"),
                                   QObject* parent = nullptr);
    explicit KeychainSecureStorage(std::unique_ptr<Keychain> keychain, QObject* parent = nullptr);
    ~KeychainSecureStorage() override;

    QString channel() const override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // True once the keychain has been found missing.
    bool keepsValuesInMemory() const { return _memory != nullptr; }

private:
    enum class Mode { undecided, keychain, memory };

    // The answer's outcome for this process: true when the call goes to memory
    // instead; throws SecureStorageError for a failure of this call.
    bool settle(const KeychainAnswer& answer);

    std::unique_ptr<Keychain> _keychain;
    Mode _mode = Mode::undecided;
    std::unique_ptr<InMemorySecureStorage> _memory;
};

}  // namespace vornex::platform

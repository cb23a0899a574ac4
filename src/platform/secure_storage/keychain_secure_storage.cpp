/*
 * Stores secrets in the system keychain and falls back to process memory when none answers. Each
 * call starts a keychain job, whose outcome is reduced to a KeychainAnswer, and settle decides
 * from it where the call ends. The first settled answer fixes the mode: memory if there is no
 * keychain, keychain otherwise, and neither is left again. Once in memory mode, calls skip the
 * keychain altogether.
 */
#include "platform/secure_storage/keychain_secure_storage.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QPointer>
#include <QtDebug>

#include "platform/plugins/channels.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace vornex::platform {

namespace {

// Runs one configured job to its end and takes over its deletion. The job must come from new and
// must not be used by the caller afterwards.
template <typename Job>
QCoro::Task<KeychainAnswer> run(Job* job) {
    // Never the library's clear-text fallback.
    job->setInsecureFallback(false);
    // Deleted here, after its results are read.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // Starts as a failure with the job's error text, so error codes not listed below, such as a
    // denied access, stay failures.
    KeychainAnswer answer{KeychainAnswer::Kind::failed, job->errorString()};
    switch (job->error()) {
        case QKeychain::NoError:
            answer.kind = KeychainAnswer::Kind::done;
            answer.text.clear();
            // Only the read job has textData, so the branch must vanish at compile time for the
            // write and delete jobs.
            if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
                answer.text = job->textData();
            break;
        case QKeychain::EntryNotFound:
            answer.kind = KeychainAnswer::Kind::notFound;
            break;
        // These three codes count as having no keychain at all, which lets settle choose memory.
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            answer.kind = KeychainAnswer::Kind::noKeychain;
            break;
        default:
            break;
    }
    // Deferred, because this coroutine may be resumed from inside the job's own finished signal.
    job->deleteLater();
    co_return answer;
}

// Makes a fresh job for each call, since a job stands for one operation on one key under the given
// service.
class QtKeychain final : public Keychain {
public:
    explicit QtKeychain(QString service) : _service(std::move(service)) {}

    QCoro::Task<KeychainAnswer> read(QString key) override {
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setKey(key);
        return run(job);
    }
    QCoro::Task<KeychainAnswer> write(QString key, QString value) override {
        auto* job = new QKeychain::WritePasswordJob(_service);
        job->setKey(key);
        job->setTextData(value);
        return run(job);
    }
    QCoro::Task<KeychainAnswer> remove(QString key) override {
        auto* job = new QKeychain::DeletePasswordJob(_service);
        job->setKey(key);
        return run(job);
    }

private:
    QString _service;
};

}  // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, QObject* parent)
    : KeychainSecureStorage(std::make_unique<QtKeychain>(std::move(service)), parent) {}

KeychainSecureStorage::KeychainSecureStorage(std::unique_ptr<Keychain> keychain, QObject* parent)
    : Plugin(parent), _keychain(std::move(keychain)) {}

KeychainSecureStorage::~KeychainSecureStorage() = default;

QString KeychainSecureStorage::channel() const {
    return QString::fromLatin1(channels::secureStorage);
}

// Returns true when the caller must carry on with the memory store, false when the keychain's
// answer stands, and throws when the call failed. For example, a first read answered notFound sets
// keychain mode, and a later noKeychain answer then throws.
bool KeychainSecureStorage::settle(const KeychainAnswer& answer) {
    if (answer.kind == KeychainAnswer::Kind::noKeychain) {
        // A keychain that answered before is there: this call failed, and
        // memory must not hide the values it holds.
        if (_mode == Mode::keychain) throw SecureStorageError(answer.text.toStdString());
        // Of two calls that overlap while undecided, the second finds memory mode already set, so
        // the store and the values in it are not replaced.
        if (_mode == Mode::undecided) {
            _mode = Mode::memory;
            _memory = std::make_unique<InMemorySecureStorage>();
            qWarning().noquote() << "[SecureStorage] No keychain answered (" + answer.text +
                                        "); secrets are kept in memory until the app quits.";
        }
        return true;
    }
    // Even notFound or a failure proves that a keychain is there.
    if (_mode == Mode::undecided) _mode = Mode::keychain;
    if (answer.kind == KeychainAnswer::Kind::failed)
        throw SecureStorageError(answer.text.toStdString());
    return false;
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    if (_mode != Mode::memory) {
        // The object may be destroyed while the call is suspended, so self is checked before any
        // member is touched again.
        QPointer<KeychainSecureStorage> self(this);
        const KeychainAnswer answer = co_await _keychain->read(key);
        if (!self) throw SecureStorageError("The secure store has closed.");
        if (!settle(answer)) {
            if (answer.kind == KeychainAnswer::Kind::notFound) co_return std::nullopt;
            co_return answer.text;
        }
    }
    // Reached in memory mode, or when this very call has just switched to it; _memory exists in
    // both cases.
    co_return co_await _memory->read(std::move(key));
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    if (_mode != Mode::memory) {
        QPointer<KeychainSecureStorage> self(this);
        // Key and value are passed without a move, because the memory store below may still need
        // them.
        const KeychainAnswer answer = co_await _keychain->write(key, value);
        if (!self) throw SecureStorageError("The secure store has closed.");
        if (!settle(answer)) co_return;
    }
    co_await _memory->write(std::move(key), std::move(value));
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    if (_mode != Mode::memory) {
        QPointer<KeychainSecureStorage> self(this);
        const KeychainAnswer answer = co_await _keychain->remove(key);
        if (!self) throw SecureStorageError("The secure store has closed.");
        // Removing what is not there succeeds.
        if (!settle(answer)) co_return;
    }
    co_await _memory->remove(std::move(key));
}

}  // namespace vornex::platform

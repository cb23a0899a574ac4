#include "platform/secure_storage/keychain_secure_storage.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <QPointer>
#include <QtDebug>

#include "platform/plugins/channels.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace vornex::platform {

namespace {

// The outcome of one keychain job.
struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

template <typename Job>
QCoro::Task<Outcome> run(Job* job) {
    // Never the library's clear-text fallback.
    job->setInsecureFallback(false);
    // Deleted here, after its results are read.
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    Outcome outcome{job->error(), job->errorString(), {}};
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) outcome.text = job->textData();
    job->deleteLater();
    co_return outcome;
}

bool unanswered(QKeychain::Error error) {
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

}  // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, QObject* parent)
    : Plugin(parent), _service(std::move(service)) {}

KeychainSecureStorage::~KeychainSecureStorage() = default;

QString KeychainSecureStorage::channel() const {
    return QString::fromLatin1(channels::secureStorage);
}

void KeychainSecureStorage::fallBackToMemory(const QString& reason) {
    if (_memory) return;
    _memory = std::make_unique<InMemorySecureStorage>();
    qWarning().noquote() << "[SecureStorage] No keychain answered (" + reason +
                                "); secrets are kept in memory until the app quits.";
}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    if (!_memory) {
        QPointer<KeychainSecureStorage> self(this);
        auto* job = new QKeychain::ReadPasswordJob(_service);
        job->setKey(key);
        const Outcome outcome = co_await run(job);
        if (!self) throw SecureStorageError("The secure store has closed.");
        if (outcome.error == QKeychain::NoError) co_return outcome.text;
        if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
        if (!unanswered(outcome.error)) throw SecureStorageError(outcome.errorText.toStdString());
        fallBackToMemory(outcome.errorText);
    }
    co_return co_await _memory->read(std::move(key));
}

QCoro::Task<> KeychainSecureStorage::write(QString key, QString value) {
    if (!_memory) {
        QPointer<KeychainSecureStorage> self(this);
        auto* job = new QKeychain::WritePasswordJob(_service);
        job->setKey(key);
        job->setTextData(value);
        const Outcome outcome = co_await run(job);
        if (!self) throw SecureStorageError("The secure store has closed.");
        if (outcome.error == QKeychain::NoError) co_return;
        if (!unanswered(outcome.error)) throw SecureStorageError(outcome.errorText.toStdString());
        fallBackToMemory(outcome.errorText);
    }
    co_await _memory->write(std::move(key), std::move(value));
}

QCoro::Task<> KeychainSecureStorage::remove(QString key) {
    if (!_memory) {
        QPointer<KeychainSecureStorage> self(this);
        auto* job = new QKeychain::DeletePasswordJob(_service);
        job->setKey(key);
        const Outcome outcome = co_await run(job);
        if (!self) throw SecureStorageError("The secure store has closed.");
        if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
            co_return;
        if (!unanswered(outcome.error)) throw SecureStorageError(outcome.errorText.toStdString());
        fallBackToMemory(outcome.errorText);
    }
    co_await _memory->remove(std::move(key));
}

}  // namespace vornex::platform

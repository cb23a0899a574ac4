/*
 * Holds the parts of Cloud Storage that do not depend on the bucket behind it. A StorageReference
 * is a path plus a pointer to the storage, and hands its operations to that storage's virtual
 * methods. The UploadTask is driven by the uploader through reportProgress, succeed and fail, and
 * read by the app through events and result(). Start-up must call setInstance before instance() is
 * used.
 */
#include "platform/firebase/firebase_storage.h"

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace vornex::firebase {

UploadTask::UploadTask() = default;

QCoro::Task<TaskSnapshot> UploadTask::result() {
    // Keeps the task alive while the coroutine is suspended, even if the caller drops its pointer.
    // The task must therefore be owned by a shared_ptr.
    const auto self = shared_from_this();
    // The signal comes once, so a caller arriving after it must not wait for it.
    if (!hasEnded()) co_await qCoro(this, &UploadTask::ended);
    if (_error) throw *_error;
    co_return _snapshot;
}

bool UploadTask::cancel() {
    if (hasEnded()) return false;
    // Set before the end, since result() tells failure from success by this field alone.
    _error =
        FirebaseException(QStringLiteral("canceled"), QStringLiteral("The upload was cancelled."));
    end(TaskState::Canceled);
    return true;
}

void UploadTask::reportProgress(qint64 bytesTransferred, qint64 totalBytes) {
    if (hasEnded()) return;
    _snapshot.bytesTransferred = bytesTransferred;
    _snapshot.totalBytes = totalBytes;
    _events.add(_snapshot);
}

void UploadTask::succeed() {
    if (hasEnded()) return;
    end(TaskState::Success);
}

void UploadTask::fail(const FirebaseException& error) {
    if (hasEnded()) return;
    _error = error;
    end(TaskState::Error);
}

// Those waiting for the end resume on a later turn, never inside the call
// that ended the task (a cancel from their own caller, say).
void UploadTask::end(TaskState state) {
    // From here on hasEnded() is true, which turns away a later succeed, fail or cancel.
    _snapshot.state = state;
    _events.add(_snapshot);
    _events.close();
    // With the task as context object, Qt drops the queued call if the task is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT ended(); }, Qt::QueuedConnection);
}

StorageReference::StorageReference(FirebaseStorage* storage, QString fullPath)
    : _storage(storage), _fullPath(std::move(fullPath)) {}

QString StorageReference::name() const {
    return _fullPath.section(QLatin1Char('/'), -1);
}

// An empty path stands for the bucket's root; joining with a slash there would give "/a", which
// requireObjectPath refuses.
StorageReference StorageReference::child(const QString& path) const {
    return StorageReference(_storage,
                            _fullPath.isEmpty() ? path : _fullPath + QLatin1Char('/') + path);
}

std::shared_ptr<UploadTask> StorageReference::putFile(const QString& localFile,
                                                      SettableMetadata metadata) const {
    return _storage->putFile(_fullPath, localFile, std::move(metadata));
}

QCoro::Task<QString> StorageReference::getDownloadURL() const {
    return _storage->getDownloadURL(_fullPath);
}

QCoro::Task<> StorageReference::deleteObject() const {
    return _storage->deleteObject(_fullPath);
}

void requireObjectPath(const QString& path) {
    const auto refuse = [&] {
        return FirebaseException(QStringLiteral("invalid-argument"),
                                 QStringLiteral("Invalid object path: \"%1\"").arg(path));
    };
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        throw refuse();
    // The split keeps empty parts, so "/a", "a/" and "a//b" each yield an empty segment.
    for (const QString& segment : path.split(QLatin1Char('/')))
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw refuse();
}

namespace {
// Not owned: whoever installs the storage keeps it alive while it is installed or references point
// to it.
FirebaseStorage* installedStorage = nullptr;
}  // namespace

FirebaseStorage& FirebaseStorage::instance() {
    if (!installedStorage)
        throw std::logic_error("FirebaseStorage used before start-up installed it");
    return *installedStorage;
}

void FirebaseStorage::setInstance(FirebaseStorage* storage) {
    installedStorage = storage;
}

StorageReference FirebaseStorage::ref(const QString& path) {
    return StorageReference(this, path);
}

std::optional<QString> FirebaseStorage::ownFile(const QUrl&) const {
    return std::nullopt;
}

std::optional<QString> FirebaseStorage::installedOwnFile(const QUrl& url) {
    return installedStorage ? installedStorage->ownFile(url) : std::nullopt;
}

}  // namespace vornex::firebase

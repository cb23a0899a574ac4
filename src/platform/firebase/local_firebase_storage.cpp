/*
 * Stores each object as a file under one root folder and copies uploads there in chunks, one per
 * event-loop turn. putFile resolves the target and starts the detached upload, which reports
 * through the shared task and stops when that task has ended or this object is gone. The object
 * appears only when the finished copy is committed, and its metadata is recorded after that.
 * Upload, download URL and delete resolve their path through objectFile, which keeps them inside
 * the root.
 */
#include "platform/firebase/local_firebase_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/async/next_turn.h"
#include "platform/plugins/channels.h"

namespace vornex::firebase {

namespace {

// Bytes copied per turn of the event loop; each step is one progress event.
constexpr qint64 chunkSize = 64 * 1024;

FirebaseException unreadable() {
    return FirebaseException(QStringLiteral("unknown"),
                             QStringLiteral("The file to upload cannot be read."));
}

FirebaseException unwritable() {
    return FirebaseException(QStringLiteral("unknown"),
                             QStringLiteral("The object cannot be stored."));
}

}  // namespace

// The root is made absolute and cleaned once, because objectFile compares cleaned paths with it as
// plain text.
LocalFirebaseStorage::LocalFirebaseStorage(QString rootFolder, QObject* parent)
    : Plugin(parent), _root(QDir::cleanPath(QDir(rootFolder).absolutePath())) {}

QString LocalFirebaseStorage::defaultRootFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/firebase_storage");
}

QString LocalFirebaseStorage::channel() const {
    return QString::fromLatin1(platform::channels::firebaseStorage);
}

// The object's file, checked so that no path can reach outside the root.
QString LocalFirebaseStorage::objectFile(const QString& path) const {
    requireObjectPath(path);
    const QString file = QDir::cleanPath(_root + QLatin1Char('/') + path);
    // With the root /data/fs the path "a/../../x" cleans to /data/x and is refused. The slash in
    // the prefix also keeps out a neighbour such as /data/fs2.
    if (!file.startsWith(_root + QLatin1Char('/')))
        throw FirebaseException(QStringLiteral("invalid-argument"),
                                QStringLiteral("Invalid object path: \"%1\"").arg(path));
    return file;
}

std::shared_ptr<UploadTask> LocalFirebaseStorage::putFile(QString path, QString localFile,
                                                          SettableMetadata metadata) {
    auto task = std::make_shared<UploadTask>();
    QString target;
    try {
        // A bad path is reported through the task and not thrown, so the caller handles it like
        // other upload failures.
        target = objectFile(path);
    } catch (const FirebaseException& e) {
        task->fail(e);
        return task;
    }
    (void)upload(task, std::move(path), std::move(localFile), std::move(target),
                 std::move(metadata));
    return task;
}

// Runs detached: every failure ends the task, none escapes. A cancelled or
// failed upload leaves no object behind.
QCoro::Task<> LocalFirebaseStorage::upload(std::shared_ptr<UploadTask> task, QString path,
                                           QString source, QString target,
                                           SettableMetadata metadata) {
    // The coroutine outlives putFile, so it owns copies of its parameters and checks this pointer
    // after each suspension.
    QPointer<LocalFirebaseStorage> self(this);
    // The caller listens to the task before the first event.
    co_await nextTurn();
    if (!self || task->hasEnded()) co_return;

    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) {
        task->fail(unreadable());
        co_return;
    }
    // The data goes to a temporary file that replaces the target only on commit; each early return
    // discards it and leaves an older object untouched.
    QSaveFile out(target);
    // The folder must exist before the file can be opened in it.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !out.open(QIODevice::WriteOnly)) {
        task->fail(unwritable());
        co_return;
    }
    const qint64 total = in.size();
    qint64 done = 0;
    // An empty file skips the loop, so this is its only progress event.
    task->reportProgress(0, total);
    while (done < total) {
        co_await nextTurn();
        if (!self || task->hasEnded()) co_return;
        const QByteArray chunk = in.read(chunkSize);
        // Nothing read before the expected size means a read error or a file that has shrunk;
        // going on would loop without end.
        if (chunk.isEmpty()) {
            task->fail(unreadable());
            co_return;
        }
        if (out.write(chunk) != chunk.size()) {
            task->fail(unwritable());
            co_return;
        }
        done += chunk.size();
        // A file of 150000 bytes reports 65536, 131072 and 150000 in three turns.
        task->reportProgress(done, total);
    }
    // One more turn lets a listener to the last progress event still cancel before the object is
    // put in place.
    co_await nextTurn();
    if (!self || task->hasEnded()) co_return;
    if (!out.commit()) {
        task->fail(unwritable());
        co_return;
    }
    _metadata[path] = std::move(metadata);
    task->succeed();
}

QCoro::Task<QString> LocalFirebaseStorage::getDownloadURL(QString path) {
    const QString file = objectFile(path);
    if (!QFileInfo(file).isFile())
        throw FirebaseException(QStringLiteral("object-not-found"),
                                QStringLiteral("No object exists at the desired reference."));
    // The address points at the file itself, and ownFile can turn it back into a path.
    co_return QUrl::fromLocalFile(file).toString();
}

QCoro::Task<> LocalFirebaseStorage::deleteObject(QString path) {
    const QString file = objectFile(path);
    if (!QFileInfo(file).isFile())
        throw FirebaseException(QStringLiteral("object-not-found"),
                                QStringLiteral("No object exists at the desired reference."));
    if (!QFile::remove(file))
        throw FirebaseException(QStringLiteral("unknown"),
                                QStringLiteral("The object cannot be deleted."));
    // Erased only after the file is gone, so a failed delete keeps the metadata.
    _metadata.erase(path);
    co_return;
}

std::optional<QString> LocalFirebaseStorage::ownFile(const QUrl& url) const {
    // A file address with a host may name another machine, so it is not taken as a local file.
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty())
        return std::nullopt;
    // Both sides resolved, so that neither a link inside the folder nor a
    // link on the way to it decides; empty when a path does not exist.
    const QString root = QFileInfo(_root).canonicalFilePath();
    const QFileInfo file(url.toLocalFile());
    const QString real = file.canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !file.isFile()) return std::nullopt;
    // The comparison needs resolved paths: a link under the root that leads to a file elsewhere
    // resolves outside and is refused.
    if (!real.startsWith(root + QLatin1Char('/'))) return std::nullopt;
    return real;
}

// An object left by an earlier process has a file but no entry here, so nothing is returned for
// it.
std::optional<SettableMetadata> LocalFirebaseStorage::metadataOf(const QString& path) const {
    auto it = _metadata.find(path);
    if (it == _metadata.end()) return std::nullopt;
    return it->second;
}

}  // namespace vornex::firebase

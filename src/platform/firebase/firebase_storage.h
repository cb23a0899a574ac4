#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <optional>

#include "platform/async/stream.h"
#include "platform/firebase/firebase_exception.h"

namespace vornex::firebase {

class FirebaseStorage;

struct SettableMetadata {
    std::optional<QString> contentType;
    std::map<QString, QString> customMetadata;
    bool operator==(const SettableMetadata&) const = default;
};

enum class TaskState { Running, Success, Canceled, Error };

struct TaskSnapshot {
    qint64 bytesTransferred = 0;
    qint64 totalBytes = 0;
    TaskState state = TaskState::Running;
};

// One running upload. It ends once: in success, in failure, or cancelled (a
// failure with the code "canceled").
class UploadTask : public QObject, public std::enable_shared_from_this<UploadTask> {
    Q_OBJECT
public:
    UploadTask();

    TaskSnapshot snapshot() const { return _snapshot; }
    // Every progress step and the end, on the event loop.
    Stream<TaskSnapshot> snapshotEvents() const { return _events.stream(); }
    // The final snapshot once the upload has succeeded; throws FirebaseException
    // when it failed or was cancelled. Waiters resume on a later turn of the
    // event loop than the one that ended the upload.
    QCoro::Task<TaskSnapshot> result();
    // Ends a running upload as cancelled; false when it had already ended.
    bool cancel();

    // The uploader's side; calls after the end change nothing.
    bool hasEnded() const { return _snapshot.state != TaskState::Running; }
    void reportProgress(qint64 bytesTransferred, qint64 totalBytes);
    void succeed();
    void fail(const FirebaseException& error);

Q_SIGNALS:
    void ended();

private:
    void end(TaskState state);

    TaskSnapshot _snapshot;
    std::optional<FirebaseException> _error;
    StreamController<TaskSnapshot> _events = StreamController<TaskSnapshot>::broadcast();
};

// An object of the bucket by path. Paths with "." or ".." segments, empty
// segments or a leading "/" are refused with "invalid-argument".
class StorageReference {
public:
    StorageReference(FirebaseStorage* storage, QString fullPath);

    const QString& fullPath() const { return _fullPath; }
    QString name() const;
    StorageReference child(const QString& path) const;

    // Starts at once; the upload proceeds on the event loop.
    std::shared_ptr<UploadTask> putFile(const QString& localFile,
                                        SettableMetadata metadata = {}) const;
    QCoro::Task<QString> getDownloadURL() const;
    // Removes the stored object; fails with "object-not-found" when there is none.
    QCoro::Task<> deleteObject() const;

private:
    FirebaseStorage* _storage;
    QString _fullPath;
};

// Throws FirebaseException ("invalid-argument") for a path that is empty, has
// "." or ".." segments or empty ones, starts with "/", or holds "\\" or NUL.
void requireObjectPath(const QString& path);

// Cloud Storage as the app uses it: the project's default bucket.
class FirebaseStorage {
public:
    virtual ~FirebaseStorage() = default;

    // The default app's bucket. Start-up installs the registered plug-in before
    // anything uses it; nullptr uninstalls it.
    static FirebaseStorage& instance();
    static void setInstance(FirebaseStorage* storage);

    StorageReference ref(const QString& path = {});

    // What the references call.
    virtual std::shared_ptr<UploadTask> putFile(QString path, QString localFile,
                                                SettableMetadata metadata) = 0;
    // Fails with "object-not-found" when nothing is stored there.
    virtual QCoro::Task<QString> getDownloadURL(QString path) = 0;
    // Fails with "object-not-found" when nothing is stored there.
    virtual QCoro::Task<> deleteObject(QString path) = 0;

    // The real path of the file `url` addresses when it is one of this
    // bucket's own stored files (a local bucket's download URLs); none for any
    // other address. Local addresses come from outside data: a picture is
    // read, or a file handed to another program, from one only when this
    // answers. A bucket that keeps no local files answers none.
    virtual std::optional<QString> ownFile(const QUrl& url) const;
    // The installed bucket's answer; none when no bucket is installed.
    static std::optional<QString> installedOwnFile(const QUrl& url);
};

}  // namespace vornex::firebase

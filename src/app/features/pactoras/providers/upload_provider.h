#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/logger_service.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/state/notifier.h"

namespace vornex {

class StorageService;
namespace platform {
class VideoCompressor;
}

enum class UploadStatus { pending, uploading, completed, failed };

// The uploadFiles call that added an item.
using UploadBatch = quint64;

// One file of a batch.
struct UploadItem {
    QString id;  // a version-4 UUID, also part of the object's name
    QString fileName;
    QString localPath;  // as the caller gave it
    double progress = 0;
    UploadStatus status = UploadStatus::pending;
    std::optional<QString> downloadUrl;
    std::optional<QString> error;
    UploadBatch batch = 0;

    // Each given value replaces the item's; a value once set cannot be cleared.
    struct Changes {
        std::optional<UploadStatus> status;
        std::optional<double> progress;
        std::optional<QString> downloadUrl;
        std::optional<QString> error;
    };
    UploadItem copyWith(const Changes& changes) const;

    bool operator==(const UploadItem&) const = default;
};

struct UploadState {
    std::vector<UploadItem> uploads;  // in the order they were added
    bool isUploading = false;

    struct Changes {
        std::optional<std::vector<UploadItem>> uploads;
        std::optional<bool> isUploading;
    };
    UploadState copyWith(Changes changes) const;

    bool hasActiveUploads() const;
    // The download URLs of the completed items, in list order.
    QStringList completedUrls() const;

    bool operator==(const UploadState&) const = default;
};

// Uploads the photos, videos and documents of deals to the default bucket,
// one object per file, and publishes each file's progress. One holder serves
// every deal and every caller; a caller tells its files apart by the batch
// that uploadFiles gives it.
class UploadNotifier : public Notifier<UploadState> {
public:
    struct Collaborators {
        firebase::FirebaseStorage& storage;
        StorageService& images;
        platform::VideoCompressor& videos;
    };

    explicit UploadNotifier(Collaborators collaborators);
    // Cancels the running uploads.
    ~UploadNotifier() override;

    // Uploads the local files of a deal step, all at once. Completes when every
    // file has completed or failed, never failing itself, with the batch that
    // holds the files' items.
    QCoro::Task<UploadBatch> uploadFiles(QStringList files, QString paID, int step);
    // Cancels and forgets every upload.
    void clearUploads();
    // Cancels and forgets the uploads of one batch only.
    void clearUploads(UploadBatch batch);

    const std::vector<UploadItem>& uploads() const { return state().uploads; }
    bool isUploading() const { return state().isUploading; }
    bool hasActiveUploads() const { return state().hasActiveUploads(); }
    QStringList completedUrls() const { return state().completedUrls(); }

    // The object's extension: what follows the last "." of the file's name,
    // or the whole name when it has no dot.
    static QString extensionOf(const QString& fileName);
    static QString contentTypeOf(const QString& fileName);

protected:
    UploadState build() override { return {}; }

private:
    struct Running {
        UploadBatch batch;
        std::shared_ptr<firebase::UploadTask> task;
    };

    QCoro::Task<> _uploadFile(UploadItem item, QString paID, int step);
    QCoro::Task<QString> _compressVideo(QString path);
    void _updateItem(const QString& id, const UploadItem::Changes& changes);

    LoggerService _logger;
    firebase::FirebaseStorage& _storage;
    StorageService& _images;
    platform::VideoCompressor& _videos;
    std::map<QString, Running> _uploadTasks;  // by item id
    UploadBatch _lastBatch = 0;
};

// Over the container's bucket, the app's image compression and the system's
// video compressor.
extern const NotifierProvider<UploadNotifier> uploadNotifierProvider;

}  // namespace vornex

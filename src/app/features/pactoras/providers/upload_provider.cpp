/*
 * Uploads picked files to Cloud Storage and keeps one state item per file for the screens to
 * follow. uploadFiles adds a batch of items to the state, then runs one _uploadFile per item side
 * by side; each compresses images and videos first, sends the bytes, and reports through
 * _updateItem, which finds its item by id. Running transfers are also held in _uploadTasks, so
 * that clearing or destroying the notifier can cancel them. Work resumed after an await checks its
 * alive token before using the notifier.
 */
#include "features/pactoras/providers/upload_provider.h"

#include <QFile>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/providers/firebase_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/services/storage_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/iso_date.h"
#include "platform/async/alive_token.h"
#include "platform/video/video_compressor.h"

namespace vornex {

const NotifierProvider<UploadNotifier> uploadNotifierProvider([](Ref& ref) {
    return std::make_unique<UploadNotifier>(UploadNotifier::Collaborators{
        *ref.read(firebaseStorageProvider), StorageService::instance(),
        platform::VideoCompressor::system()});
});

namespace {

// Sign-out disposes the notifier, which cancels what it still uploads.
const UserScopedRegistration registration(UserScopedSlot::uploadNotifierProvider,
                                          uploadNotifierProvider);

// Lower case and without the dot, as _uploadFile compares them. A file in neither list is sent as
// it is.
const QStringList imageExtensions{"jpg", "jpeg", "png", "gif", "webp", "heic"};
const QStringList videoExtensions{"mp4", "mov", "avi", "webm", "mkv"};

}  // namespace

// A field not given keeps its value, so downloadUrl and error can be set here but not cleared.
UploadItem UploadItem::copyWith(const Changes& changes) const {
    UploadItem next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.progress) next.progress = *changes.progress;
    if (changes.downloadUrl) next.downloadUrl = changes.downloadUrl;
    if (changes.error) next.error = changes.error;
    return next;
}

UploadState UploadState::copyWith(Changes changes) const {
    UploadState next = *this;
    if (changes.uploads) next.uploads = std::move(*changes.uploads);
    if (changes.isUploading) next.isUploading = *changes.isUploading;
    return next;
}

// Counts the items of each batch, but only those in the uploading status; completed and failed
// ones do not hold it true.
bool UploadState::hasActiveUploads() const {
    return std::any_of(uploads.begin(), uploads.end(), [](const UploadItem& item) {
        return item.status == UploadStatus::uploading;
    });
}

// The addresses come in the order of the list and span all batches still in the state, not just
// the latest.
QStringList UploadState::completedUrls() const {
    QStringList urls;
    for (const UploadItem& item : uploads)
        if (item.status == UploadStatus::completed && item.downloadUrl) urls << *item.downloadUrl;
    return urls;
}

UploadNotifier::UploadNotifier(Collaborators c)
    : _storage(c.storage), _images(c.images), _videos(c.videos) {}

// Only transfers already started are in the map. A file still being compressed is stopped by the
// alive check in _uploadFile instead.
UploadNotifier::~UploadNotifier() {
    for (auto& [id, running] : _uploadTasks) running.task->cancel();
}

// Keeps the letter case and leaves out the dot: "a.tar.GZ" gives "GZ" and "notes." gives an empty
// string. A name with no dot comes back whole, so "README" gives "README".
QString UploadNotifier::extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.mid(dot + 1);
}

QString UploadNotifier::contentTypeOf(const QString& fileName) {
    static const std::map<QString, QString> types{
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"mp4", "video/mp4"},
        {"mov", "video/quicktime"},
        {"pdf", "application/pdf"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"ppt", "application/vnd.ms-powerpoint"},
        {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {"csv", "text/csv"},
        {"txt", "text/plain"},
        {"zip", "application/zip"},
    };
    // The keys are lower case, so "photo.JPG" is looked up as "jpg" and gives image/jpeg. An
    // extension not in the table falls back to plain bytes.
    const auto it = types.find(extensionOf(fileName).toLower());
    return it == types.end() ? QStringLiteral("application/octet-stream") : it->second;
}

// Finishes once each file of the batch has completed or failed. One file's failure does not stop
// the others; it shows in that item's status. The returned number identifies the batch for
// clearUploads, and an empty list still uses one up without touching the state.
QCoro::Task<UploadBatch> UploadNotifier::uploadFiles(QStringList files, QString paID, int step) {
    const UploadBatch batch = ++_lastBatch;
    if (files.isEmpty()) co_return batch;
    const AliveToken alive = aliveToken();
    _logger.info(QStringLiteral("📤 Starting upload of %1 files").arg(files.size()),
                 {{QStringLiteral("paID"), paID}, {QStringLiteral("step"), step}});

    std::vector<UploadItem> added;
    for (const QString& file : files) {
        UploadItem item;
        item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The part after the last slash: "/tmp/pics/a.png" gives "a.png".
        item.fileName = file.section(QLatin1Char('/'), -1);
        item.localPath = file;
        item.batch = batch;
        added.push_back(std::move(item));
    }
    // Added behind what is already listed, so earlier batches stay visible. This must come before
    // the uploads start, since _updateItem ignores an id that is not in the state.
    std::vector<UploadItem> uploads = state().uploads;
    uploads.insert(uploads.end(), added.begin(), added.end());
    setState(state().copyWith({.uploads = std::move(uploads), .isUploading = true}));

    std::vector<QCoro::Task<>> running;
    running.reserve(added.size());
    // A QCoro task starts running when it is called, so this loop sets all the files going and the
    // next one only waits for them. Awaiting inside this loop would send them one by one.
    for (const UploadItem& item : added) running.push_back(_uploadFile(item, paID, step));
    for (QCoro::Task<>& upload : running) co_await std::move(upload);
    if (!alive) co_return batch;

    // Recomputed rather than set to false, because another batch may still be uploading.
    setState(state().copyWith({.isUploading = state().hasActiveUploads()}));
    // Like completedUrls, this counts over the whole state, so the logged numbers may include
    // earlier batches.
    const auto failed =
        std::count_if(state().uploads.begin(), state().uploads.end(),
                      [](const UploadItem& item) { return item.status == UploadStatus::failed; });
    _logger.info(QStringLiteral("✅ Uploads finished"),
                 {{QStringLiteral("completedUrls"), int(state().completedUrls().size())},
                  {QStringLiteral("failed"), int(failed)}});
    co_return batch;
}

// Takes its arguments by value, as the coroutine frame must own them across the awaits. Exceptions
// from compression and transfer end in the item's failed status and do not reach uploadFiles.
QCoro::Task<> UploadNotifier::_uploadFile(UploadItem item, QString paID, int step) {
    const AliveToken alive = aliveToken();
    // Stays equal to localPath unless compression yields another file; the comparison at the end
    // relies on this to delete only a compressed copy, not the user's own file.
    QString sent = item.localPath;
    std::exception_ptr failure;
    try {
        // Runs before the first await, so the item already counts as active when uploadFiles goes
        // on to the next file.
        _updateItem(item.id, {.status = UploadStatus::uploading});
        const QString extension = extensionOf(item.fileName);
        if (imageExtensions.contains(extension.toLower())) {
            // Unlike _compressVideo, this has no fallback to the original: an exception here fails
            // the item.
            auto compressed = _images.compressImageForChat(item.localPath);
            sent = co_await std::move(compressed);
        } else if (videoExtensions.contains(extension.toLower())) {
            auto compressed = _compressVideo(item.localPath);
            sent = co_await std::move(compressed);
        }

        // A notifier disposed meanwhile (sign-out) uploads nothing more.
        if (alive) {
            // The object keeps the given file's extension and content type,
            // also when the bytes sent are a compressed JPEG.
            const QDateTime now = ref().clock().now();
            // For deal "p1", step 2 and "a.JPG" this gives "pactora/p1/step_2_<milliseconds>_<item
            // id>.JPG". The item id keeps files apart that are sent within the same millisecond.
            const QString objectPath = QStringLiteral("pactora/") + paID +
                                       QStringLiteral("/step_") + QString::number(step) +
                                       QLatin1Char('_') + QString::number(now.toMSecsSinceEpoch()) +
                                       QLatin1Char('_') + item.id + QLatin1Char('.') + extension;
            firebase::SettableMetadata metadata;
            metadata.contentType = contentTypeOf(item.fileName);
            metadata.customMetadata = {
                {QStringLiteral("paID"), paID},
                {QStringLiteral("step"), QString::number(step)},
                {QStringLiteral("uploadedAt"), isodate::write(now.toLocalTime())}};
            const firebase::StorageReference object = _storage.ref(objectPath);
            const std::shared_ptr<firebase::UploadTask> task =
                object.putFile(sent, std::move(metadata));
            // Registered with its batch so that both forms of clearUploads and the destructor can
            // reach the transfer.
            _uploadTasks[item.id] = Running{item.batch, task};

            const QString id = item.id;
            Subscription progress =
                task->snapshotEvents().listen([this, alive, id](const firebase::TaskSnapshot& s) {
                    if (!alive) return;
                    // A total of zero would divide by zero, so it reads as no progress. With 50 of
                    // 200 bytes sent the fraction is 0.25.
                    const double fraction =
                        s.totalBytes > 0 ? double(s.bytesTransferred) / double(s.totalBytes) : 0.0;
                    _updateItem(id, {.progress = fraction});
                });
            auto finished = task->result();
            co_await std::move(finished);
            // No snapshot may arrive after this point and overwrite the final progress set below.
            progress.cancel();
            if (alive) {
                // The address can be asked for only once the object exists, hence after the
                // transfer. The wait is another chance to be disposed, so alive is checked again
                // afterwards.
                auto urlRequest = object.getDownloadURL();
                const QString url = co_await std::move(urlRequest);
                if (alive) {
                    // A finished transfer leaves the map, so a later clear does not try to cancel
                    // it.
                    _uploadTasks.erase(item.id);
                    // Progress is set to 1.0 outright because the snapshots need not have reached
                    // it: an empty file reports 0.0 throughout.
                    _updateItem(
                        item.id,
                        {.status = UploadStatus::completed, .progress = 1.0, .downloadUrl = url});
                    // The address without its query: Cloud Storage's carries the
                    // object's download token, which no log line may show.
                    _logger.info(QStringLiteral("✅ Uploaded ") + item.fileName,
                                 {{QStringLiteral("url"),
                                   QUrl(url).adjusted(QUrl::RemoveQuery).toString()}});
                }
            }
        }
    } catch (...) {
        // Catches exceptions of any type, so the removal of the compressed copy below is still
        // reached.
        failure = std::current_exception();
    }
    if (failure && alive) {
        _logger.error(QStringLiteral("❌ Failed to upload file: ") + item.fileName);
        // If the transfer was never registered, as when compression failed, this erases nothing.
        _uploadTasks.erase(item.id);
        _updateItem(item.id, {.status = UploadStatus::failed, .error = failureMessage(failure)});
    }
    // A compressed copy is ours, and of no use once sent.
    if (sent != item.localPath) QFile::remove(sent);
}

// Answers the path to send: the compressed file, or the given path when the compressor yields none
// or throws a std::exception. A video that cannot be compressed is therefore still uploaded.
QCoro::Task<QString> UploadNotifier::_compressVideo(QString path) {
    // Copied into the coroutine frame, because the notifier may be gone by the time the compressor
    // answers and the handler below still logs.
    const LoggerService logger = _logger;
    const platform::VideoCompression options{platform::VideoQuality::medium, 30};
    try {
        auto work = _videos.compressVideo(path, options);
        const std::optional<QString> compressed = co_await std::move(work);
        if (compressed) co_return *compressed;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Video compression failed, uploading original: ") +
                       QString::fromUtf8(e.what()));
    }
    co_return path;
}

void UploadNotifier::clearUploads() {
    // The map is emptied before anything is cancelled, so the loop walks a local copy that no
    // other method can change.
    const auto running = std::exchange(_uploadTasks, {});
    for (const auto& [id, upload] : running) upload.task->cancel();
    setState(UploadState{});
}

// Removes one batch and leaves the rest running: with batches 1 and 2 listed, clearing 1 cancels
// its registered transfers and keeps the items of 2 in their order.
void UploadNotifier::clearUploads(UploadBatch batch) {
    std::erase_if(_uploadTasks, [batch](const auto& entry) {
        if (entry.second.batch != batch) return false;
        entry.second.task->cancel();
        return true;
    });
    UploadState next;
    std::copy_if(state().uploads.begin(), state().uploads.end(), std::back_inserter(next.uploads),
                 [batch](const UploadItem& item) { return item.batch != batch; });
    // Stays true while a remaining batch still has an uploading item.
    next.isUploading = next.hasActiveUploads();
    setState(std::move(next));
}

// Changes a copy of the list and sets it as a new state, which is how listeners learn of it.
void UploadNotifier::_updateItem(const QString& id, const UploadItem::Changes& changes) {
    std::vector<UploadItem> uploads = state().uploads;
    const auto it = std::find_if(uploads.begin(), uploads.end(),
                                 [&](const UploadItem& item) { return item.id == id; });
    // The item may have been cleared while its upload was still reporting; a late change is
    // dropped and does not bring it back.
    if (it == uploads.end()) return;
    *it = it->copyWith(changes);
    setState(state().copyWith({.uploads = std::move(uploads)}));
}

}  // namespace vornex

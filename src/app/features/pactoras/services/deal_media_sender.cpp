/*
 * Uploads picked files through the shared upload state and turns the resulting URLs into messages
 * of a deal. The public methods copy the sender into static coroutines; mixed files are split
 * there into a visual send and a document send. A visual send creates its message before the
 * upload and must then either finalize or fail it, while a document send creates messages only
 * from finished uploads. Both find their own items by the batch that uploadFiles returns, and call
 * clearSent only after the repository calls have succeeded.
 */
#include "features/pactoras/services/deal_media_sender.h"

#include <QFileInfo>
#include <QUrl>
#include <exception>
#include <set>
#include <vector>

#include "core/utils/app_exception.h"
#include "data/repositories/pactora_repository.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/upload_provider.h"
#include "features/pactoras/utils/media_helpers.h"
#include "platform/images/image_cache.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace {

// The download URLs of a batch's completed items, in the order of its files
// (a file given twice has two items); failed ones are left out.
std::vector<UploadItem> completedOf(const UploadState& state, UploadBatch batch) {
    std::vector<UploadItem> done;
    // Requiring downloadUrl here is what lets the senders dereference it without another check.
    for (const UploadItem& item : state.uploads)
        if (item.batch == batch && item.status == UploadStatus::completed && item.downloadUrl)
            done.push_back(item);
    return done;
}

// After a send: its own batch goes, and so do the batches that have ended
// (failed ones too); one still running beside it stays.
void clearSent(UploadNotifier& uploads, UploadBatch sent) {
    // The ids are gathered before anything is cleared, so the list is not changed while it is
    // walked. With batch 1 uploading, batch 2 failed and batch 3 just sent, all is {1, 2, 3} and
    // running is {1}, so 2 and 3 are cleared.
    std::set<UploadBatch> running;
    std::set<UploadBatch> all;
    for (const UploadItem& item : uploads.uploads()) {
        all.insert(item.batch);
        if (item.status == UploadStatus::pending || item.status == UploadStatus::uploading)
            running.insert(item.batch);
    }
    // The sent batch is cleared whatever its items say, and even if none of them is listed any
    // more.
    running.erase(sent);
    all.insert(sent);
    for (UploadBatch batch : all)
        if (!running.contains(batch)) uploads.clearUploads(batch);
}

// Fetches the bytes only: the message decodes the picture when it shows it.
QCoro::Task<> prefetchIgnoringFailure(platform::ImageCache* cache, QString url) {
    // An exception leaving here would pass through _precache into _sendVisualAs, which would then
    // skip finalizing a message whose files are already uploaded.
    try {
        const QUrl address(url);
        co_await cache->prefetch(address);
    } catch (...) {
        // Only a warm-up: the message loads the picture itself.
    }
}

}  // namespace

DealMediaSender::DealMediaSender(ProviderContainer& container, QString dealId, int step,
                                 Feedback feedback, platform::ImageCache* cache)
    : _container(&container),
      _dealId(std::move(dealId)),
      _step(step),
      _feedback(std::move(feedback)),
      _cache(cache) {}

const QStringList& DealMediaSender::visualExtensions() {
    static const QStringList extensions{"jpg", "jpeg", "png", "gif",  "webp", "heic", "bmp",
                                        "mp4", "mov",  "avi", "webm", "mkv",  "m4v"};
    return extensions;
}

const QStringList& DealMediaSender::documentExtensions() {
    static const QStringList extensions{"pdf", "doc",  "docx", "txt",  "zip",
                                        "xls", "xlsx", "ppt",  "pptx", "csv"};
    return extensions;
}

// Only the part after the last "/" is searched, so a dot in a folder name does not count:
// "a.b/clip" has no extension and gives false, while "a/IMG.2.JPG" gives "jpg" and true. A name
// ending in a dot has an empty extension, which is not in the list.
bool DealMediaSender::isVisualMedia(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    return visualExtensions().contains(name.mid(dot + 1).toLower());
}

// A member coroutine would keep just the this pointer; passing *this by value puts a copy of the
// sender in the coroutine's frame. The container and the cache are still plain pointers in that
// copy and must outlive the send.
QCoro::Task<> DealMediaSender::uploadAndSendMedia(QStringList files) const {
    return _sendMedia(*this, std::move(files));
}

QCoro::Task<> DealMediaSender::uploadAndSendVisualMedia(QStringList files) const {
    return _sendVisual(*this, std::move(files));
}

QCoro::Task<> DealMediaSender::uploadAndSendDocuments(QStringList files) const {
    return _sendDocuments(*this, std::move(files));
}

// False also covers an empty list, for which no error is shown.
QCoro::Task<bool> DealMediaSender::uploadAndSendStepMedia(QStringList files,
                                                          QString caption) const {
    return _sendVisualAs(*this, std::move(files), std::move(caption),
                         QStringLiteral("Failed to upload files"));
}

QCoro::Task<> DealMediaSender::precacheRemoteImages(QStringList urls) const {
    // An unset mounted counts as still there. Once the chat is gone the list passed on is empty,
    // so _precache completes without touching the null cache.
    if (_feedback.mounted && !_feedback.mounted()) return _precache(nullptr, {});
    return _precache(_cache ? _cache : &platform::ImageCache::shared(), std::move(urls));
}

QCoro::Task<> DealMediaSender::_sendMedia(DealMediaSender self, QStringList files) {
    QStringList visual;
    QStringList documents;
    // One pass keeps the order within each group: a.jpg, b.pdf, c.mp4 become a.jpg, c.mp4 and
    // b.pdf.
    for (const QString& file : files) (isVisualMedia(file) ? visual : documents) << file;
    // The documents start only after the visual send has ended. A failure that _sendVisualAs
    // reports itself does not hold them back, but an exception from the upload does.
    if (!visual.isEmpty()) {
        auto sending = _sendVisual(self, visual);
        co_await std::move(sending);
    }
    if (!documents.isEmpty()) {
        auto sending = _sendDocuments(self, documents);
        co_await std::move(sending);
    }
}

QCoro::Task<> DealMediaSender::_sendVisual(DealMediaSender self, QStringList files) {
    auto sending =
        _sendVisualAs(self, std::move(files), QString(), QStringLiteral("Failed to upload media"));
    (void)co_await std::move(sending);
}

QCoro::Task<bool> DealMediaSender::_sendVisualAs(DealMediaSender self, QStringList files,
                                                 QString caption, QString noneUploaded) {
    if (files.isEmpty()) co_return false;
    // Declared outside the try because the steps after the upload use the same repository and
    // message id. If creating the message fails, no upload is started.
    PactoraRepository* repository = nullptr;
    QString messageId;
    try {
        repository = self._container->read(pactoraRepositoryProvider);
        auto creating = repository->createOptimisticMediaMessage(files, self._dealId, caption);
        messageId = co_await std::move(creating);
    } catch (const std::exception&) {
        self._feedback.showError(QStringLiteral("Failed to send media: ") +
                                 describeFailure(std::current_exception()));
        co_return false;
    }
    self._feedback.scrollToBottom();

    // A failure of the upload state itself reaches the picker that started this.
    auto uploading = self._container->notifier(uploadNotifierProvider)
                         .uploadFiles(files, self._dealId, self._step);
    const UploadBatch batch = co_await std::move(uploading);
    QStringList urls;
    for (const UploadItem& item : completedOf(self._container->read(uploadNotifierProvider), batch))
        urls << *item.downloadUrl;

    // Only a batch without a single URL counts as failed. If two of three files arrive, the
    // message is finalized with those two.
    if (urls.isEmpty()) {
        try {
            auto failing = repository->failOptimisticMediaMessage(messageId);
            co_await std::move(failing);
        } catch (const std::exception&) {
            // The row stays as it is; the failure below is what the user sees.
        }
        self._feedback.showError(noneUploaded);
        co_return false;
    }
    try {
        // Awaited before finalizing, so the prefetches have ended by the time the message gets its
        // remote URLs; the slowest picture therefore delays this step.
        auto warming = self.precacheRemoteImages(urls);
        co_await std::move(warming);
        auto finishing =
            repository->finalizeOptimisticMediaMessage(messageId, self._dealId, urls, caption);
        co_await std::move(finishing);
        // Reached only when finalizing succeeded. After a failure the batch stays listed, for a
        // later clearSent to drop once it has ended.
        clearSent(self._container->notifier(uploadNotifierProvider), batch);
        self._feedback.scrollToBottom();
    } catch (const std::exception&) {
        self._feedback.showError(QStringLiteral("Failed to send media: ") +
                                 describeFailure(std::current_exception()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> DealMediaSender::_sendDocuments(DealMediaSender self, QStringList files) {
    if (files.isEmpty()) co_return;
    auto uploading = self._container->notifier(uploadNotifierProvider)
                         .uploadFiles(files, self._dealId, self._step);
    const UploadBatch batch = co_await std::move(uploading);
    const std::vector<UploadItem> done =
        completedOf(self._container->read(uploadNotifierProvider), batch);
    // No message was created before the upload, so there is none to mark as failed.
    if (done.empty()) {
        self._feedback.showError(QStringLiteral("Failed to upload files"));
        co_return;
    }
    try {
        PactoraRepository* repository = self._container->read(pactoraRepositoryProvider);
        // Sent one at a time, so the messages follow the order of the files. If the second of
        // three throws, the first stays sent, the third is not tried, one error is shown and the
        // batch is not cleared.
        for (const UploadItem& item : done) {
            PactoraRepository::SendOptions options;
            options.mediaUrls = QStringList{*item.downloadUrl};
            options.fileName = item.fileName;
            // Read from the local file at this moment; QFileInfo gives 0 if it no longer exists.
            options.fileSize = QFileInfo(item.localPath).size();
            auto sending = repository->sendMessage(QString(), self._dealId, std::move(options));
            co_await std::move(sending);
        }
        clearSent(self._container->notifier(uploadNotifierProvider), batch);
        self._feedback.scrollToBottom();
    } catch (const std::exception&) {
        self._feedback.showError(QStringLiteral("Failed to send media: ") +
                                 describeFailure(std::current_exception()));
    }
}

// QCoro tasks start running when they are created, so the first loop sets all fetches going and
// the second only waits for them. The total wait is about that of the slowest fetch, not the sum.
QCoro::Task<> DealMediaSender::_precache(platform::ImageCache* cache, QStringList urls) {
    std::vector<QCoro::Task<>> loads;
    for (const QString& url : urls)
        if (!isVideoUrl(url)) loads.push_back(prefetchIgnoringFailure(cache, url));
    for (QCoro::Task<>& load : loads) co_await std::move(load);
}

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <functional>

namespace vornex {

class ProviderContainer;
namespace platform {
class ImageCache;
}

// Sends the photos, videos and documents picked for one deal: photos and
// videos as one media message shown at once with the local files and
// completed with the download URLs once they are uploaded, documents as one
// file message each after their upload. Each send uploads its files as a
// batch of its own in the shared upload state and, once sent, clears that
// batch and the batches that have already ended; a batch still running
// beside it stays.
//
// A sender is a small value: each send keeps its own copy and runs to its
// end whether or not the chat that started it is still there. What it shows
// goes through its feedback, which the chat makes harmless once it is gone.
class DealMediaSender {
public:
    struct Feedback {
        std::function<void(const QString& text)> showError;
        std::function<void()> scrollToBottom;
        // Whether the chat is still there: warming pictures is for it only.
        std::function<bool()> mounted;
    };

    // The image cache that completed messages are warmed in: the shared one
    // unless told.
    DealMediaSender(ProviderContainer& container, QString dealId, int step, Feedback feedback,
                    platform::ImageCache* cache = nullptr);

    // Photos and videos first, as one media message, then every other file
    // as a file message of its own; the order of the files is kept.
    QCoro::Task<> uploadAndSendMedia(QStringList files) const;
    QCoro::Task<> uploadAndSendVisualMedia(QStringList files) const;
    QCoro::Task<> uploadAndSendDocuments(QStringList files) const;
    // A deal step's photos or videos: one media message with the caption, as
    // above, but "Failed to upload files" when none arrived. True once the
    // message was sent.
    QCoro::Task<bool> uploadAndSendStepMedia(QStringList files, QString caption) const;
    // Fetches every picture address (not the videos) into the cache at once,
    // undecoded, failures ignored, and completes when all have ended.
    QCoro::Task<> precacheRemoteImages(QStringList urls) const;

    // The file's extension (after the last "." of its name, in any case) is
    // one of the photos' or videos'.
    static bool isVisualMedia(const QString& path);
    static const QStringList& visualExtensions();
    // What the file picker offers, in its order.
    static const QStringList& documentExtensions();

private:
    static QCoro::Task<> _sendMedia(DealMediaSender self, QStringList files);
    static QCoro::Task<> _sendVisual(DealMediaSender self, QStringList files);
    static QCoro::Task<bool> _sendVisualAs(DealMediaSender self, QStringList files, QString caption,
                                           QString noneUploaded);
    static QCoro::Task<> _sendDocuments(DealMediaSender self, QStringList files);
    static QCoro::Task<> _precache(platform::ImageCache* cache, QStringList urls);

    ProviderContainer* _container;
    QString _dealId;
    int _step;
    Feedback _feedback;
    platform::ImageCache* _cache;
};

}  // namespace vornex

#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

#include "platform/async/completer.h"

namespace vornex {

struct PactoraMessage;
namespace platform {
class HttpClient;
class VideoThumbnailer;
}  // namespace platform

// Whether the address's path (or, when it is no URL, the whole text) ends in
// a video file's extension, whatever its case.
bool isVideoUrl(const QString& url);

// True unless the text is a download address: one starting with "http://",
// "https://" or "file://" in any case. Our storage hands out "file://"
// download addresses.
bool isLocalMediaPath(const QString& text);

// What video thumbnails are made with.
struct VideoThumbnailSources {
    platform::HttpClient& http;
    platform::VideoThumbnailer& thumbnailer;
    QString temporaryDirectory;  // where downloaded videos are kept

    // The shared HTTP client, the desktop's thumbnailer and the system's
    // temporary folder.
    static VideoThumbnailSources system();
};

// Thumbnails by video address or path, each made at most once: a failure is
// remembered as well, so a broken video is not fetched again. Nothing is ever
// forgotten.
class VideoThumbnailCache {
public:
    // PNG bytes, or nothing when the thumbnail cannot be made. An address that
    // starts with "http://" or "https://" (as written) is downloaded into the
    // temporary folder as "vthumb_<hash of the address>.<extension>" and kept
    // there; one that starts with "file://" names a local file; any other
    // text is a local path. Callers asking for an address while it is being
    // made share that one attempt.
    QCoro::Task<std::optional<QByteArray>> load(QString url, VideoThumbnailSources sources);

    // The remembered outcome: absent when never made, else bytes or nothing.
    std::optional<std::optional<QByteArray>> remembered(const QString& url) const;

private:
    QHash<QString, std::optional<QByteArray>> _remembered;
    QHash<QString, Completer<std::optional<QByteArray>>> _inFlight;
};

// The process-wide memo.
VideoThumbnailCache& videoThumbnailCache();

// videoThumbnailCache().load(url, VideoThumbnailSources::system()).
QCoro::Task<std::optional<QByteArray>> loadVideoThumbnailBytes(QString url);

// The kind of document a file is, by its name's ending; views draw each with
// its outlined icon.
enum class FileIcon { pdf, document, table, slides, archive, generic };
FileIcon fileIconForName(const QString& name);

// "1023 B", "1.5 KB", "1024.0 KB", "1.0 MB".
QString formatFileSize(qint64 bytes);

// The name shown for a message's file: its own file name, else the last path
// segment of its first media address (percent-decoded), else "File".
QString resolvedFileName(const PactoraMessage& message);

}  // namespace vornex

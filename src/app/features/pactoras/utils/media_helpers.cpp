/*
 * Classifies media addresses and file names, words names and sizes for display, and makes video
 * thumbnails. A thumbnail request goes to a process-wide cache, which answers from memory, joins
 * an attempt already running, or starts a new one. A new attempt first downloads a web video to a
 * temporary file, then hands a path to the thumbnailer. Failures travel as an empty optional and
 * are stored just like results.
 */
#include "features/pactoras/utils/media_helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <array>
#include <chrono>

#include "data/models/pactora_message.h"
#include "platform/http/http_client.h"
#include "platform/video/video_thumbnailer.h"

namespace vornex {

namespace {

// A video may be large; a stalled download still ends, and is then
// remembered as a failure like any other.
constexpr std::chrono::milliseconds downloadLimit = std::chrono::minutes(2);

// Taking the path alone keeps a query out of the ending tests: a path /Clip.MOV followed by ?x=1
// gives "/clip.mov".
QString lowerPath(const QString& url) {
    const QUrl parsed(url);
    return parsed.isValid() ? parsed.path().toLower() : url.toLower();
}

// Names the temporary file's extension; an address with none of the listed endings, or with no
// ending, counts as mp4.
QString _videoExtension(const QString& url) {
    const QString path = lowerPath(url);
    for (const char* extension : {"mov", "webm", "mkv", "avi"}) {
        if (path.endsWith(u'.' + QLatin1String(extension))) return QLatin1String(extension);
    }
    return QStringLiteral("mp4");
}

bool isDownload(const QString& url) {
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

QString percentDecoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// The URL's path segments, still encoded; none for an empty path or "/".
QStringList encodedPathSegments(const QUrl& url) {
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/')) path.remove(0, 1);
    if (path.isEmpty()) return {};
    return path.split(u'/');
}

// The parameters are values because the coroutine can outlive its caller's arguments while
// suspended; the client and the thumbnailer referred to by `sources` must outlive it too. The
// catch-all turns a thrown error into the same nullopt as a bad status.
QCoro::Task<std::optional<QByteArray>> makeThumbnail(QString url, VideoThumbnailSources sources) {
    try {
        QString path = url;
        if (isDownload(url)) {
            platform::HttpRequest request{
                .method = "GET", .url = QUrl(url), .timeout = downloadLimit};
            auto get = sources.http.send(std::move(request));
            const platform::HttpResponse response = co_await std::move(get);
            if (response.status != 200) co_return std::nullopt;
            // Hashing the whole address gives a name of fixed length without characters a file
            // system may refuse, and the same address maps to the same file.
            const QByteArray hash =
                QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
            path = QDir(sources.temporaryDirectory)
                       .filePath(QStringLiteral("vthumb_") + QString::fromLatin1(hash) + u'.' +
                                 _videoExtension(url));
            QFile file(path);
            // A short write or a failed flush ends the attempt, so the thumbnailer is not handed a
            // truncated video. The flush is needed because `file` is still open, and may hold
            // buffered bytes, while the thumbnailer reads the path.
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(response.body) != response.body.size() || !file.flush()) {
                co_return std::nullopt;
            }
        } else if (url.startsWith(QLatin1String("file://"))) {
            path = QUrl(url).toLocalFile();
        }
        auto make = sources.thumbnailer.thumbnail(path);
        QByteArray bytes = co_await std::move(make);
        co_return bytes;
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

bool isVideoUrl(const QString& url) {
    const QString path = lowerPath(url);
    static const std::array endings = {".mp4", ".mov", ".avi", ".webm", ".mkv"};
    return std::any_of(endings.begin(), endings.end(),
                       [&](const char* ending) { return path.endsWith(QLatin1String(ending)); });
}

bool isLocalMediaPath(const QString& text) {
    const QString lower = text.toLower();
    return !lower.startsWith(QLatin1String("http://")) &&
           !lower.startsWith(QLatin1String("https://")) &&
           !lower.startsWith(QLatin1String("file://"));
}

VideoThumbnailSources VideoThumbnailSources::system() {
    // Never destroyed: a download may still run while the process ends.
    static auto* http = new platform::HttpClient;
    return {*http, platform::VideoThumbnailer::system(),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

QCoro::Task<std::optional<QByteArray>> VideoThumbnailCache::load(QString url,
                                                                 VideoThumbnailSources sources) {
    // Copies: QCoro moves from whatever lvalue co_return is handed.
    if (auto known = remembered(url)) {
        std::optional<QByteArray> bytes = *known;
        co_return bytes;
    }
    // Nothing suspends between this lookup and the insert below, so two callers on one thread
    // cannot both start an attempt for the same address.
    if (auto pending = _inFlight.constFind(url); pending != _inFlight.cend()) {
        // The future is taken out before suspending, because the hash entry is removed while this
        // caller waits and the iterator would then dangle.
        auto shared = pending->future();
        std::optional<QByteArray> bytes = co_await std::move(shared);
        co_return bytes;
    }
    Completer<std::optional<QByteArray>> attempt;
    _inFlight.insert(url, attempt);
    auto make = makeThumbnail(url, sources);
    std::optional<QByteArray> bytes = co_await std::move(make);
    // The outcome is stored and the entry removed before complete() runs, so a waiter it resumes
    // that asks again finds the remembered outcome.
    _remembered.insert(url, bytes);
    _inFlight.remove(url);
    attempt.complete(bytes);
    co_return bytes;
}

std::optional<std::optional<QByteArray>> VideoThumbnailCache::remembered(const QString& url) const {
    const auto found = _remembered.constFind(url);
    // An attempt still running also counts as absent, since _remembered is filled at its end. A
    // finished attempt that failed comes back as an engaged outer optional with an empty one
    // inside.
    if (found == _remembered.cend()) return std::nullopt;
    return *found;
}

VideoThumbnailCache& videoThumbnailCache() {
    static auto* cache = new VideoThumbnailCache;
    return *cache;
}

QCoro::Task<std::optional<QByteArray>> loadVideoThumbnailBytes(QString url) {
    return videoThumbnailCache().load(std::move(url), VideoThumbnailSources::system());
}

FileIcon fileIconForName(const QString& name) {
    const QString lower = name.toLower();
    auto endsWithAny = [&](std::initializer_list<const char*> endings) {
        return std::any_of(endings.begin(), endings.end(),
                           [&](const char* e) { return lower.endsWith(QLatin1String(e)); });
    };
    if (endsWithAny({".pdf"})) return FileIcon::pdf;
    if (endsWithAny({".doc", ".docx"})) return FileIcon::document;
    if (endsWithAny({".xls", ".xlsx", ".csv"})) return FileIcon::table;
    if (endsWithAny({".ppt", ".pptx"})) return FileIcon::slides;
    if (endsWithAny({".zip", ".rar"})) return FileIcon::archive;
    return FileIcon::generic;
}

// 1535 bytes or so round to one decimal, so 1536 gives "1.5 KB"; 1048575 is still under the MB
// limit and rounds up to "1024.0 KB".
QString formatFileSize(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576) return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString resolvedFileName(const PactoraMessage& message) {
    const QString fallback = QStringLiteral("File");
    if (message.fileName && !message.fileName->isEmpty()) return *message.fileName;
    if (message.mediaUrls.isEmpty()) return fallback;
    const QString& first = message.mediaUrls.front();
    const QUrl url(first);
    // The path is split while still encoded, so an encoded slash stays inside its segment: a path
    // ending in "o/a%2Fb.pdf" gives "a/b.pdf". A path ending in a slash has an empty last segment
    // and falls back to "File".
    const QStringList segments = url.isValid() ? encodedPathSegments(url) : QStringList();
    const QString piece = segments.isEmpty() ? first.mid(first.lastIndexOf(u'/') + 1)
                                             : percentDecoded(segments.back());
    const QString name = percentDecoded(piece);
    return name.isEmpty() ? fallback : name;
}

}  // namespace vornex

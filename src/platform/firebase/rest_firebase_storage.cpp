/*
 * Uploads files to Cloud Storage and reads or deletes stored objects over HTTP. Every request
 * passes through send, which adds the ID token and the deadline. putFile hands back a task at once
 * and leaves upload running detached; upload picks one of two routes by file size and tells
 * progress, success and failure through that shared task. getDownloadURL and deleteObject share
 * objectCall, which turns lost connections and refusals into FirebaseException. A coroutine may
 * outlive the plug-in, so upload and send check a QPointer after a wait before they touch members.
 */
#include "platform/firebase/rest_firebase_storage.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QtDebug>

#include "platform/async/completer.h"
#include "platform/async/next_turn.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firebase_rest_errors.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/plugins/channels.h"

namespace vornex::firebase {

namespace {

using platform::HttpFailure;
using platform::HttpRequest;
using platform::HttpResponse;

// As the SDKs escape a bucket or an object name: every byte but letters,
// digits and -_.!~*'() is percent-encoded, "/" included.
QByteArray escaped(const QString& text) {
    // Qt already leaves letters, digits and -._~ alone; the second argument adds the other marks.
    // The text is encoded as UTF-8 first, so "a/é" becomes "a%2F%C3%A9".
    return QUrl::toPercentEncoding(text, "!~*'()");
}

FirebaseException unreadable() {
    return FirebaseException(QStringLiteral("unknown"),
                             QStringLiteral("The file to upload cannot be read."));
}

FirebaseException unexpectedReply(const QString& what) {
    return FirebaseException(QStringLiteral("unknown"),
                             QStringLiteral("Cloud Storage answered %1 unexpectedly.").arg(what));
}

// The reason is the last failure seen, such as "HTTP 503" or the text of the HttpFailure.
FirebaseException retriesUsedUp(const QString& reason) {
    return FirebaseException(
        QStringLiteral("retry-limit-exceeded"),
        QStringLiteral("Max retry time for operation exceeded, please try again (%1).")
            .arg(reason));
}

// Worth another try: no answer at all, or the server's own trouble.
bool isRetryStatus(int status) {
    // 503 and 429 are tried again, while 403 or 404 ends the upload at once because repeating the
    // request would bring the same answer.
    return (status >= 500 && status < 600) || status == 408 || status == 429;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// Waits without blocking the thread. A delay of zero or less returns without suspending; otherwise
// the subscription stays in the coroutine's frame until the timer completes the future.
QCoro::Task<> pause(Clock& clock, std::chrono::milliseconds delay) {
    if (delay.count() <= 0) co_return;
    Completer<> elapsed;
    const Subscription timer = clock.schedule(delay, [elapsed]() mutable { elapsed.complete(); });
    co_await elapsed.future();
}

// The object's writable metadata as the upload's first part or body carries it.
QByteArray resource(const QString& contentType, const SettableMetadata& metadata) {
    Json json = Json::object();
    json["contentType"] = toStd(contentType);
    // Custom entries sit in a nested "metadata" object, as in
    // {"contentType":"image/png","metadata":{"owner":"x"}}; without entries the member is left
    // out.
    if (!metadata.customMetadata.empty()) {
        Json custom = Json::object();
        for (const auto& [key, value] : metadata.customMetadata) custom[toStd(key)] = toStd(value);
        json["metadata"] = std::move(custom);
    }
    return dumpJson(json);
}

// One dash and two random 64-bit numbers in decimal, at most 41 characters and so within MIME's
// limit of 70. The randomness is what keeps the boundary from turning up in the file's bytes.
QByteArray multipartBoundary() {
    QByteArray boundary = "-";
    for (int i = 0; i < 2; ++i)
        boundary += QByteArray::number(QRandomGenerator::global()->generate64());
    return boundary;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("http") ? 80 : 443) ==
               b.port(b.scheme() == QLatin1String("http") ? 80 : 443);
}

}  // namespace

RestFirebaseStorage::Options RestFirebaseStorage::Options::emulator(const QString& origin,
                                                                    const QString& bucket) {
    // Only the origin and the bucket differ from production; threshold, chunk size, retries and
    // timeout keep their defaults.
    Options options;
    options.origin = origin;
    options.bucket = bucket;
    return options;
}

RestFirebaseStorage::RestFirebaseStorage(Options options, AuthLookup auth, Clock& clock,
                                         QObject* parent)
    : Plugin(parent),
      _options(std::move(options)),
      _auth(std::move(auth)),
      _clock(clock),
      _http(std::make_unique<platform::HttpClient>()) {
    if (_options.bucket.startsWith(QLatin1String("gs://"))) _options.bucket.remove(0, 5);
    while (_options.origin.endsWith(QLatin1Char('/'))) _options.origin.chop(1);
}

// Defined here rather than in the header, where HttpClient is only declared: unique_ptr needs the
// complete type to delete it.
RestFirebaseStorage::~RestFirebaseStorage() = default;

QString RestFirebaseStorage::channel() const {
    return QString::fromLatin1(platform::channels::firebaseStorage);
}

// "<origin>/v0/b/<bucket>/o", or the object's own address under it.
QUrl RestFirebaseStorage::objectsUrl(const QString& path) const {
    // The object's name is a single path segment: "a/b.txt" in bucket "x" gives
    // "/v0/b/x/o/a%2Fb.txt". An empty path gives the collection address that uploads start from.
    QByteArray url = _options.origin.toUtf8() + "/v0/b/" + escaped(_options.bucket) + "/o";
    if (!path.isEmpty()) url += '/' + escaped(path);
    // The bytes are already percent-encoded, so they are parsed as such; strict mode rejects a
    // malformed address instead of repairing it.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QCoro::Task<HttpResponse> RestFirebaseStorage::send(HttpRequest request) {
    QPointer<RestFirebaseStorage> self(this);
    // Looked up for each request, so a sign-in or sign-out during a long upload takes effect with
    // the next chunk.
    FirebaseAuth* auth = _auth ? _auth() : nullptr;
    if (auth && auth->currentUser()) {
        // Asking per request lets an upload outlast a single token. A failure here leaves as the
        // auth side's own exception, not as HttpFailure, so the chunk loop does not retry it.
        const QString token = co_await auth->getIdToken();
        request.headers.prepend({"Authorization", "Firebase " + token.toUtf8()});
    }
    // The plug-in may have been destroyed while the token was fetched; _options and _http must not
    // be touched then.
    if (!self) throw HttpFailure("Cloud Storage has shut down");
    request.timeout = _options.timeout;
    co_return co_await _http->send(std::move(request));
}

std::shared_ptr<UploadTask> RestFirebaseStorage::putFile(QString path, QString localFile,
                                                         SettableMetadata metadata) {
    auto task = std::make_shared<UploadTask>();
    try {
        // A bad path is reported through the task, so the caller has one place to look for every
        // failure of an upload.
        requireObjectPath(path);
    } catch (const FirebaseException& e) {
        task->fail(e);
        return task;
    }
    (void)upload(task, std::move(path), std::move(localFile), std::move(metadata));
    // upload has run only as far as its first wait by now, so the caller gets the task before any
    // progress or failure from it.
    return task;
}

// Runs detached: every failure ends the task, none escapes.
QCoro::Task<> RestFirebaseStorage::upload(std::shared_ptr<UploadTask> task, QString path,
                                          QString source, SettableMetadata metadata) {
    QPointer<RestFirebaseStorage> self(this);
    // The caller listens to the task before the first event.
    co_await nextTurn();
    // During that turn the plug-in may have gone or the caller may have cancelled; nothing has
    // been opened or sent yet.
    if (!self || task->hasEnded()) co_return;

    QFile file(source);
    if (!QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly)) {
        task->fail(unreadable());
        co_return;
    }
    // The size is fixed here. The choice of route, the declared length and each later read are
    // held against it, so a file that shrinks meanwhile fails as unreadable.
    const qint64 total = file.size();
    const QString contentType =
        metadata.contentType.value_or(QStringLiteral("application/octet-stream"));
    QUrl start = objectsUrl({});
    // The name is escaped beforehand and set in strict mode, so a "&" or "#" in it cannot cut the
    // query short.
    start.setQuery(QByteArrayLiteral("name=") + escaped(path), QUrl::StrictMode);
    task->reportProgress(0, total);

    try {
        // With the default threshold a file of 262144 bytes still goes in one request and one of
        // 262145 opens a session. An empty file takes this route too.
        if (total <= _options.resumableThreshold) {
            // One request: the metadata part, then the file's bytes.
            const QByteArray content = file.readAll();
            if (content.size() != total) throw unreadable();
            const QByteArray boundary = multipartBoundary();
            const QByteArray body = "--" + boundary +
                                    "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" +
                                    resource(contentType, metadata) + "\r\n--" + boundary +
                                    "\r\nContent-Type: " + contentType.toUtf8() + "\r\n\r\n" +
                                    content + "\r\n--" + boundary + "--";
            // Named requests: GCC 12 cannot build a braced one inside co_await.
            HttpRequest request{"POST",
                                start,
                                {{"X-Goog-Upload-Protocol", "multipart"},
                                 {"Content-Type", "multipart/related; boundary=" + boundary}},
                                body};
            HttpResponse reply;
            try {
                reply = co_await send(std::move(request));
            } catch (const HttpFailure& e) {
                // The retry loop serves only an open session; here a lost connection ends the task
                // at once.
                throw retriesUsedUp(QString::fromUtf8(e.what()));
            }
            // A reply that arrives after a cancel changes nothing in the task.
            if (!self || task->hasEnded()) co_return;
            if (!isSuccess(reply.status)) throw storageRefusal(reply.status, path);
            task->reportProgress(total, total);
            task->succeed();
            co_return;
        }

        // The session: its address comes with the answer to "start".
        HttpRequest opening{"POST",
                            start,
                            {{"X-Goog-Upload-Protocol", "resumable"},
                             {"X-Goog-Upload-Command", "start"},
                             {"X-Goog-Upload-Header-Content-Length", QByteArray::number(total)},
                             {"X-Goog-Upload-Header-Content-Type", contentType.toUtf8()},
                             {"Content-Type", "application/json; charset=utf-8"}},
                            resource(contentType, metadata)};
        HttpResponse started = co_await send(std::move(opening));
        if (!self || task->hasEnded()) co_return;
        if (!isSuccess(started.status)) throw storageRefusal(started.status, path);
        const QUrl session = QUrl::fromEncoded(
            started.header("X-Goog-Upload-URL").value_or(QByteArray()), QUrl::StrictMode);
        // The file and the user's token go nowhere but to the service itself.
        if (started.header("X-Goog-Upload-Status") != "active" || !session.isValid() ||
            !sameOrigin(session, QUrl(_options.origin)))
            throw unexpectedReply(QStringLiteral("the start of the upload"));

        // The loop's state: offset is the number of bytes known to be with the server, retries
        // counts failures since the last accepted chunk, and askOffset makes the next request a
        // query instead of a chunk.
        qint64 offset = 0;
        int retries = 0;
        bool askOffset = false;
        while (true) {
            if (!self) co_return;
            // Cancelling is noticed here, between requests. The check for the plug-in comes first
            // because cancelSession is a member.
            if (task->hasEnded()) {
                (void)cancelSession(session);
                co_return;
            }
            // Holds the reason for a retry, from a lost connection or a retryable status. It is
            // carried out of the handler because co_await is not allowed inside a catch block.
            std::optional<QString> trouble;
            HttpResponse reply;
            // A file of 20 MiB in chunks of 8 MiB goes up as 8, 8 and 4; the third starts at 16
            // MiB, reaches the total and so carries "finalize".
            const qint64 length = std::min(_options.chunkSize, total - offset);
            const bool last = offset + length == total;
            HttpRequest request{"POST", session, {}, QByteArray()};
            if (askOffset) {
                request.headers = {{"X-Goog-Upload-Command", "query"}};
            } else {
                // Seeks every time, since after a query the offset may differ from where the last
                // read stopped.
                if (!file.seek(offset)) throw unreadable();
                request.body = file.read(length);
                if (request.body->size() != length) throw unreadable();
                request.headers = {{"X-Goog-Upload-Command", last ? "upload, finalize" : "upload"},
                                   {"X-Goog-Upload-Offset", QByteArray::number(offset)}};
            }
            try {
                reply = co_await send(std::move(request));
            } catch (const HttpFailure& e) {
                trouble = QString::fromUtf8(e.what());
            }
            if (!self) co_return;
            if (!trouble && isRetryStatus(reply.status))
                trouble = QStringLiteral("HTTP %1").arg(reply.status);
            if (!trouble && !isSuccess(reply.status)) throw storageRefusal(reply.status, path);
            if (trouble) {
                // No pause for a cancelled task: the top of the loop ends the session straight
                // away.
                if (task->hasEnded()) continue;
                if (++retries > _options.maxRetries) throw retriesUsedUp(*trouble);
                qInfo().noquote() << "[FirebaseStorage] Upload interrupted (" + *trouble +
                                         QStringLiteral("); asking the server where to resume.");
                // With the defaults the pauses are 1, 2, 4, 8 and 16 seconds, and the sixth
                // failure in a row gives up.
                co_await pause(_clock, _options.retryDelay * (1 << (retries - 1)));
                // After a lost answer it is unknown whether the chunk arrived, so the server's
                // count decides what to send next.
                askOffset = true;
                continue;
            }

            const QByteArray status = reply.header("X-Goog-Upload-Status").value_or(QByteArray());
            // This may also answer a query: the last chunk arrived and only its reply was lost, so
            // the upload is complete.
            if (status == "final") {
                task->reportProgress(total, total);
                task->succeed();
                co_return;
            }
            if (status != "active") throw unexpectedReply(QStringLiteral("a chunk"));
            // Only a chunk just sent is judged here; a query may rightly find the session active
            // when the last chunk never arrived.
            if (!askOffset && last && status != "final")
                throw unexpectedReply(QStringLiteral("the last chunk"));
            if (askOffset) {
                bool ok = false;
                const qint64 received =
                    reply.header("X-Goog-Upload-Size-Received").value_or("").toLongLong(&ok);
                // The bounds keep total - offset from turning negative in the next round.
                if (!ok || received < 0 || received > total)
                    throw unexpectedReply(QStringLiteral("the upload's status"));
                // If the chunk at 8 MiB was lost the server reports 8 MiB and it is sent again; if
                // it arrived, 16 MiB, and the next follows. A count equal to the total leads to an
                // empty "upload, finalize" that closes the session.
                offset = received;
                askOffset = false;
            } else {
                offset += length;
                // Reset only by an accepted chunk, not by an answered query; otherwise a chunk
                // that keeps failing between good queries would be retried without end.
                retries = 0;
            }
            task->reportProgress(offset, total);
        }
    } catch (const FirebaseException& e) {
        if (self) task->fail(e);
    } catch (const std::exception& e) {
        if (self)
            task->fail(FirebaseException(QStringLiteral("unknown"), QString::fromUtf8(e.what())));
    }
}

// Cancelled: the server may drop what it has received. Runs detached; a
// session it cannot end expires on the server.
QCoro::Task<> RestFirebaseStorage::cancelSession(QUrl session) {
    HttpRequest request{
        "POST", std::move(session), {{"X-Goog-Upload-Command", "cancel"}}, QByteArray()};
    try {
        // Goes through send, so it carries the user's token like the other requests; the reply's
        // status is not looked at.
        co_await send(std::move(request));
    } catch (const std::exception& e) {
        qInfo().noquote() << "[FirebaseStorage] Could not end a cancelled upload's session:"
                          << e.what();
    }
}

QCoro::Task<QString> RestFirebaseStorage::getDownloadURL(QString path) {
    const HttpResponse reply = co_await objectCall("GET", path);
    const std::optional<Json> metadata = parseJson(reply.body);
    if (!metadata || !metadata->is_object())
        throw unexpectedReply(QStringLiteral("the object's metadata"));
    // downloadTokens is a comma-separated list, and the first entry that is not blank wins:
    // ",abc,def" gives "abc".
    QString token;
    for (const QString& t :
         jsonText(*metadata, "downloadTokens").value_or(QString()).split(QLatin1Char(',')))
        if (!t.trimmed().isEmpty()) {
            token = t.trimmed();
            break;
        }
    if (token.isEmpty())
        throw FirebaseException(QStringLiteral("no-download-url"),
                                QStringLiteral("The given file does not have any download URLs."));
    // The server's own bucket and name are preferred; the requested ones fill in when the reply
    // lacks them.
    const QString bucket = jsonText(*metadata, "bucket").value_or(_options.bucket);
    const QString name = jsonText(*metadata, "name").value_or(path);
    // alt=media asks for the object's bytes instead of its metadata. The token is part of the
    // address, so whoever opens it needs no Authorization header.
    co_return QString::fromUtf8(_options.origin.toUtf8() + "/v0/b/" + escaped(bucket) + "/o/" +
                                escaped(name) + "?alt=media&token=" + escaped(token));
}

QCoro::Task<> RestFirebaseStorage::deleteObject(QString path) {
    co_await objectCall("DELETE", path);
}

QCoro::Task<HttpResponse> RestFirebaseStorage::objectCall(QByteArray verb, QString path) {
    // Throws to the awaiting caller before any request is made, unlike putFile, which reports
    // through its task.
    requireObjectPath(path);
    HttpRequest request{std::move(verb), objectsUrl(path), {}, std::nullopt};
    HttpResponse reply;
    try {
        reply = co_await send(std::move(request));
    } catch (const HttpFailure& e) {
        // Only HttpFailure is translated; a FirebaseException from fetching the token passes
        // through unchanged. These calls are not retried.
        throw FirebaseException(
            QStringLiteral("unknown"),
            QStringLiteral("A network error occurred: ") + QString::fromUtf8(e.what()));
    }
    if (!isSuccess(reply.status)) throw storageRefusal(reply.status, path);
    co_return reply;
}

}  // namespace vornex::firebase

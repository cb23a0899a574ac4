#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/async/clock.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/plugins/plugin_registry.h"

class QFile;

namespace vornex::platform {
class HttpClient;
struct HttpRequest;
struct HttpResponse;
}  // namespace vornex::platform

namespace vornex::firebase {

class FirebaseAuth;

// Cloud Storage over the Firebase Storage REST protocol (/v0/b/BUCKET/o), with
// the signed-in user's ID token ("Authorization: Firebase <token>"). Small
// files go up in one multipart request; larger ones in a resumable session,
// chunk by chunk, so that a chunk lost with its connection is sent again from
// the offset the server reports instead of starting over. Progress is told per
// chunk; a cancelled upload stops after the chunk in flight and ends the
// session on the server. Download URLs carry the object's download token, as
// the Firebase SDKs build them.
class RestFirebaseStorage : public platform::Plugin, public FirebaseStorage {
public:
    // The user's ID token is asked of Authentication for each request; without
    // a signed-in user requests go without one, and the bucket's rules decide.
    using AuthLookup = std::function<FirebaseAuth*()>;

    struct Options {
        QString bucket;  // "vornex.appspot.com"; a leading "gs://" is dropped
        QString origin = QStringLiteral("https://firebasestorage.googleapis.com");
        // Files larger than this go up in a resumable session.
        qint64 resumableThreshold = 256 * 1024;
        // A multiple of 256 KiB, as the protocol wants of every chunk but the last.
        qint64 chunkSize = 8 * 1024 * 1024;
        // A chunk or query that brings no answer, or a 5xx, 408 or 429, is
        // tried again after a pause that doubles from retryDelay, at most this
        // many times in a row.
        int maxRetries = 5;
        std::chrono::milliseconds retryDelay{1000};
        // The deadline of each request.
        std::chrono::milliseconds timeout{120000};

        // The Storage emulator at this origin ("http://127.0.0.1:9199").
        static Options emulator(const QString& origin, const QString& bucket);
    };

    RestFirebaseStorage(Options options, AuthLookup auth, Clock& clock = Clock::system(),
                        QObject* parent = nullptr);
    ~RestFirebaseStorage() override;

    QString channel() const override;

    std::shared_ptr<UploadTask> putFile(QString path, QString localFile,
                                        SettableMetadata metadata) override;
    // Reads the object's metadata; fails with "object-not-found" when nothing
    // is stored there and "no-download-url" when it has no download token.
    QCoro::Task<QString> getDownloadURL(QString path) override;
    QCoro::Task<> deleteObject(QString path) override;

private:
    QCoro::Task<> upload(std::shared_ptr<UploadTask> task, QString path, QString source,
                         SettableMetadata metadata);
    QCoro::Task<> cancelSession(QUrl session);
    // The request with the user's ID token; throws HttpFailure, or
    // FirebaseException when no ID token can be had.
    QCoro::Task<platform::HttpResponse> send(platform::HttpRequest request);
    QUrl objectsUrl(const QString& path) const;
    // One request on the object itself; a refusal or a lost connection throws.
    QCoro::Task<platform::HttpResponse> objectCall(QByteArray verb, QString path);

    Options _options;
    AuthLookup _auth;
    Clock& _clock;
    std::unique_ptr<platform::HttpClient> _http;
};

}  // namespace vornex::firebase

/*
 * Checks how RestFirebaseStorage uploads, downloads and deletes, by recording its requests on a
 * fake server. A small file travels in one multipart request; a larger one opens a resumable
 * session and goes up in chunks. serveSession() plays that session and gathers the bytes in
 * received, whose size is also the offset the server reports, so a test can lose part of a chunk
 * and watch the upload recover. SetUp() signs in first, because the requests are expected to carry
 * that user's ID token.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/rest_firebase_storage.h"
#include "recorder.h"
#include "support/fake_backend.h"

using namespace vornex;
using namespace vornex::firebase;
using test::await;
using test::failureCode;
using test::FakeBackend;
using test::FakeReply;
using test::RecordedRequest;
using test::Recorder;

namespace {

constexpr qint64 KiB = 1024;
const QByteArray objectsPath = "v0/b/vornex-test.appspot.com/o";
// The fake server hands this out as the session's address; chunks, queries and cancels arrive
// here, while the start goes to objectsPath.
const QByteArray sessionPath = "upload/session-1";

// Cloud Storage as the fake server speaks it, written from the protocol's
// documentation; uploads come from a signed-in user of the Authentication stand-in.
class RestStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        await(auth.signInWithCustomToken(LocalFirebaseAuth::createCustomToken("uid-1", {})));
        // Kept to compare with the Authorization headers; the clock stands still, so the token
        // stays the same through the test.
        idToken = await(auth.getIdToken());
    }

    RestFirebaseStorage::Options options() const {
        auto o = RestFirebaseStorage::Options::emulator(backend.baseUrl().chopped(1),
                                                        "gs://vornex-test.appspot.com");
        // With 256 KiB chunks, a 700 KiB file needs three: two of 262144 bytes and a last one of
        // 192512.
        o.chunkSize = 256 * KiB;
        // Retries follow at once, so the tests of failing chunks do not have to wait.
        o.retryDelay = std::chrono::milliseconds(0);
        return o;
    }

    // Writes to the same path each time, so a second call replaces the first file. The data is
    // flushed when out goes out of scope, before the caller can use the path. EXPECT is used
    // because ASSERT cannot be used in a function that returns a value.
    QString file(const QByteArray& content) {
        const QString path = folder.filePath(QStringLiteral("upload.bin"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    }

    static QByteArray content(qint64 size) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern repeats every 23 bytes, which does not divide the chunk size: byte 262144 is
        // 'n', as 262144 % 23 is 13. A chunk put in the wrong place therefore changes the content.
        for (qint64 i = 0; i < size; ++i) bytes[i] = char('a' + i % 23);
        return bytes;
    }

    // The resumable session: the start gives its address; each chunk is
    // answered by `chunk` (by default, taken while it fits), a query by the
    // bytes taken so far.
    void serveSession(std::function<std::optional<FakeReply>(const RecordedRequest&)> chunk = {}) {
        backend.on("POST", objectsPath, [this](const RecordedRequest&) {
            return FakeReply::empty(200)
                .header("X-Goog-Upload-Status", "active")
                .header("X-Goog-Upload-URL", (backend.baseUrl() + sessionPath).toUtf8());
        });
        // The handler runs long after serveSession() has returned, so it keeps its own copy of
        // chunk. Queries and cancels are answered before chunk is asked, so a test's function sees
        // uploads only.
        backend.on("POST", sessionPath, [this, chunk](const RecordedRequest& r) {
            const QByteArray command = r.header("X-Goog-Upload-Command").value_or("");
            if (command == "query")
                return FakeReply::empty(200)
                    .header("X-Goog-Upload-Status", "active")
                    .header("X-Goog-Upload-Size-Received", QByteArray::number(received.size()));
            if (command == "cancel") return FakeReply::empty(200);
            // An empty optional means that the test leaves this chunk to the default handling
            // below.
            if (chunk)
                if (auto reply = chunk(r)) return *reply;
            // Accepts a chunk only where the last one ended, so a gap or a repeated stretch is
            // refused instead of ending up in received.
            if (r.header("X-Goog-Upload-Offset") != QByteArray::number(received.size()))
                return FakeReply::empty(400);
            received += r.body;
            return FakeReply::json(200, {{"name", "pactora/42/clip.mp4"}})
                .header("X-Goog-Upload-Status", command.contains("finalize") ? "final" : "active");
        });
    }

    QList<RecordedRequest> chunks() const {
        QList<RecordedRequest> sent;
        // The prefix matches both "upload" and "upload, finalize" and leaves out queries and
        // cancels.
        for (const RecordedRequest& r : backend.requestsTo("POST", sessionPath))
            if (r.header("X-Goog-Upload-Command").value_or("").startsWith("upload")) sent << r;
        return sent;
    }

    FakeBackend backend;
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000)};
    LocalFirebaseAuth auth{[] { return nullptr; }, clock};
    // options() reads backend, and the storage uses auth and clock, so those three must stay
    // declared above it.
    RestFirebaseStorage storage{options(), [this] { return &auth; }, clock};
    QTemporaryDir folder;
    QString idToken;
    QByteArray received;
};

}  // namespace

TEST_F(RestStorageTest, ASmallFileGoesUpInOneMultipartRequest) {
    backend.on("POST", objectsPath, {FakeReply::json(200, {{"name", "pactora/42/step_3 a.png"}})});
    const QByteArray bytes = content(10 * KiB);
    auto task = storage.ref("pactora/42/step_3 a.png")
                    .putFile(file(bytes), {"image/png", {{"paID", "42"}, {"step", "3"}}});
    // Attached after the upload was started, yet the first value must still be the snapshot with 0
    // bytes.
    Recorder<TaskSnapshot> events(task->snapshotEvents());
    EXPECT_EQ(await(task->result()).bytesTransferred, bytes.size());

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest& r = backend.requests().front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, objectsPath);
    // The object's name is a query value here, so its slashes are escaped and the space is %20,
    // not a plus sign.
    EXPECT_EQ(r.query, "name=pactora%2F42%2Fstep_3%20a.png");
    EXPECT_EQ(r.header("Authorization"), "Firebase " + idToken.toUtf8());
    EXPECT_EQ(r.header("X-Goog-Upload-Protocol"), "multipart");
    EXPECT_TRUE(r.header("Content-Type").value_or("").startsWith("multipart/related; boundary="));
    ASSERT_EQ(r.parts.size(), 2);
    EXPECT_EQ(r.parts[0].contentType, "application/json; charset=utf-8");
    EXPECT_EQ(parseJson(r.parts[0].body),
              (Json{{"contentType", "image/png"}, {"metadata", {{"paID", "42"}, {"step", "3"}}}}));
    EXPECT_EQ(r.parts[1].contentType, "image/png");
    EXPECT_EQ(r.parts[1].body, bytes);

    // The result and the end of the event stream are separate signals, so the stream's end is
    // waited for before its last value is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.done; }));
    EXPECT_EQ(events.values.front().bytesTransferred, 0);
    EXPECT_EQ(events.values.back().state, TaskState::Success);
}

TEST_F(RestStorageTest, ALargeFileGoesUpInChunksAndResumesFromTheServersOffset) {
    const QByteArray bytes = content(700 * KiB);
    int attempt = 0;
    // The second chunk's connection drops after the server kept 100 bytes of it.
    serveSession([&](const RecordedRequest& r) -> std::optional<FakeReply> {
        // Counts chunks alone, since queries never get here; the second chunk is the one that
        // fails.
        if (++attempt != 2) return std::nullopt;
        // Stored by hand, because returning a reply skips the default code that would have added
        // the chunk.
        received += r.body.left(100);
        return FakeReply::drop();
    });
    auto task = storage.ref("pactora/42/clip.mp4").putFile(file(bytes), {"video/mp4", {}});
    Recorder<TaskSnapshot> events(task->snapshotEvents());
    EXPECT_EQ(await(task->result()).state, TaskState::Success);
    EXPECT_EQ(received, bytes);

    const RecordedRequest start = backend.requestsTo("POST", objectsPath).front();
    EXPECT_EQ(start.query, "name=pactora%2F42%2Fclip.mp4");
    EXPECT_EQ(start.header("X-Goog-Upload-Protocol"), "resumable");
    EXPECT_EQ(start.header("X-Goog-Upload-Command"), "start");
    EXPECT_EQ(start.header("X-Goog-Upload-Header-Content-Length"), "716800");
    EXPECT_EQ(start.header("X-Goog-Upload-Header-Content-Type"), "video/mp4");
    EXPECT_EQ(start.json(), (Json{{"contentType", "video/mp4"}}));

    QList<QByteArray> offsets, commands;
    for (const RecordedRequest& r : chunks()) {
        offsets << r.header("X-Goog-Upload-Offset").value_or("");
        commands << r.header("X-Goog-Upload-Command").value_or("");
        EXPECT_EQ(r.header("Authorization"), "Firebase " + idToken.toUtf8());
    }
    // The second chunk starts at 262144 and loses all but 100 bytes, so the third starts at
    // 262244, as the server reported. Another 262144 bytes lead to 524388, and the last 192412
    // bytes complete the 716800.
    EXPECT_EQ(offsets, (QList<QByteArray>{"0", "262144", "262244", "524388"}));
    EXPECT_EQ(commands, (QList<QByteArray>{"upload", "upload", "upload", "upload, finalize"}));
    EXPECT_EQ(backend.requestsTo("POST", sessionPath).size(), 5);  // one query

    ASSERT_TRUE(QTest::qWaitFor([&] { return events.done; }));
    QList<qint64> progress;
    for (const TaskSnapshot& s : events.values) progress << s.bytesTransferred;
    // Progress follows what the server has kept, hence the small step to 262244. The total appears
    // twice: once for the last chunk and once for the final state.
    EXPECT_EQ(progress, (QList<qint64>{0, 262144, 262244, 524388, 716800, 716800}));
}

TEST_F(RestStorageTest, ACancelledUploadStopsAfterTheChunkInFlightAndEndsTheSession) {
    bool hold = true;
    serveSession([&](const RecordedRequest&) -> std::optional<FakeReply> {
        // std::exchange gives true the first time only, so the first chunk's answer is held and a
        // later chunk would be accepted.
        if (!std::exchange(hold, false)) return std::nullopt;
        return FakeReply::json(200, {}).header("X-Goog-Upload-Status", "active").held();
    });
    auto task = storage.ref("pactora/42/clip.mp4").putFile(file(content(700 * KiB)));
    // Cancels only once the chunk has reached the server, so that there is a request in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunks().size() == 1; }));
    EXPECT_TRUE(task->cancel());
    // The caller learns of the cancel while the chunk's answer is still held back; release() comes
    // afterwards.
    EXPECT_EQ(failureCode(task->result()), "canceled");
    backend.release();

    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto sent = backend.requestsTo("POST", sessionPath);
        return !sent.isEmpty() && sent.back().header("X-Goog-Upload-Command") == "cancel";
    }));
    // A chunk sent by mistake after the cancel would show up now, before the count.
    test::flush();
    EXPECT_EQ(chunks().size(), 1);
    EXPECT_EQ(task->snapshot().state, TaskState::Canceled);
}

TEST_F(RestStorageTest, RefusalsAndStrangeSessionsFailTheUpload) {
    struct Case {
        const char* name;
        FakeReply start;
        const char* code;
    };
    const Case cases[] = {
        {"not signed in to the bucket", FakeReply::empty(401), "unauthenticated"},
        {"forbidden by the rules", FakeReply::empty(403), "unauthorized"},
        {"no session address", FakeReply::empty(200).header("X-Goog-Upload-Status", "active"),
         "unknown"},
        // The file and the ID token go to no other host.
        {"a session elsewhere",
         FakeReply::empty(200)
             .header("X-Goog-Upload-Status", "active")
             .header("X-Goog-Upload-URL", "https://elsewhere.example/upload"),
         "unknown"},
    };
    // At 300 KiB the file is larger than one chunk, so the upload has to start a session.
    const QString source = file(content(300 * KiB));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", objectsPath, {c.start});
        EXPECT_EQ(failureCode(storage.ref("market/u1/1_0.jpg").putFile(source)->result()), c.code);
    }
    EXPECT_TRUE(backend.requestsTo("POST", sessionPath).isEmpty());
    // failureCode() catches only what the awaited task throws. Both a bad object name and a
    // missing file must therefore be reported through result(), not thrown by ref() or putFile().
    EXPECT_EQ(failureCode(storage.ref("../x.jpg").putFile(source)->result()), "invalid-argument");
    EXPECT_EQ(
        failureCode(storage.ref("market/gone.jpg").putFile(folder.filePath("gone"))->result()),
        "unknown");
}

TEST_F(RestStorageTest, AChunkThatNeverGetsThroughEndsTheUploadAfterItsRetries) {
    serveSession([](const RecordedRequest&) -> std::optional<FakeReply> {
        return FakeReply::text(503, "busy");
    });
    auto task = storage.ref("pactora/42/clip.mp4").putFile(file(content(300 * KiB)));
    EXPECT_EQ(failureCode(task->result()), "retry-limit-exceeded");
    // The first attempt plus the retries, all for the same chunk, as none was ever accepted.
    EXPECT_EQ(chunks().size(), 1 + options().maxRetries);
}

TEST_F(RestStorageTest, TheDownloadUrlCarriesTheObjectsDownloadToken) {
    // The whole object name is one path segment, so its slashes are escaped too.
    const QByteArray objectPath = objectsPath + "/pactora%2F42%2Fstep_3%20a.png";
    backend.on("GET", objectPath,
               {FakeReply::json(200, {{"name", "pactora/42/step_3 a.png"},
                                      {"bucket", "vornex-test.appspot.com"},
                                      {"downloadTokens", "tok-1,tok-2"}})});
    // Of the comma-separated tokens the first one goes into the address.
    EXPECT_EQ(await(storage.ref("pactora/42/step_3 a.png").getDownloadURL()),
              backend.baseUrl() + objectPath + "?alt=media&token=tok-1");
    EXPECT_EQ(backend.requestsTo("GET", objectPath).front().header("Authorization"),
              "Firebase " + idToken.toUtf8());

    // The object exists but has no download token, which is a different failure from the missing
    // object below.
    backend.on("GET", objectPath, {FakeReply::json(200, {{"name", "pactora/42/step_3 a.png"}})});
    EXPECT_EQ(failureCode(storage.ref("pactora/42/step_3 a.png").getDownloadURL()),
              "no-download-url");
    EXPECT_EQ(failureCode(storage.ref("pactora/42/none.png").getDownloadURL()), "object-not-found");
}

TEST_F(RestStorageTest, DeleteSendsTheObjectsDeleteAndReportsAMissingOne) {
    const QByteArray objectPath = objectsPath + "/auctions%2F1_0.jpg";
    // The replies are used in order: the first delete succeeds and the second finds the object
    // gone.
    backend.on("DELETE", objectPath, {FakeReply::empty(204), FakeReply::json(404, Json::object())});
    await(storage.ref("auctions/1_0.jpg").deleteObject());
    EXPECT_EQ(backend.requestsTo("DELETE", objectPath).front().header("Authorization"),
              "Firebase " + idToken.toUtf8());
    EXPECT_EQ(failureCode(storage.ref("auctions/1_0.jpg").deleteObject()), "object-not-found");
}

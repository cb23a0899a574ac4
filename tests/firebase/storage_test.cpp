/*
 * Exercises a Firebase storage that keeps its objects under a local folder, through references and
 * tasks. Each test gets a new temporary bucket folder and a separate folder holding one source
 * file. Tests upload from the second into the first, then check both the answers and what lies on
 * disk. An upload's outcome arrives through its result and its progress through events, so some
 * checks have to wait in the Qt event loop first.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/firebase/local_firebase_storage.h"
#include "recorder.h"

using namespace vornex;
using namespace vornex::firebase;
using test::await;
using test::failureCode;
using test::Recorder;

namespace {

// Hidden files are listed too, so a leftover partial file with a dot name would also break the
// emptiness checks. Folders alone do not count.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

class LocalFirebaseStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && sources.isValid());
        source = sources.filePath("photo.png");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        content = QByteArray(200 * 1024 + 7, 'v');  // several steps of progress
        // The bytes are flushed when file goes out of scope at the end of SetUp, before a test
        // body reads the source.
        file.write(content);
    }

    QTemporaryDir root;
    QTemporaryDir sources;
    QString source;
    QByteArray content;
    // Declared after root because members are initialised in order and this one needs the folder's
    // path. It is also destroyed first, before root deletes the folder.
    LocalFirebaseStorage storage{root.path()};
};

}  // namespace

TEST_F(LocalFirebaseStorageTest, UploadReportsProgressToTheFileSizeAndGivesItsUrl) {
    const SettableMetadata metadata{"image/png", {{"paID", "42"}, {"step", "3"}}};
    const StorageReference ref = storage.ref("pactora").child("42/step_3_1_id.png");
    auto task = ref.putFile(source, metadata);
    Recorder<TaskSnapshot> events(task->snapshotEvents());
    const TaskSnapshot last = await(task->result());
    EXPECT_EQ(last.state, TaskState::Success);
    EXPECT_EQ(last.bytesTransferred, content.size());

    // The result may be ready before the closing event is delivered, so the recorder is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.done; }));
    ASSERT_GT(events.values.size(), 3u);
    for (size_t i = 1; i < events.values.size(); ++i) {
        EXPECT_EQ(events.values[i].totalBytes, content.size());
        EXPECT_GE(events.values[i].bytesTransferred, events.values[i - 1].bytesTransferred);
    }
    EXPECT_EQ(events.values.back().bytesTransferred, content.size());

    const QUrl url(await(ref.getDownloadURL()));
    EXPECT_TRUE(url.isLocalFile());
    // Compared in canonical form, since the temporary folder can itself lie behind a symbolic
    // link.
    EXPECT_EQ(storage.ownFile(url), QFileInfo(url.toLocalFile()).canonicalFilePath());
    QFile stored(url.toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), content);
    EXPECT_EQ(storage.metadataOf("pactora/42/step_3_1_id.png"), metadata);
}

TEST_F(LocalFirebaseStorageTest, CancelledUploadFailsAndStoresNothing) {
    const StorageReference ref = storage.ref("auctions/1_0.jpg");
    auto task = ref.putFile(source);
    Recorder<TaskSnapshot> events(task->snapshotEvents());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.values.empty(); }));
    EXPECT_TRUE(task->cancel());
    // Only the first cancel takes effect; the second finds the task already canceled and answers
    // false.
    EXPECT_FALSE(task->cancel());
    EXPECT_EQ(failureCode(task->result()), "canceled");
    EXPECT_EQ(task->snapshot().state, TaskState::Canceled);
    test::flush();
    EXPECT_EQ(failureCode(ref.getDownloadURL()), "object-not-found");
    EXPECT_TRUE(filesUnder(root.path()).isEmpty());
}

TEST_F(LocalFirebaseStorageTest, PathsThatCouldLeaveTheBucketAreRefused) {
    // Parent steps, an absolute path, empty and dot segments, backslashes and the empty path are
    // all refused, even a/.. which would resolve to the bucket itself.
    for (const char* path : {"../outside.jpg", "market/../../outside.jpg", "/etc/passwd",
                             "a//b.jpg", "./a.jpg", "a/..", "a\\..\\b.jpg", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(failureCode(storage.ref(path).putFile(source)->result()), "invalid-argument");
        EXPECT_EQ(failureCode(storage.ref(path).getDownloadURL()), "invalid-argument");
    }
    test::flush();
    EXPECT_TRUE(filesUnder(root.path()).isEmpty());
    // The listing above sees only the bucket's inside; this looks beside it, where ../outside.jpg
    // would land.
    EXPECT_FALSE(QFile::exists(QDir(root.path()).absoluteFilePath("../outside.jpg")));
}

TEST_F(LocalFirebaseStorageTest, MissingSourceFails) {
    EXPECT_EQ(failureCode(
                  storage.ref("market/u1/1_0.jpg").putFile(sources.filePath("gone.jpg"))->result()),
              "unknown");
}

TEST_F(LocalFirebaseStorageTest, DeleteRemovesTheObjectOnceAndKeepsItsNeighbours) {
    const StorageReference kept = storage.ref("auctions/1_0.jpg");
    const StorageReference gone = storage.ref("auctions/1_1.jpg");
    await(kept.putFile(source)->result());
    await(gone.putFile(source, {"image/jpeg", {}})->result());

    await(gone.deleteObject());
    EXPECT_EQ(failureCode(gone.getDownloadURL()), "object-not-found");
    EXPECT_FALSE(storage.metadataOf("auctions/1_1.jpg"));
    // Deleting twice is an error here, not a silent success.
    EXPECT_EQ(failureCode(gone.deleteObject()), "object-not-found");
    EXPECT_TRUE(QUrl(await(kept.getDownloadURL())).isLocalFile());
    EXPECT_EQ(failureCode(storage.ref("../outside.jpg").deleteObject()), "invalid-argument");
}

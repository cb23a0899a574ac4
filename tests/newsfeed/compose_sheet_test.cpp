/*
 * Drives the news feed's compose sheet through its widgets against a fake backend and fake picture
 * tools. The fixture puts the fake tools into the container before the sheet opens, and its
 * helpers then click, type and read back what the user would see. The sheet's task is kept in the
 * fixture, so a test can act on the open sheet and await its outcome later.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/newsfeed/screens/newsfeed_compose_sheet.h"
#include "features/newsfeed/widgets/newsfeed_thumbnail_strip.h"
#include "newsfeed/sheet_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr QByteArrayView uploadPath = "api/v7/ip/pupload";
constexpr QByteArrayView createPath = "api/v7/newsfeed/posts";

// The picker answers the lists it is given in turn; compressing writes a
// copy of the file into a folder of its own.
class FakeTools {
public:
    QList<QStringList> picks;
    int pickCalls = 0;
    std::optional<PlatformImagePicker::Limits> limits;
    std::optional<ChatImageOptions> options;

    // The lambdas hold this object by pointer, so it has to stay in place for as long as the sheet
    // may call them.
    NewsfeedComposeTools tools() {
        return {
            .pickImages = [this](PlatformImagePicker::Limits given) -> QCoro::Task<QStringList> {
                limits = given;
                co_return pickCalls < picks.size() ? picks[pickCalls++] : QStringList();
            },
            .compressImage = [this](QString file, ChatImageOptions given) -> QCoro::Task<QString> {
                options = given;
                // The running number gives each copy its own name, which matters because
                // QFile::copy does not overwrite an existing file. The bytes are copied unchanged,
                // so an uploaded body can be compared with the picked file.
                const QString copy =
                    _copies.filePath(QStringLiteral("compressed_%1.jpg").arg(_made++));
                QFile::copy(file, copy);
                co_return copy;
            },
        };
    }
    // The folder lasts as long as this object, so an empty list after a compression means that the
    // code under test deleted its copies itself.
    QStringList copiesLeft() const { return QDir(_copies.path()).entryList(QDir::Files); }

private:
    QTemporaryDir _copies;
    int _made = 0;
};

class ComposeSheetTest : public NewsfeedSheetTest {
protected:
    void SetUp() override {
        NewsfeedSheetTest::SetUp();
        container->overrideWith(newsfeedComposeToolsProvider,
                                [this](Ref&) { return fake.tools(); });
        answerPage(1, {FakeReply::json(200, posts({"A"}))});
    }

    // Distinct little pictures, as the user picks them.
    QStringList pictures(int count) {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            // The counter runs on between calls, so pictures(3) followed by pictures(12) makes
            // pick-0 to pick-2 and then pick-3 to pick-14.
            const QString file = _pictures.filePath(QStringLiteral("pick-%1.png").arg(_drawn++));
            QImage image(6, 6, QImage::Format_RGB32);
            // _drawn is already one higher here: the first picture gets hue 37, the second 74 and
            // the tenth 370 % 360 = 10. Different colours give different bytes, which lets a test
            // tell from an upload's body which picture it was.
            image.fill(QColor::fromHsv((_drawn * 37) % 360, 200, 200));
            image.save(file);
            files << file;
        }
        return files;
    }
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Uploads answer "https://img.example/u<n>" in the order they come.
    void answerUploads(std::function<FakeReply(int n)> reply = {}) {
        // The handler outlives this call, so it keeps its own copy of the reply function. Numbers
        // start at 1 and follow the order of arrival. The default answer is delayed a little,
        // leaving time in which a second, overlapping upload would be counted.
        backend.on("POST", uploadPath.toByteArray(), [this, reply](const RecordedRequest&) {
            const int n = ++_uploads;
            return reply ? reply(n)
                         : FakeReply::json(200,
                                           {{"url", "https://img.example/u" + std::to_string(n)}})
                               .delay(std::chrono::milliseconds(20));
        });
    }

    void open() {
        // The task is stored, not awaited, because it ends only with the sheet. The sheet has to
        // be there as soon as the call returns, as the next line looks for it without waiting.
        opened.emplace(showNewsfeedComposeSheet(window.get(), *container));
        ASSERT_EQ(sheet()->objectName(), "newsfeedComposeSheet");
    }
    ZuvaInput* input() const { return find<ZuvaInput>("composeInput"); }
    void type(const QString& text) {
        input()->editor()->setFocus();
        QTest::keyClicks(input()->editor(), text);
    }
    QStringList thumbnails() const {
        QStringList files;
        if (auto* strip = find<NewsfeedThumbnailStrip>("composeImages"))
            for (NewsfeedThumbnail* t : strip->thumbnails()) files << t->file();
        return files;
    }
    QString status() const {
        auto* text = find<ZuvaText>("composeStatus");
        // A hidden status reads as empty, so text left over in it does not count as shown.
        return text && text->isVisible() ? text->text() : QString();
    }
    // Moves the task out, so it can be awaited once for each open(). The tests get true after a
    // finished post and no value when the sheet was dismissed.
    std::optional<bool> result() { return await(std::move(*opened)); }

    FakeTools fake;
    std::optional<QCoro::Task<std::optional<bool>>> opened;

private:
    QTemporaryDir _pictures;
    int _drawn = 0;
    int _uploads = 0;
};

}  // namespace

// Three pictures leave room for seven, so of the twelve picked next the first seven are kept in
// their order and five are dropped.
TEST_F(ComposeSheetTest, PickingKeepsToTenPicturesAndSaysWhatItLeftOut) {
    const QStringList first = pictures(3);
    const QStringList second = pictures(12);
    fake.picks = {first, second};
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input()->isFocused(); }));
    auto* add = find<ZuvaButton>("composeAddPhotos");
    EXPECT_EQ(add->label(), "Add photo");
    EXPECT_FALSE(find("composeImages")->isVisible());

    click(add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 3; }));
    EXPECT_EQ(add->label(), "Add more");
    EXPECT_EQ(fake.limits->imageQuality, 88);
    EXPECT_EQ(fake.limits->maxWidth, 1920);
    EXPECT_EQ(fake.limits->maxHeight, 1920);

    click(add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 10; }));
    EXPECT_EQ(thumbnails(), first + second.mid(0, 7));
    EXPECT_EQ(snackBar(), "Added 7 — limit is 10 images.");

    host->clearSnackBars();
    click(add);
    EXPECT_EQ(snackBar(), "You can attach up to 10 images.");
    EXPECT_EQ(fake.pickCalls, 2) << "the picker is not opened when there is no room";

    // The "×" on the second picture takes it out.
    auto* strip = find<NewsfeedThumbnailStrip>("composeImages");
    click(strip->thumbnails()[1]->removeBadge());
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 9; }));
    EXPECT_FALSE(thumbnails().contains(first[1]));
}

TEST_F(ComposeSheetTest, PicturesAloneArePostedUploadedOneAtATimeInOrder) {
    signIn();
    openFeed();
    answerUploads();
    backend.on("PATCH", createPath.toByteArray(), {FakeReply::json(201, {{"ok", true}})});
    const QStringList picked = pictures(4);
    fake.picks = {picked};
    open();
    auto* post = find<ZuvaButton>("composePost");
    EXPECT_FALSE(post->isEnabled());
    click(find("composeAddPhotos"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 4; }));
    EXPECT_TRUE(post->isEnabled()) << "pictures without text may be posted";

    click(post);
    // Read without waiting: the button must have started the first upload and locked the sheet by
    // the time the click returns.
    EXPECT_EQ(status(), "Uploading 1/4…");
    EXPECT_FALSE(post->isEnabled());
    EXPECT_FALSE(find("composeClose")->isEnabled());
    EXPECT_EQ(result(), true);
    EXPECT_EQ(host->openCount(), 0);

    const QList<RecordedRequest> uploads = backend.requestsTo("POST", uploadPath.toByteArray());
    ASSERT_EQ(uploads.size(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(uploads[i].parts.size(), 1);
        // The index ties the request order to the picking order, and since the fake copies are
        // unchanged the bodies must match the picked files.
        EXPECT_EQ(uploads[i].parts[0].body, bytesOf(picked[i])) << i;
    }
    EXPECT_EQ(backend.maxInFlight(), 1) << "never two uploads at once";
    EXPECT_EQ(fake.options->maxWidth, 1600);
    EXPECT_EQ(fake.options->quality, 82);
    const RecordedRequest created = backend.requestsTo("PATCH", createPath.toByteArray()).first();
    EXPECT_EQ(parseJson(created.body),
              (Json{{"author", "m1"},
                    {"callSign", "HAWK"},
                    {"content", ""},
                    {"slug", "asha"},
                    {"dpURL", "https://img.example/asha.png"},
                    {"images",
                     {"https://img.example/u1", "https://img.example/u2", "https://img.example/u3",
                      "https://img.example/u4"}}}));
    // One request comes from openFeed() and the second from the refresh.
    EXPECT_EQ(requestsTo("PATCH", page(1)), 2) << "the feed is refreshed before the sheet closes";
    // The copies are the sheet's to delete, the user's own files are not.
    EXPECT_TRUE(fake.copiesLeft().isEmpty());
    for (const QString& file : picked) EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
}

// The third of four uploads fails, so three requests arrive, the fourth picture is never sent and
// no post is created.
TEST_F(ComposeSheetTest, AFailedUploadPostsNothingAndKeepsTheTextAndPictures) {
    signIn();
    answerUploads([](int n) {
        return n == 3
                   ? FakeReply::json(500, Json::object())
                   : FakeReply::json(200, {{"url", "https://img.example/u" + std::to_string(n)}});
    });
    const QStringList picked = pictures(4);
    fake.picks = {picked};
    open();
    type(QStringLiteral("Hello"));
    EXPECT_EQ(input()->counterText(), "5/1000");
    click(find("composeAddPhotos"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 4; }));

    click(find("composePost"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Image upload failed — please try again.");
    EXPECT_EQ(requestsTo("POST", uploadPath.toByteArray()), 3);
    EXPECT_EQ(requestsTo("PATCH", createPath.toByteArray()), 0);
    EXPECT_EQ(thumbnails(), picked);
    EXPECT_EQ(input()->controller()->text(), "Hello");
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(find("composePost")->isEnabled());
    EXPECT_TRUE(find("composeClose")->isEnabled());
    // The message can show before the work behind it has ended, so the copies are counted only
    // after the end of the post is recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended("newsfeed post") == 1; }));
    EXPECT_TRUE(fake.copiesLeft().isEmpty());
    for (const QString& file : picked) EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);
}

TEST_F(ComposeSheetTest, ClosedMidWayThePostIsStillCreatedAndNothingShows) {
    signIn();
    openFeed();
    answerUploads([](int n) {
        return FakeReply::json(200, {{"url", "https://img.example/u" + std::to_string(n)}}).held();
    });
    backend.on("PATCH", createPath.toByteArray(), {FakeReply::json(200, {{"ok", true}})});
    fake.picks = {pictures(2)};
    open();
    type(QStringLiteral("Sunset over the ghats"));
    click(find("composeAddPhotos"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails().size() == 2; }));
    click(find("composePost"));
    // The first upload is held unanswered here, so the sheet is closed with the second picture
    // still to be sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("POST", uploadPath.toByteArray()) == 1; }));

    host->dismissTop();
    EXPECT_EQ(result(), std::nullopt);
    // Releasing once would not do: the second upload is asked for only after the first is
    // answered, and is then held as well. So each pass of the wait releases again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        backend.release();
        return ended("newsfeed post") == 1;
    }));
    ASSERT_EQ(requestsTo("PATCH", createPath.toByteArray()), 1);
    EXPECT_EQ(parseJson(backend.requestsTo("PATCH", createPath.toByteArray()).first().body)
                  .value_or(Json())["images"],
              (Json{"https://img.example/u1", "https://img.example/u2"}));
    EXPECT_EQ(requestsTo("PATCH", page(1)), 1) << "no refresh for a closed sheet";
    EXPECT_EQ(snackBar(), "");
    EXPECT_TRUE(fake.copiesLeft().isEmpty());
}

// Both refusals leave the sheet open with its text: first no request goes out at all, then the
// server says no and its own words are shown.
TEST_F(ComposeSheetTest, WithoutASenderOrWithARefusalNothingIsLost) {
    backend.on("PATCH", createPath.toByteArray(), {FakeReply::json(400, {{"error", "Too long"}})});
    open();
    type(QStringLiteral("Hi all"));
    click(find("composePost"));
    EXPECT_EQ(snackBar(), "You need to be signed in to post.");
    EXPECT_EQ(requestsTo("PATCH", createPath.toByteArray()), 0);

    host->clearSnackBars();
    signIn(std::nullopt);  // posts as the Firebase uid
    click(find("composePost"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Too long");
    EXPECT_EQ(parseJson(backend.requestsTo("PATCH", createPath.toByteArray()).first().body)
                  .value_or(Json())["author"],
              "uid-1");
    EXPECT_EQ(input()->controller()->text(), "Hi all");
    EXPECT_TRUE(find("composePost")->isEnabled());
    EXPECT_EQ(host->openCount(), 1);
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <map>

#include "core/providers/device_services_provider.h"
#include "core/services/platform_image_picker.h"
#include "core/services/storage_service.h"
#include "core/utils/logger_service.h"
#include "deal_media_fakes.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/providers/upload_provider.h"
#include "features/pactoras/services/deal_media_sender.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/deal_chat_attachments.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/deal_message_actions.h"
#include "features/pactoras/widgets/chat/sticker_picker.h"
#include "kit/recording_image_cache.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/state/provider_container.h"
#include "support/async.h"
#include "support/recording_document_picker.h"

using namespace vornex;
using namespace vornex::test;

namespace {

PactoraGroup frameKit() {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.step = 3;
    return deal;
}

class AttachmentsTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView sendPath = "api/v7/vornex/sync/message";

    void SetUp() override {
        DealRoomTest::SetUp();
        ASSERT_TRUE(bucket.isValid() && sources.isValid());
        liveDeal(1042, {{"buyerCallSign", "skyhawk"}, {"sellerCallSign", "fpvking"}});
        container->overrideWith(uploadNotifierProvider, [this](Ref&) {
            return std::make_unique<UploadNotifier>(
                UploadNotifier::Collaborators{storage, StorageService::instance(), videos});
        });
        container->overrideWith(documentPickerProvider,
                                [this](Ref&) -> platform::DocumentPicker* { return &documents; });
        backend.on("POST", sendPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    }
    void TearDown() override {
        videos.hold = false;
        QTest::qWaitFor([&] { return !uploads().hasActiveUploads(); });
        DealRoomTest::TearDown();
    }

    ChatTabView* show() {
        signInAndSettle();
        const PactoraGroup deal = frameKit();
        view = new ChatTabView(*container, deal, QStringLiteral("buyer"), true,
                               QStringLiteral("fpvking"),
                               dealControls(deal, QStringLiteral("buyer"), false, true));
        view->context().setImagePicker(picker);
        navigator->push(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    DealChatAttachments* attachments() const { return view->attachments(); }

    QString photo(const QString& name) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = sources.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = sources.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString missing(const QString& name) const { return sources.filePath("gone/" + name); }

    UploadState uploads() { return container->read(uploadNotifierProvider); }
    std::vector<PactoraMessage> rows() {
        const auto v = container->read(pactoraMessagesProvider(QStringLiteral("1042")));
        return v.hasValue() ? v.value() : std::vector<PactoraMessage>();
    }
    std::vector<PactoraMessage> mine() {
        std::vector<PactoraMessage> found;
        for (const PactoraMessage& m : rows())
            if (m.senderId == QLatin1String("m1")) found.push_back(m);
        return found;
    }
    QList<RecordedRequest> sends() const { return sent("POST", sendPath); }
    // Until the work started from the chat has ended, each message it sent
    // logged as ended, as the room's detached sends log theirs.
    void run(QCoro::Task<> task) {
        const auto before = sends().size();
        test::await(std::move(task));
        for (auto i = before; i < sends().size(); ++i)
            LoggerService().info(QStringLiteral("✅ sendMessage completed"));
    }
    bool rowReaches(const QString& status) {
        return QTest::qWaitFor([&] {
            const auto rows = mine();
            return !rows.empty() && rows.back().status == status;
        });
    }

    QTemporaryDir bucket;
    QTemporaryDir sources;
    firebase::LocalFirebaseStorage storage{bucket.path()};
    HeldVideoCompressor videos;
    FakeImagePicker fakePicker;
    PlatformImagePicker picker{fakePicker};
    RecordingDocumentPicker documents;
    ChatTabView* view = nullptr;
};

}  // namespace

TEST_F(AttachmentsTest, PhotosAndAVideoPickedTogetherAreOneMediaMessageOfTheirOwnBatch) {
    show();
    // Another batch (a step's video) that is still uploading meanwhile.
    videos.hold = true;
    const QString stepVideo = file("step.mp4", "video");
    auto stepUpload =
        container->notifier(uploadNotifierProvider).uploadFiles({stepVideo}, "1042", 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads().hasActiveUploads(); }));

    const QStringList picked{photo("a.png"), photo("b.png"), file("clip.M4V", "clip")};
    fakePicker.images = picked;
    std::vector<PactoraMessage> shown;
    const Subscription seen = container->listen(pactoraMessagesProvider(QStringLiteral("1042")),
                                                [&](const auto*, const auto& v) {
                                                    if (!v.hasValue()) return;
                                                    for (const PactoraMessage& m : v.value())
                                                        if (m.status == QLatin1String("uploading"))
                                                            shown.push_back(m);
                                                });
    run(attachments()->handleImagePicker());

    EXPECT_EQ(fakePicker.asked.maxWidth, 1920);
    EXPECT_EQ(fakePicker.asked.maxHeight, 1920);
    EXPECT_EQ(fakePicker.asked.imageQuality, 85);
    ASSERT_FALSE(shown.empty()) << "shown at once, while uploading";
    EXPECT_EQ(shown.front().mediaUrls, picked);
    ASSERT_EQ(sends().size(), 1);
    const auto body = sends()[0].json();
    EXPECT_EQ(toQString(body["messageId"].get<std::string>()), shown.front().id);
    ASSERT_EQ(body["mediaUrls"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QString url = toQString(body["mediaUrls"][i].get<std::string>());
        EXPECT_TRUE(url.endsWith(QFileInfo(picked[i]).suffix())) << url.toStdString();
    }
    ASSERT_TRUE(rowReaches("sent"));
    ASSERT_EQ(mine().size(), 1u);
    EXPECT_FALSE(mine()[0].isOptimistic);
    // Only the step's video is left, still uploading.
    ASSERT_EQ(uploads().uploads.size(), 1u);
    EXPECT_EQ(uploads().uploads[0].localPath, stepVideo);
    EXPECT_EQ(uploads().uploads[0].status, UploadStatus::uploading);
    EXPECT_EQ(snackBar(), "");

    videos.hold = false;
    test::await(std::move(stepUpload));
}

TEST_F(AttachmentsTest, DocumentsAreOneFileMessageEachAndEntriesWithoutAPathAreSkipped) {
    show();
    documents.nextFiles = {file("manual.pdf", QByteArray(1234, 'p')), QString(),
                           file("prices.xlsx", QByteArray(77, 'x'))};
    run(attachments()->handleFilePicker());

    EXPECT_EQ(documents.asked, DealMediaSender::documentExtensions());
    ASSERT_EQ(sends().size(), 2);
    const char* extensions[] = {"pdf", "xlsx"};
    for (int i = 0; i < 2; ++i) {
        const auto body = sends()[i].json();
        EXPECT_EQ(body["content"], "");
        ASSERT_EQ(body["mediaUrls"].size(), 1u);
        EXPECT_TRUE(toQString(body["mediaUrls"][0].get<std::string>()).endsWith(extensions[i]));
    }
    // The timeline, read back from the local cache, names each file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine().size() == 2u; }));
    std::map<QString, qint64> named;
    for (const PactoraMessage& m : mine()) {
        EXPECT_EQ(m.content, "");
        named[m.fileName.value_or("none")] = m.fileSize.value_or(-1);
    }
    EXPECT_EQ(named, (std::map<QString, qint64>{{"manual.pdf", 1234}, {"prices.xlsx", 77}}));
    EXPECT_TRUE(uploads().uploads.empty());
}

// Warming a sent message's pictures fetches them, the videos left out, and
// decodes nothing.
TEST(DealMediaSender, WarmsPicturesWithoutDecodingThem) {
    ProviderContainer container;
    kit_testing::RecordingImageCache cache;
    const QString photo = QStringLiteral("https://img.example/a.jpg");
    cache.add(photo, {4, 4});
    const DealMediaSender sender(container, "d1", 0, {}, &cache);
    test::await(sender.precacheRemoteImages({photo, "https://img.example/b.mp4"}));
    EXPECT_EQ(cache.asked, QStringList{photo});
    EXPECT_EQ(cache.decoded, QStringList());
}

TEST(DealMediaSender, VisualMediaIsKnownByItsLastExtensionInAnyCase) {
    const struct {
        const char* path;
        bool visual;
    } cases[] = {{"/a/clip.M4V", true},         {"/a/photo.JPeG", true},  {"/a/scan.bmp", true},
                 {"/a/notes", false},           {"/a/report.pdf", false}, {"/a.png/notes", false},
                 {"/a/archive.mp4.zip", false}, {"/a/movie.webm", true}};
    for (const auto& c : cases)
        EXPECT_EQ(DealMediaSender::isVisualMedia(QString::fromLatin1(c.path)), c.visual) << c.path;
}

TEST_F(AttachmentsTest, FailedUploadsDropTheirFilesOrFailTheMessage) {
    show();
    // One of three fails: sent with the two others, nothing shown.
    fakePicker.images = {photo("one.png"), missing("two.png"), photo("three.png")};
    run(attachments()->handleImagePicker());
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends()[0].json()["mediaUrls"].size(), 2u);
    EXPECT_EQ(snackBar(), "");

    // All fail: the row turns failed with its local paths.
    const QStringList gone{missing("x.png"), missing("y.png")};
    fakePicker.images = gone;
    run(attachments()->handleImagePicker());
    EXPECT_EQ(sends().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto rows = mine();
        return std::any_of(rows.begin(), rows.end(), [&](const PactoraMessage& m) {
            return m.status == QLatin1String("failed") && m.mediaUrls == gone;
        });
    })) << "failed, with its local paths";
    EXPECT_EQ(snackBar(), "Failed to upload media");
    host->clearSnackBars();

    // Every document fails: no message at all.
    const auto before = mine().size();
    documents.nextFiles = {missing("a.pdf"), missing("b.csv")};
    run(attachments()->handleFilePicker());
    EXPECT_EQ(mine().size(), before);
    EXPECT_EQ(snackBar(), "Failed to upload files");
}

TEST_F(AttachmentsTest, PickersCancelledSendNothingAndTheirFailuresAreNamed) {
    show();
    run(attachments()->handleImagePicker());
    run(attachments()->handleVideoPicker());
    run(attachments()->handleFilePicker());
    EXPECT_EQ(fakePicker.calls, 2);
    EXPECT_EQ(documents.picks, 1);
    EXPECT_TRUE(mine().empty());
    EXPECT_EQ(snackBar(), "");

    const struct {
        std::function<QCoro::Task<>()> pick;
        const char* shown;
    } failures[] = {
        {[&] { return attachments()->handleImagePicker(); }, "Failed to pick images: no gallery"},
        {[&] { return attachments()->handleCamera(); },
         "Failed to capture image: This platform offers no camera source"},
        {[&] { return attachments()->handleFilePicker(); }, "Failed to pick files: no files"},
    };
    fakePicker.failure = QStringLiteral("no gallery");
    documents.failure = QStringLiteral("no files");
    for (const auto& f : failures) {
        host->clearSnackBars();
        run(f.pick());
        EXPECT_EQ(snackBar(), f.shown);
    }
    EXPECT_TRUE(mine().empty());
}

TEST_F(AttachmentsTest, AMediaSendEndsAfterItsRoomHasGone) {
    show();
    fakePicker.images = {photo("late.png")};
    auto sending = attachments()->handleImagePicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine().empty(); }));
    navigator->pop();
    settle();
    run(std::move(sending));
    ASSERT_TRUE(rowReaches("sent"));
    EXPECT_EQ(snackBar(), "");
}

TEST(UploadProgressBar, CountsTheRunningUploadsAndShowsTheirMeanProgress) {
    const auto item = [](UploadStatus status, double progress) {
        UploadItem i;
        i.status = status;
        i.progress = progress;
        return i;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<UploadItem> items;
        bool shown;
        const char* label;
        const char* percent;
    } cases[] = {
        {{}, false, "Uploading 0 file...", "0%"},
        {{item(UploadStatus::completed, 1)}, false, "Uploading 0 file...", "0%"},
        {{item(UploadStatus::uploading, 0)}, true, "Uploading 1 file...", "0%"},
        {{item(UploadStatus::uploading, 0.45), item(UploadStatus::uploading, 0.45)},
         true,
         "Uploading 2 files...",
         "45%"},
        {{item(UploadStatus::uploading, 0.456)}, true, "Uploading 1 file...", "45%"},
        {{item(UploadStatus::uploading, nan), item(UploadStatus::uploading, 1)},
         true,
         "Uploading 2 files...",
         "50%"},
        {{item(UploadStatus::uploading, 7), item(UploadStatus::failed, 0.2)},
         true,
         "Uploading 1 file...",
         "100%"},
    };
    QWidget parent;
    auto* bar = new UploadProgressBar(&parent);
    parent.show();
    for (const auto& c : cases) {
        bar->setState(UploadState{.uploads = c.items});
        EXPECT_EQ(bar->isVisible(), c.shown) << c.label;
        if (c.shown) EXPECT_EQ(bar->label(), c.label);
        EXPECT_EQ(bar->percent(), c.percent) << c.label;
    }
}

TEST_F(AttachmentsTest, AStickerIsPlainTextWhateverTheComposerHolds) {
    show();
    PactoraMessage theirs;
    theirs.id = QStringLiteral("their-1");
    theirs.paID = QStringLiteral("1042");
    theirs.senderId = QStringLiteral("m-seller");
    theirs.content = QStringLiteral("Shipping today?");
    theirs.type = QStringLiteral("text");
    view->composer()->startReplyingTo(theirs);
    view->context().messageController()->setText(QStringLiteral("draft"));

    auto picking = attachments()->showStickerPicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    auto* picker = qobject_cast<StickerPicker*>(host->topOverlay());
    ASSERT_NE(picker, nullptr);
    const auto tiles = picker->tiles();
    ASSERT_EQ(tiles.size(), 24);
    EXPECT_EQ(tiles.first()->accessibleName(), "Protected");
    EXPECT_EQ(tiles.last()->accessibleName(), "Power");
    EXPECT_LE(picker->height(), window->height() / 2);
    click(tiles[4]);
    test::await(std::move(picking));

    ASSERT_TRUE(QTest::qWaitFor([&] { return sends().size() == 1; }));
    const auto body = sends()[0].json();
    EXPECT_EQ(toQString(body["content"].get<std::string>()), QStringLiteral("🚚 In Transit"));
    EXPECT_TRUE(body["replyTo"].is_null());
    EXPECT_TRUE(body["mentions"].is_null());
    EXPECT_EQ(view->composer()->keptState().replyingTo->id, "their-1");
    EXPECT_EQ(view->context().messageController()->text(), "draft");
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(AttachmentsTest, TheShareSheetRunsTheChosenOptionAfterClosing) {
    show();
    EXPECT_EQ(attachments()->attachmentButton()->toolTip(), "Attach");
    documents.nextFiles = {};
    auto opening = attachments()->showAttachmentOptions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    auto* sheet = host->topOverlay()->findChild<AttachmentSheet*>();
    ASSERT_NE(sheet, nullptr);
    ZuvaInkWell* file = sheet->option(AttachmentOption::file);
    file->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->hasFocus(); }));
    QTest::keyClick(file, Qt::Key_Space);
    test::await(std::move(opening));
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(documents.picks, 1);
}

TEST_F(AttachmentsTest, ARetriedPhotoMessageUploadsItsFilesAgainOrResendsItsAddresses) {
    show();
    const auto failedOne = [&] {
        const auto rows = mine();
        const auto found = std::find_if(rows.begin(), rows.end(), [](const PactoraMessage& m) {
            return m.status == QLatin1String("failed");
        });
        return found == rows.end() ? std::optional<PactoraMessage>() : std::optional(*found);
    };
    const QStringList gone{missing("x.png"), missing("y.png")};
    fakePicker.images = gone;
    run(attachments()->handleImagePicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedOne().has_value(); }));
    host->clearSnackBars();

    // The files are gone still: the message itself goes again, with what it holds.
    const PactoraMessage failed = *failedOne();
    run(view->messageActions()->_retryFailedMessage(failed));
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends()[0].json()["messageId"], toStd(failed.id));
    EXPECT_EQ(sends()[0].json()["mediaUrls"], Json::array({toStd(gone[0]), toStd(gone[1])}));

    // The files are back: they go up again as a new message, the old row goes.
    fakePicker.images = {missing("z.png")};
    run(attachments()->handleImagePicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failedOne().has_value(); }));
    const PactoraMessage again = *failedOne();
    ASSERT_TRUE(QDir().mkpath(sources.filePath("gone")));
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(missing("z.png"), "PNG"));
    run(view->messageActions()->_retryFailedMessage(again));
    ASSERT_EQ(sends().size(), 2);
    const Json body = sends()[1].json();
    EXPECT_NE(body["messageId"], toStd(again.id));
    ASSERT_EQ(body["mediaUrls"].size(), 1u);
    EXPECT_FALSE(isLocalMediaPath(toQString(body["mediaUrls"][0].get<std::string>())))
        << "a download address";
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto rows = mine();
        return std::none_of(rows.begin(), rows.end(),
                            [&](const PactoraMessage& m) { return m.id == again.id; });
    }));
}

/*
 * Drives the system image picker through the Qt file dialog it opens and checks what comes back. A
 * pick is a coroutine that waits on the dialog, so the tests start it, find the dialog among the
 * application's top-level widgets, accept or reject it, and then run the event loop until the pick
 * has ended. The palette and the start folder are shared beyond a single pick, so the tests that
 * change them put them back or clear them at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "platform/files/file_dialog.h"
#include "platform/images/image_picker.h"
#include "platform/images/picture_gate.h"
#include "support/async.h"
#include "support/jpeg_files.h"

using namespace vornex;
using platform::ImagePicker;
using platform::ImageSource;

namespace {

// Polls until a visible file dialog turns up, or gives null when qWaitFor's default five seconds
// run out. The wait also runs the event loop, which a suspended pick needs to get as far as
// showing its dialog. Hidden dialogs are passed over, and with several visible the last one listed
// is taken, so a test has to close one dialog before it looks for the next.
QFileDialog* openDialog() {
    QFileDialog* found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                found = dialog;
            }
        }
        return found != nullptr;
    });
    return found;
}

// Starts a pick, then chooses `file` in the dialog, or cancels when it is
// empty; what the picker threw, if it did, in `failure`.
std::optional<QString> pickImage(platform::ImagePickerLimits limits, const QString& file,
                                 QString* failure = nullptr) {
    std::optional<QString> picked;
    bool done = false;
    // A coroutine lambda reaches its captures through the closure object, so the closure is kept
    // in a named variable that lasts through the waits below.
    auto pick = [&]() -> QCoro::Task<> {
        try {
            picked = co_await ImagePicker::system().pickImage(ImageSource::gallery, limits);
        } catch (const platform::ImagePickerError& error) {
            if (failure) *failure = QString::fromStdString(error.what());
        }
        // Set after a refusal too, so that the wait at the end does not run out when the picker
        // throws an ImagePickerError.
        done = true;
    };
    // A QCoro task starts at once: the pick has already run to its first suspension when the
    // dialog is looked for.
    auto running = pick();
    QFileDialog* dialog = openDialog();
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return std::nullopt;
    if (file.isEmpty()) {
        dialog->reject();
    } else {
        dialog->selectFile(file);
        // QFileDialog::accept is protected while QDialog's is public; the call is virtual, so the
        // file dialog's own handling still runs.
        static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
    return picked;
}

}  // namespace

TEST(ImagePicker, GivesThePickedImageWithinTheLimitsOrNothingWhenCancelled) {
    QTemporaryDir folder;
    const QString photo = folder.filePath("photo.png");
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(photo));

    EXPECT_EQ(pickImage({}, {}), std::nullopt);
    EXPECT_EQ(pickImage({}, photo), photo);
    EXPECT_EQ(pickImage({.maxWidth = 400, .maxHeight = 300, .imageQuality = 50}, photo), photo)
        << "already within its bounds, and quality means nothing to PNG";

    // Only the width is bounded: 400 to 100 is a quarter, so the height must follow from 300 to
    // 75.
    const std::optional<QString> scaled = pickImage({.maxWidth = 100}, photo);
    ASSERT_TRUE(scaled && *scaled != photo);
    QImageReader reader(*scaled);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(100, 75));
    // For a folder, absoluteFilePath is the folder itself, where absolutePath would give its
    // parent.
    EXPECT_EQ(QFileInfo(*scaled).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The scaled copy lies in the system's temporary folder, which QTemporaryDir does not clear.
    QFile::remove(*scaled);
}

// A JPEG no other user's app would show is never sent as it is, whatever the
// caller's limits: an arithmetic-coded one is re-encoded as every other pick
// may be, and one that cannot be read is refused at the pick, in the words
// the gate uses for it.
TEST(ImagePicker, NeverGivesAJpegOfAKindNoOtherUserWouldSee) {
    QTemporaryDir folder;
    const QImage photo = test::photoLikeImage({320, 240});
    const QByteArray arithmetic =
        test::libjpegEncoded(photo, {.arithmetic = true, .simpleProgression = true});
    QByteArray lossless = test::libjpegEncoded(photo, {.progressive = false});
    // Turns the baseline frame marker, SOF0, into the lossless one, SOF3. Each position is that of
    // the marker's 0xFF byte, so its code is one further on; the scan data stays as it was.
    for (const qsizetype at : test::jpegMarkers(lossless))
        if (quint8(lossless[at + 1]) == 0xC0) lossless[at + 1] = char(0xC3);
    const auto saved = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as the lambda returns, so its bytes are on disk before the picker
        // opens it.
        return file.fileName();
    };

    // The photo is 320 wide, so a bound of 1920 asks for no scaling: in both rounds only the
    // coding can be the reason for a new file.
    for (const platform::ImagePickerLimits limits :
         {platform::ImagePickerLimits{}, platform::ImagePickerLimits{.maxWidth = 1920}}) {
        const QString picked =
            pickImage(limits, saved("arithmetic.jpg", arithmetic)).value_or(QString());
        ASSERT_FALSE(picked.isEmpty());
        EXPECT_NE(picked, folder.filePath("arithmetic.jpg"));
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray sent = file.readAll();
        EXPECT_EQ(platform::unsupportedJpegKind(sent), QString());
        const platform::GatedPicture shown = platform::decodePicture(sent);
        EXPECT_EQ(shown.verdict, platform::PictureVerdict::decoded);
        EXPECT_EQ(shown.image.size(), photo.size());
        file.remove();
    }

    QString failure;
    // A cancelled pick gives nullopt as well; the text in `failure` is what tells a refusal from
    // it.
    EXPECT_EQ(pickImage({}, saved("lossless.jpg", lossless), &failure), std::nullopt);
    EXPECT_EQ(failure, QStringLiteral("The picture is a lossless JPEG, which is not supported"));
}

TEST(ImagePicker, TheDesktopOffersNoCamera) {
    EXPECT_THROW(test::await(ImagePicker::system().pickImage(ImageSource::camera, {})),
                 platform::ImagePickerError);
}

// Every picker is Qt's dialog in the app's colours, not the desktop's, and
// follows a theme change made while it is open.
TEST(ImagePicker, EveryPickerWearsTheAppsColours) {
    const QPalette before = QApplication::palette();
    QPalette light = before;
    light.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf7));
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x10, 0x14, 0x18));
    // Functions and not tasks, since tasks would start as the array is built and open all three
    // dialogs together.
    const std::function<QCoro::Task<>()> pickers[] = {
        []() -> QCoro::Task<> {
            (void)co_await ImagePicker::system().pickImage(ImageSource::gallery, {});
        },
        []() -> QCoro::Task<> { (void)co_await ImagePicker::system().pickMultiImage({}); },
        []() -> QCoro::Task<> { (void)co_await ImagePicker::system().pickVideo(); },
    };
    for (std::size_t i = 0; i < std::size(pickers); ++i) {
        SCOPED_TRACE(i);
        QApplication::setPalette(light);
        auto running = pickers[i]();
        QFileDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->palette().color(QPalette::Window), light.color(QPalette::Window));
        // Changed while the dialog is open; the wait allows for a palette that reaches it through
        // later events.
        QApplication::setPalette(dark);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return dialog->palette().color(QPalette::Window) == dark.color(QPalette::Window);
        }));
        dialog->reject();
        // The pick must have ended before the next round, or openDialog could find the old dialog.
        EXPECT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }));
    }
    QApplication::setPalette(before);
}

// The dialog opens with room for each file's name, size, type and date: none
// of the three short columns is cut short, and the four fit side by side.
TEST(ImagePicker, TheDialogShowsEveryColumnOfAFileWhole) {
    QTemporaryDir folder;
    for (const char* name : {"mini4_box.jpg", "mini4_gimbal.jpg", "mini4_top.jpg"}) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(folder.filePath(QString::fromLatin1(name)), "JPEG"));
    }
    platform::setStartFolder(QStandardPaths::PicturesLocation, folder.path());
    // The closure is a temporary, gone before the pick ends, which works only because it captures
    // nothing.
    auto running = []() -> QCoro::Task<> {
        (void)co_await ImagePicker::system().pickImage(ImageSource::gallery, {});
    }();
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    // The dialog's file model lists a folder in the background, so the three rows arrive some time
    // after it opens.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 3; }));
    QHeaderView* header = details->header();
    // What each column's texts need, as the view measures them once the
    // files' details are in.
    const QAbstractItemView* view = details;
    // The hints are asked for through `view` because sizeHintForColumn is public in
    // QAbstractItemView but protected in QTreeView.
    const auto whole = [&] {
        for (int column = 0; column < header->count(); ++column)
            if (header->sectionSize(column) < view->sizeHintForColumn(column)) return false;
        return header->length() <= details->viewport()->width();
    };
    EXPECT_TRUE(QTest::qWaitFor(whole));
    // Checked again column by column, so that a failed wait also names the column that is cut
    // short.
    for (int column = 0; column < header->count(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column));
    }
    dialog->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }));
    platform::setStartFolder(QStandardPaths::PicturesLocation, QString());
}

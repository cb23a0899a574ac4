/*
 * Drives a real MessageInput inside a shown window, with fake image, document and location sources
 * behind it, and checks what reaches its two send callbacks. Both callbacks append to one list, so
 * a test compares payload, type and route together. Attachments go from a sheet tile to a picker,
 * and failures are read back from the host's snack bar and, in some tests, the captured console.
 * Picking and locating are asynchronous, so tests await the task or spin the event loop before
 * they look.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/chat/widgets/message_input.h"
#include "support/async.h"
#include "support/console_capture.h"
#include "support/fake_location.h"
#include "support/recording_document_picker.h"
#include "support/recording_haptics.h"

namespace vornex::test {
namespace {

// Answers each pick with `next` (none is a cancel), or throws as the
// desktop picker does for a camera; records whether a sheet was open.
class FakeImagePicker : public platform::ImagePicker {
public:
    std::optional<QString> next;
    std::function<void()> onPick;
    std::vector<platform::ImageSource> sources;
    int videos = 0;

    QCoro::Task<std::optional<QString>> pickImage(platform::ImageSource source,
                                                  platform::ImagePickerLimits) override {
        sources.push_back(source);
        // Runs ahead of both the answer and the throw, so the sheet's state is noted at the moment
        // the pick is asked for.
        if (onPick) onPick();
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // surfaces where the caller awaits it, not at the call.
        if (source == platform::ImageSource::camera)
            throw platform::ImagePickerError("This platform offers no camera source");
        co_return next;
    }
    QCoro::Task<QStringList> pickMultiImage(platform::ImagePickerLimits) override {
        co_return QStringList{};
    }
    QCoro::Task<std::optional<QString>> pickVideo() override {
        ++videos;
        if (onPick) onPick();
        co_return next;
    }
};

// One call of either send callback; media is true for the second one. The type alone could not
// tell them apart, since a location goes out as text through the media callback.
struct Sent {
    QString payload;
    MessageType type;
    bool media;
    bool operator==(const Sent&) const = default;
};

// The host and the composer are raw pointers that live and die with the window; the fixture
// deletes neither of them itself.
class MessageInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<ThemeScope>(AppTheme::lightTheme());
        window->resize(480, 720);
        host = new OverlayHost(window.get());
        input = new MessageInput(
            &controller,
            [this](const QString& p, MessageType t) {
                sent.push_back({p, t, false});
            },
            [this](const QString& p, MessageType t) {
                sent.push_back({p, t, true});
            },
            {&imagePicker, &documents, &location}, window.get());
        // Placed by hand: the composer spans y 600 to 700, inside the 720 high window, so mouse
        // events land on visible widgets.
        input->setGeometry(0, 600, 480, 100);
        window->show();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // window that was not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Qt gives keyboard focus only within the active window, which the tests that press Enter
        // depend on.
        QApplication::setActiveWindow(window.get());
        const auto sheetOpen = [this] { openWhenPicked.push_back(host->openCount() > 0); };
        images.onPick = sheetOpen;
        documents.onPick = sheetOpen;
    }
    // Members are destroyed in reverse order, which would leave the window for last. Resetting it
    // here takes the widgets down while the controller, pickers and location they were given still
    // exist.
    void TearDown() override { window.reset(); }

    // Sets the text through the shared controller, without key events; tests that need a key send
    // it to editor().
    void type(const QString& text) { controller.setText(text); }
    QWidget* editor() { return input->input()->editor(); }
    // Opens the sheet and taps the tile with that label.
    void choose(const QString& label) {
        input->showAttachmentOptions();
        // A failed assertion leaves only this helper, not the test that called it.
        auto* sheet = dynamic_cast<ChatAttachmentSheet*>(host->topOverlay());
        ASSERT_NE(sheet, nullptr);
        for (ZuvaInkWell* tile : sheet->tiles())
            if (tile->accessibleName() == label) {
                // The click may close the sheet, so the helper returns at once instead of looking
                // at further tiles.
                QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, 20));
                return;
            }
        FAIL() << "no tile " << label.toStdString();
    }
    // Returns as soon as a bar is present, so one left from an earlier step would answer for the
    // current one.
    QString snackBar() {
        // No snack bar within the wait shows as an empty message.
        (void)QTest::qWaitFor([this] { return host->currentSnackBar() != nullptr; }, 1000);
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }

    std::unique_ptr<ThemeScope> window;
    OverlayHost* host = nullptr;
    TextEditingController controller;
    FakeImagePicker images;
    // Built from images, so it has to be declared after it.
    PlatformImagePicker imagePicker{images};
    RecordingDocumentPicker documents;
    FakeLocation location;
    MessageInput* input = nullptr;
    std::vector<Sent> sent;
    std::vector<bool> openWhenPicked;
};

// Three blanks trim to nothing and keep the microphone; "   a" trims to one letter and swaps in
// the send button. The last step checks that the swap also goes back.
TEST_F(MessageInputTest, TheSendButtonFollowsTheTrimmedText) {
    EXPECT_TRUE(input->microphoneButton()->isVisibleTo(input));
    type("   ");
    EXPECT_FALSE(input->hasText());
    EXPECT_TRUE(input->microphoneButton()->isVisibleTo(input));
    type("   a");
    EXPECT_TRUE(input->hasText());
    EXPECT_TRUE(input->sendButton()->isVisibleTo(input));
    EXPECT_FALSE(input->microphoneButton()->isVisibleTo(input));
    type("   ");
    EXPECT_FALSE(input->hasText());
    EXPECT_TRUE(input->microphoneButton()->isVisibleTo(input));
}

TEST_F(MessageInputTest, EnterSendsTheTrimmedTextOnceAndShiftEnterBreaksTheLine) {
    editor()->setFocus();
    type("  hi  ");
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(sent, (std::vector<Sent>{{"hi", MessageType::text, false}}));
    EXPECT_EQ(controller.text(), QString());
    EXPECT_FALSE(input->hasText());
    EXPECT_TRUE(input->microphoneButton()->isVisibleTo(input));

    // Blank text is neither sent nor cleared: the count stays at 1 and the three blanks stay in
    // the controller.
    type("   ");
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(controller.text(), QStringLiteral("   "));

    type("a");
    // Moves the cursor behind the "a" first, so the break is added at the end of the text.
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sent.size(), 1u);
    // U+2029 is the paragraph separator that Qt text documents use between blocks; either
    // character counts as a line break here.
    EXPECT_TRUE(controller.text().contains(u'\n') || controller.text().contains(QChar(0x2029)));
}

TEST_F(MessageInputTest, TheMicrophoneShrinksWhilePressedAndSendsNothing) {
    // Has to exist before the press, since the impact is checked while the button is still held
    // down.
    RecordingHaptics haptics;
    ZuvaInkWell* mic = input->microphoneButton();
    QTest::mousePress(mic, Qt::LeftButton, {}, mic->rect().center());
    EXPECT_DOUBLE_EQ(input->microphoneScale().target(), 0.85);
    // Jumps the animation to its target, so the value can be compared without waiting for frames.
    input->microphoneScale().finish();
    EXPECT_DOUBLE_EQ(input->microphoneScale().value(), 0.85);
    EXPECT_EQ(haptics.impacts, QStringList{"light"});
    QTest::mouseRelease(mic, Qt::LeftButton, {}, mic->rect().center());
    input->microphoneScale().finish();
    EXPECT_DOUBLE_EQ(input->microphoneScale().value(), 1.0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MessageInputTest, TheSheetHoldsTheSixTilesInOrder) {
    input->showAttachmentOptions();
    auto* sheet = dynamic_cast<ChatAttachmentSheet*>(host->topOverlay());
    ASSERT_NE(sheet, nullptr);
    QStringList labels;
    for (ZuvaInkWell* tile : sheet->tiles()) labels << tile->accessibleName();
    EXPECT_EQ(labels,
              (QStringList{"Camera", "Gallery", "Video", "Document", "Location", "Contact"}));
    // The tiles take the focus and answer Enter.
    images.next = QStringLiteral("/tmp/a.jpg");
    // Index 1 is Gallery, as the label list above has just confirmed.
    sheet->tiles()[1]->setFocus();
    QTest::keyClick(sheet->tiles()[1], Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0], (Sent{"/tmp/a.jpg", MessageType::image, true}));
}

TEST_F(MessageInputTest, EachTileSendsWhatItsPickerGives) {
    struct Case {
        QString tile;
        QString picked;
        Sent expected;
    };
    const std::vector<Case> cases{
        {"Gallery", "/p/a.jpg", {"/p/a.jpg", MessageType::image, true}},
        {"Video", "/p/v.mp4", {"/p/v.mp4", MessageType::video, true}},
        {"Document", "/p/doc.pdf", {"/p/doc.pdf", MessageType::file, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        // Emptied for each case, or the wait below would end at once on the previous case's
        // message.
        sent.clear();
        openWhenPicked.clear();
        images.next = c.picked;
        // Both fakes hold the same path, so the expected type is what shows that the right kind of
        // pick was made.
        documents.next = c.picked;
        choose(c.tile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }));
        EXPECT_EQ(sent, std::vector<Sent>{c.expected});
        // The sheet had closed before the picker opened.
        EXPECT_EQ(openWhenPicked, std::vector<bool>{false});
    }
}

TEST_F(MessageInputTest, ACancelledPickSendsAndShowsNothing) {
    images.next.reset();
    documents.next.reset();
    for (const QString& tile :
         {QStringLiteral("Gallery"), QStringLiteral("Video"), QStringLiteral("Document")}) {
        choose(tile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
    // The sheet closes before the pick is answered, so one more turn of the event loop lets a
    // wrongly sent message or snack bar appear before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(host->currentSnackBar(), nullptr);
    // Shows that the Document tile did reach its picker, so the silence comes from the cancel and
    // not from a missed tap.
    EXPECT_EQ(documents.picks, 1);
}

TEST_F(MessageInputTest, TheDesktopCameraFailsWithItsSnackBarAndDiagnostic) {
    ConsoleCapture console;
    // Calls the pick directly, without the sheet. The picker's exception has to end inside
    // pickImage and turn into the snack bar and the console line.
    await(input->pickImage(platform::ImageSource::camera));
    EXPECT_EQ(snackBar(), QStringLiteral("Failed to pick image"));
    EXPECT_TRUE(console.lines.contains(
        QStringLiteral("Image picker error: This platform offers no camera source")));
    EXPECT_TRUE(sent.empty());
}

TEST_F(MessageInputTest, ALocationIsSentAsText) {
    location.position = {12.5, 77};
    await(input->shareLocation());
    // A whole degree keeps one decimal, so 77 is written as 77.0.
    EXPECT_EQ(sent, (std::vector<Sent>{{"Location: 12.5, 77.0", MessageType::text, true}}));
}

// A position can take many seconds: the loader stands in the attach
// button's place until it comes, or until it fails.
TEST_F(MessageInputTest, TheComposerShowsItIsLocatingUntilThePositionComesOrFails) {
    // The success round goes first, so the snack bar read in the second round can only come from
    // the failure.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "comes");
        sent.clear();
        // An open completer holds the position back, so the composer can be inspected while the
        // request is still running.
        location.pending.emplace();
        auto sharing = input->shareLocation();
        QCoreApplication::processEvents();
        EXPECT_TRUE(input->locating()->isVisible());
        EXPECT_FALSE(input->attachButton()->isVisible());
        if (fails)
            location.pending->completeError(
                std::make_exception_ptr(platform::LocationError("Timed out")));
        else
            location.pending->complete({12.5, 77});
        await(std::move(sharing));
        EXPECT_FALSE(input->locating()->isVisible());
        EXPECT_TRUE(input->attachButton()->isVisible());
        EXPECT_EQ(sent.size(), fails ? 0u : 1u);
        if (fails) EXPECT_EQ(snackBar(), QStringLiteral("Failed to get location"));
    }
}

TEST_F(MessageInputTest, ARefusedPermissionSendsNothingAndNoSourceFails) {
    location.granted = false;
    await(input->shareLocation());
    EXPECT_TRUE(sent.empty());
    // The refusal stops the request before a position is read, and it shows no snack bar, unlike a
    // failure.
    EXPECT_EQ(location.positionReads, 0);
    EXPECT_EQ(host->currentSnackBar(), nullptr);

    // Permission stays refused here, yet the failure is what gets reported: a missing source is
    // not treated as a silent refusal.
    location.failure = QStringLiteral("This platform has no positioning source");
    ConsoleCapture console;
    await(input->shareLocation());
    EXPECT_EQ(snackBar(), QStringLiteral("Failed to get location"));
    EXPECT_TRUE(console.lines.contains(
        QStringLiteral("Location sharing error: This platform has no positioning source")));
    EXPECT_TRUE(sent.empty());
}

TEST_F(MessageInputTest, WithoutALocationServiceTheTileFails) {
    // Empty callbacks are enough because this path sends nothing. The composer shares the
    // fixture's window, so its snack bar shows in the same host, and it leaves the window when the
    // test body ends, before TearDown.
    MessageInput bare(&controller, {}, {}, {&imagePicker, nullptr, nullptr}, window.get());
    await(bare.shareLocation());
    EXPECT_EQ(snackBar(), QStringLiteral("Failed to get location"));
}

TEST_F(MessageInputTest, ContactIsUnavailable) {
    choose("Contact");
    EXPECT_EQ(snackBar(), QStringLiteral("Contact sharing temporarily unavailable"));
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace vornex::test

/*
 * Drives the profile edit screen with clicks against a scripted backend and checks both sides:
 * what the widgets show and which PATCH or POST bodies were sent. Field tests call open(), edit(),
 * type() and saveAndSettle() in that order, because the fields are disabled until editing starts.
 * Photo tests go through choosePhotoAction(), with the fixture's picker and compressor deciding
 * what is picked and whether a copy is made. Results arrive through the event loop, so a check
 * often waits first for a sign that the work has ended.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/screens/profile_edit_screen.h"
#include "features/profile/widgets/profile_edit_parts.h"
#include "profile/profile_fixture.h"

using namespace vornex;
using namespace vornex::test;
using profile_edit::LabeledField;

namespace {

const QByteArray patchPath = "api/v7/users/m1";
const QByteArray uploadPath = "api/v7/ip/dpupload";

class ProfileEditTest : public ProfileTest {
protected:
    // The base puts in the picker and compressor, the sign-in gives the screen a user to show, and
    // openWindow() makes the navigator that open() pushes onto. A test body can therefore start
    // with open().
    void SetUp() override {
        ProfileTest::SetUp();
        signInAndSettle();
        openWindow();
    }

    ProfileEditScreen* open() {
        screen = push(new ProfileEditScreen(*container));
        return screen;
    }
    // Tells "no message" (nullopt) from a message with text. isVisible() is also false when a
    // parent is hidden, so this reads a message only while its screen is showing.
    static std::optional<QString> message(LabeledField* field) {
        if (!field->message()->isVisible()) return std::nullopt;
        return field->message()->text();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run.
    void edit() {
        click(screen->editAction());
        ASSERT_TRUE(screen->isEditing());
    }
    // Replaces the whole text through the controller, without key events or focus. A test that
    // needs real typing sends keys to the field's editor instead.
    void type(LabeledField* field, const QString& text) {
        field->input()->controller()->setText(text);
    }
    // Saves and waits until the save has ended.
    void saveAndSettle() {
        click(screen->saveAction());
        // The wait also passes at once when validation refused the save and isSaving() never
        // became true. That is why the same helper serves both refused and sent saves.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isSaving(); }));
        settle();
    }
    void choosePhotoAction(const char* tile) {
        // The tap opens the photo sheet, and overlayControl() waits for the tile to appear. If it
        // never does, click() fails on the null pointer instead of using it.
        click(screen->avatarBlock());
        click(overlayControl(QString::fromLatin1(tile)));
    }
    std::optional<Argb> snackBackground() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->background() : std::nullopt;
    }

    // Set by open() and not cleared when the screen is popped, so a test that leaves the screen
    // must not use it afterwards.
    ProfileEditScreen* screen = nullptr;
};

}  // namespace

TEST_F(ProfileEditTest, ViewModeShowsTheUserAndEditTurnsTheFieldsOn) {
    open();
    EXPECT_EQ(screen->objectName(), "ProfileEditScreen");
    EXPECT_EQ(screen->page(), ProfileEditScreen::Page::profile);
    EXPECT_EQ(screen->title(), "Profile");
    EXPECT_EQ(screen->nameController()->text(), "Asha");
    EXPECT_EQ(screen->emailController()->text(), "asha@example.in");
    EXPECT_EQ(screen->phoneController()->text(), "+919800000000");
    for (LabeledField* field : {screen->nameField(), screen->emailField(), screen->phoneField()})
        EXPECT_FALSE(field->input()->isEnabled());
    EXPECT_TRUE(screen->editAction()->isVisible());
    EXPECT_FALSE(screen->saveAction()->isVisible());
    EXPECT_TRUE(screen->logoutButton()->isVisible());
    // The expected date is taken in local time, as a moment near midnight UTC can fall on another
    // local day. The parts are joined as day/month/year without leading zeros.
    const QDate created = state().user->createdAt.toLocalTime().date();
    EXPECT_EQ(
        screen->findChild<profile_edit::InfoTile*>(QStringLiteral("profileMemberSince"))
            ->value()
            ->text(),
        QStringLiteral("%1/%2/%3").arg(created.day()).arg(created.month()).arg(created.year()));
    // Day and month differ here, so swapping them would be noticed: 5 March 2024 gives "5/3/2024",
    // not "3/5/2024".
    EXPECT_EQ(ProfileEditScreen::memberSince(QDateTime(QDate(2024, 3, 5), QTime(9, 0))),
              "5/3/2024");

    edit();
    for (LabeledField* field : {screen->nameField(), screen->emailField(), screen->phoneField()})
        EXPECT_TRUE(field->input()->isEnabled());
    EXPECT_FALSE(screen->editAction()->isVisible());
    EXPECT_TRUE(screen->cancelAction()->isVisible());
    EXPECT_TRUE(screen->saveAction()->isVisible());
    EXPECT_FALSE(screen->logoutButton()->isVisible());
}

TEST_F(ProfileEditTest, SavingSendsOnlyTheChangedFieldsAndReturnsToViewMode) {
    backend.on("PATCH", patchPath, {FakeReply::json(200, {{"ok", true}})});
    open();
    edit();
    // The outer spaces are trimmed before sending, while the inner space and the hyphen stay. The
    // body must hold the phone alone, since name and email still equal the session's values.
    type(screen->phoneField(), QStringLiteral("  +91 98765-43210 "));
    saveAndSettle();
    const auto patches = backend.requestsTo("PATCH", patchPath);
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches[0].json(), (Json{{"phone", "+91 98765-43210"}}));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Profile updated")));
    EXPECT_EQ(snackBackground(), zuva(screen).voltage);
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(state().user->phoneNumber, "+91 98765-43210");

    // Nothing changed: nothing is sent, and the save still reports success.
    host->clearSnackBars();
    // The first save's message had to be cleared before this, because waitForSnack() would
    // otherwise be satisfied by the old "Profile updated".
    edit();
    saveAndSettle();
    // Still the one request from the first save.
    EXPECT_EQ(backend.requestsTo("PATCH", patchPath).size(), 1);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Profile updated")));
    EXPECT_FALSE(screen->isEditing());
}

TEST_F(ProfileEditTest, MessagesShowOnSaveAndStayUntilTheNextSave) {
    open();
    edit();
    for (LabeledField* field : {screen->nameField(), screen->emailField(), screen->phoneField()})
        type(field, QString());
    saveAndSettle();
    EXPECT_EQ(message(screen->nameField()), "Name is required");
    EXPECT_EQ(message(screen->emailField()), "Email is required");
    EXPECT_EQ(message(screen->phoneField()), "Phone number is required");
    EXPECT_TRUE(screen->isEditing());

    // Typing checks nothing: the messages stay until the next save.
    QTest::keyClicks(screen->nameField()->input()->editor(), QStringLiteral("Kestrel"));
    // Each value breaks one rule only: the address has a space before the @, and the phone has
    // nine digits, one short of ten.
    type(screen->emailField(), QStringLiteral("a @b.c"));
    type(screen->phoneField(), QStringLiteral("987654321"));
    EXPECT_EQ(message(screen->nameField()), "Name is required");
    saveAndSettle();
    EXPECT_EQ(message(screen->nameField()), std::nullopt);
    EXPECT_EQ(message(screen->emailField()), "Enter a valid email");
    EXPECT_EQ(message(screen->phoneField()), "Enter at least 10 digits");
    // Neither of the two saves reached the backend, so one invalid field is enough to hold back
    // the whole save, even though the name was valid the second time.
    EXPECT_TRUE(backend.requestsTo("PATCH", patchPath).isEmpty());
}

TEST_F(ProfileEditTest, ATakenAddressShowsUnderTheFieldUntilTheNextSave) {
    // A taken address comes back with status 200 and an "email" text in the body, so the status
    // alone does not tell success. The second reply is for the retry with another address.
    backend.on("PATCH", patchPath,
               {FakeReply::json(200, {{"email", "Email already exists"}}),
                FakeReply::json(200, {{"ok", true}})});
    open();
    edit();
    type(screen->nameField(), QStringLiteral("Kestrel"));
    type(screen->emailField(), QStringLiteral("vikram@vornex.example"));
    saveAndSettle();
    EXPECT_EQ(message(screen->emailField()), "Email already exists");
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->nameController()->text(), "Kestrel");
    EXPECT_EQ(screen->emailController()->text(), "vikram@vornex.example");
    // This failure is told under the field only; a snack bar as well would say it twice.
    EXPECT_EQ(snackText(), QString());

    type(screen->emailField(), QStringLiteral("kestrel@vornex.example"));
    saveAndSettle();
    EXPECT_EQ(message(screen->emailField()), std::nullopt);
    EXPECT_FALSE(screen->isEditing());
    // The name typed before the refused save is sent again with the new address. The refusal did
    // not store it in the session, so it still counts as changed.
    EXPECT_EQ(backend.requestsTo("PATCH", patchPath).last().json(),
              (Json{{"displayName", "Kestrel"}, {"email", "kestrel@vornex.example"}}));
}

TEST_F(ProfileEditTest, CancelClearsATakenAddresssMessageAndRefillsTheFields) {
    backend.on("PATCH", patchPath, {FakeReply::json(200, {{"email", "Email already exists"}})});
    open();
    edit();
    type(screen->emailField(), QStringLiteral("vikram@vornex.example"));
    saveAndSettle();
    ASSERT_EQ(message(screen->emailField()), "Email already exists");

    click(screen->cancelAction());
    EXPECT_FALSE(screen->isEditing());
    // Cancel takes the text from the session's user, not from the last attempt to save.
    EXPECT_EQ(screen->emailController()->text(), "asha@example.in");
    EXPECT_EQ(message(screen->emailField()), std::nullopt);
    edit();
    EXPECT_EQ(message(screen->emailField()), std::nullopt) << "nor back when editing again";
}

TEST_F(ProfileEditTest, OtherFailuresKeepEditingAndCancelRefillsTheFields) {
    backend.on("PATCH", patchPath, {FakeReply::json(500, {{"error", "down"}})});
    open();
    edit();
    type(screen->nameField(), QStringLiteral("Kestrel"));
    saveAndSettle();
    // Waits for the prefix alone, so that a wrong reason fails in the next check with the actual
    // text printed instead of as a bare timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith("Failed to update: "); }));
    EXPECT_TRUE(snackText().contains("Update failed (500)")) << snackText().toStdString();
    EXPECT_EQ(snackBackground(), zuva(screen).magma);
    EXPECT_TRUE(screen->isEditing());
    // What was typed survives the failure, so the user can save again without entering it twice.
    // Only Cancel below brings the old name back.
    EXPECT_EQ(screen->nameController()->text(), "Kestrel");

    click(screen->cancelAction());
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(screen->nameController()->text(), "Asha");
    EXPECT_EQ(message(screen->nameField()), std::nullopt);
}

TEST_F(ProfileEditTest, ANewPhotoIsCheckedCompressedUploadedAndItsCopyDeleted) {
    backend.on("POST", uploadPath,
               {FakeReply::json(200, {{"Location", "https://cdn.example/new.jpg"}})});
    backend.on("PATCH", patchPath, {FakeReply::json(200, {{"ok", true}})});
    open();

    // One byte over 10 MiB is refused before anything else.
    pickFile(ProfileEditScreen::maxPhotoBytes + 1);
    choosePhotoAction("photoSheetGallery");
    EXPECT_TRUE(waitForSnack(QStringLiteral("Image must be under 10MB")));
    // The compressor was never called, which shows that the size check looks at the picked file
    // and not at the compressed one.
    EXPECT_TRUE(compressed.isEmpty());
    host->clearSnackBars();

    // Exactly maxPhotoBytes is accepted, so the limit is inclusive. The file has the same path as
    // the refused one and replaces it.
    const QString file = pickFile(ProfileEditScreen::maxPhotoBytes);
    choosePhotoAction("photoSheetGallery");
    EXPECT_TRUE(waitForSnack(QStringLiteral("Profile picture updated")));
    // last() is needed here because the refused pick was recorded too.
    EXPECT_EQ(pickedFrom.last(), PlatformImagePicker::ImageSource::gallery);
    EXPECT_EQ(pickLimits.last().maxWidth, 1024);
    EXPECT_EQ(pickLimits.last().maxHeight, 1024);
    EXPECT_EQ(pickLimits.last().imageQuality, 85);
    // Comparing the whole list also proves that the refused file was not compressed later.
    EXPECT_EQ(compressed, QStringList{file});
    const auto uploads = backend.requestsTo("POST", uploadPath);
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads[0].parts.size(), 1);
    EXPECT_EQ(uploads[0].parts[0].name, "file");
    // The upload carries a fixed file name, not the name of the compressed copy, which here would
    // be compressed_profile_1.jpg.
    EXPECT_EQ(uploads[0].parts[0].fileName, "photo.jpg");
    // The address in the upload's "Location" is what the PATCH stores as "dpURL", so the upload
    // must have finished before the PATCH is sent.
    EXPECT_EQ(backend.requestsTo("PATCH", patchPath).last().json(),
              (Json{{"dpURL", "https://cdn.example/new.jpg"}}));
    EXPECT_EQ(state().user->photoUrl, "https://cdn.example/new.jpg");
    // Only the temporary copy is removed. The picked file belongs to the user and has to stay.
    EXPECT_FALSE(QFileInfo::exists(copies.last()));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(screen->isUploading());
}

TEST_F(ProfileEditTest, AFailedUploadOrPickShowsWhyAndStillDeletesTheCopy) {
    backend.on("POST", uploadPath, {FakeReply::json(500, {{"error", "disk full"}})});
    open();
    const QString file = pickFile(1000);
    choosePhotoAction("photoSheetCamera");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return snackText().startsWith("Could not update photo: "); }));
    EXPECT_TRUE(snackText().contains("Upload failed (500)")) << snackText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copies.last()));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Without an address from the upload there is nothing to store, so the profile is left alone.
    EXPECT_TRUE(backend.requestsTo("PATCH", patchPath).isEmpty());

    // Compression that gives the picked file back deletes nothing.
    host->clearSnackBars();
    // The compressor now returns the path it was given. The clean-up has to notice that the two
    // paths are equal, or it would delete the user's own picture.
    compressMakesCopy = false;
    choosePhotoAction("photoSheetGallery");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return snackText().startsWith("Could not update photo: "); }));
    EXPECT_TRUE(QFileInfo::exists(file));

    // The desktop has no camera: the picker's failure is shown.
    host->clearSnackBars();
    pickFailure = QStringLiteral("No camera on this device");
    choosePhotoAction("photoSheetCamera");
    EXPECT_TRUE(waitForSnack(QStringLiteral("Could not update photo: No camera on this device")));
    EXPECT_EQ(pickedFrom.last(), PlatformImagePicker::ImageSource::camera);

    // Nothing picked: nothing happens and nothing is said.
    host->clearSnackBars();
    pickFailure.reset();
    picked.reset();
    choosePhotoAction("photoSheetGallery");
    // The fourth pick of this test: camera, gallery, the failing camera, and this one. Waiting for
    // it and for the sheet to close keeps the empty-message check from passing before the pick has
    // run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pickedFrom.size() == 4 && host->openCount() == 0; }));
    settle();
    EXPECT_EQ(snackText(), QString());
    EXPECT_FALSE(screen->isUploading());
}

TEST_F(ProfileEditTest, LeavingDuringAnUploadShowsNothingAndStillDeletesTheCopy) {
    // The held reply keeps the upload open until release(), which gives the test time to leave the
    // screen in the middle of it.
    backend.on("POST", uploadPath,
               {FakeReply::json(200, {{"Location", "https://cdn.example/late.jpg"}}).held()});
    backend.on("PATCH", patchPath, {FakeReply::json(200, {{"ok", true}})});
    open();
    pickFile(1000);
    choosePhotoAction("photoSheetGallery");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isUploading(); }));
    EXPECT_TRUE(screen->avatarBlock()->loader()->isVisible());
    // A second tap cannot start another photo change while one is running.
    EXPECT_FALSE(screen->avatarBlock()->hasOnTap());
    // The request must be out before the screen is popped; otherwise the test would cover leaving
    // before the upload instead of during it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backend.requestsTo("POST", uploadPath).isEmpty(); }));

    navigator->pop();
    settle();
    backend.release();
    // The rest of the work does not depend on the screen: the new address still reaches the
    // session after the pop. From here on the test reads only the session, the files and the host.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().user->photoUrl == "https://cdn.example/late.jpg"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copies.last()); }));
    EXPECT_EQ(snackText(), QString());
}

TEST_F(ProfileEditTest, RemovePhotoIsOfferedOnlyWithAPhotoAndSendsAnEmptyAddress) {
    open();
    click(screen->avatarBlock());
    QWidget* sheet = host->topOverlay();
    ASSERT_TRUE(overlayControl(QStringLiteral("photoSheetGallery")));
    // Looked up directly, since overlayControl() would wait its full time for a tile that should
    // be absent. The gallery tile found above shows that the sheet is already built.
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("photoSheetRemove")));
    EXPECT_EQ(sheet->findChild<ZuvaText*>(QStringLiteral("photoSheetNote"))->text(),
              "Pic uploads to vornex.example");
    host->dismissTop();
    // The sheet must be gone before the next tap, or the later lookup could search this old one
    // without a remove tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    backend.on("PATCH", patchPath, {FakeReply::json(200, {{"ok", true}})});
    // Gives the user a photo through the notifier, without a pick or an upload, so that the sheet
    // offers the remove tile.
    await(notifier().updateProfile({.photoUrl = QStringLiteral("https://cdn.example/p.jpg")}));
    settle();
    choosePhotoAction("photoSheetRemove");
    EXPECT_TRUE(waitForSnack(QStringLiteral("Profile picture removed")));
    // Removal is sent as an empty string under the key; leaving the key out would mean "not
    // changed". last() picks this request out from earlier ones to the same path.
    EXPECT_EQ(backend.requestsTo("PATCH", patchPath).last().json(), (Json{{"dpURL", ""}}));
    EXPECT_EQ(state().user->photoUrl, "");
    EXPECT_FALSE(screen->isSaving());
}

TEST_F(ProfileEditTest, LogoutAsksFirstAndCancelKeepsTheSession) {
    open();
    click(screen->logoutButton());
    QWidget* cancel = overlayControl(QStringLiteral("logoutCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(host->topOverlay()->findChild<ZuvaText*>(QStringLiteral("logoutText"))->text(),
              "Sign out of this device?");
    click(cancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    settle();
    // Closing the dialog with Cancel leaves the user signed in.
    EXPECT_TRUE(state().user);

    click(screen->logoutButton());
    click(overlayControl(QStringLiteral("logoutConfirm")));
    // Both conditions are needed: the user may be gone while the sign-out is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().user && !state().authLoading; }));
}

TEST_F(ProfileEditTest, WithoutAUserTheSessionsErrorShowsWithRetry) {
    // Works on a copy of the state and sets it whole each time, so one field changes per step:
    // first loading, then no user, then no user with an error.
    AuthState s = state();
    s.user.reset();
    s.isLoading = true;
    notifier().setState(s);
    open();
    EXPECT_EQ(screen->page(), ProfileEditScreen::Page::loading);

    s.isLoading = false;
    notifier().setState(s);
    settle();
    EXPECT_EQ(screen->page(), ProfileEditScreen::Page::missing);
    EXPECT_EQ(screen->missingText()->text(), "User not found");
    // The session's own error takes the place of the general "User not found" text.
    s.error = QStringLiteral("Profile load timed out");
    notifier().setState(s);
    settle();
    EXPECT_EQ(screen->missingText()->text(), "Profile load timed out");
    EXPECT_TRUE(screen->retryButton()->isVisible());
}

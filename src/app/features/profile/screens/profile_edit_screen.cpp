/*
 * Builds the signed-in user's profile page and runs its edits: the constructor stacks a loader, a
 * missing-user page and a form, and _refresh picks one whenever the watched auth state changes.
 * The page, editing, saving and uploading flags are shared state; a method that changes one then
 * calls _applyFlags, which sets the look of the widgets from them. The actions save,
 * openPhotoSheet and confirmLogout are guards that start a coroutine and hand it to logIgnored.
 * After a co_await the screen may be gone, so a coroutine that still needs it tests a QPointer
 * first.
 */
#include "features/profile/screens/profile_edit_screen.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_market_types.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/profile/profile_style.h"
#include "features/profile/providers/profile_tools.h"
#include "features/profile/providers/profile_validation.h"
#include "features/profile/widgets/pilot_profile_parts.h"
#include "features/profile/widgets/profile_edit_parts.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = profile_style;
using namespace profile_edit;

namespace {

// The failure's text when `work` throws; none when it succeeds.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> work) {
    std::optional<QString> failure;
    try {
        // A QCoro task can't be copied, so the caller's work is moved in and used up here;
        // awaiting it inside the try is what brings its exception to the handlers.
        co_await std::move(work);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        // Something thrown that isn't a std::exception has no text to read, so a fixed one stands
        // in and the caller still sees a failure, not a success.
        failure = QStringLiteral("Unknown error");
    }
    co_return failure;
}

}  // namespace

QString ProfileEditScreen::memberSince(const QDateTime& createdAt) {
    // Converted to local time before the date is cut off, so the day can differ from the UTC one:
    // 5 March 2024 20:00 UTC is 01:30 the next day at UTC+5:30 and gives "6/3/2024". An invalid
    // time gives "0/0/0".
    const QDate day = createdAt.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

// The app bar is found by its object name in what the base class has built, so that name must stay
// as it is: _applyFlags calls through the pointer. The stacked layout is set on the empty body
// widget handed to the base.
ProfileEditScreen::ProfileEditScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Profile"), new QWidget, parent),
      _container(container),
      _name(new TextEditingController({}, this)),
      _email(new TextEditingController({}, this)),
      _phone(new TextEditingController({}, this)),
      _appBar(findChild<QWidget*>(QStringLiteral("appBar"))),
      _stack(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("ProfileEditScreen"));

    // All three actions are added once and stay; _applyFlags shows either Edit, or Cancel and
    // Save, or none when the form isn't the current page.
    _edit = new TextAction(QStringLiteral("Edit"), [this] { startEditing(); });
    _edit->setObjectName(QStringLiteral("profileEdit"));
    _cancelAction = new TextAction(QStringLiteral("Cancel"), [this] { cancel(); });
    _cancelAction->setObjectName(QStringLiteral("profileCancel"));
    _saveAction = new TextAction(QStringLiteral("Save"), [this] { save(); });
    _saveAction->setObjectName(QStringLiteral("profileSave"));
    for (QWidget* action : {static_cast<QWidget*>(_edit), static_cast<QWidget*>(_cancelAction),
                            static_cast<QWidget*>(_saveAction)})
        addAction(action);

    _loaderPage = new ZuvaDroneLoaderCentered(st::loaderSize);
    _loaderPage->setObjectName(QStringLiteral("profileLoader"));
    _stack->addWidget(_loaderPage);

    _missingPage = new QWidget;
    _missingPage->setObjectName(QStringLiteral("profileMissing"));
    auto* missing = new QVBoxLayout(_missingPage);
    missing->setContentsMargins(st::missingPadding);
    missing->setSpacing(st::missingGap);
    missing->addStretch(1);
    missing->addWidget(new ZuvaIconView(ZuvaIcons::alert, st::missingIconSize, &ZuvaTokens::magma),
                       0, Qt::AlignHCenter);
    _missingText = new ZuvaText({}, [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::missingTextSize, 500, zuva(w).inkSoft);
    });
    _missingText->setObjectName(QStringLiteral("profileMissingText"));
    _missingText->setAlignment(Qt::AlignHCenter);
    missing->addWidget(_missingText);
    // Retry doesn't change the page itself: when the sync alters the session, the watch set at the
    // end of the constructor runs _refresh, which chooses the page again.
    _retry = new ZuvaButton(QStringLiteral("Retry"), [this] {
        FutureExtensions::logIgnored(_container.notifier(authProvider).syncAuthenticatedUser(),
                                     QStringLiteral("syncAuthenticatedUser"), LoggerService());
    });
    _retry->setObjectName(QStringLiteral("profileRetry"));
    missing->addWidget(_retry, 0, Qt::AlignHCenter);
    missing->addStretch(1);
    _stack->addWidget(_missingPage);

    auto* form = new QWidget;
    KeyboardUtils::dismissOnPress(form);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(st::pagePadding);
    column->setSpacing(0);
    // The photo can be changed outside edit mode too: the tap goes to openPhotoSheet, which tests
    // only _uploading.
    _avatar = new AvatarBlock([this] { openPhotoSheet(); });
    column->addWidget(_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(st::avatarBelow);
    _nameField = new LabeledField(QStringLiteral("Display name"), ZuvaIcons::profile, _name,
                                  QStringLiteral("Your name"), ZuvaKeyboardType::text);
    _nameField->setObjectName(QStringLiteral("profileNameField"));
    _emailField =
        new LabeledField(QStringLiteral("Email"), ZuvaIcons::email, _email,
                         QStringLiteral("pilot@vornex.example"), ZuvaKeyboardType::emailAddress);
    _emailField->setObjectName(QStringLiteral("profileEmailField"));
    _phoneField = new LabeledField(QStringLiteral("Phone number"), ZuvaIcons::phone, _phone,
                                   QStringLiteral("+91…"), ZuvaKeyboardType::phone);
    _phoneField->setObjectName(QStringLiteral("profilePhoneField"));
    column->addWidget(_nameField);
    column->addSpacing(st::fieldGap);
    column->addWidget(_emailField);
    column->addSpacing(st::fieldGap);
    column->addWidget(_phoneField);

    // The divider, the two tiles and Logout share one widget so that _applyFlags can hide them
    // together while editing; the gap above the divider is this widget's own margin and goes with
    // it.
    _viewOnly = new QWidget;
    _viewOnly->setObjectName(QStringLiteral("profileViewOnly"));
    auto* view = new QVBoxLayout(_viewOnly);
    view->setContentsMargins(0, st::dividerAbove, 0, 0);
    view->setSpacing(0);
    view->addWidget(new ZuvaHairline);
    view->addSpacing(st::dividerBelow);
    _memberSince = new InfoTile(QStringLiteral("Member since"), &ZuvaTokens::ink, false);
    _memberSince->setObjectName(QStringLiteral("profileMemberSince"));
    _status = new InfoTile(QStringLiteral("Status"), &ZuvaTokens::voltage, true);
    _status->setObjectName(QStringLiteral("profileStatus"));
    // Fixed text, set once here; _refresh updates only the "Member since" tile.
    _status->value()->setText(QStringLiteral("Online"));
    view->addWidget(_memberSince);
    view->addWidget(_status);
    view->addSpacing(st::logoutAbove);
    _logout = new ZuvaButton(
        QStringLiteral("Logout"), [this] { confirmLogout(); }, ZuvaButtonVariant::ghost,
        ZuvaButtonSize::lg);
    _logout->setObjectName(QStringLiteral("profileLogout"));
    _logout->setLeadingIcon(ZuvaIcons::signOut);
    _logout->setFullWidth(true);
    view->addWidget(_logout);
    column->addWidget(_viewOnly);
    column->addStretch(1);
    _profilePage = newZuvaScrollArea(form);
    _profilePage->setObjectName(QStringLiteral("profilePage"));
    _stack->addWidget(_profilePage);

    (new WidgetWatch(this, container, [this] { _refresh(); }))->watch(authProvider);
    // The first page is chosen by hand from the current state. This has to come last, because
    // _refresh and _applyFlags reach into nearly every widget made above.
    _refresh();
}

ProfileEditScreen::~ProfileEditScreen() = default;

// A known user wins over loading and error, so a session that reloads while it still has its user
// keeps the form on screen instead of swapping it for the loader.
void ProfileEditScreen::_refresh() {
    // A copy of the state, so `user` below refers to this one snapshot for the whole method.
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) {
        if (auth.isLoading) {
            _page = Page::loading;
            _stack->setCurrentWidget(_loaderPage);
        } else {
            _page = Page::missing;
            _missingText->setText(auth.error.value_or(QStringLiteral("User not found")));
            _stack->setCurrentWidget(_missingPage);
        }
        // _editing and _filled are left alone here: if the user comes back, the form returns in
        // the mode and with the text it had.
        _applyFlags();
        return;
    }
    const UserModel& user = *auth.user;
    // Filled once, from the first user the screen sees; later changes of the
    // session leave what the user typed.
    if (!_filled) _fill(user);
    _page = Page::profile;
    _stack->setCurrentWidget(_profilePage);
    _memberSince->value()->setText(memberSince(user.createdAt));
    _applyFlags();
}

// Also how cancel puts the session's values back, so it overwrites whatever the fields hold. A
// user without a phone number gets an empty field, which _save later treats as equal to having no
// number.
void ProfileEditScreen::_fill(const UserModel& user) {
    _filled = true;
    _name->setText(user.displayName);
    _email->setText(user.email);
    _phone->setText(user.phoneNumber.value_or(QString()));
}

// Works everything out again from the flags, so it can be called after any change and as often as
// needed. Example: on the profile page with editing and saving both true, Edit is hidden, Cancel
// and Save are visible but disabled, Save looks busy and the fields are locked.
void ProfileEditScreen::_applyFlags() {
    const bool profile = _page == Page::profile;
    // The loader page stands alone, without the bar.
    _appBar->setVisible(_page != Page::loading);
    _edit->setVisible(profile && !_editing);
    _cancelAction->setVisible(profile && _editing);
    _saveAction->setVisible(profile && _editing);
    for (TextAction* action : {_edit, _cancelAction, _saveAction}) action->setEnabled(!_saving);
    _saveAction->setBusy(_saving);
    for (LabeledField* field : {_nameField, _emailField, _phoneField})
        field->input()->setEnabled(_editing && !_saving);
    _viewOnly->setVisible(!_editing);
    _logout->setEnabled(!_saving);
    // The user is read afresh, so a new photo address shows on the next call. Without a user the
    // avatar keeps its last look.
    if (const auto user = _container.read(authProvider).user)
        _avatar->show(user->initials(), user->photoUrl.value_or(QString()), _uploading);
}

void ProfileEditScreen::_setSaving(bool saving) {
    _saving = saving;
    _applyFlags();
}

// Uploading changes only the avatar's look and blocks the photo sheet; unlike saving, it leaves
// the fields and actions usable.
void ProfileEditScreen::_setUploading(bool uploading) {
    _uploading = uploading;
    _applyFlags();
}

bool ProfileEditScreen::_validate() {
    // The held server refusal goes in with the typed values, so it comes out as the e-mail field's
    // message. All three messages are set on every run, which replaces those of the run before.
    const auto errors = profile_validation::validate(_name->text(), _email->text(), _phone->text(),
                                                     _serverEmailError);
    _nameField->setMessage(errors.name);
    _emailField->setMessage(errors.email);
    _phoneField->setMessage(errors.phone);
    return errors.isValid();
}

void ProfileEditScreen::_showSnack(const QString& message, SnackTone tone) {
    OverlayHost* host = OverlayHost::of(this);
    // Without an overlay host the message is dropped; no caller depends on its being shown.
    if (!host) return;
    const ZuvaTokens& tokens = zuva(this);
    FutureExtensions::logIgnored(
        host->showSnackBar(
            {.message = message,
             .background = tone == SnackTone::success ? tokens.voltage : tokens.magma}),
        QStringLiteral("profileSnack"), LoggerService());
}

void ProfileEditScreen::previewBusy(bool saving, bool uploading) {
    // These are the flags the real work uses, so with saving true the guards in startEditing,
    // save, cancel and confirmLogout refuse until this is called again with false.
    _saving = saving;
    _uploading = uploading;
    _applyFlags();
}

// The fields aren't refilled here: they already hold what the first _fill, the last cancel or the
// last save left in them.
void ProfileEditScreen::startEditing() {
    if (_saving || _page != Page::profile) return;
    _editing = true;
    _applyFlags();
}

void ProfileEditScreen::save() {
    if (_saving || !_editing) return;
    // QCoro tasks start at once, so when the fields pass the checks _saving is already true on
    // return, and a second tap stops at the guard above.
    FutureExtensions::logIgnored(_save(), QStringLiteral("profileSave"), LoggerService());
}

QCoro::Task<> ProfileEditScreen::_save() {
    QPointer<ProfileEditScreen> self(this);
    // Dropped before the check: _validate passes it on as an e-mail error, so a refusal kept from
    // the last attempt would count against this one.
    _serverEmailError.reset();
    if (!_validate()) co_return;
    _setSaving(true);
    const std::optional<UserModel> user = _container.read(authProvider).user;
    // Without a user there is nothing to compare with. The saving flag has to be cleared on this
    // way out, or the form would stay locked.
    if (!user) {
        _setSaving(false);
        co_return;
    }
    // A member left unset means "unchanged". Example: with "Pilot" stored, typing " Pilot " trims
    // to the same text and displayName stays unset; emptying a stored phone number, if the checks
    // pass it, sets an empty string and so is sent. With nothing changed, updateProfile is still
    // called, with no member set.
    ProfileChanges changes;
    const QString name = _name->text().trimmed();
    const QString email = _email->text().trimmed();
    const QString phone = _phone->text().trimmed();
    if (name != user->displayName) changes.displayName = name;
    if (email != user->email) changes.email = email;
    if (phone != user->phoneNumber.value_or(QString())) changes.phoneNumber = phone;

    // The handlers below only record what went wrong; the screen is touched after the self test,
    // since it may be gone by the time they run.
    std::optional<QString> failure;  // the failure's text
    std::optional<QString> refused;
    try {
        co_await _container.notifier(authProvider).updateProfile(changes);
    } catch (const ProfileUpdateException& e) {
        // This type's message goes under the e-mail field; other failures go to the snack bar.
        refused = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self) co_return;
    // Cleared before the result is looked at, so the fields are usable again after a success, a
    // refusal or a failure alike.
    _setSaving(false);
    if (refused) {
        // Held in the member so that _validate puts it under the e-mail field; _editing stays
        // true, so the address can be corrected and saved again.
        _serverEmailError = refused;
        _validate();
        co_return;
    }
    if (failure) {
        _showSnack(QStringLiteral("Failed to update: ") + *failure, SnackTone::error);
        co_return;
    }
    // Only success leaves edit mode; after a refusal or failure the typed text stays open for
    // editing.
    _editing = false;
    _applyFlags();
    _showSnack(QStringLiteral("Profile updated"), SnackTone::success);
}

void ProfileEditScreen::cancel() {
    if (_saving) return;
    _editing = false;
    // A held server error is all the e-mail field shows: the refused save
    // passed every local check.
    if (_serverEmailError) _emailField->setMessage(std::nullopt);
    _serverEmailError.reset();
    // Typed text is replaced by the session's present values, not by those the form was first
    // filled with.
    if (const auto user = _container.read(authProvider).user) _fill(*user);
    _applyFlags();
}

void ProfileEditScreen::openPhotoSheet() {
    if (_uploading) return;
    FutureExtensions::logIgnored(_pickProfilePicture(), QStringLiteral("pickProfilePicture"),
                                 LoggerService());
}

QCoro::Task<> ProfileEditScreen::_pickProfilePicture() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    QPointer<ProfileEditScreen> self(this);
    const auto user = _container.read(authProvider).user;
    // An empty address counts as no photo, just as an absent one does, because
    // _removeProfilePicture sends an empty one.
    const bool canRemove = user && !user->photoUrl.value_or(QString()).isEmpty();
    const QString web = _container.read(profileToolsProvider).publicWebUrl;
    const QVariant chosen = co_await host->showModalBottomSheet(photoSheet(canRemove, web));
    // An invalid variant means the sheet closed without a choice; it must be tested before toInt,
    // which would turn it into 0, a number that could pass for an action.
    if (!self || !chosen.isValid()) co_return;
    // Each choice runs as a task of its own, with its own self test and log label; this coroutine
    // ends without waiting for it.
    switch (PhotoAction(chosen.toInt())) {
        case PhotoAction::camera:
            FutureExtensions::logIgnored(_pickImage(PlatformImagePicker::ImageSource::camera),
                                         QStringLiteral("pickImage"), LoggerService());
            break;
        case PhotoAction::gallery:
            FutureExtensions::logIgnored(_pickImage(PlatformImagePicker::ImageSource::gallery),
                                         QStringLiteral("pickImage"), LoggerService());
            break;
        case PhotoAction::remove:
            FutureExtensions::logIgnored(_removeProfilePicture(),
                                         QStringLiteral("removeProfilePicture"), LoggerService());
            break;
    }
}

QCoro::Task<> ProfileEditScreen::_pickImage(PlatformImagePicker::ImageSource source) {
    // Everything the work needs is taken now: it goes on when the screen closes.
    QPointer<ProfileEditScreen> self(this);
    // The tools are a copy, but api and auth are borrowed from the container, which therefore has
    // to outlive the upload even if the screen doesn't.
    const ProfileTools tools = _container.read(profileToolsProvider);
    VornApiService* api = _container.read(vornApiServiceProvider);
    AuthNotifier& auth = _container.notifier(authProvider);

    enum class Outcome { nothingPicked, tooLarge, stored };
    Outcome outcome = Outcome::nothingPicked;
    std::optional<QString> copy;  // the compressed file, when compression made one
    // The captured references point into this coroutine's frame, which stays alive while it awaits
    // the work. The lambda must stay a named local too: its body reaches the captures through the
    // lambda object after each suspension.
    auto work = [&]() -> QCoro::Task<> {
        // Named, not braced in the awaited call: the compiler mishandles such temporaries.
        const PlatformImagePicker::Limits limits{
            .maxWidth = photoMaxSide, .maxHeight = photoMaxSide, .imageQuality = photoQuality};
        const std::optional<QString> picked = co_await tools.pickImage(source, limits);
        if (!picked) co_return;
        // Measures the picked file before compression. The limit is 10 × 1024 × 1024 bytes, and a
        // file of exactly that size passes. QFileInfo gives 0 for a file that doesn't exist, so
        // that case goes on to compressImage.
        if (QFileInfo(*picked).size() > maxPhotoBytes) {
            outcome = Outcome::tooLarge;
            co_return;
        }
        const QString upload = co_await tools.compressImage(*picked);
        // The same path back means no new file was made; `copy` then stays unset, which keeps the
        // clean-up below from deleting the user's own picture.
        if (upload != *picked) copy = upload;
        // Set only when the upload is about to start, so the early returns above have nothing to
        // reset.
        if (self) self->_setUploading(true);
        const QString url = co_await api->uploadProfilePicture(upload);
        ProfileChanges changes;
        changes.photoUrl = url;
        co_await auth.updateProfile(changes);
        // Reached only when both steps succeeded: the file uploaded and its address saved in the
        // profile. A throw in either leaves the outcome as it was and shows up as the failure
        // text.
        outcome = Outcome::stored;
    };
    const std::optional<QString> failure = co_await failureOf(work());
    // Runs after the work, which needs the file for the upload, and before the self test, so the
    // copy goes even when the screen has closed. failureOf has already caught any exception that
    // would have skipped this line.
    if (copy) QFile::remove(*copy);
    if (!self) co_return;
    if (!failure && outcome == Outcome::nothingPicked) co_return;
    if (!failure && outcome == Outcome::tooLarge) {
        self->_showSnack(QStringLiteral("Image must be under 10MB"), SnackTone::error);
        co_return;
    }
    // Reached after a success or any failure; when the failure came before the upload the flag was
    // never set, and clearing it changes nothing.
    self->_setUploading(false);
    if (failure)
        self->_showSnack(QStringLiteral("Could not update photo: ") + *failure, SnackTone::error);
    else
        self->_showSnack(QStringLiteral("Profile picture updated"), SnackTone::success);
}

// Uses the saving flag, not the uploading one, so the form's actions, its fields and Logout are
// locked until the session has answered.
QCoro::Task<> ProfileEditScreen::_removeProfilePicture() {
    QPointer<ProfileEditScreen> self(this);
    _setSaving(true);
    ProfileChanges changes;
    changes.photoUrl = QString();  // sent as an empty address, not left out
    // failureOf keeps an exception from skipping _setSaving(false) below, which would leave the
    // form locked.
    const std::optional<QString> failure =
        co_await failureOf(_container.notifier(authProvider).updateProfile(changes));
    if (!self) co_return;
    _setSaving(false);
    if (failure)
        _showSnack(QStringLiteral("Could not remove photo: ") + *failure, SnackTone::error);
    else
        _showSnack(QStringLiteral("Profile picture removed"), SnackTone::success);
}

void ProfileEditScreen::confirmLogout() {
    if (_saving) return;
    FutureExtensions::logIgnored(_confirmLogout(), QStringLiteral("confirmLogout"),
                                 LoggerService());
}

QCoro::Task<> ProfileEditScreen::_confirmLogout() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    // Taken before the wait, so that nothing after the dialog goes through `this`; that is why no
    // QPointer is needed here.
    ProviderContainer& container = _container;
    const QVariant confirmed = co_await host->showDialog(logoutDialog());
    // A dialog closed without an answer gives an invalid variant, which toBool turns into false,
    // so it counts as "no".
    if (!confirmed.toBool()) co_return;
    FutureExtensions::logIgnored(container.notifier(authProvider).signOut(),
                                 QStringLiteral("signOut"), LoggerService());
}

}  // namespace vornex

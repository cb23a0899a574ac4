/*
 * Builds the settings page once and afterwards updates its rows in place from provider state. The
 * constructor creates the rows through _build, then watches the auth, settings, theme and admin
 * providers, with _refresh as the single callback that copies their state into the rows. Switches
 * start notifier tasks through _run, and the state those tasks leave is read back by _refresh.
 * Loading the settings, version and commit waits until the page is first shown. Actions that need
 * a confirmation are coroutines that wait for the dialog's answer, during which the page itself
 * may be destroyed.
 */
#include "features/settings/screens/settings_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/config/source_revision.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/theme_provider.h"
#include "core/services/native_version_service.h"
#include "core/theme/theme_host.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/settings/providers/settings_provider.h"
#include "features/settings/screens/blocked_users_screen.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "features/settings/settings_style.h"
#include "features/settings/widgets/settings_parts.h"
#include "platform/clipboard/clipboard.h"
#include "platform/state/widget_watch.h"

namespace vornex {
namespace {

namespace st = settings_style;
using namespace settings_parts;

// One logger for the whole file, made at first use. Being static, it stays valid for tasks that
// finish after the page is gone.
const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Both dark and oled read as "Dark". The system mode leaves the switch and reaches the final
// return, as would a value outside the enum. Without a default label, a compiler that warns about
// unhandled enumerators can point out a newly added mode.
QString themeLabel(AppThemeMode mode) {
    switch (mode) {
        case AppThemeMode::light:
            return QStringLiteral("Light");
        case AppThemeMode::dark:
        case AppThemeMode::oled:
            return QStringLiteral("Dark");
        case AppThemeMode::system:
            break;
    }
    return QStringLiteral("System default");
}

// Returns the same row, so that creating, naming and storing it fit in one expression.
SettingsRow* named(SettingsRow* row, const char* name) {
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

}  // namespace

// The container is kept by reference and used by the tap handlers long after construction, so it
// must outlive the page. The order in the body matters: _build has to come before the watch and
// _refresh, which use the row pointers it sets.
SettingsScreen::SettingsScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Settings"), new QWidget, parent), _container(container) {
    setObjectName(QStringLiteral("SettingsScreen"));
    auto* content = new QWidget;
    KeyboardUtils::dismissOnPress(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, st::pageBottom);
    column->setSpacing(0);
    _build(column);
    column->addStretch(1);

    settings_parts::scrollingBody(body(), content);

    (new WidgetWatch(this, container, [this] { _refresh(); }))
        ->watch(authProvider)
        .watch(settingsProvider)
        .watch(themeProvider)
        .watch(isAdminProvider);
    // The profile, theme and switch rows are built without real values; this fills them at once
    // instead of waiting for a provider to change.
    _refresh();
}

// Meant to run once, from the constructor. It sets the row and switch pointers that the refresh
// methods use without a null check, so a row removed here must also be removed there.
void SettingsScreen::_build(QVBoxLayout* column) {
    // Adds a header, the rows in the given order, a gap and a closing line. With a holder, all of
    // that goes into the holder's own layout instead of the page column, so hiding the holder
    // hides the complete section, header and line included.
    const auto section = [column](const QString& title, std::initializer_list<QWidget*> rows,
                                  QWidget* holder = nullptr) {
        QVBoxLayout* target = column;
        if (holder) {
            target = new QVBoxLayout(holder);
            target->setContentsMargins({});
            target->setSpacing(0);
            column->addWidget(holder);
        }
        target->addWidget(sectionHeader(title));
        for (QWidget* row : rows) target->addWidget(row);
        target->addSpacing(st::sectionBottom);
        target->addWidget(new ZuvaHairline);
    };

    // Profile.
    _avatarHolder = new QWidget;
    // The fixed size keeps the row from shifting while _refreshProfile swaps the avatar inside.
    _avatarHolder->setFixedSize(st::rowAvatar, st::rowAvatar);
    // Constructing the layout with the holder as parent installs it there; it is reached later
    // through layout(), so no pointer is kept.
    new QHBoxLayout(_avatarHolder);
    _avatarHolder->layout()->setContentsMargins({});
    _profileRow = named(new SettingsRow(_avatarHolder, {}, {}), "profileRow");
    _profileRow->addChevron();
    // A new screen is created at each tap, and _push takes charge of it.
    _profileRow->setOnTap([this] { _push(ScreenTable::shared().profileEdit(_container)); });
    section(QStringLiteral("Profile"), {_profileRow});

    // Notifications.
    _notifications =
        switchRow(ZuvaIcons::ringingBell, QStringLiteral("Push Notifications"),
                  QStringLiteral("Receive notifications for new messages"), [this](bool on) {
                      // The handler does not wait for the task. The stored value comes back
                      // through _refresh when the settings provider changes.
                      _run(_container.notifier(settingsProvider).updateNotifications(on),
                           QStringLiteral("updateNotifications"));
                  });
    named(_notifications.row, "pushNotificationsRow");
    _sound = switchRow(ZuvaIcons::microphone, QStringLiteral("Sound"),
                       QStringLiteral("Play sound for notifications"), [this](bool on) {
                           _run(_container.notifier(settingsProvider).updateSound(on),
                                QStringLiteral("updateSound"));
                       });
    named(_sound.row, "soundRow");
    _vibration = switchRow(ZuvaIcons::phone, QStringLiteral("Vibration"),
                           QStringLiteral("Vibrate for notifications"), [this](bool on) {
                               _run(_container.notifier(settingsProvider).updateVibration(on),
                                    QStringLiteral("updateVibration"));
                           });
    named(_vibration.row, "vibrationRow");
    section(QStringLiteral("Notifications"), {_notifications.row, _sound.row, _vibration.row});

    // Appearance.
    _themeRow =
        named(new SettingsRow(rowIcon(ZuvaIcons::palette), QStringLiteral("Theme")), "themeRow");
    _themeRow->addChevron();
    _themeRow->setOnTap([this] { _push(ScreenTable::shared().themeStudio(_container)); });
    section(QStringLiteral("Appearance"), {_themeRow});

    // Privacy & Security.
    auto* privacy =
        named(new SettingsRow(rowIcon(ZuvaIcons::password), QStringLiteral("Privacy Policy")),
              "privacyPolicyRow");
    privacy->addChevron();
    privacy->setOnTap([this] { _push(new PrivacyPolicyScreen(_container.clock())); });
    auto* terms =
        named(new SettingsRow(rowIcon(ZuvaIcons::newsFeed), QStringLiteral("Terms of Service")),
              "termsRow");
    terms->addChevron();
    terms->setOnTap([this] { _showTerms(); });
    auto* blocked =
        named(new SettingsRow(rowIcon(ZuvaIcons::messageDeleted), QStringLiteral("Blocked Users")),
              "blockedUsersRow");
    blocked->addChevron();
    blocked->setOnTap([this] { _push(new BlockedUsersScreen); });
    section(QStringLiteral("Privacy & Security"), {privacy, terms, blocked});

    // Storage.
    auto* clearCache =
        named(new SettingsRow(rowIcon(ZuvaIcons::housekeeping), QStringLiteral("Clear Cache"),
                              QStringLiteral("Clear temporary files and data")),
              "clearCacheRow");
    clearCache->addChevron();
    // The confirmation is a coroutine, so the tap handler returns while the dialog is still open;
    // logIgnored takes the task because nobody waits for it.
    clearCache->setOnTap([this] {
        FutureExtensions::logIgnored(_confirmClearCache(), QStringLiteral("clearCache"), logger());
    });
    auto* clearAll =
        named(new SettingsRow(rowIcon(ZuvaIcons::remove), QStringLiteral("Clear All Data"),
                              QStringLiteral("Remove all messages and media")),
              "clearAllDataRow");
    clearAll->addChevron();
    clearAll->setOnTap([this] {
        FutureExtensions::logIgnored(_confirmClearAll(), QStringLiteral("clearAllData"), logger());
    });
    section(QStringLiteral("Storage"), {clearCache, clearAll});

    // Admin Options.
    _commitRow = named(new SettingsRow(rowIcon(ZuvaIcons::admin), QStringLiteral("Build Commit")),
                       "buildCommitRow");
    // Lets the user select the commit text by hand, besides the copy icon.
    _commitRow->subtitle()->setSelectable(true);
    auto* copy = new ZuvaIconView(ZuvaIcons::copy, st::copyButtonSize, &ZuvaTokens::inkMute);
    copy->setObjectName(QStringLiteral("copyCommit"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setOnTap([this] { _copyCommit(); });
    _commitRow->setTrailing(copy);
    // Both icons sit in the same holder, and _refreshAdmin shows exactly one of them. It finds
    // them by the object names set below, so a name changed here must be changed there too, or
    // findChild returns null and the call on it crashes.
    auto* testIcons = new QWidget;
    auto* icons = new QHBoxLayout(testIcons);
    icons->setContentsMargins({});
    auto* testOn = new ZuvaIconView(ZuvaIcons::bolt, st::rowIcon, &ZuvaTokens::mint);
    testOn->setObjectName(QStringLiteral("testModeIcon"));
    auto* testOff = new ZuvaIconView(ZuvaIcons::bolt, st::rowIcon, &ZuvaTokens::red);
    testOff->setObjectName(QStringLiteral("liveModeIcon"));
    icons->addWidget(testOn);
    icons->addWidget(testOff);
    _testMode.row = named(new SettingsRow(testIcons, QStringLiteral("Razorpay Test Mode")),
                          "razorpayTestModeRow");
    // Starts as off only as a placeholder; _refreshAdmin sets the stored value when the section is
    // shown.
    _testMode.toggle = new ZuvaSwitch(false, [this](bool on) {
        _run(_container.notifier(settingsProvider).setRazorpayTestMode(on),
             QStringLiteral("setRazorpayTestMode"));
    });
    _testMode.toggle->setObjectName(QStringLiteral("switch"));
    _testMode.row->setTrailing(_testMode.toggle);
    // Only useful while an override is stored, so _refreshAdmin hides it otherwise.
    _resetRow =
        named(new SettingsRow(rowIcon(ZuvaIcons::restore), QStringLiteral("Reset to Default"),
                              QStringLiteral("Use LIVE based on build mode")),
              "resetTestModeRow");
    _resetRow->addChevron();
    _resetRow->setOnTap([this] { _resetTestMode(); });
    // Passed as the holder of the section below, which lets _refreshAdmin switch the admin rows on
    // or off with one call.
    _adminSection = new QWidget;
    _adminSection->setObjectName(QStringLiteral("adminSection"));
    auto* adminDivider = new ZuvaHairline;
    section(QStringLiteral("Admin Options"), {_commitRow, adminDivider, _testMode.row, _resetRow},
            _adminSection);

    // About.
    _versionRow = named(
        new SettingsRow(rowIcon(ZuvaIcons::completed), QStringLiteral("App Version"), _versionText),
        "appVersionRow");
    _versionRow->addChevron();
    _versionRow->setOnTap([this] { _showAbout(); });
    auto* help = named(new SettingsRow(rowIcon(ZuvaIcons::chat), QStringLiteral("Help & Support")),
                       "helpRow");
    help->addChevron();
    help->setOnTap([this] { _showHelp(); });
    section(QStringLiteral("About"), {_versionRow, help});

    // Account.
    auto* signOut = named(new SettingsRow(rowIcon(ZuvaIcons::signOut, &ZuvaTokens::magma),
                                          QStringLiteral("Sign Out")),
                          "signOutRow");
    signOut->title()->setColor(&ZuvaTokens::magma);
    signOut->setOnTap([this] {
        FutureExtensions::logIgnored(_confirmSignOut(), QStringLiteral("signOut"), logger());
    });
    section(QStringLiteral("Account"), {signOut});
}

// Show events come again whenever the page returns to view, so _started limits the loading to the
// first one.
void SettingsScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    if (_started) return;
    _started = true;
    // A zero timer runs the loading from the event loop, after this event has been handled. With
    // this as its context object, Qt drops the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { _afterFirstFrame(); });
}

// The settings and version tasks are both started without waiting for each other, so a slow
// version query does not hold up the settings. The commit needs no task and is set directly.
void SettingsScreen::_afterFirstFrame() {
    _run(_container.notifier(settingsProvider).loadSettings(), QStringLiteral("loadSettings"));
    FutureExtensions::logIgnored(_loadVersion(), QStringLiteral("_loadVersion"), logger());
    const QString revision = sourceRevision();
    // Kept in a member because _copyCommit reads it. With an empty revision, both the row and the
    // clipboard get "unknown".
    _commit = revision.isEmpty() ? QStringLiteral("unknown") : revision;
    _commitRow->setSubtitle(_commit);
}

// Asks for version and build number in turn and treats them as one answer: if either call throws,
// neither is stored and the row shows the fixed fallback text. For example, version 2.3.0 with
// build 45 gives "2.3.0 (45)".
QCoro::Task<> SettingsScreen::_loadVersion() {
    // The page can be closed while a query is pending. The guarded pointer then becomes null,
    // which is why results go into locals until it has been checked.
    const QPointer<SettingsScreen> self(this);
    QString version;
    QString build;
    bool answered = true;
    try {
        version = co_await NativeVersionService::getVersion();
        build = co_await NativeVersionService::getBuildNumber();
    } catch (...) {
        answered = false;
    }
    // Must come before both branches, since each of them writes to members.
    if (!self) co_return;
    if (answered) {
        _version = version;
        _buildNumber = build;
        _versionText = version + QStringLiteral(" (") + build + QStringLiteral(")");
    } else {
        _versionText = QStringLiteral("1.0.0 (1)");
    }
    _versionRow->setSubtitle(_versionText);
}

// Runs on a change in any of the watched providers and rewrites everything, whichever one changed.
// Whatever is added here must therefore be cheap and give the same result when repeated.
void SettingsScreen::_refresh() {
    _refreshProfile();
    const SettingsState settings = _container.read(settingsProvider);
    _notifications.toggle->setValue(settings.notificationsEnabled);
    _sound.toggle->setValue(settings.soundEnabled);
    _vibration.toggle->setValue(settings.vibrationEnabled);
    // With notifications off, sound and vibration cannot be operated, but their switches still
    // show the stored values, so the earlier choice is visible again when notifications return.
    _sound.row->setEnabled(settings.notificationsEnabled);
    _vibration.row->setEnabled(settings.notificationsEnabled);
    _themeRow->setSubtitle(themeLabel(_container.read(themeProvider).appThemeMode));
    // The admin section appears only for a definite true. No value yet, a value of false, or an
    // error all hide it, and the error wins even if a value is present.
    const AsyncValue<bool> admin = _container.read(isAdminProvider);
    _refreshAdmin(!admin.hasError() && admin.valueOrNull() && *admin.valueOrNull());
}

// Works without a signed-in user too: the row then shows "User", "No email" and "?" as initials.
// An empty display name or email is replaced in the same way as a missing user.
void SettingsScreen::_refreshProfile() {
    const std::optional<UserModel>& user = _container.read(authProvider).user;
    const QString name =
        user && !user->displayName.isEmpty() ? user->displayName : QStringLiteral("User");
    const QString email = user && !user->email.isEmpty() ? user->email : QStringLiteral("No email");
    _profileRow->title()->setText(name);
    _profileRow->setSubtitle(email);
    // An empty photo address counts as none: the initials show.
    const QString photo = user && user->photoUrl ? *user->photoUrl : QString();
    const QString initials = user ? user->initials() : QStringLiteral("?");
    // The zero character keeps the two parts apart. Without it, initials "A" with photo "Bx" and
    // initials "AB" with photo "x" would give the same key, and the avatar would not be replaced.
    const QString key = initials + QChar(0) + photo;
    // Refreshes also come from settings and theme changes, so an unchanged avatar is kept rather
    // than rebuilt each time. The pointer test makes sure the first one is created.
    if (_avatar && key == _avatarKey) return;
    _avatarKey = key;
    // Deleting a widget also takes it out of its layout, so the holder never has two avatars. On
    // the first call the pointer is null and delete does nothing.
    delete _avatar;
    _avatar = new ZuvaAvatar(initials, photo, st::rowAvatar);
    _avatar->setObjectName(QStringLiteral("profileAvatar"));
    // Adding it to the layout makes the holder its parent, which then owns it.
    _avatarHolder->layout()->addWidget(_avatar);
}

// For a non-admin the rows keep their old contents while hidden. That is enough, because a change
// of the admin state runs _refresh again and fills them before use.
void SettingsScreen::_refreshAdmin(bool isAdmin) {
    _adminSection->setVisible(isAdmin);
    if (!isAdmin) return;
    // The override has three states. None: the live icon shows, the subtitle names the default and
    // the reset row is hidden. Stored true: test icon, "Manually set to TEST", reset row shown.
    // Stored false: live icon, "Manually set to LIVE", reset row still shown.
    const std::optional<bool> stored = _container.read(settingsProvider).razorpayTestModeOverride;
    const bool test = stored.value_or(false);
    _testMode.toggle->setValue(test);
    _testMode.row->findChild<QWidget*>(QStringLiteral("testModeIcon"))->setVisible(test);
    _testMode.row->findChild<QWidget*>(QStringLiteral("liveModeIcon"))->setVisible(!test);
    _testMode.row->setSubtitle(stored ? QStringLiteral("Manually set to ") +
                                            (test ? QStringLiteral("TEST") : QStringLiteral("LIVE"))
                                      : QStringLiteral("Using default (LIVE - release build)"));
    _testMode.row->subtitle()->setColor(test ? &ZuvaTokens::mint : &ZuvaTokens::red);
    // Tests whether a value is stored, not what it is, so a manual choice of live can also be
    // reset.
    _resetRow->setVisible(stored.has_value());
}

// Takes ownership of the screen. Callers pass a freshly created widget, so without a navigator it
// is deleted here or it would leak.
void SettingsScreen::_push(QWidget* screen) {
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(screen);
    else
        delete screen;
}

// Without an overlay host above the page, the message is dropped silently.
void SettingsScreen::_snack(const QString& text) {
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(host->showSnackBar({.message = text}),
                                     QStringLiteral("showSnackBar"), logger());
}

// Starts work whose result nobody waits for. The task is moved because it has a single owner, and
// the label tells the log which operation it was.
void SettingsScreen::_run(QCoro::Task<> task, const QString& label) {
    FutureExtensions::logIgnored(std::move(task), label, logger());
}

// The dialog is created only once a host is found, so no widget is left without an owner. Its
// answer is ignored, as it has just a Close button.
void SettingsScreen::_showTerms() {
    KeyboardUtils::dismissKeyboard(this);
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(
            host->showDialog(messageDialog(
                QStringLiteral("terms"), QStringLiteral("Terms of Service"),
                QStringLiteral("By using this app, you agree to use it responsibly and not "
                               "to share inappropriate content. The app is provided as-is "
                               "and we reserve the right to modify or discontinue "
                               "services."),
                {QStringLiteral("Close")})),
            QStringLiteral("termsDialog"), logger());
}

// Follows the same pattern as _showTerms, with the dialog created inside the host check.
void SettingsScreen::_showHelp() {
    KeyboardUtils::dismissKeyboard(this);
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(
            host->showDialog(messageDialog(
                QStringLiteral("help"), QStringLiteral("Help & Support"),
                QStringLiteral(
                    "For help and support:\n\n"
                    "• Check the app settings for customization options\n"
                    "• Use the debug tools in Storage settings if you experience issues\n"
                    "• Contact support through the app store if you need further "
                    "assistance"),
                {QStringLiteral("Close")})),
            QStringLiteral("helpDialog"), logger());
}

// The text is put together at each tap, so it uses the version and build number held at that
// moment: 2.3.0 and 45 give "2.3.0 (Build 45)".
void SettingsScreen::_showAbout() {
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(
            host->showDialog(aboutDialog(
                QApplication::applicationName(),
                _version + QStringLiteral(" (Build ") + _buildNumber + QStringLiteral(")"))),
            QStringLiteral("aboutDialog"), logger());
}

// Supplies only the texts and the operation; _confirmClear does the rest. The button order
// matters, because the answer is compared by position: Cancel is 0 and Clear is 1.
QCoro::Task<> SettingsScreen::_confirmClearCache() {
    const QStringList buttons{QStringLiteral("Cancel"), QStringLiteral("Clear")};
    QWidget* dialog = messageDialog(
        QStringLiteral("clearCache"), QStringLiteral("Clear Cache"),
        QStringLiteral("This will clear temporary files and data. This action cannot be undone."),
        buttons, true);
    co_await _confirmClear(dialog, &SettingsNotifier::clearCache,
                           QStringLiteral("Cache cleared successfully"),
                           QStringLiteral("Could not clear cache: "));
}

// Differs from _confirmClearCache in its texts and in the notifier method it passes. The
// confirming button must again be the second one.
QCoro::Task<> SettingsScreen::_confirmClearAll() {
    const QStringList buttons{QStringLiteral("Cancel"), QStringLiteral("Clear All")};
    QWidget* dialog = messageDialog(QStringLiteral("clearAll"), QStringLiteral("Clear All Data"),
                                    QStringLiteral("This will remove all messages, media, and app "
                                                   "data. This action cannot be undone."),
                                    buttons, true);
    co_await _confirmClear(dialog, &SettingsNotifier::clearAllData,
                           QStringLiteral("All data cleared successfully"),
                           QStringLiteral("Could not clear data: "));
}

// Shared flow of both clear actions: ask, run the given notifier method, report the outcome. It
// takes over the dialog. The strings are taken by value so that the coroutine holds its own
// copies, which stay valid across the waits.
QCoro::Task<> SettingsScreen::_confirmClear(QWidget* dialog,
                                            QCoro::Task<> (SettingsNotifier::*clear)(),
                                            QString success, QString failurePrefix) {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) {
        // No host will take the dialog, so it has to be freed here.
        delete dialog;
        co_return;
    }
    const QPointer<SettingsScreen> self(this);
    const QVariant choice = co_await host->showDialog(dialog);
    // Only the second button continues. Cancel, or any other result such as an empty value, ends
    // here, and so does a page destroyed while the dialog was open.
    if (!self || choice != QVariant(1)) co_return;
    ProviderContainer& container = _container;
    // The parentheses around the member pointer expression are required, since a call binds more
    // tightly than the .* operator.
    co_await (container.notifier(settingsProvider).*clear)();
    // The page may also have gone during the clearing. The operation has then finished all the
    // same, but there is nowhere left to report it.
    if (!self) co_return;
    // Success only when the operation recorded no error.
    const std::optional<QString> error = container.read(settingsProvider).error;
    // The recorded error is appended to the prefix: "disk full" would show as "Could not clear
    // cache: disk full". An exception thrown by the operation skips this line and ends up with
    // logIgnored in the tap handler.
    _snack(error ? failurePrefix + *error : success);
}

// Sign Out is the second button, so its position 1 is the answer that _confirmSignOut looks for.
QWidget* SettingsScreen::signOutDialog() {
    return settings_parts::messageDialog(QStringLiteral("signOut"), QStringLiteral("Sign Out"),
                                         QStringLiteral("Are you sure you want to sign out?"),
                                         {QStringLiteral("Cancel"), QStringLiteral("Sign Out")},
                                         true);
}

// Unlike _confirmClear, this goes on even if the page is destroyed while the dialog is open. It
// needs no guarded pointer as long as nothing after the wait touches a member.
QCoro::Task<> SettingsScreen::_confirmSignOut() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    // Fetched before the wait, because reading _container afterwards would go through a page that
    // may no longer exist.
    ProviderContainer& container = _container;
    const QVariant choice = co_await host->showDialog(signOutDialog());
    if (choice != QVariant(1)) co_return;
    // Handed over rather than awaited, so this coroutine ends at once and the sign-out runs on
    // independently of it.
    FutureExtensions::logIgnored(container.notifier(authProvider).signOut(),
                                 QStringLiteral("signOut"), logger());
}

// Copies the stored commit rather than the row's text, so a selection made in the row has no
// effect on it.
void SettingsScreen::_copyCommit() {
    platform::Clipboard::instance().setText(_commit);
    _snack(QStringLiteral("Copied: ") + _commit);
}

// Removes the stored override instead of storing false, which would still count as a manual
// choice. The switch, icons and reset row follow when the change comes back through _refresh.
void SettingsScreen::_resetTestMode() {
    _run(_container.notifier(settingsProvider).clearRazorpayTestModeOverride(),
         QStringLiteral("clearRazorpayTestModeOverride"));
    _snack(QStringLiteral("Reset to default: LIVE mode"));
}

}  // namespace vornex

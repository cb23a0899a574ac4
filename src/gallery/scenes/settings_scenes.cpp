/*
 * Builds pictures of the settings pages, the theme studio and editor, and their dialogs from fixed
 * states. The theme pages go through ScreensRow, which makes one container and one screen per
 * state; SettingsStage does the like for a single settings screen, adding a navigator and a
 * preferences file. In both, the overrides are set before the screen is built on the container,
 * and the screens are deleted before the container goes. Stages and dialogs are laid side by side
 * by row, and the widths registered at the end add up the same columns and gaps.
 */
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/providers/theme_provider.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/profile/screens/profile_screen.h"
#include "features/settings/providers/settings_provider.h"
#include "features/settings/screens/blocked_users_screen.h"
#include "features/settings/screens/custom_theme_screen.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "features/settings/widgets/settings_parts.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

// A theme state as it would be after loading, without a preferences store.
class FixedThemeNotifier : public ThemeNotifier {
public:
    // The base class wants a way to open preferences and gets one that returns null; build answers
    // from _state and does not call it.
    explicit FixedThemeNotifier(ThemeState state)
        : ThemeNotifier([] { return std::unique_ptr<QSettings>(); }), _state(std::move(state)) {}

protected:
    ThemeState build() override { return _state; }

private:
    ThemeState _state;
};

// Screens side by side, each on a container of its own holding a fixed state.
class ScreensRow : public QWidget {
public:
    ScreensRow(const std::vector<ThemeState>& states, int width, int height,
               const std::function<QWidget*(ProviderContainer&)>& build) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // The override is set first and the screen built after it, since a screen may read its
        // theme while it is being constructed. The state is copied into the lambda because the
        // caller's list is gone once the row is built, while the container lives on.
        for (const ThemeState& state : states) {
            auto& container = *_containers.emplace_back(std::make_unique<ProviderContainer>());
            container.overrideWith(themeProvider, [state](Ref&) {
                return std::make_unique<FixedThemeNotifier>(state);
            });
            QWidget* screen = build(container);
            screen->setFixedSize(width, height);
            row->addWidget(screen);
        }
    }
    // A QWidget deletes its children in its own destructor, which runs after this class's members
    // are gone; left to that, the screens would outlive the containers they refer to.
    ~ScreensRow() override {
        // The screens watch the containers: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    // Held by pointer so that a container keeps its address when the vector grows; the screens
    // already built refer to it.
    std::vector<std::unique_ptr<ProviderContainer>> _containers;
};

// `dark` is true for the dark and oled modes and for no other. The custom spec does not depend on
// the id: a state may carry one while a built-in theme is chosen.
ThemeState stateOf(AppThemeMode mode, const QString& id,
                   std::optional<CustomThemeSpec> custom = {}) {
    const bool dark = mode == AppThemeMode::dark || mode == AppThemeMode::oled;
    return {toolkitThemeMode(mode), mode, dark, false, id, custom};
}

constexpr int screenWidth = 400;

// Shows the built-in theme in dark, the catalogue's first option in light, and the custom theme
// with its default spec. The catalogue must hold at least one option here, and three for the
// desktop picture, which takes index 2.
QWidget* buildStudio() {
    const CustomThemeSpec spec = CustomThemeSpec::defaultSpec();
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId),
                           stateOf(AppThemeMode::light, AppThemeCatalog::options()[0].id),
                           stateOf(AppThemeMode::dark, customThemeId, spec)},
                          screenWidth, 2250,
                          [](ProviderContainer& c) { return new ThemeStudioScreen(c); });
}

// Both states have the built-in theme chosen and differ in the spec alone, so the editor is seen
// opening without a custom theme and with one.
QWidget* buildEditor() {
    const CustomThemeSpec light{false, 0xFFE2734C, 1, true};
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId),
                           stateOf(AppThemeMode::dark, builtInThemeId, light)},
                          screenWidth, 1100,
                          [](ProviderContainer& c) { return new CustomThemeScreen(c); });
}

// Each screen alone in a window of the desktop's first size.
constexpr QSize desktop{1280, 820};

// A single state makes one column and no gap, so the row is exactly as wide as the window, 1280.
QWidget* buildStudioDesktop() {
    return new ScreensRow({stateOf(AppThemeMode::dark, AppThemeCatalog::options()[2].id)},
                          desktop.width(), desktop.height(),
                          [](ProviderContainer& c) { return new ThemeStudioScreen(c); });
}

QWidget* buildEditorDesktop() {
    return new ScreensRow({stateOf(AppThemeMode::dark, builtInThemeId)}, desktop.width(),
                          desktop.height(),
                          [](ProviderContainer& c) { return new CustomThemeScreen(c); });
}

// The settings screen in a window of its own, over the offline session, a
// preferences file of the scene's own holding `stored`, and a fixed
// administrator check.
class SettingsStage : public QWidget {
public:
    SettingsStage(std::optional<UserModel> user, bool admin,
                  std::vector<std::pair<const char*, const char*>> stored) {
        setFixedSize(screenWidth, settingsHeight);
        Navigator* navigator = fillStage(this).navigator;
        const QString path = _files.filePath(QStringLiteral("settings.ini"));
        {
            // The block ends this QSettings before the settings notifier opens the same file: its
            // destructor writes pending changes out, so the stored values are there to be read.
            // They are written as text, the form in which an INI file holds them anyway.
            QSettings preferences(path, QSettings::IniFormat);
            for (const auto& [key, value] : stored)
                preferences.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
        }
        OfflineWorld& world = OfflineWorld::shared();
        _container.overrideWith(authProvider, [&world](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{world.users, world.api, world.notifications});
        });
        _container.overrideWith(themeProvider, [](Ref&) {
            return std::make_unique<FixedThemeNotifier>(
                stateOf(AppThemeMode::dark, builtInThemeId));
        });
        _container.overrideWith(isAdminProvider,
                                [admin](Ref&) -> QCoro::Task<bool> { co_return admin; });
        // The first function opens the scene's file again when called. The three tasks after it
        // finish at once and have no effect.
        _container.overrideWith(settingsProvider, [path](Ref&) {
            const auto nothing = []() -> QCoro::Task<> { co_return; };
            return std::make_unique<SettingsNotifier>(SettingsNotifier::Collaborators{
                [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); },
                {nothing, nothing, nothing}});
        });
        // The user is set before the screen is built, so its first state is already the signed-in
        // one. Without a user the notifier stays as it was made.
        if (user) _container.notifier(authProvider).setState({.user = *user});
        navigator->push(new SettingsScreen(_container));
        // The administrator check is a task, and the screen may add parts when it ends. Events
        // therefore run before the tweens are looked up; a tween made later would be missed and
        // caught halfway.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        for (ZuvaTween* tween : findChildren<ZuvaTween*>()) tween->finish();
    }
    // As in ScreensRow, the members would go before the base class deletes its children, so the
    // children are deleted here by hand.
    ~SettingsStage() override {
        // The screens watch the container: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    static constexpr int settingsHeight = 1500;
    // Declared before the container and so destroyed after it: the folder is still there while the
    // container and what it holds are taken down.
    QTemporaryDir _files;
    ProviderContainer _container;
};

UserModel settingsUser(std::optional<QString> photoUrl) {
    UserModel user;
    user.id = QStringLiteral("gallery-pilot");
    user.displayName = QStringLiteral("Asha Menon");
    user.email = QStringLiteral("asha@vornex.example");
    user.photoUrl = std::move(photoUrl);
    return user;
}

// Takes the widgets over, since the layout makes them children of the scene. Aligned to the top,
// they keep their own heights; without that, a shorter one could be stretched to the height of the
// tallest.
QWidget* row(const std::vector<QWidget*>& widgets, int spacing = 16) {
    auto* scene = new QWidget;
    auto* layout = new QHBoxLayout(scene);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) layout->addWidget(w, 0, Qt::AlignTop);
    return scene;
}

// A member; an administrator with the override set to TEST; notifications off;
// the profile row of a user whose photo was removed (initials).
QWidget* buildSettings() {
    // The arguments are the user, the administrator answer and the stored preferences; an empty
    // list leaves the file without values. Four stages of 400 and three gaps of 16 make the 1648
    // registered for this scene.
    return row({
        new SettingsStage(settingsUser(std::nullopt), false, {}),
        new SettingsStage(settingsUser(std::nullopt), true,
                          {{"razorpay_test_mode_override", "true"}}),
        new SettingsStage(settingsUser(std::nullopt), false,
                          {{"notifications_enabled", "false"},
                           {"sound_enabled", "false"},
                           {"vibration_enabled", "false"}}),
        new SettingsStage(settingsUser(QString()), false, {}),
    });
}

QWidget* buildSettingsDialogs() {
    using namespace settings_parts;
    // The dialogs are laid in the row as plain widgets, not opened over a screen, so all four are
    // seen at once. The version text is written out here, so the picture does not change with a
    // release.
    return row({
        messageDialog(QStringLiteral("terms"), QStringLiteral("Terms of Service"),
                      QStringLiteral("By using this app, you agree to use it responsibly and not "
                                     "to share inappropriate content. The app is provided as-is "
                                     "and we reserve the right to modify or discontinue services."),
                      {QStringLiteral("Close")}),
        messageDialog(QStringLiteral("help"), QStringLiteral("Help & Support"),
                      QStringLiteral("For help and support:\n\n"
                                     "• Check the app settings for customization options\n"
                                     "• Use the debug tools in Storage settings if you experience "
                                     "issues\n"
                                     "• Contact support through the app store if you need further "
                                     "assistance"),
                      {QStringLiteral("Close")}),
        messageDialog(QStringLiteral("clearAll"), QStringLiteral("Clear All Data"),
                      QStringLiteral("This will remove all messages, media, and app data. This "
                                     "action cannot be undone."),
                      {QStringLiteral("Cancel"), QStringLiteral("Clear All")}, true),
        aboutDialog(QStringLiteral("Vornex"), QStringLiteral("1.0.0 (Build 1)")),
    });
}

// The two questions before signing out: the profile page's and the settings
// page's, which must read alike.
QWidget* buildSignOutDialogs() {
    // The profile page's question takes its words from the localizations, pinned here to English
    // whatever the system's language; the settings page's needs no argument.
    return row({ProfileScreen::signOutDialog(lookupAppLocalizations(QStringLiteral("en"))),
                SettingsScreen::signOutDialog()});
}

// Set to a fixed moment, so that what a screen derives from the time is the same from run to run.
// It is static because the screen is given a reference and outlives its builder.
ManualClock& galleryClock() {
    static ManualClock clock(QDateTime(QDate(2031, 4, 2), QTime(9, 0)));
    return clock;
}

QWidget* buildBlockedUsers() {
    auto* screen = new BlockedUsersScreen;
    screen->setFixedSize(screenWidth, 700);
    return screen;
}

QWidget* buildPrivacyPolicy() {
    auto* screen = new PrivacyPolicyScreen(galleryClock());
    screen->setFixedSize(screenWidth, 1000);
    return screen;
}

// The widths follow the rows: n columns of 400 and n - 1 gaps of 16, so three columns give 1232
// and two give 816. Changing the spacing or adding a column means changing the sum here too.
const SceneRegistration settings{"settings", 4 * screenWidth + 48, &buildSettings};
const SceneRegistration settingsDialogs{"settings-dialogs", 4 * 400 + 48, &buildSettingsDialogs};
const SceneRegistration signOutDialogs{"sign-out-dialogs", 2 * 400 + 16, &buildSignOutDialogs};
const SceneRegistration blockedUsers{"blocked-users", screenWidth, &buildBlockedUsers};
const SceneRegistration privacyPolicy{"privacy-policy", screenWidth, &buildPrivacyPolicy};
const SceneRegistration studio{"theme-studio", 3 * screenWidth + 32, &buildStudio};
const SceneRegistration editor{"custom-theme", 2 * screenWidth + 16, &buildEditor};
const SceneRegistration studioDesktop{"theme-studio-desktop", desktop.width(), &buildStudioDesktop};
const SceneRegistration editorDesktop{"custom-theme-desktop", desktop.width(), &buildEditorDesktop};

}  // namespace
}  // namespace vornex::gallery

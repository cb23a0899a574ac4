/*
 * Follows the theme choice from the stored preferences to the theme on screen. ThemeNotifier
 * publishes an initial state, then the loaded one, and after that runs its operations in order,
 * each publishing only if it could be stored. A second container on the same file plays the part
 * of a restart. themesFor() turns a state into a light and a dark theme, and themeToShow() picks
 * between them by the mode and, in system mode, by the platform's brightness.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include "core/providers/theme_provider.h"
#include "core/theme/app_theme_catalog.h"
#include "own_font_service.h"
#include "platform/appearance/color_scheme.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

using namespace vornex;
using test::await;

namespace vornex {

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// ThemeState; in the unnamed one below, failures would not use it.
void PrintTo(const ThemeState& s, std::ostream* out) {
    *out << "{mode " << int(s.appThemeMode) << " (toolkit " << int(s.themeMode) << "), dark "
         << s.isDarkMode << ", oled " << s.isOledMode << ", \"" << s.selectedThemeId.toStdString()
         << "\", custom " << (s.customTheme ? s.customTheme->encode().toStdString() : "none")
         << "}";
}

}  // namespace vornex

namespace {

// What the store holds, as a fresh reader of the file sees it.
struct Stored {
    // Kept as QVariant because an absent key then reads as an invalid value instead of some
    // default.
    QVariant themeMode, oledMode, selectedThemeId, customThemeSpec;
};

// The theme holder of a fresh container (a fresh start of the app) on a
// preferences file of the test's own, and every state it publishes.
class ThemeHolder : public test::WithOwnFontService {
protected:
    struct App {
        ProviderContainer container;
        QList<ThemeState> published;
        // Declared last and so released first, while the list its listener writes to still exists.
        Subscription watch;

        ThemeNotifier& theme() { return container.notifier(themeProvider); }
        // Needs at least one published state; start() sees to that by having the listener called
        // immediately.
        const ThemeState& state() const { return published.last(); }
    };

    // The App lives on the heap because the listener keeps the address of published, which must
    // not move when the App is handed to the test.
    std::unique_ptr<App> start(const QString& path) {
        auto app = std::make_unique<App>();
        // The path is captured by value, since the factories may run after start() has returned.
        // The notifier gets a way to open the settings, not an open object.
        app->container.overrideWith(themeProvider, [path](Ref&) {
            return std::make_unique<ThemeNotifier>(
                [path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
        });
        app->watch = app->container.listen(
            themeProvider,
            [published = &app->published](const ThemeState*, const ThemeState& state) {
                *published << state;
            },
            {.fireImmediately = true});
        return app;
    }

    // Started, and the stored state has arrived.
    std::unique_ptr<App> startAndLoad(const QString& path) {
        auto app = start(path);
        // Right after the start only the initial state may be there: the load must not finish
        // within the call.
        EXPECT_EQ(app->published, QList<ThemeState>{ThemeState{}}) << "published before the load";
        // The load publishes even when its result equals the initial state, as with stored mode
        // "7", so the wait for a second entry ends in that case too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->published.size() == 2; }));
        return app;
    }

    void store(const std::vector<std::pair<const char*, QVariant>>& values) {
        QSettings settings(file, QSettings::IniFormat);
        // Several cases share the one file, so the values of the case before have to go. QSettings
        // writes to disk at the latest when it is destroyed, so the file is complete on return.
        settings.clear();
        for (const auto& [key, value] : values) settings.setValue(key, value);
    }

    Stored stored() const {
        // Reads through the application's key constants, while the tests store under literal
        // names, so a renamed key does not pass unnoticed.
        QSettings settings(file, QSettings::IniFormat);
        return {settings.value(themeModeKey), settings.value(oledModeKey),
                settings.value(selectedThemeIdKey), settings.value(customThemeSpecKey)};
    }

    // Must come before file, whose path is taken from it.
    QTemporaryDir dir;
    const QString file = dir.filePath("preferences.ini");
};

using RootViewThemes = test::WithOwnFontService;

ThemeState state(AppThemeMode mode, bool oled, const char* id,
                 std::optional<CustomThemeSpec> custom = {}) {
    // Darkness follows from the mode alone: system counts as not dark, whatever the platform
    // shows. The OLED flag is a separate argument because a stored state can have it set in light
    // mode.
    const bool dark = mode == AppThemeMode::dark || mode == AppThemeMode::oled;
    return {toolkitThemeMode(mode), mode, dark, oled, QString::fromLatin1(id), custom};
}

}  // namespace

TEST(ThemeState, InitialStateAndDerivedFlags) {
    const ThemeState initial;
    // The initial state is in system mode, whereas an empty store loads as dark, so the two are
    // easily told apart.
    EXPECT_EQ(initial, state(AppThemeMode::system, false, "zuva"));
    EXPECT_EQ(initial.themeMode, ThemeMode::system);
    EXPECT_FALSE(initial.isNamedTheme());
    EXPECT_FALSE(initial.isCustomTheme());
    const ThemeState custom = initial.copyWith("custom");
    // A custom theme counts as named as well, so code that treats the two differently has to ask
    // isCustomTheme() first.
    EXPECT_TRUE(custom.isCustomTheme());
    EXPECT_TRUE(custom.isNamedTheme());
    EXPECT_TRUE(initial.copyWith("aurora-dark").isNamedTheme());

    const CustomThemeSpec spec = CustomThemeSpec::defaultSpec();
    // Empty arguments keep the present values; only the id and the spec are given here.
    const ThemeState withSpec = initial.copyWith("zuva", {}, {}, {}, {}, spec);
    EXPECT_EQ(withSpec.copyWith("custom").customTheme, spec);  // cannot be cleared by a copy
}

TEST(ThemeState, StoredModeIndex) {
    // Whole numbers out of range go to the nearest end: "7" gives system, the last mode, and "-1"
    // gives light, the first. A missing value or one that is not a whole number, such as "1.5",
    // gives dark.
    const struct {
        QVariant stored;
        AppThemeMode mode;
    } cases[] = {
        {QVariant(), AppThemeMode::dark},      {QVariant("0"), AppThemeMode::light},
        {QVariant("1"), AppThemeMode::dark},   {QVariant("2"), AppThemeMode::oled},
        {QVariant("3"), AppThemeMode::system}, {QVariant("7"), AppThemeMode::system},
        {QVariant("-1"), AppThemeMode::light}, {QVariant(2), AppThemeMode::oled},
        {QVariant("abc"), AppThemeMode::dark}, {QVariant("1.5"), AppThemeMode::dark},
        {QVariant(""), AppThemeMode::dark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appThemeModeFromStored(c.stored), c.mode) << c.stored.toString().toStdString();
}

TEST_F(ThemeHolder, LoadsTheStoredState) {
    const QString spec = CustomThemeSpec::defaultSpec().encode();
    // The OLED flag is on for the text "true" or when the mode itself is OLED; a stored "1" leaves
    // it off. A custom spec that cannot be read leaves "custom" selected with no spec, which
    // themesFor() later answers with the built-in themes.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> stored;
        ThemeState loaded;
    } cases[] = {
        {"nothing stored", {}, state(AppThemeMode::dark, false, "zuva")},
        {"mode 7", {{"theme_mode", "7"}}, state(AppThemeMode::system, false, "zuva")},
        {"mode -1", {{"theme_mode", "-1"}}, state(AppThemeMode::light, false, "zuva")},
        {"mode abc", {{"theme_mode", "abc"}}, state(AppThemeMode::dark, false, "zuva")},
        {"oled mode", {{"theme_mode", "2"}}, state(AppThemeMode::oled, true, "zuva")},
        {"oled flag in light mode",
         {{"theme_mode", "0"}, {"oled_mode", "true"}},
         state(AppThemeMode::light, true, "zuva")},
        {"oled flag as a number",
         {{"theme_mode", "1"}, {"oled_mode", "1"}},
         state(AppThemeMode::dark, false, "zuva")},
        {"a catalogue theme",
         {{"theme_mode", "0"}, {"selected_theme_id", "aurora-light"}},
         state(AppThemeMode::light, false, "aurora-light")},
        {"custom theme",
         {{"selected_theme_id", "custom"}, {"custom_theme_spec", spec}},
         state(AppThemeMode::dark, false, "custom", CustomThemeSpec::defaultSpec())},
        {"custom theme unreadable",
         {{"selected_theme_id", "custom"}, {"custom_theme_spec", "{\"accent\":\"red\"}"}},
         state(AppThemeMode::dark, false, "custom")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        const auto app = startAndLoad(file);
        // Compares the whole history, so an extra state published on the way would fail too.
        EXPECT_EQ(app->published, (QList<ThemeState>{ThemeState{}, c.loaded}));
    }
}

TEST_F(ThemeHolder, ModeAndCatalogueThemeTogether) {
    const auto app = startAndLoad(file);
    // Nothing was stored, so the mode is dark and a dark catalogue theme fits it without a change
    // of mode.
    await(app->theme().setThemeId("aurora-dark"));
    EXPECT_EQ(app->state(), state(AppThemeMode::dark, false, "aurora-dark"));

    // System picks the family's light version, OLED its dark one.
    await(app->theme().setAppThemeMode(AppThemeMode::system));
    // In system mode the light id stands for the whole family; which version is shown is settled
    // later by the platform's brightness.
    EXPECT_EQ(app->state(), state(AppThemeMode::system, false, "aurora-light"));
    EXPECT_EQ(stored().selectedThemeId, "aurora-light");
    EXPECT_EQ(stored().themeMode, "3");

    await(app->theme().setAppThemeMode(AppThemeMode::oled));
    EXPECT_EQ(app->state(), state(AppThemeMode::oled, true, "aurora-dark"));
    EXPECT_EQ(stored().selectedThemeId, "aurora-dark");
    EXPECT_EQ(stored().oledMode, "true");
    // A catalogue theme in OLED mode keeps its own dark palette instead of turning into the
    // built-in black one.
    const AppThemes themes = themesFor(app->state());
    EXPECT_EQ(themes.dark.tokens, AppThemeCatalog::byId("aurora-dark")->tokens());
    EXPECT_NE(themes.dark.tokens, ZuvaTokens::oled);

    // A light catalogue theme while in OLED: light, OLED off.
    await(app->theme().setThemeId("coral-light"));
    // The chosen theme outranks the mode: mode and flag give way so that the stored values agree
    // with a light theme.
    EXPECT_EQ(app->state(), state(AppThemeMode::light, false, "coral-light"));
    EXPECT_EQ(stored().themeMode, "0");
    EXPECT_EQ(stored().oledMode, "false");

    // The built-in theme while in OLED keeps OLED.
    await(app->theme().setAppThemeMode(AppThemeMode::oled));
    await(app->theme().setThemeId("zuva"));
    EXPECT_EQ(app->state(), state(AppThemeMode::oled, true, "zuva"));
    EXPECT_EQ(stored().themeMode, "2");
    EXPECT_EQ(stored().selectedThemeId, "zuva");

    // An id outside the catalogue is stored as it is; the mode stays.
    await(app->theme().setThemeId("no-such-theme"));
    // With no catalogue entry there is no brightness to follow, hence no reason to change the
    // mode.
    EXPECT_EQ(app->state(), state(AppThemeMode::oled, true, "no-such-theme"));

    // Reads the file afresh, which shows that what was published and what was stored agree.
    const auto restarted = startAndLoad(file);
    EXPECT_EQ(restarted->state(), app->state());
}

TEST_F(ThemeHolder, CustomTheme) {
    const auto app = startAndLoad(file);
    // Starts from OLED so that choosing a light custom theme has both a mode and a flag to reset.
    await(app->theme().setAppThemeMode(AppThemeMode::oled));

    // The first value is isDark; being false, it moves the mode to light, just as a light
    // catalogue theme does.
    const CustomThemeSpec light{false, 0xFFCF5A30, 0.5, true};
    await(app->theme().setCustomTheme(light));
    EXPECT_EQ(app->state(), state(AppThemeMode::light, false, "custom", light));
    EXPECT_EQ(stored().themeMode, "0");
    EXPECT_EQ(stored().oledMode, "false");
    EXPECT_EQ(stored().selectedThemeId, "custom");
    EXPECT_EQ(stored().customThemeSpec, light.encode());

    // A mode change keeps the custom theme selected.
    await(app->theme().setAppThemeMode(AppThemeMode::dark));
    // The spec is not rewritten to match the mode: its isDark stays false, and themesFor() builds
    // both versions from it.
    EXPECT_EQ(app->state(), state(AppThemeMode::dark, false, "custom", light));
    EXPECT_EQ(stored().selectedThemeId, "custom");

    // Choosing another theme keeps the custom one stored.
    await(app->theme().setThemeId("zuva"));
    // The spec outlives the selection, so the user can return to the custom theme, also after a
    // restart.
    EXPECT_EQ(app->state().customTheme, light);

    const auto restarted = startAndLoad(file);
    EXPECT_EQ(restarted->state(), app->state());
}

TEST_F(ThemeHolder, OperationsWaitForTheLoadAndForEachOther) {
    store({{"theme_mode", "0"}, {"selected_theme_id", "blush-light"}});
    // start() and not startAndLoad(), so that the next call is made while the load is still
    // pending.
    const auto app = start(file);
    // Made before the stored state has arrived: it survives the load.
    await(app->theme().setThemeId("peri-dark"));
    // The order is initial, loaded, chosen. If the operation did not wait, the load would arrive
    // last and put "blush-light" back.
    EXPECT_EQ(app->published, (QList<ThemeState>{
                                  ThemeState{},
                                  state(AppThemeMode::light, false, "blush-light"),
                                  state(AppThemeMode::dark, false, "peri-dark"),
                              }));
    EXPECT_EQ(stored().selectedThemeId, "peri-dark");

    // Two quick taps: the second sees what the first did.
    QCoro::Task<> first = app->theme().setThemeId("coral-light");
    QCoro::Task<> second = app->theme().setAppThemeMode(AppThemeMode::dark);
    // Awaiting the second alone is enough: the check after it shows that the first had finished by
    // then.
    await(std::move(second));
    EXPECT_TRUE(first.isReady());
    // "coral-dark" can only come about if the mode change saw "coral-light", the result of the
    // first tap.
    EXPECT_EQ(app->state(), state(AppThemeMode::dark, false, "coral-dark"));
    EXPECT_EQ(stored().selectedThemeId, "coral-dark");
    // Three states from before and one for each tap.
    EXPECT_EQ(app->published.size(), 5);
}

TEST_F(ThemeHolder, AnOperationThatCannotBeStoredChangesNothing) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(dir.filePath("blocker"));
    // Without this file the folder could be created, and the writes below would succeed.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = dir.filePath("blocker/preferences.ini");

    // Loading from a path that cannot exist still works and gives the defaults; only storing
    // fails.
    const auto app = startAndLoad(unwritable);
    const QList<ThemeState> before = app->published;
    // "zuva" is already selected after the load, and choosing it again still has to report the
    // failed write.
    const std::function<QCoro::Task<>(ThemeNotifier&)> operations[] = {
        [](ThemeNotifier& n) { return n.setAppThemeMode(AppThemeMode::light); },
        [](ThemeNotifier& n) { return n.setThemeId("aurora-light"); },
        [](ThemeNotifier& n) { return n.setThemeId("zuva"); },
        [](ThemeNotifier& n) { return n.setCustomTheme(CustomThemeSpec::defaultSpec()); },
    };
    for (const auto& operation : operations) {
        // The error reaches the caller and no state is published. Running the operations in turn
        // also shows that a failed one does not hold up the next.
        EXPECT_THROW(await(operation(app->theme())), std::runtime_error);
        EXPECT_EQ(app->published, before);
    }
}

TEST_F(RootViewThemes, FromTheState) {
    // A custom theme: two builds differing only in isDark, whatever is stored.
    const CustomThemeSpec spec{true, 0xFF5B5FC7, 0.4, true};
    // The mode is light while the spec is dark: neither keeps the other version from being built.
    const AppThemes custom = themesFor(state(AppThemeMode::light, false, "custom", spec));
    // The second argument of copyWith() is isDark; the empty first one keeps its value.
    EXPECT_EQ(custom.light, spec.copyWith({}, false).themeData());
    EXPECT_EQ(custom.dark, spec.themeData());
    EXPECT_FALSE(custom.light.isDark());

    // The built-in theme with the OLED flag: OLED black, also in light mode.
    for (AppThemeMode mode : {AppThemeMode::light, AppThemeMode::oled}) {
        const AppThemes zuva = themesFor(state(mode, true, "zuva"));
        // The flag replaces the dark theme only, so the light one is the same with and without it.
        EXPECT_EQ(zuva.light, AppTheme::lightTheme());
        EXPECT_EQ(zuva.dark, AppTheme::oledTheme());
    }
    EXPECT_EQ(themesFor(state(AppThemeMode::dark, false, "zuva")).dark, AppTheme::darkTheme());

    // Built-in themes for "custom" without a spec and for an unknown id.
    for (const char* id : {"custom", "no-such-theme", ""}) {
        // With nothing to build from, the choice falls back to the built-in pair instead of
        // failing.
        const AppThemes builtIn = themesFor(state(AppThemeMode::dark, false, id));
        EXPECT_EQ(builtIn.light, AppTheme::lightTheme()) << id;
        EXPECT_EQ(builtIn.dark, AppTheme::darkTheme()) << id;
    }

    // A catalogue theme: its family's two versions, OLED or not.
    const AppThemes red = themesFor(state(AppThemeMode::oled, true, "red-dark"));
    // Either id of a family gives the same pair, so "red-dark" leads to the light version as well.
    EXPECT_EQ(red.light, AppThemeCatalog::byId("red-light")->themeData());
    EXPECT_EQ(red.dark, AppThemeCatalog::byId("red-dark")->themeData());
}

TEST_F(RootViewThemes, TheThemeShown) {
    const struct {
        ThemeMode mode;
        Brightness platform;
        Brightness shown;
    } cases[] = {
        {ThemeMode::light, Brightness::dark, Brightness::light},
        {ThemeMode::dark, Brightness::light, Brightness::dark},
        {ThemeMode::system, Brightness::light, Brightness::light},
        {ThemeMode::system, Brightness::dark, Brightness::dark},
    };
    // The platform's brightness counts in system mode only; a fixed mode overrides it in both
    // directions.
    for (const auto& c : cases) EXPECT_EQ(brightnessToShow(c.mode, c.platform), c.shown);

    const ThemeState aurora = state(AppThemeMode::system, false, "aurora-light");
    // The state names the light version, yet a dark platform gets the dark one. This is why system
    // mode can store the light id.
    EXPECT_EQ(themeToShow(aurora, Brightness::dark).tokens,
              AppThemeCatalog::byId("aurora-dark")->tokens());
    EXPECT_EQ(themeToShow(aurora, Brightness::light).tokens,
              AppThemeCatalog::byId("aurora-light")->tokens());
    // The OLED flag has no effect in light mode, even on a dark platform.
    EXPECT_EQ(themeToShow(state(AppThemeMode::light, true, "zuva"), Brightness::dark),
              AppTheme::lightTheme());
}

namespace {

class FakeColorScheme final : public platform::ColorSchemeSource {
public:
    bool isDark() const override { return dark; }
    // Emits on every call, also when the value stays the same, so that the test can send a
    // repeated notification.
    void set(bool value) {
        dark = value;
        emit changed();
    }
    bool dark = false;
};

}  // namespace

TEST(PlatformBrightness, FollowsTheSystem) {
    // Declared before the container because the notifier is made from a reference to it, so it has
    // to outlive the container.
    FakeColorScheme scheme;
    // Set directly, without a signal: the first published brightness must be read from the source
    // and not wait for a change.
    scheme.dark = true;
    ProviderContainer container;
    container.overrideWith(platformBrightnessProvider, [&scheme](Ref&) {
        return std::make_unique<PlatformBrightnessNotifier>(scheme);
    });
    QList<Brightness> published;
    const Subscription watch =
        container.listen(platformBrightnessProvider,
                         [&published](const Brightness*, const Brightness& b) { published << b; },
                         {.fireImmediately = true});
    // Three signals but only two new entries: the repeated false is dropped, which leaves dark,
    // light, dark.
    scheme.set(false);
    scheme.set(false);
    scheme.set(true);
    EXPECT_EQ(published,
              (QList<Brightness>{Brightness::dark, Brightness::light, Brightness::dark}));
}

TEST(PlatformBrightness, ThePlatformsOwnPalette) {
    // The offscreen platform has no palette of its own: Qt's default, light,
    // whatever the application's palette is.
    platform::PlatformColorScheme scheme;
    EXPECT_FALSE(scheme.isDark());
    // A dark application palette, as a dark theme would set it; if that counted as the system's
    // choice, the theme would feed back into its own input.
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    // The palette belongs to the whole process, so it is kept here and put back for the tests that
    // follow.
    const QPalette previous = QGuiApplication::palette();
    QGuiApplication::setPalette(dark);
    EXPECT_FALSE(scheme.isDark());
    QGuiApplication::setPalette(previous);
}

#include "core/providers/theme_provider.h"

#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "core/theme/app_theme_catalog.h"
#include "core/utils/future_extensions.h"
#include "platform/appearance/color_scheme.h"
#include "platform/async/next_turn.h"

namespace vornex {

namespace {

bool isDark(AppThemeMode mode) {
    return mode == AppThemeMode::dark || mode == AppThemeMode::oled;
}

// The store keeps texts; a value set in this process keeps its type.
bool storedTrue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == u"true";
}

std::optional<QString> storedText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

// Operations take turns: each waits for the one before (the first for the
// load) and ends its own turn when it ends, however it ends.
struct EndOfTurn {
    Completer<> turn;
    ~EndOfTurn() { turn.complete(); }
};

}  // namespace

ThemeMode toolkitThemeMode(AppThemeMode mode) {
    switch (mode) {
        case AppThemeMode::light:
            return ThemeMode::light;
        case AppThemeMode::dark:
        case AppThemeMode::oled:
            return ThemeMode::dark;
        case AppThemeMode::system:
            return ThemeMode::system;
    }
    return ThemeMode::system;
}

AppThemeMode appThemeModeFromStored(const QVariant& stored) {
    bool whole = false;
    const qlonglong index = stored.toLongLong(&whole);
    if (!stored.isValid() || !whole) return AppThemeMode::dark;
    return AppThemeMode(std::clamp<qlonglong>(index, 0, 3));
}

ThemeState ThemeState::copyWith(const QString& selectedThemeId, std::optional<ThemeMode> themeMode,
                                std::optional<AppThemeMode> appThemeMode,
                                std::optional<bool> isDarkMode, std::optional<bool> isOledMode,
                                std::optional<CustomThemeSpec> customTheme) const {
    return {
        .themeMode = themeMode.value_or(this->themeMode),
        .appThemeMode = appThemeMode.value_or(this->appThemeMode),
        .isDarkMode = isDarkMode.value_or(this->isDarkMode),
        .isOledMode = isOledMode.value_or(this->isOledMode),
        .selectedThemeId = selectedThemeId,
        .customTheme = customTheme ? customTheme : this->customTheme,
    };
}

ThemeNotifier::ThemeNotifier(PreferencesFactory preferences)
    : _preferences(std::move(preferences)) {}

ThemeState ThemeNotifier::build() {
    _last = Completer<>();
    FutureExtensions::logIgnored(_loadTheme(_last), QStringLiteral("_loadTheme"), _logger);
    return ThemeState{};
}

QCoro::Task<> ThemeNotifier::_loadTheme(Completer<> loaded) {
    const EndOfTurn end{loaded};
    const AliveToken alive = aliveToken();
    // The initial state goes out first; the stored one follows it.
    co_await nextTurn();
    if (!alive) co_return;
    const auto preferences = _preferences();
    const AppThemeMode mode = appThemeModeFromStored(preferences->value(themeModeKey));
    setState(ThemeState{
        .themeMode = toolkitThemeMode(mode),
        .appThemeMode = mode,
        .isDarkMode = isDark(mode),
        .isOledMode = storedTrue(preferences->value(oledModeKey)) || mode == AppThemeMode::oled,
        .selectedThemeId =
            storedText(preferences->value(selectedThemeIdKey)).value_or(builtInThemeId),
        .customTheme = CustomThemeSpec::decode(
            storedText(preferences->value(customThemeSpecKey)).value_or(QString())),
    });
}

QCoro::Task<> ThemeNotifier::setAppThemeMode(AppThemeMode mode) {
    const AliveToken alive = aliveToken();
    const Completer<> previous = std::exchange(_last, Completer<>());
    const EndOfTurn end{_last};
    co_await previous.future();
    if (!alive) co_return;

    const bool dark = isDark(mode);
    QString id = state().selectedThemeId;
    if (id != builtInThemeId && id != customThemeId) {
        if (const AppThemeOption* variant =
                AppThemeCatalog::variantOf(id, dark ? Brightness::dark : Brightness::light))
            id = variant->id;
    }
    const auto preferences = _preferences();
    preferences->setValue(themeModeKey, int(mode));
    preferences->setValue(oledModeKey, mode == AppThemeMode::oled);
    preferences->setValue(selectedThemeIdKey, id);
    savePreferences(*preferences);
    setState(state().copyWith(id, toolkitThemeMode(mode), mode, dark, mode == AppThemeMode::oled));
}

QCoro::Task<> ThemeNotifier::setThemeId(QString id) {
    const AliveToken alive = aliveToken();
    const Completer<> previous = std::exchange(_last, Completer<>());
    const EndOfTurn end{_last};
    co_await previous.future();
    if (!alive) co_return;

    const auto preferences = _preferences();
    preferences->setValue(selectedThemeIdKey, id);
    const AppThemeOption* option = AppThemeCatalog::byId(id);
    if (!option) {
        savePreferences(*preferences);
        setState(state().copyWith(id));
        co_return;
    }
    const bool dark = option->brightness == Brightness::dark;
    const AppThemeMode mode = dark ? AppThemeMode::dark : AppThemeMode::light;
    preferences->setValue(themeModeKey, int(mode));
    preferences->setValue(oledModeKey, false);
    savePreferences(*preferences);
    setState(state().copyWith(id, toolkitThemeMode(mode), mode, dark, false));
}

QCoro::Task<> ThemeNotifier::setCustomTheme(CustomThemeSpec spec) {
    const AliveToken alive = aliveToken();
    const Completer<> previous = std::exchange(_last, Completer<>());
    const EndOfTurn end{_last};
    co_await previous.future();
    if (!alive) co_return;

    const AppThemeMode mode = spec.isDark ? AppThemeMode::dark : AppThemeMode::light;
    const auto preferences = _preferences();
    preferences->setValue(customThemeSpecKey, spec.encode());
    preferences->setValue(selectedThemeIdKey, customThemeId);
    preferences->setValue(themeModeKey, int(mode));
    preferences->setValue(oledModeKey, false);
    savePreferences(*preferences);
    setState(
        state().copyWith(customThemeId, toolkitThemeMode(mode), mode, spec.isDark, false, spec));
}

AppThemes themesFor(const ThemeState& state) {
    if (state.isCustomTheme() && state.customTheme) {
        return {state.customTheme->copyWith({}, false).themeData(),
                state.customTheme->copyWith({}, true).themeData()};
    }
    const AppThemeOption* option = AppThemeCatalog::byId(state.selectedThemeId);
    if (!option) {
        return {AppTheme::lightTheme(),
                state.isOledMode ? AppTheme::oledTheme() : AppTheme::darkTheme()};
    }
    const AppThemeOption* light = AppThemeCatalog::variantOf(option->id, Brightness::light);
    const AppThemeOption* dark = AppThemeCatalog::variantOf(option->id, Brightness::dark);
    return {(light ? light : option)->themeData(), (dark ? dark : option)->themeData()};
}

Brightness brightnessToShow(ThemeMode mode, Brightness platform) {
    switch (mode) {
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::dark:
            return Brightness::dark;
        case ThemeMode::system:
            return platform;
    }
    return platform;
}

AppTheme themeToShow(const ThemeState& state, Brightness platform) {
    AppThemes themes = themesFor(state);
    return brightnessToShow(state.themeMode, platform) == Brightness::dark
               ? std::move(themes.dark)
               : std::move(themes.light);
}

PlatformBrightnessNotifier::PlatformBrightnessNotifier()
    : PlatformBrightnessNotifier(platform::PlatformColorScheme::instance()) {}

PlatformBrightnessNotifier::PlatformBrightnessNotifier(platform::ColorSchemeSource& source)
    : _source(source) {}

PlatformBrightnessNotifier::~PlatformBrightnessNotifier() = default;

Brightness PlatformBrightnessNotifier::build() {
    _connections = std::make_unique<QObject>();
    QObject::connect(&_source, &platform::ColorSchemeSource::changed, _connections.get(),
                     [this] { setState(_source.isDark() ? Brightness::dark : Brightness::light); });
    return _source.isDark() ? Brightness::dark : Brightness::light;
}

}  // namespace vornex

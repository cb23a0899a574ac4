/*
 * Loads the settings from the preferences store, writes changes back and publishes the result as
 * state. Reading goes through _stored, both in build and in loadSettings. Most updates go through
 * _storeThenPublish, and _fail turns an exception into a log line and the state's error. The two
 * clearings wait on repositories, so they check that the notifier is still alive before they touch
 * it again. The provider at the end joins the stored override with the administrator claim.
 */
#include "features/settings/providers/settings_provider.h"

#include <QSettings>
#include <QVariant>
#include <stdexcept>

#include "core/providers/app_services_provider.h"
#include "core/providers/repository_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "features/auth/providers/auth_provider.h"

namespace vornex {
namespace {

// Registers the clearing as part of static initialisation. The lambda looks up settingsProvider
// when it runs, not when it is registered.
const UserScopedRegistration testModeRegistration(
    UserScopedSlot::razorpayTestModeOverride, [](ProviderContainer& container) {
        static const LoggerService logger;
        FutureExtensions::logIgnored(
            container.notifier(settingsProvider).clearRazorpayTestModeOverride(),
            QStringLiteral("clearRazorpayTestModeOverride"), logger);
    });

// An INI store keeps every value as text: "true" and "false" are the
// booleans, anything else is absent. A value set in this process is still a bool.
std::optional<bool> storedBool(const QVariant& value) {
    // The type is checked before converting because QVariant::toBool turns most text into true:
    // "yes" would become true, while here it counts as absent. A missing key gives an invalid
    // variant, which is neither type and is absent too.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text == u"true") return true;
    if (text == u"false") return false;
    return std::nullopt;
}

// A claim that is still loading has no value and gives false. An error gives false even if a value
// is held beside it.
bool isAdmin(const AsyncValue<bool>& claim) {
    return !claim.hasError() && claim.valueOrNull() && *claim.valueOrNull();
}

}  // namespace

// Fields without a value in `changes` keep their old one, and darkModeEnabled cannot be changed
// here at all. For a state with sound off and an error, copyWith({.isLoading = true}) gives sound
// off, loading on and no error.
SettingsState SettingsState::copyWith(Changes changes) const {
    SettingsState next = *this;
    if (changes.notificationsEnabled) next.notificationsEnabled = *changes.notificationsEnabled;
    if (changes.soundEnabled) next.soundEnabled = *changes.soundEnabled;
    if (changes.vibrationEnabled) next.vibrationEnabled = *changes.vibrationEnabled;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    next.error = std::move(changes.error);
    if (changes.razorpayTestModeOverride)
        next.razorpayTestModeOverride = changes.razorpayTestModeOverride;
    // Must stay after the assignment above, which would otherwise bring the override back when
    // both are given.
    if (changes.clearRazorpayOverride) next.razorpayTestModeOverride.reset();
    return next;
}

// The repositories are looked up when a clearing runs, through the notifier's Ref.
SettingsNotifier::SettingsNotifier()
    : SettingsNotifier(Collaborators{
          {},
          {
              .clearChatCache = [this] { return ref().read(chatRepositoryProvider)->clearCache(); },
              .clearChatData =
                  [this] { return ref().read(chatRepositoryProvider)->clearAllData(); },
              .clearUserData =
                  [this] { return ref().read(userRepositoryProvider)->clearAllData(); },
          }}) {}

SettingsNotifier::SettingsNotifier(Collaborators collaborators)
    : _collaborators(std::move(collaborators)) {}

// An exception while reading does not leave build: the state is then the defaults with the error
// text. _preferences must be set before _stored, which opens the store through it.
SettingsState SettingsNotifier::build() {
    _preferences = _collaborators.preferences ? _collaborators.preferences
                                              : ref().read(appPreferencesProvider);
    try {
        return _stored(SettingsState{});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        _logger.error(QStringLiteral("Failed to read settings: ") + describeFailure(failure));
        return SettingsState{.error = describeFailure(failure)};
    }
}

// Gives the caller a store object of its own, destroyed at the end of the caller's scope. build
// must have run first, since it sets _preferences.
std::unique_ptr<QSettings> SettingsNotifier::_open() const {
    return _preferences();
}

// Fields that are not stored, isLoading and error, come from `base`. For sound, the text "false"
// gives false, while a missing key or other text falls back to true.
SettingsState SettingsNotifier::_stored(const SettingsState& base) const {
    const auto preferences = _open();
    const auto read = [&](const char* key, bool fallback) {
        return storedBool(preferences->value(key)).value_or(fallback);
    };
    SettingsState loaded = base;
    loaded.notificationsEnabled = read(notificationsEnabledKey, true);
    loaded.darkModeEnabled = read(darkModeEnabledKey, false);
    loaded.soundEnabled = read(soundEnabledKey, true);
    loaded.vibrationEnabled = read(vibrationEnabledKey, true);
    // There is no fallback for the override: a missing key and unreadable text both end as none.
    loaded.razorpayTestModeOverride =
        preferences->contains(razorpayTestModeOverrideKey)
            ? storedBool(preferences->value(razorpayTestModeOverrideKey))
            : std::nullopt;
    return loaded;
}

// The switches keep their published values, so a change that could not be saved does not show as
// made. Ending isLoading here covers loadSettings and both clearings. It publishes state, so
// callers that have waited must check their alive token first.
void SettingsNotifier::_fail(const std::exception_ptr& failure, const QString& operation) {
    const QString text = describeFailure(failure);
    _logger.error(QStringLiteral("Settings ") + operation + QStringLiteral(" failed: ") + text);
    setState(state().copyWith({.isLoading = false, .error = text}));
}

QCoro::Task<> SettingsNotifier::loadSettings() {
    setState(state().copyWith({.isLoading = true}));
    try {
        // The base is the state published just above, with isLoading already true, so both it and
        // the error have to be reset by hand.
        SettingsState loaded = _stored(state());
        loaded.isLoading = false;
        loaded.error.reset();
        setState(loaded);
    } catch (...) {
        _fail(std::current_exception(), QStringLiteral("loadSettings"));
    }
    co_return;
}

// Writes, saves, then publishes. If saving throws, the function returns before publishing: a
// failed updateSound(false) leaves soundEnabled as it was and sets the error. On success the copy
// also drops an earlier error, as these changes carry none.
template <typename Store>
QCoro::Task<> SettingsNotifier::_storeThenPublish(QString operation, Store store,
                                                  SettingsState::Changes changes) {
    try {
        const auto preferences = _open();
        store(*preferences);
        savePreferences(*preferences);
    } catch (...) {
        _fail(std::current_exception(), operation);
        co_return;
    }
    setState(state().copyWith(std::move(changes)));
}

// Turning notifications off also turns sound and vibration off. Turning them on changes the one
// flag, so the other two stay off until they are switched on themselves.
QCoro::Task<> SettingsNotifier::updateNotifications(bool enabled) {
    try {
        const auto preferences = _open();
        preferences->setValue(notificationsEnabledKey, enabled);
        savePreferences(*preferences);
    } catch (...) {
        _fail(std::current_exception(), QStringLiteral("updateNotifications"));
        co_return;
    }
    if (enabled) {
        setState(state().copyWith({.notificationsEnabled = true}));
        co_return;
    }
    // Published before the two follow-up keys are stored.
    setState(state().copyWith(
        {.notificationsEnabled = false, .soundEnabled = false, .vibrationEnabled = false}));
    try {
        const auto preferences = _open();
        preferences->setValue(soundEnabledKey, false);
        preferences->setValue(vibrationEnabledKey, false);
        savePreferences(*preferences);
    } catch (...) {
        _fail(std::current_exception(), QStringLiteral("updateNotifications"));
    }
}

QCoro::Task<> SettingsNotifier::updateSound(bool enabled) {
    co_await _storeThenPublish(QStringLiteral("updateSound"),
                               [enabled](QSettings& p) { p.setValue(soundEnabledKey, enabled); },
                               {.soundEnabled = enabled});
}

QCoro::Task<> SettingsNotifier::updateVibration(bool enabled) {
    co_await _storeThenPublish(
        QStringLiteral("updateVibration"),
        [enabled](QSettings& p) { p.setValue(vibrationEnabledKey, enabled); },
        {.vibrationEnabled = enabled});
}

// The check comes before the store is opened, so a refusal writes nothing and keeps the current
// override. A claim that is still loading is refused as well.
QCoro::Task<> SettingsNotifier::setRazorpayTestMode(bool enabled) {
    if (!isAdmin(ref().read(isAdminProvider))) {
        _logger.warning(
            QStringLiteral("Settings setRazorpayTestMode refused: not an administrator"));
        setState(state().copyWith({.error = QString::fromLatin1(onlyAdministratorsError)}));
        co_return;
    }
    co_await _storeThenPublish(
        QStringLiteral("setRazorpayTestMode"),
        [enabled](QSettings& p) { p.setValue(razorpayTestModeOverrideKey, enabled); },
        {.razorpayTestModeOverride = enabled});
}

// Removes the key instead of storing false, so the next read finds no override. There is no
// administrator check, which lets the registration above run it for whoever was signed in.
QCoro::Task<> SettingsNotifier::clearRazorpayTestModeOverride() {
    co_await _storeThenPublish(QStringLiteral("clearRazorpayTestModeOverride"),
                               [](QSettings& p) { p.remove(razorpayTestModeOverrideKey); },
                               {.clearRazorpayOverride = true});
}

QCoro::Task<> SettingsNotifier::clearCache() {
    // Taken before the first wait, because the notifier can be gone when the coroutine resumes.
    // After that, members are used only while the token holds.
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true}));
    try {
        co_await _collaborators.storage.clearChatCache();
    } catch (...) {
        if (alive) _fail(std::current_exception(), QStringLiteral("clearCache"));
        co_return;
    }
    if (alive) setState(state().copyWith({.isLoading = false}));
}

QCoro::Task<> SettingsNotifier::clearAllData() {
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true}));
    try {
        // One after the other: if the chat data fails, the user data is not cleared, and if the
        // user data fails, the chat data is already gone.
        co_await _collaborators.storage.clearChatData();
        co_await _collaborators.storage.clearUserData();
    } catch (...) {
        if (alive) _fail(std::current_exception(), QStringLiteral("clearAllData"));
        co_return;
    }
    if (alive) setState(state().copyWith({.isLoading = false}));
}

// The settings are watched on each run, the claim only while the override is true, since && stops
// early. When the override turns true the settings watch runs this again, and the claim is then
// watched too.
const Provider<bool> razorpayTestModeProvider([](Ref& ref) {
    const bool overridden = ref.watch(settingsProvider).razorpayTestModeOverride.value_or(false);
    return overridden && isAdmin(ref.watch(isAdminProvider));
});

}  // namespace vornex

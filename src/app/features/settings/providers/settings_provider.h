#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

#include "core/utils/logger_service.h"
#include "core/utils/preferences.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

class QSettings;

namespace vornex {

// The settings switches and the administrator's payment test-mode override.
struct SettingsState {
    bool notificationsEnabled = true;
    bool darkModeEnabled = false;  // read from the store, never changed or shown
    bool soundEnabled = true;
    bool vibrationEnabled = true;
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<bool> razorpayTestModeOverride;  // none: live mode

    // `error` is replaced on every copy; the override is kept unless a new one
    // is given, and `clearRazorpayOverride` wins over both.
    struct Changes {
        std::optional<bool> notificationsEnabled;
        std::optional<bool> soundEnabled;
        std::optional<bool> vibrationEnabled;
        std::optional<bool> isLoading;
        std::optional<QString> error;
        std::optional<bool> razorpayTestModeOverride;
        bool clearRazorpayOverride = false;
    };
    SettingsState copyWith(Changes changes) const;

    bool operator==(const SettingsState&) const = default;
};

inline constexpr char notificationsEnabledKey[] = "notifications_enabled";
inline constexpr char darkModeEnabledKey[] = "dark_mode_enabled";
inline constexpr char soundEnabledKey[] = "sound_enabled";
inline constexpr char vibrationEnabledKey[] = "vibration_enabled";
inline constexpr char razorpayTestModeOverrideKey[] = "razorpay_test_mode_override";

// The text an administrator-only change fails with for anyone else.
inline constexpr char onlyAdministratorsError[] = "Only administrators can change the payment mode";

// Keeps the settings switches in the preferences store, with the payment
// test-mode override, and runs the two storage clearings. It reads the stored
// values when it is built (start-up reads it once, so the override is in force
// before any payment screen opens) and again on each loadSettings. Changes
// store first and publish after; a failure becomes the state's error and is
// never thrown.
class SettingsNotifier : public Notifier<SettingsState> {
public:
    // What the clearings empty: the direct-chat queue, the direct chats' data
    // and the user repository's data. The container's repositories by default.
    struct Storage {
        std::function<QCoro::Task<>()> clearChatCache;
        std::function<QCoro::Task<>()> clearChatData;
        std::function<QCoro::Task<>()> clearUserData;
    };
    struct Collaborators {
        // The app's preferences store (appPreferencesProvider) when none is given.
        PreferencesFactory preferences;
        Storage storage;
    };

    SettingsNotifier();
    explicit SettingsNotifier(Collaborators collaborators);

    QCoro::Task<> loadSettings();
    QCoro::Task<> updateNotifications(bool enabled);
    QCoro::Task<> updateSound(bool enabled);
    QCoro::Task<> updateVibration(bool enabled);
    // Administrators only (isAdminProvider); for anyone else nothing is stored
    // and the error onlyAdministratorsError is published.
    QCoro::Task<> setRazorpayTestMode(bool enabled);
    QCoro::Task<> clearRazorpayTestModeOverride();
    QCoro::Task<> clearCache();
    QCoro::Task<> clearAllData();

protected:
    SettingsState build() override;

private:
    // The stored values over `base`, with the override only when its key exists.
    SettingsState _stored(const SettingsState& base) const;
    std::unique_ptr<QSettings> _open() const;
    void _fail(const std::exception_ptr& failure, const QString& operation);
    template <typename Store>
    QCoro::Task<> _storeThenPublish(QString operation, Store store, SettingsState::Changes changes);

    Collaborators _collaborators;
    PreferencesFactory _preferences;
    LoggerService _logger;
};

// Lives as long as the process; sign-out removes the override
// (invalidateUserScopedProviders).
inline const NotifierProvider<SettingsNotifier> settingsProvider;

// The payment gateway's test mode: true only while the stored override is true
// and the signed-in user is an administrator (a loading or failed check counts
// as no administrator). False is live mode.
extern const Provider<bool> razorpayTestModeProvider;

}  // namespace vornex

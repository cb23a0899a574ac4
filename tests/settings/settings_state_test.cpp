/*
 * Drives the settings notifier through its fixture and checks both sides of each change: the
 * SettingsState it publishes and the text left in the preferences store. Tests that need stored
 * values write them first, then read the state or sign in, so the load finds them. Payment test
 * mode is checked through testMode() apart from the stored override, because the outcome also
 * depends on whether the signed-in user is an administrator. Failed or refused changes are
 * expected to surface in the state's error field and not as exceptions.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "settings/settings_fixture.h"

namespace vornex::test {
namespace {

using SettingsState_ = SettingsTest;

TEST_F(SettingsState_, NothingStoredMeansEverythingOnAndLiveMode) {
    const SettingsState s = settingsState();
    EXPECT_TRUE(s.notificationsEnabled);
    EXPECT_TRUE(s.soundEnabled);
    EXPECT_TRUE(s.vibrationEnabled);
    EXPECT_FALSE(s.darkModeEnabled);
    EXPECT_FALSE(s.razorpayTestModeOverride);
    EXPECT_FALSE(testMode());
}

TEST_F(SettingsState_, OnlyTrueAndFalseAreStoredBooleans) {
    store(soundEnabledKey, "maybe");
    store(vibrationEnabledKey, "false");
    store(notificationsEnabledKey, "1");
    store(razorpayTestModeOverrideKey, "yes");
    const SettingsState s = settingsState();
    // Of the four stored texts just "false" is recognised. "maybe" and "1" fall back to the
    // default true, and "yes" falls back to the default false.
    EXPECT_TRUE(s.soundEnabled) << "anything else counts as absent";
    EXPECT_FALSE(s.vibrationEnabled);
    EXPECT_TRUE(s.notificationsEnabled);
    EXPECT_FALSE(s.razorpayTestModeOverride);
}

TEST_F(SettingsState_, TurningNotificationsOffTurnsSoundAndVibrationOff) {
    await(settings().updateNotifications(false));
    SettingsState s = settingsState();
    EXPECT_FALSE(s.notificationsEnabled);
    EXPECT_FALSE(s.soundEnabled);
    EXPECT_FALSE(s.vibrationEnabled);
    EXPECT_EQ(storedText(notificationsEnabledKey), "false");
    EXPECT_EQ(storedText(soundEnabledKey), "false");
    EXPECT_EQ(storedText(vibrationEnabledKey), "false");

    // Turning notifications back on does not bring sound and vibration back. They stay false until
    // their own updates below set them.
    await(settings().updateNotifications(true));
    s = settingsState();
    EXPECT_TRUE(s.notificationsEnabled);
    EXPECT_FALSE(s.soundEnabled);
    EXPECT_FALSE(s.vibrationEnabled);
    EXPECT_EQ(storedText(notificationsEnabledKey), "true");

    await(settings().updateSound(true));
    await(settings().updateVibration(true));
    EXPECT_TRUE(settingsState().soundEnabled);
    EXPECT_TRUE(settingsState().vibrationEnabled);
    EXPECT_EQ(storedText(soundEnabledKey), "true");
    EXPECT_FALSE(hasKey(darkModeEnabledKey)) << "the dark-mode flag is never written";
}

TEST_F(SettingsState_, TheDarkModeFlagIsReadOnly) {
    // The default is false, so a true here can only have come from the store.
    store(darkModeEnabledKey, "true");
    EXPECT_TRUE(settingsState().darkModeEnabled);
    await(settings().updateNotifications(false));
    // The reload after a write shows that the update neither dropped the flag nor changed its
    // stored text.
    await(settings().loadSettings());
    EXPECT_TRUE(settingsState().darkModeEnabled);
    EXPECT_EQ(storedText(darkModeEnabledKey), "true");
}

TEST_F(SettingsState_, AStoreThatCannotBeWrittenLeavesTheSwitchesAndSetsTheError) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(preferencesDir.filePath("blocker"));
    // Opening for writing creates the file, and closing leaves it in place to block the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    preferencesPath = preferencesDir.filePath("blocker/settings.ini");
    // Signed in as an administrator because a member's setRazorpayTestMode() is refused with a
    // different error, which would hide the storage error this test expects.
    signInAs(true);
    const std::function<QCoro::Task<>(SettingsNotifier&)> operations[] = {
        [](SettingsNotifier& n) { return n.updateNotifications(false); },
        [](SettingsNotifier& n) { return n.updateSound(false); },
        [](SettingsNotifier& n) { return n.updateVibration(false); },
        [](SettingsNotifier& n) { return n.setRazorpayTestMode(true); },
    };
    // Each operation asks for the opposite of the current value, so a switch that moved despite
    // the failed write would show.
    for (const auto& operation : operations) {
        EXPECT_NO_THROW(await(operation(settings())));
        const SettingsState s = settingsState();
        EXPECT_TRUE(s.notificationsEnabled && s.soundEnabled && s.vibrationEnabled);
        EXPECT_FALSE(s.razorpayTestModeOverride);
        EXPECT_EQ(s.error, "The preferences could not be stored");
        // Loading still succeeds with this path and clears the error. The next round therefore
        // sees an error that its own operation set, not one left over.
        await(settings().loadSettings());
        EXPECT_FALSE(settingsState().error) << "a later success clears it";
    }
}

TEST_F(SettingsState_, AnAdministratorSetsAndClearsTheTestMode) {
    signInAs(true);
    await(settings().setRazorpayTestMode(true));
    EXPECT_EQ(storedText(razorpayTestModeOverrideKey), "true");
    EXPECT_TRUE(testMode());
    await(settings().setRazorpayTestMode(false));
    EXPECT_EQ(settingsState().razorpayTestModeOverride, false);
    EXPECT_FALSE(testMode());
    // Set to true again so that clearing has an override to remove. Clearing deletes the key, it
    // does not store "false".
    await(settings().setRazorpayTestMode(true));
    await(settings().clearRazorpayTestModeOverride());
    EXPECT_FALSE(hasKey(razorpayTestModeOverrideKey));
    EXPECT_FALSE(settingsState().razorpayTestModeOverride);
    EXPECT_FALSE(testMode());
}

TEST_F(SettingsState_, AMemberCannotChangeThePaymentMode) {
    signInAs(false);
    await(settings().setRazorpayTestMode(true));
    // The refusal comes before any write, so the key stays absent and the reason is found in the
    // state's error.
    EXPECT_FALSE(hasKey(razorpayTestModeOverrideKey));
    EXPECT_FALSE(settingsState().razorpayTestModeOverride);
    EXPECT_EQ(settingsState().error, "Only administrators can change the payment mode");
    EXPECT_FALSE(testMode());
}

TEST_F(SettingsState_, AStoredOverrideHoldsFromTheStartForAnAdministratorOnly) {
    // Stored before the sign-in, with no settings call in between, so the override has to take
    // effect without anyone opening the settings.
    store(razorpayTestModeOverrideKey, "true");
    signInAs(true);
    EXPECT_TRUE(testMode()) << "before any settings screen opened";
    await(notifier().signOut());
    EXPECT_TRUE(adminResolved(false));
    EXPECT_FALSE(testMode());
    // The key may still be there when signOut() has finished, so the check runs the event loop
    // until it is gone or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hasKey(razorpayTestModeOverrideKey); }))
        << "sign-out removes the override";
    EXPECT_FALSE(settingsState().razorpayTestModeOverride);
}

TEST_F(SettingsState_, AStoredOverrideGivesAMemberLiveMode) {
    store(razorpayTestModeOverrideKey, "true");
    signInAs(false);
    // The state reports the stored override even for a member. It is testMode() that also weighs
    // the role and answers false.
    EXPECT_EQ(settingsState().razorpayTestModeOverride, true);
    EXPECT_FALSE(testMode());
}

}  // namespace
}  // namespace vornex::test

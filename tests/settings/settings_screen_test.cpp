/*
 * Drives the settings screen as a user would, clicking rows and dialog buttons and then checking
 * texts, provider state, stored rows and the short messages shown at the end of an action. Most
 * tests follow one course: prepare the session or a failure, open the screen, click, wait for the
 * state to change, then let the widgets catch up before reading them. Dialogs sit in an overlay
 * outside the screen, so their parts are reached through overlayControl or the host. In dialogs
 * with two buttons, 0 cancels and 1 confirms.
 */
#include <gtest/gtest.h>

#include "core/providers/theme_provider.h"
#include "features/settings/screens/blocked_users_screen.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "settings/settings_fixture.h"

namespace vornex::test {
namespace {

using SettingsScreenTest = SettingsTest;

// The visible section headers and row titles, in order.
QStringList shownTexts(QWidget* screen) {
    // The order is that of the widget tree, not of positions on the screen. isVisibleTo asks about
    // visibility within the screen, so texts inside a hidden section are left out.
    QStringList texts;
    for (ZuvaText* text : screen->findChildren<ZuvaText*>()) {
        const QString name = text->objectName();
        if ((name == "sectionHeader" || name == "rowTitle") && text->isVisibleTo(screen))
            texts << text->text();
    }
    return texts;
}

// Headers and row titles form one list, in which "Asha" is the title of the profile row. An
// administrator heading slipping in would break the comparison, and the last check confirms that
// the section exists but is hidden.
TEST_F(SettingsScreenTest, AMemberSeesTheSectionsAndRowsInOrder) {
    signInAs(false);
    auto* screen = openSettings();
    EXPECT_EQ(shownTexts(screen), (QStringList{"Profile",
                                               "Asha",
                                               "Notifications",
                                               "Push Notifications",
                                               "Sound",
                                               "Vibration",
                                               "Appearance",
                                               "Theme",
                                               "Privacy & Security",
                                               "Privacy Policy",
                                               "Terms of Service",
                                               "Blocked Users",
                                               "Storage",
                                               "Clear Cache",
                                               "Clear All Data",
                                               "About",
                                               "App Version",
                                               "Help & Support",
                                               "Account",
                                               "Sign Out"}));
    EXPECT_EQ(subtitleOf(screen, "profileRow"), "asha@example.in");
    EXPECT_EQ(subtitleOf(screen, "appVersionRow"), "1.0.0 (1)");
    EXPECT_EQ(subtitleOf(screen, "clearCacheRow"), "Clear temporary files and data");
    // Signing out and the sound switch act in place and carry no chevron, while a row that opens
    // something, such as help, does.
    EXPECT_FALSE(find(row(screen, "signOutRow"), "chevron"));
    EXPECT_TRUE(find(row(screen, "helpRow"), "chevron"));
    EXPECT_FALSE(find(row(screen, "soundRow"), "chevron"));
    EXPECT_FALSE(find(screen, "adminSection")->isVisible());
}

// An address that is present but empty must count as no photo; the avatar then falls back to the
// first letter of "Asha".
TEST_F(SettingsScreenTest, AnEmptyPhotoAddressShowsTheInitials) {
    Json user;
    user["dpURL"] = "";
    answerSignIn({FakeReply::json(200, acceptedSignIn(user))});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    auto* screen = openSettings();
    auto* avatar = find<ZuvaAvatar>(screen, "profileAvatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->initials(), "A");
    EXPECT_FALSE(avatar->showsPhoto());
}

// No sign-in comes first, so each part of the row has to supply its own substitute text.
TEST_F(SettingsScreenTest, SignedOutTheProfileRowFallsBack) {
    auto* screen = openSettings();
    EXPECT_EQ(row(screen, "profileRow")->title()->text(), "User");
    EXPECT_EQ(subtitleOf(screen, "profileRow"), "No email");
    EXPECT_EQ(find<ZuvaAvatar>(screen, "profileAvatar")->initials(), "?");
}

TEST_F(SettingsScreenTest, NotificationsOffDisablesSoundAndVibration) {
    auto* screen = openSettings();
    click(switchOf(screen, "pushNotificationsRow"));
    // The click takes effect asynchronously: first the state must change, then the widgets need
    // time to follow it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settingsState().notificationsEnabled; }));
    refreshed();
    EXPECT_FALSE(switchOf(screen, "pushNotificationsRow")->value());
    // Both dependent switches must show off and refuse clicks, not merely be greyed out with their
    // old value.
    for (const char* name : {"soundRow", "vibrationRow"}) {
        EXPECT_FALSE(switchOf(screen, name)->value()) << name;
        EXPECT_FALSE(switchOf(screen, name)->isEnabled()) << name;
    }
}

// All modes are set in turn under the same open screen, so the subtitle has to follow each change.
// The oled mode shares its label with dark.
TEST_F(SettingsScreenTest, TheThemeRowNamesTheMode) {
    auto* screen = openSettings();
    const std::pair<AppThemeMode, QString> cases[] = {{AppThemeMode::system, "System default"},
                                                      {AppThemeMode::light, "Light"},
                                                      {AppThemeMode::dark, "Dark"},
                                                      {AppThemeMode::oled, "Dark"}};
    for (const auto& [mode, label] : cases) {
        await(container->notifier(themeProvider).setAppThemeMode(mode));
        refreshed();
        EXPECT_EQ(subtitleOf(screen, "themeRow"), label);
    }
}

TEST_F(SettingsScreenTest, AMemberNeverSeesAdminOptions) {
    // Before the check resolves, then after.
    openWindow();
    // The screen is pushed directly instead of through openSettings, so that the sign-in happens
    // while it is already open.
    auto* screen = push(new SettingsScreen(*container));
    EXPECT_FALSE(find(screen, "adminSection")->isVisible());
    // Returns only when the administrator check has answered false, so the next look at the
    // section is not taken while it is still loading.
    signInAs(false);
    refreshed();
    EXPECT_FALSE(find(screen, "adminSection")->isVisible());
}

// Goes through one full round: the default, a manual choice of TEST, and back. The reset row is
// shown only while a manual choice exists, which is why its visibility is checked at each stage.
TEST_F(SettingsScreenTest, AnAdministratorSwitchesTestModeAndResetsIt) {
    signInAs(true);
    auto* screen = openSettings();
    ASSERT_TRUE(find(screen, "adminSection")->isVisible());
    EXPECT_EQ(subtitleOf(screen, "razorpayTestModeRow"), "Using default (LIVE - release build)");
    EXPECT_FALSE(row(screen, "resetTestModeRow")->isVisible());

    click(switchOf(screen, "razorpayTestModeRow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testMode(); }));
    refreshed();
    EXPECT_EQ(subtitleOf(screen, "razorpayTestModeRow"), "Manually set to TEST");
    EXPECT_TRUE(find(screen, "testModeIcon")->isVisible());
    ASSERT_TRUE(row(screen, "resetTestModeRow")->isVisible());

    click(row(screen, "resetTestModeRow"));
    EXPECT_TRUE(waitForSnack("Reset to default: LIVE mode"));
    refreshed();
    EXPECT_EQ(subtitleOf(screen, "razorpayTestModeRow"), "Using default (LIVE - release build)");
    EXPECT_FALSE(row(screen, "resetTestModeRow")->isVisible());
    // Resetting removes the stored key. Storing the live mode instead would look alike in use but
    // would still be a manual choice.
    EXPECT_FALSE(hasKey(razorpayTestModeOverrideKey));
}

TEST_F(SettingsScreenTest, TheCopyButtonCopiesTheCommit) {
    signInAs(true);
    auto* screen = openSettings();
    // Taken from the screen, since the value depends on the build; the row, the clipboard and the
    // message must all agree with it.
    const QString commit = screen->commit();
    EXPECT_FALSE(commit.isEmpty());
    EXPECT_EQ(subtitleOf(screen, "buildCommitRow"), commit);
    click(find(screen, "copyCommit"));
    EXPECT_EQ(clipboard.texts, QStringList{commit});
    EXPECT_TRUE(waitForSnack("Copied: " + commit));
}

TEST_F(SettingsScreenTest, ClearCacheKeepsTheQueueRowOfAWaitingMessage) {
    // Set before sending, so the first message, which gets the id m1, stays in the outbound queue.
    // The send itself returns without waiting for that write, otherwise the await below would
    // never end.
    firestore.heldWrites = "messages/m1";
    await(chats->sendMessage("direct_a_b", QStringLiteral("still going"), std::nullopt,
                             std::nullopt, "a", MessageType::text));
    auto* screen = openSettings();
    click(row(screen, "clearCacheRow"));
    QWidget* clear = overlayControl("clearCacheButton1");
    ASSERT_TRUE(clear);
    EXPECT_EQ(find<ZuvaText>(host->topOverlay(), "clearCacheBody")->text(),
              "This will clear temporary files and data. This action cannot be undone.");
    click(clear);
    EXPECT_TRUE(waitForSnack("Cache cleared successfully"));
    // The waiting message survives: clearing the cache must not drop what has yet to be sent.
    EXPECT_EQ(count("SELECT count(*) FROM outbound_queue"), 1);
    // Lets the held write go on, so that it is not left pending when the test ends.
    firestore.release.complete();
}

TEST_F(SettingsScreenTest, ClearAllDataEmptiesTheStoreAndKeepsTheUser) {
    signInAs(false);
    // Gives the store a message to clear; the user signed in above is what must outlast the
    // clearing.
    await(chats->sendMessage("direct_a_b", QStringLiteral("hello"), std::nullopt, std::nullopt, "a",
                             MessageType::text));
    auto* screen = openSettings();
    click(row(screen, "clearAllDataRow"));
    QWidget* clear = overlayControl("clearAllButton1");
    ASSERT_TRUE(clear);
    EXPECT_EQ(find<ZuvaText>(host->topOverlay(), "clearAllBody")->text(),
              "This will remove all messages, media, and app data. This action cannot be "
              "undone.");
    click(clear);
    EXPECT_TRUE(waitForSnack("All data cleared successfully"));
    for (const char* table : {"users", "chats", "chat_members", "messages", "outbound_queue"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0) << table;
    // The users table is empty by now, yet the session keeps its user, since it does not depend on
    // that table.
    EXPECT_TRUE(state().user.has_value()) << "still signed in";
}

// The text set here is thrown by the fixture's clearing callback, passes through the notifier and
// must appear after the fixed beginning of the message.
TEST_F(SettingsScreenTest, AFailedClearingIsShownAsAFailure) {
    chatClearFailure = QStringLiteral("disk I/O error");
    auto* screen = openSettings();
    click(row(screen, "clearAllDataRow"));
    click(overlayControl("clearAllButton1"));
    EXPECT_TRUE(waitForSnack("Could not clear data: disk I/O error"));
}

// The order matters: the screen is closed while the clearing waits at the gate, and only then is
// the gate opened. The clearing must still run to its end, as the loading flag shows, but the
// closed screen may not report it.
TEST_F(SettingsScreenTest, AScreenClosedBeforeTheEndShowsNothing) {
    holdClear = true;
    auto* screen = openSettings();
    click(row(screen, "clearAllDataRow"));
    click(overlayControl("clearAllButton1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsState().isLoading; }));
    navigator->pop();
    settle();
    clearGate.complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settingsState().isLoading; }));
    // Gives a wrongly shown message time to appear before its absence is checked.
    settle();
    EXPECT_EQ(snackText(), QString());
}

TEST_F(SettingsScreenTest, DialogsShowTheirTextsAndCloseOnAClickOutside) {
    auto* screen = openSettings();
    // Each entry holds the row to click, the name of the dialog's body and its text. The two
    // clearing dialogs leave the text empty because their own tests compare it.
    const std::tuple<const char*, const char*, QString> dialogs[] = {
        {"termsRow", "termsBody",
         "By using this app, you agree to use it responsibly and not to share inappropriate "
         "content. The app is provided as-is and we reserve the right to modify or discontinue "
         "services."},
        {"helpRow", "helpBody",
         "For help and support:\n\n• Check the app settings for customization options\n• Use the "
         "debug tools in Storage settings if you experience issues\n• Contact support through "
         "the app store if you need further assistance"},
        {"signOutRow", "signOutBody", "Are you sure you want to sign out?"},
        {"clearCacheRow", "clearCacheBody", {}},
        {"clearAllDataRow", "clearAllBody", {}},
        {"appVersionRow", "aboutBody",
         "The next generation Vorn experience for secure Pactora transactions."},
    };
    for (const auto& [rowName, body, text] : dialogs) {
        SCOPED_TRACE(rowName);
        click(row(screen, rowName));
        QWidget* shown = overlayControl(body);
        ASSERT_TRUE(shown);
        if (!text.isEmpty()) {
            EXPECT_EQ(static_cast<ZuvaText*>(shown)->text(), text);
        }
        // The layer around the dialog.
        QTest::mouseClick(host->topOverlay()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
        // The next row is clicked only after the dialog has gone; otherwise its overlay would
        // still be in the way.
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
}

TEST_F(SettingsScreenTest, TheAboutBoxNamesTheApplicationAndVersion) {
    auto* screen = openSettings();
    click(row(screen, "appVersionRow"));
    ASSERT_TRUE(overlayControl("aboutBody"));
    EXPECT_EQ(find<ZuvaText>(host->topOverlay(), "aboutTitle")->text(),
              QApplication::applicationName());
    EXPECT_EQ(find<ZuvaText>(host->topOverlay(), "aboutVersion")->text(), "1.0.0 (Build 1)");
}

TEST_F(SettingsScreenTest, SignOutAsksFirst) {
    signInAs(false);
    auto* screen = openSettings();
    click(row(screen, "signOutRow"));
    click(overlayControl("signOutButton0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    // Cancelling must have no effect, so pending work gets time to run before the session is
    // checked.
    settle();
    EXPECT_TRUE(state().user.has_value()) << "Cancel keeps the session";
    click(row(screen, "signOutRow"));
    click(overlayControl("signOutButton1"));
    // Signing out is finished only when the user is gone and loading has ended; either one alone
    // may hold partway through.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().user && !state().isLoading; }));
}

TEST_F(SettingsScreenTest, TheStaticPages) {
    openWindow();
    // The clock is moved before the page is built, so the year shown can only come from the clock
    // it is given.
    clock.setNow(QDateTime(QDate(2031, 4, 2), QTime(9, 0)));
    auto* policy = push(new PrivacyPolicyScreen(clock));
    EXPECT_EQ(find<ZuvaText>(policy, "policyUpdated")->text(), "Last updated: 2031");
    QStringList headings;
    // The headings are named by index from 0 to 5. The temporary byte array lives until the end of
    // the statement, long enough for the lookup by C string.
    for (int i = 0; i < 6; ++i)
        headings
            << find<ZuvaText>(policy, QStringLiteral("policyHeading%1").arg(i).toLatin1())->text();
    EXPECT_EQ(headings,
              (QStringList{"Information We Collect", "How We Use Your Information",
                           "Information Sharing", "Data Security", "Your Rights", "Contact Us"}));
    auto* blocked = push(new BlockedUsersScreen);
    EXPECT_EQ(find<ZuvaText>(blocked, "blockedHeading")->text(), "No blocked users");
    EXPECT_EQ(find<ZuvaText>(blocked, "blockedLine")->text(), "Users you block will appear here");
}

// The page on top is identified by its object name. Each one is popped again, with time to settle,
// so that the next row can be clicked on the settings screen.
TEST_F(SettingsScreenTest, RowsOpenTheirScreens) {
    auto* screen = openSettings();
    const std::pair<const char*, const char*> cases[] = {
        {"profileRow", "ProfileEditScreen"},
        {"themeRow", "ThemeStudioScreen"},
        {"privacyPolicyRow", "PrivacyPolicyScreen"},
        {"blockedUsersRow", "BlockedUsersScreen"},
    };
    for (const auto& [rowName, pushed] : cases) {
        click(row(screen, rowName));
        settle();
        EXPECT_EQ(navigator->currentPage()->objectName(), pushed);
        navigator->pop();
        settle();
    }
}

}  // namespace
}  // namespace vornex::test

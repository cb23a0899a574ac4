/*
 * Tests the profile screen as a view of the session, theme and language state: a test changes the
 * state or clicks a row, lets the events run, and compares the texts, the top page and the stored
 * preferences. Other features' screens are only named placeholders, so navigation is checked by
 * object name and by properties set on the page. Two things run on manual clocks, the snack bar's
 * time and the font service. The language tests add a subscription that plays the part of the
 * app's root view, and it has to end before the window does.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "core/config/source_revision.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/widgets/language_picker_sheet.h"
#include "features/profile/widgets/quick_launch_setting_tile.h"
#include "profile/profile_screen_fixture.h"

using namespace vornex;
using namespace vornex::test;
using profile_parts::AppVersionFooter;

// The call sign goes before the slug, so "ace" with "ace-1" gives "@ace". A call sign that already
// starts with @ does not get a second one, while the slug always gets one more, so "@x" becomes
// "@@x". With both empty there is no handle at all, which differs from an empty text.
TEST(ProfileScreenHandle, IsTheCallSignWithOneAtElseTheSlug) {
    const struct {
        const char* callSign;
        const char* slug;
        std::optional<QString> handle;
    } cases[] = {
        {"ace", "", "@ace"},     {"@ace", "", "@ace"}, {"ace", "ace-1", "@ace"},
        {"", "ace-1", "@ace-1"}, {"", "@x", "@@x"},  // the slug is taken as it is
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.callSign) + " / " + c.slug);
        EXPECT_EQ(
            ProfileScreen::_formatHandle(QString::fromUtf8(c.callSign), QString::fromUtf8(c.slug)),
            c.handle);
    }
}

TEST_F(ProfileScreenTest, TheHeaderAndTheLevelFollowTheSessionInPlace) {
    setUser(user(QStringLiteral("ace"), QStringLiteral("ace-1"), QString()));
    open();
    EXPECT_EQ(screen->objectName(), "ProfileScreen");
    EXPECT_EQ(screen->header()->name()->text(), "Asha Menon");
    EXPECT_EQ(screen->header()->avatar()->initials(), "AM");
    EXPECT_TRUE(screen->header()->handle()->isVisible());
    EXPECT_EQ(screen->header()->handle()->text(), "@ace");
    EXPECT_EQ(subtitleOf("sellerLevelsRow"), "Learn how seller status works");

    // Replaces the user while the screen is open, so these checks cover updating in place and not
    // just the first build. With neither call sign nor slug the handle is hidden, not shown blank.
    setUser(user(QString(), QString(), QStringLiteral("Gold")));
    EXPECT_FALSE(screen->header()->handle()->isVisible());
    EXPECT_EQ(subtitleOf("sellerLevelsRow"), "Current: Gold");
    click(row("sellerLevelsRow"));
    EXPECT_EQ(topPage(), "SellerLevelsScreen");
    // The row hands the level on to the page it opens. The placeholder keeps it as a property,
    // where the test can read it.
    EXPECT_EQ(navigator->currentPage()->property("level").toString(), "Gold");
    navigator->pop();
    settle();

    // Signed out (a sign-out finishing): the fallbacks, and no level at all.
    setUser(std::nullopt);
    EXPECT_EQ(topPage(), "ProfileScreen");
    EXPECT_EQ(screen->header()->name()->text(), "User");
    EXPECT_EQ(screen->header()->avatar()->initials(), "?");
    EXPECT_FALSE(screen->header()->handle()->isVisible());
    EXPECT_EQ(subtitleOf("sellerLevelsRow"), "Learn how seller status works");
    click(row("sellerLevelsRow"));
    EXPECT_EQ(topPage(), "SellerLevelsScreen");
    // Checks for a null string and not merely an empty one: without a user, no level is passed on.
    EXPECT_TRUE(navigator->currentPage()->property("level").toString().isNull());
}

TEST_F(ProfileScreenTest, RowsOpenTheirScreensByClickAndByKey) {
    setUser(user(QStringLiteral("ace"), QString(), QString()));
    open();
    const struct {
        const char* row;  // none: the header's EDIT
        const char* screen;
    } cases[] = {
        {"bookmarksRow", "BookmarksScreen"},
        {"settingsRow", "SettingsScreen"},
        {"themeStudioRow", "ThemeStudioScreen"},
        {nullptr, "ProfileEditScreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The casts give both branches one type, as a row and a button are different classes and
        // ?: needs a common pointer type.
        QWidget* target = c.row ? static_cast<QWidget*>(row(c.row))
                                : static_cast<QWidget*>(screen->header()->editButton());
        click(target);
        EXPECT_EQ(topPage(), c.screen);
        navigator->pop();
        settle();
        // Stops the test if the pop did not lead back, since the keyboard check and the following
        // rounds all start from this page.
        ASSERT_EQ(topPage(), "ProfileScreen");
        // The same from the keyboard.
        target->setFocus(Qt::TabFocusReason);
        // The key goes to the row that was just given focus, so the row must accept focus and
        // treat Return like a click.
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(topPage(), c.screen);
        navigator->pop();
        settle();
    }
    EXPECT_EQ(screen->header()->editButton()->label(), "EDIT");
    EXPECT_EQ(row("settingsRow")->title()->text(), "Settings");
}

TEST_F(ProfileScreenTest, NotificationsOnlySaysComingSoonForTwoSeconds) {
    open();
    click(row("notificationsRow"));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Notifications · coming soon")));
    EXPECT_EQ(topPage(), "ProfileScreen");
    // A snack bar does not count as an open overlay, so this shows that no sheet or dialog came
    // up.
    EXPECT_EQ(host->openCount(), 0);
    // The host runs on this clock, so no real time passes: at 1900 ms the message still stands,
    // and the next 100 ms complete the two seconds.
    clock.advance(std::chrono::milliseconds(1900));
    EXPECT_EQ(snackText(), "Notifications · coming soon");
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText().isEmpty(); }));
}

TEST_F(ProfileScreenTest, TheLanguageRowShowsTheChoice) {
    open();
    const struct {
        AppLocale locale;
        QString value;
    } cases[] = {
        {AppLocale::system, QStringLiteral("AUTO")},
        {AppLocale::en, QStringLiteral("EN")},
        {AppLocale::hi, nativeName(AppLocale::hi)},
        {AppLocale::ta, nativeName(AppLocale::ta)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.locale).toStdString());
        // The language is set through the notifier and not through the sheet, so only the row's
        // text is tested here: "AUTO" for the system's language, "EN" for English, and the
        // language's own name for the others.
        await(container->notifier(languageProvider).setLanguage(c.locale));
        refreshed();
        EXPECT_EQ(row("languageRow")->value()->text(), c.value);
    }
}

TEST_F(ProfileScreenTest, TheThemeRowShowsOledAsDarkAndStoresPlainModes) {
    // Set before the screen is built, so the first selection already has to map OLED to the dark
    // segment, index 2.
    await(container->notifier(themeProvider).setAppThemeMode(AppThemeMode::oled));
    open();
    ZuvaAppearanceSegmented* segments = screen->themeRow()->segments();
    EXPECT_EQ(segments->selectedIndex(), 2);
    EXPECT_EQ(segments->option(0)->labelText(), "SYSTEM");

    click(segments->option(1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(themeProvider).appThemeMode == AppThemeMode::light; }));
    refreshed();
    // The stored number is not the segment's index: light is segment 1 but is stored as 0, and
    // dark is segment 2 but is stored as 1. Anyone who reorders the segments must keep these
    // stored values.
    EXPECT_EQ(storedValue(themeModeKey).toInt(), 0);
    // Leaving OLED also has to clear its own flag, which is kept apart from the mode.
    EXPECT_FALSE(storedValue(oledModeKey).toBool());
    EXPECT_EQ(segments->selectedIndex(), 1);

    // Dark never chooses OLED.
    click(segments->option(2));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(themeProvider).appThemeMode == AppThemeMode::dark; }));
    EXPECT_EQ(storedValue(themeModeKey).toInt(), 1);
    EXPECT_FALSE(storedValue(oledModeKey).toBool());
}

TEST_F(ProfileScreenTest, AThemeThatCannotBeStoredLeavesTheScreenAsTheStateSays) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(preferencesDir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // openPreferences() reads this path at each call, so it must be changed before open() makes
    // the theme state from it.
    preferencesPath = preferencesDir.filePath(QStringLiteral("blocker/preferences.ini"));
    open();
    const int before = screen->themeRow()->segments()->selectedIndex();
    // Picks a segment that is not selected, so the click really asks for a change: from light (1)
    // it goes to dark (2), from the others to light.
    const int other = before == 1 ? 2 : 1;
    click(screen->themeRow()->segments()->option(other));
    // The failure shows nothing on the screen, so the log line is the only sign that the attempt
    // has ended. Checking the selection earlier could pass before anything was tried.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return log.lines.contains(
            QStringLiteral("❌ ThemeNotifier.setAppThemeMode failed silently"));
    }));
    refreshed();
    EXPECT_EQ(screen->themeRow()->segments()->selectedIndex(),
              appearanceIndexOf(container->read(themeProvider).appThemeMode));
    // Together with the check above, this shows that the state kept its old mode too, and not only
    // that the segments agree with it.
    EXPECT_EQ(screen->themeRow()->segments()->selectedIndex(), before);
    EXPECT_EQ(topPage(), "ProfileScreen");
}

// The root view's part, as the app does it: the chosen catalogue installed
// and every widget told.
class ProfileLanguageTest : public ProfileScreenTest {
protected:
    void TearDown() override {
        // The callback uses the window, which the base TearDown() destroys, so the subscription
        // has to end first.
        languageWatch.cancel();
        ProfileScreenTest::TearDown();
    }
    // Call it after open(), as that is where the window is made. The catalogue is installed before
    // the event is sent, so widgets that read their texts on LanguageChange get the new ones;
    // QWidget passes the event on to its children.
    void followLanguage() {
        languageWatch = container->watch(languageProvider, [this](const LanguageState& s) {
            const QString code =
                s.locale == AppLocale::system ? QStringLiteral("en") : languageCode(s.locale);
            AppLocalizations::install(*window, lookupAppLocalizations(code));
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window.get(), &change);
        });
    }
    // Goes the user's way, by the row and then an entry of the sheet. The entries are named after
    // the locale, such as "languageRow_ta".
    void choose(const char* rowName) {
        click(row("languageRow"));
        click(overlayControl(QString::fromLatin1(rowName)));
    }
    // Anything other than notRequested counts, so a font that is still loading or has failed is
    // also seen as asked for.
    bool preloadedAny() const {
        for (const char* family : {"Noto Sans Tamil", "Noto Sans Devanagari", "Noto Sans Bengali"})
            if (fonts.status(QString::fromLatin1(family)) !=
                platform::FontService::Status::notRequested)
                return true;
        return false;
    }

    Subscription languageWatch;
};

TEST_F(ProfileLanguageTest, TheLanguageInForceChangesNothing) {
    open();
    // The system's language is already in force, so this choice must only close the sheet. Writing
    // the key anyway would turn a default into a stored choice, which is why the test looks for
    // the key and not for its value.
    choose("languageRow_system");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    refreshed();
    EXPECT_FALSE(preloadedAny());
    EXPECT_FALSE(openPreferences()->contains(languagePreferenceKey));
}

TEST_F(ProfileLanguageTest, ANewLanguagePreloadsItsFontStoresItAndRestylesInPlace) {
    open();
    followLanguage();
    // Taken before the choice and compared at the end, to show that the screen was updated and not
    // replaced by a new one.
    const int depth = navigator->depth();
    choose("languageRow_ta");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return container->read(languageProvider).locale == AppLocale::ta; }));
    refreshed();
    // Only the request is checked, not a finished load, as the font service waits on a manual
    // clock that this test does not advance.
    EXPECT_NE(fonts.status(QStringLiteral("Noto Sans Tamil")),
              platform::FontService::Status::notRequested);
    // Tamil is stored as the number 4, so the order of the stored languages matters to preferences
    // already written.
    EXPECT_EQ(storedValue(languagePreferenceKey).toInt(), 4);

    const AppLocalizations tamil = lookupAppLocalizations(QStringLiteral("ta"));
    const auto* account = screen->findChild<profile_parts::SectionHeader*>("accountSection");
    EXPECT_EQ(account->text()->text(), tamil.profileSectionAccount().toUpper());
    // Guards the check above: if the lookup fell back to English, both sides would be equal and
    // the comparison would prove nothing.
    EXPECT_NE(account->text()->text(), "ACCOUNT");
    EXPECT_EQ(row("languageRow")->title()->text(), tamil.profileRowLanguage());
    EXPECT_EQ(row("languageRow")->value()->text(), nativeName(AppLocale::ta));
    EXPECT_EQ(navigator->currentPage(), screen);
    EXPECT_EQ(navigator->depth(), depth);
}

TEST_F(ProfileScreenTest, SignOutGoesOnOnlyOnAnExplicitSignOut) {
    // Uses a real sign-in, not setUser(), because the last part of the test signs out through the
    // session.
    signInAndSettle();
    open();
    // "Cancel", then a click outside the dialog.
    click(screen->findChild<QWidget*>(QStringLiteral("signOutRow")));
    EXPECT_EQ(qobject_cast<ZuvaText*>(overlayControl(QStringLiteral("signOutTitle")))->text(),
              "Sign out");
    EXPECT_EQ(qobject_cast<ZuvaText*>(overlayControl(QStringLiteral("signOutText")))->text(),
              "Are you sure you want to sign out?");
    click(overlayControl(QStringLiteral("signOutCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    click(screen->findChild<QWidget*>(QStringLiteral("signOutRow")));
    // The dialog must be up before the next click, or that click would land on something else than
    // the layer around it.
    ASSERT_TRUE(overlayControl(QStringLiteral("signOutConfirm")));
    // On the layer around the open dialog.
    QTest::mouseClick(host->topOverlay()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    refreshed();
    // Both ways of closing the dialog have left the session alone.
    EXPECT_TRUE(state().user.has_value());
    EXPECT_EQ(topPage(), "ProfileScreen");

    click(screen->findChild<QWidget*>(QStringLiteral("signOutRow")));
    click(overlayControl(QStringLiteral("signOutConfirm")));
    // The user can be gone before the sign-out has ended, so the test waits for isLoading as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().user && !state().isLoading; }));
    // Back at the first route, where the gate shows the login screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }));
}

TEST_F(ProfileScreenTest, TheFooterTellsTheVersionOnceThePlatformAnswers) {
    // The revision is cut to its first seven characters, "0123456789abcdef" to "0123456". Without
    // a revision the separator before it goes too.
    const struct {
        const char* revision;
        const char* text;
    } cases[] = {
        {"0123456789abcdef", "Vornex · v1.0.0 (7) · 0123456"},
        {"", "Vornex · v1.0.0 (7)"},
    };
    for (const auto& c : cases) {
        AppVersionFooter footer(&packageInfo, QString::fromLatin1(c.revision));
        // The platform answers asynchronously, so the footer may still be empty right after it is
        // built.
        EXPECT_TRUE(QTest::qWaitFor([&] { return footer.shownText() == c.text; }))
            << footer.shownText().toStdString();
    }
    // Without package information the footer stays empty, even when a revision is known.
    AppVersionFooter none(nullptr, QStringLiteral("0123456789abcdef"));
    settle();
    EXPECT_EQ(none.shownText(), "");

    // On the screen, with this build's revision.
    const int asked = packageInfo.asked;
    open();
    // Counted from the value before open(), since the footers above have asked as well. The screen
    // must ask exactly once.
    EXPECT_EQ(packageInfo.asked, asked + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The build's revision is not fixed, so the expected text is made with the footer's own
        // function.
        return screen->footer()->shownText() ==
               AppVersionFooter::text(packageInfo.info, sourceRevision());
    }));
}

TEST_F(ProfileScreenTest, WithoutThePlugInTheFooterStaysEmpty) {
    // Replaces the fixture's override, and has to come before open(), which builds the footer.
    container->overrideWith(packageInfoProvider,
                            [](Ref&) -> platform::PackageInfo* { return nullptr; });
    open();
    refreshed();
    EXPECT_EQ(screen->footer()->shownText(), "");
}

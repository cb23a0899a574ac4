/*
 * Exercises the language picker and the quick launch tile, first through the picker's filter alone
 * and then through real clicks and keys in a window. A picker test opens the sheet, which leaves a
 * pending task in the fixture, acts on the sheet, and awaits that task for the chosen locale or
 * for none. The tile test follows each change from the provider to the stored value and back to
 * the widgets. Storage is written after the provider changes, so those steps wait before they
 * look.
 */
#include <gtest/gtest.h>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/widgets/language_picker_sheet.h"
#include "features/profile/widgets/quick_launch_setting_tile.h"
#include "profile/profile_screen_fixture.h"

using namespace vornex;
using namespace vornex::test;

// The query is trimmed and compared without regard to case: "  hindi " and "HIN" both leave the
// system choice and Hindi. A query of spaces counts as no filter, and one that matches nothing,
// such as "zz", still leaves the system row.
TEST(LanguagePickerFilter, MatchesNamesAndCodesAndAlwaysKeepsTheSystemChoice) {
    const struct {
        const char* query;
        std::vector<AppLocale> shown;  // empty: all 20
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"HIN", {AppLocale::system, AppLocale::hi}},
        {"  hindi ", {AppLocale::system, AppLocale::hi}},
        {"zz", {AppLocale::system}},
        {"kok", {AppLocale::system, AppLocale::kok}},  // the code
        {"தமிழ்", {AppLocale::system, AppLocale::ta}},  // the own name
        {"system", {AppLocale::system}},               // not by its label
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<AppLocale> all(appLocaleValues.begin(), appLocaleValues.end());
        // Vectors compare element by element, so the order of the locales is checked along with
        // their presence.
        EXPECT_EQ(LanguagePickerSheet::_filtered(QString::fromUtf8(c.query)),
                  c.shown.empty() ? all : c.shown);
    }
}

class LanguagePickerTest : public ProfileScreenTest {
protected:
    void SetUp() override {
        ProfileScreenTest::SetUp();
        openWindow();
    }
    // Opens the picker over the window and gives the sheet.
    LanguagePickerSheet* openPicker(AppLocale current) {
        // The task is kept in the fixture because the answer comes only after the test has acted
        // on the sheet. Opening again replaces the task of the previous round.
        result.emplace(showLanguagePickerSheet(navigator, current));
        // Null when the top overlay is not the picker, which is why callers assert on the sheet
        // before using it.
        return qobject_cast<LanguagePickerSheet*>(host->topOverlay());
    }
    // Moves the task out, so it may be called once for each openPicker(), and only after something
    // has closed the sheet; until then there is no answer to wait for.
    std::optional<AppLocale> answer() { return await(std::move(*result)); }
    static QList<AppLocale> shownLocales(LanguagePickerSheet* sheet) {
        QList<AppLocale> shown;
        for (LanguageRow* row : sheet->shownRows()) shown << row->locale();
        return shown;
    }

    std::optional<QCoro::Task<std::optional<AppLocale>>> result;
};

TEST_F(LanguagePickerTest, ShowsEveryLanguageMarksTheCurrentOneAndFilters) {
    LanguagePickerSheet* sheet = openPicker(AppLocale::hi);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<ZuvaText*>("languagePickerTitle")->text(), "Choose Language");
    const QList<LanguageRow*> rows = sheet->shownRows();
    // The system choice is one of the 20 rows.
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[0]->lines(), QStringList{"System default"});
    EXPECT_EQ(rows[2]->lines(), (QStringList{nativeName(AppLocale::hi), "Hindi"}));
    // Compares both ways: the Hindi row must be marked and no other row may be.
    for (LanguageRow* row : rows) EXPECT_EQ(row->isCurrent(), row->locale() == AppLocale::hi);

    // The rows are read straight after the text is set, so the filter has to apply at once,
    // without a turn of the event loop.
    sheet->queryController()->setText(QStringLiteral("HIN"));
    EXPECT_EQ(shownLocales(sheet), (QList<AppLocale>{AppLocale::system, AppLocale::hi}));
    sheet->queryController()->setText(QStringLiteral("zz"));
    EXPECT_EQ(shownLocales(sheet), QList<AppLocale>{AppLocale::system});
    sheet->queryController()->setText(QStringLiteral("   "));
    EXPECT_EQ(sheet->shownRows().size(), 20);
    // Closes the sheet so that the task can finish; a dismissal yields no locale, which differs
    // from choosing the system one.
    host->dismissTop();
    EXPECT_EQ(answer(), std::nullopt);
}

TEST_F(LanguagePickerTest, DismissingGivesNoChoice) {
    // The ways are functions because the focus widget and the overlay must be looked up after the
    // sheet has opened.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"click outside",
         [this] {
             // The point is in the overlay's own coordinates, near its top left corner and away
             // from the sheet.
             QTest::mouseClick(host->findChild<QWidget*>(QStringLiteral("sheetOverlay")),
                               Qt::LeftButton, {}, QPoint(20, 20));
         }},
    };
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        // Each way gets a fresh sheet, so the second round also shows that the first left the host
        // able to open another.
        ASSERT_TRUE(openPicker(AppLocale::en));
        dismiss();
        EXPECT_EQ(answer(), std::nullopt);
        EXPECT_EQ(host->openCount(), 0);
    }
    // Checked after both rounds: closing without a choice must not give the feedback that choosing
    // a row does.
    EXPECT_TRUE(haptics.impacts.isEmpty());
}

TEST_F(LanguagePickerTest, ARowGivesItsChoiceWithASelectionClick) {
    LanguagePickerSheet* sheet = openPicker(AppLocale::system);
    click(sheet->findChild<QWidget*>(QStringLiteral("languageRow_ta")));
    EXPECT_EQ(answer(), AppLocale::ta);
    EXPECT_EQ(haptics.impacts, QStringList{"selection"});
}

TEST_F(LanguagePickerTest, ArrowKeysMoveThroughTheRowsAndEnterChooses) {
    LanguagePickerSheet* sheet = openPicker(AppLocale::system);
    // Filtering first shows that the arrows walk the rows left on show, not the full list. Three
    // rows are needed because the walk below reaches the third.
    sheet->queryController()->setText(QStringLiteral("a"));
    const QList<LanguageRow*> shown = sheet->shownRows();
    ASSERT_GE(shown.size(), 3);
    sheet->searchField()->editor()->setFocus();
    QTest::keyClick(sheet->searchField()->editor(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), shown[0]);
    // From row 0 two steps down reach row 2 and one up returns to row 1, so both directions are
    // covered before Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), shown[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(answer(), shown[1]->locale());
}

class QuickLaunchTileTest : public ProfileScreenTest {
protected:
    void SetUp() override {
        ProfileScreenTest::SetUp();
        openWindow();
        // The window must be open first: isVisible() is true only when the ancestors are shown
        // too.
        tile = push(new QuickLaunchSettingTile(*container));
        refreshed();
    }
    QWidget* chip(const char* name) const {
        return tile->findChild<QWidget*>(QStringLiteral("quickLaunchChip_") +
                                         QString::fromLatin1(name));
    }
    // Reads the provider's live value; storedValue() is what shows that a change was also saved.
    QuickLaunchSettings settings() { return container->read(quickLaunchProvider); }

    QuickLaunchSettingTile* tile = nullptr;
};

TEST_F(QuickLaunchTileTest, TheSwitchAndTheChipsChangeTheSetting) {
    EXPECT_EQ(tile->subtitle()->text(), "Opens to Market on launch (default)");
    EXPECT_FALSE(tile->toggle()->value());
    EXPECT_FALSE(tile->chips()->isVisible());

    click(tile->toggle());
    // Checked before any wait: the provider must already have the new value while the write may
    // still be pending.
    EXPECT_TRUE(settings().enabled) << "published at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedValue(quickLaunchEnabledKey).toBool(); }));
    refreshed();
    EXPECT_TRUE(tile->toggle()->value());
    EXPECT_TRUE(tile->chips()->isVisible());
    EXPECT_EQ(tile->subtitle()->text(), "Opens to Market on launch");
    EXPECT_TRUE(chip("market")->property("selected").toBool());

    click(chip("academy"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedValue(quickLaunchDestinationKey).toString() == "academy"; }));
    refreshed();
    EXPECT_EQ(tile->subtitle()->text(), "Opens to Academy on launch");
    EXPECT_TRUE(chip("academy")->property("selected").toBool());
    EXPECT_FALSE(chip("market")->property("selected").toBool());

    click(tile->toggle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedValue(quickLaunchEnabledKey).toBool(); }));
    refreshed();
    EXPECT_FALSE(tile->chips()->isVisible());
    EXPECT_EQ(tile->subtitle()->text(), "Opens to Market on launch (default)");
    // Switching off hides the chips and returns the subtitle to Market, but Academy stays both in
    // storage and in the provider, so the choice is kept for the next time the switch is turned
    // on.
    EXPECT_EQ(storedValue(quickLaunchDestinationKey).toString(), "academy");
    EXPECT_EQ(settings().destination, QuickLaunchDestination::academy);
}

/*
 * Drives the currency, duration, dropdown and toggle fields with simulated clicks and key presses
 * in a shown window, then checks what they display and what they report. The fixture stacks two
 * pages in a navigator and ties an overlay host to the window. Sheets and pop-ups are reached
 * through that host's top overlay, because a field hands out only its own view. Reports land in
 * containers owned by the test. Several arrive only once the event loop runs, which is why the
 * tests wait or process events before judging them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include "core/widgets/zuva/zuva_calendar.h"

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "platform/async/manual_clock.h"
#include "support/async.h"

using namespace vornex;

namespace {

// The point is in the widget's own coordinates. A null point means the centre, and since QPoint(0,
// 0) is null too, the exact top-left corner cannot be clicked through this helper.
void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A shown window with a navigator two pages deep and the overlay host; the
// field under test goes on the top page.
class ValueFieldTest : public ::testing::Test {
public:
    // The field's page sits at depth 2, so a later depth of 2 shows that opening and closing
    // overlays neither pushed a page nor popped the one in use.
    ValueFieldTest() {
        auto* layout = new QVBoxLayout(&window);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->push(new QWidget);
        page = new QWidget;
        pageLayout = new QVBoxLayout(page);
        navigator->push(page);
        host = new OverlayHost(&window, navigator, clock);
        // A fixed local noon makes every date predictable: today is 10 March 2024, tomorrow the
        // 11th, and thirty days ahead is 9 April.
        clock.setNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        window.resize(480, 720);
    }

    // Adds the widget to the top page, which becomes its parent, and returns it with its concrete
    // type. The window is shown and activated here because focus and key events depend on it.
    // Calling this again stacks another field below the earlier ones.
    template <typename W>
    W* place(W* widget) {
        pageLayout->addWidget(widget);
        window.show();
        QApplication::setActiveWindow(&window);
        return widget;
    }

    // Declared ahead of the window so that it is destroyed after it: the overlay host was given
    // this clock.
    ManualClock clock;
    QWidget window;
    Navigator* navigator;
    QWidget* page;
    QVBoxLayout* pageLayout;
    OverlayHost* host;
};

class CurrencyFieldTest : public ValueFieldTest {
public:
    CurrencyFieldTest() {
        field = place(new ZuvaCurrencyField(
            &controller, {.hint = QStringLiteral("0"),
                          .onChanged = [this](auto amount) { reports.push_back(amount); }}));
        editor = field->editor();
        editor->setFocus();
    }
    TextEditingController controller;
    ZuvaCurrencyField* field;
    QLineEdit* editor;
    // Holds one entry per change, in order; an entry without a value means the field was empty.
    std::vector<std::optional<qint64>> reports;
};

TEST_F(CurrencyFieldTest, GroupsAsTheUserTypesAndDeletes) {
    // Each key regroups the whole text: 1,234 becomes 12,345, then 1,23,456, then 12,34,567. Seven
    // keys must give exactly seven reports, so rewriting the text with commas may not count as
    // another change.
    QTest::keyClicks(editor, QStringLiteral("1234567"));
    EXPECT_EQ(editor->text(), QStringLiteral("12,34,567"));
    EXPECT_EQ(controller.text(), QStringLiteral("12,34,567"));
    // Inserted commas lengthen the text, so the cursor has to be moved along to stay behind the
    // last digit.
    EXPECT_EQ(editor->cursorPosition(), editor->text().size());
    EXPECT_EQ(reports.back(), 1234567);
    EXPECT_EQ(reports.size(), 7u);

    // Each press removes a digit and the commas follow: 1,23,456, then 12,345, then 1,234, then
    // 123.
    for (int i = 0; i < 4; ++i) QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QStringLiteral("123"));
    EXPECT_EQ(reports.back(), 123);

    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), QString());
    // An emptied field reports no amount, which a caller can tell apart from a typed 0.
    EXPECT_EQ(reports.back(), std::nullopt);
    EXPECT_EQ(editor->placeholderText(), QStringLiteral("0"));
}

TEST_F(CurrencyFieldTest, KeepsLeadingZerosAndOnlyDigitsOfAPaste) {
    QTest::keyClicks(editor, QStringLiteral("0123"));
    // The text keeps the zero and groups it as a digit, while the reported number drops it: 0,123
    // is reported as 123.
    EXPECT_EQ(editor->text(), QStringLiteral("0,123"));
    EXPECT_EQ(reports.back(), 123);

    editor->selectAll();
    // The sign, the space and the pasted commas are all dropped; the remaining 100000 is grouped
    // afresh and replaces the selection.
    QApplication::clipboard()->setText(QStringLiteral("₹ 1,00,000"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("1,00,000"));
    EXPECT_EQ(reports.back(), 100000);
}

TEST_F(CurrencyFieldTest, RefusesASixteenthDigit) {
    // Fifteen digits fill the field. One more is refused both at the end and in the middle, and
    // the refusal must leave the text, the last report and the cursor as they were.
    QTest::keyClicks(editor, QStringLiteral("999999999999999"));
    const QString full = editor->text();
    EXPECT_EQ(reports.back(), 999999999999999);
    QTest::keyClick(editor, Qt::Key_9);
    // Position 2 lies behind the first pair of digits, just before a comma, where a rewrite of the
    // text could easily shift the cursor.
    editor->setCursorPosition(2);
    QTest::keyClick(editor, Qt::Key_1);
    EXPECT_EQ(editor->text(), full);
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_EQ(reports.back(), 999999999999999);
}

TEST_F(CurrencyFieldTest, TheRupeeSignFollowsTheFocus) {
    // The fixture has already focused the editor, so the focused colour is checked first.
    EXPECT_EQ(field->rupeeColor(), zuva(field).voltageDeep.color());
    editor->clearFocus();
    EXPECT_EQ(field->rupeeColor(), zuva(field).inkMute.color());
}

TEST(CurrencyGrouping, GroupsTheIndianWay) {
    // The last three digits form one group and the rest go in pairs from the right: 12345678
    // splits into 1, 23, 45 and 678. Up to three digits stay without a comma.
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"123", "123"},
                                                         {"1234", "1,234"},
                                                         {"12345", "12,345"},
                                                         {"123456", "1,23,456"},
                                                         {"12345678", "1,23,45,678"},
                                                         {"0123", "0,123"}};
    for (const auto& [digits, grouped] : cases) {
        EXPECT_EQ(ZuvaCurrencyField::groupDigits(QString::fromLatin1(digits)),
                  QString::fromLatin1(grouped));
    }
}

TEST_F(ValueFieldTest, DurationShowsItsUnit) {
    // The unit depends on the number alone, so these fields are neither placed nor shown, and
    // their callbacks stay empty.
    ZuvaDateDurationField one(1, {}), fourteen(14, {});
    EXPECT_EQ(one.unitText(), QStringLiteral("DAY"));
    EXPECT_EQ(fourteen.unitText(), QStringLiteral("DAYS"));
}

TEST_F(ValueFieldTest, TheDurationSheetListsThePresetsAndPicksAnEndDate) {
    std::vector<int> reports;
    auto* field = place(new ZuvaDateDurationField(14, [&](int days) { reports.push_back(days); }));
    const QDate today = clock.now().toLocalTime().date();

    struct Case {
        const char* name;
        QDate pick;
        int days;
    };
    // Both ends of the allowed range are picked, and the second pass reopens the sheet from the
    // same field.
    for (const auto& c :
         {Case{"tomorrow", today.addDays(1), 1}, Case{"last day", today.addDays(30), 30}}) {
        SCOPED_TRACE(c.name);
        click(field);
        auto* sheet = host->topOverlay();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->findChild<ZuvaEyebrow*>(QStringLiteral("sheetHeading"))->shownText(),
                  QStringLiteral("AUCTION DURATION"));
        QStringList presets;
        for (int days : {1, 3, 5, 7, 14}) {
            auto* row = sheet->findChild<QWidget*>(QStringLiteral("preset%1").arg(days));
            ASSERT_NE(row, nullptr);
            // 14 stays selected in the second pass although 1 was reported in the first: the field
            // only reports a choice and keeps the value it was built with.
            EXPECT_EQ(row->property("selected").toBool(), days == 14);
        }
        auto* endRow = sheet->findChild<QWidget*>(QStringLiteral("pickEndDate"));
        click(endRow);
        // The host is asked again, since the picker now lies on top in place of the sheet found
        // earlier.
        auto* picker = host->topOverlay()->findChild<ZuvaDatePicker*>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->calendar()->minimumDate(), today.addDays(1));
        EXPECT_EQ(picker->calendar()->maximumDate(), today.addDays(30));
        // The calendar opens a week ahead, on 17 March, and not at the field's current 14 days.
        EXPECT_EQ(picker->calendar()->selectedDate(), today.addDays(7));
        picker->calendar()->setSelectedDate(c.pick);
        click(picker->okButton(), picker->okButton()->boxRect().center());
        // Counted after the click, so the wait succeeds only if the report comes later from the
        // event loop. A callback run within the click would already be included and the wait would
        // time out.
        const std::size_t before = reports.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() > before; }, 2000));
        EXPECT_EQ(reports.back(), c.days);
        EXPECT_EQ(host->openCount(), 0);
    }
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(ValueFieldTest, ThePickerStartsWithinAShortRange) {
    // With at most 3 days allowed, the usual start a week ahead would fall outside the range, so
    // the picker starts on the last allowed day, 13 March.
    auto* field = place(new ZuvaDateDurationField(1, {}, {1, 3}, 3));
    click(field);
    click(host->topOverlay()->findChild<QWidget*>(QStringLiteral("pickEndDate")));
    auto* picker = host->topOverlay()->findChild<ZuvaDatePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), clock.now().toLocalTime().date().addDays(3));
}

TEST_F(ValueFieldTest, DismissingTheSheetsReportsNothing) {
    int reports = 0;
    auto* duration = place(new ZuvaDateDurationField(3, [&](int) { ++reports; }));
    auto* dropdown = place(new ZuvaDropdownField({{1, "One"}}, 1, QStringLiteral("Count"),
                                                 [&](const QVariant&) { ++reports; }));
    // Each field is opened twice and dismissed in two ways: by Escape, sent to whatever holds the
    // focus, and by a click near the corner of the overlay's parent, beside the overlay itself.
    for (QWidget* field : {static_cast<QWidget*>(duration), static_cast<QWidget*>(dropdown)}) {
        click(field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        click(field);
        click(host->topOverlay()->parentWidget(), QPoint(10, 10));
    }
    // Lets a late report arrive before the count is compared with zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(ValueFieldTest, TheDropdownShowsTheHintAndPicksOnce) {
    std::vector<QVariant> reports;
    const std::vector<ZuvaDropdownOption> states{{QStringLiteral("GA"), "Goa"},
                                                 {QStringLiteral("KA"), "Karnataka"},
                                                 {QStringLiteral("KL"), "Kerala"}};
    // XX matches no option, so the field falls back to its hint, in the softer ink.
    auto* none =
        place(new ZuvaDropdownField(states, QStringLiteral("XX"), QStringLiteral("State"), {}));
    EXPECT_EQ(none->shownText(), QStringLiteral("State"));
    EXPECT_EQ(none->shownColor(), zuva(none).inkSoft.color());

    auto* field = place(new ZuvaDropdownField(states, QStringLiteral("KA"), QStringLiteral("State"),
                                              [&](const QVariant& v) { reports.push_back(v); }));
    EXPECT_EQ(field->shownText(), QStringLiteral("Karnataka"));
    // Positions are compared below, so the window must be exposed and its layout settled first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    click(field);
    // A pop-up under the field, as wide as it.
    auto* popup = host->topOverlay();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("optionPopup"));
    const QRect box(field->mapTo(&window, field->boxRect().topLeft()), field->boxRect().size());
    const QRect card(popup->mapTo(&window, QPoint()), popup->size());
    EXPECT_EQ(card.left(), box.left());
    EXPECT_EQ(card.width(), box.width());
    // QRect::bottom() is the last row inside the box, hence the + 1: a box with top 100 and height
    // 48 ends at 147, and the gap is counted from 148.
    EXPECT_EQ(card.top(), box.bottom() + 1 + OverlayHost::popupGap);
    auto* options = popup->findChild<ZuvaOptionPopup*>();
    auto* list = options->list();
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_TRUE(list->model()->index(1, 0).data(Qt::CheckStateRole).toBool());
    EXPECT_FALSE(list->model()->index(0, 0).data(Qt::CheckStateRole).toBool());
    const QPoint row = options->rowRect(2).center();
    // The double click hits the same row after the first click has already picked it; only one
    // report may come of the two.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
    // Gives a second report the chance to show up before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, std::vector<QVariant>{QStringLiteral("KL")});
    EXPECT_EQ(navigator->depth(), 2);
}

// Typing the first letters of an option moves the pop-up's row to it, and
// Enter picks it; the arrows move too.
TEST_F(ValueFieldTest, TheDropdownsPopUpPicksByTypeAhead) {
    std::vector<ZuvaDropdownOption> states;
    for (const char* name : {"Andhra Pradesh", "Assam", "Bihar", "Delhi", "Goa", "Gujarat",
                             "Haryana", "Karnataka", "Kerala", "Maharashtra", "Punjab", "Rajasthan",
                             "Tamil Nadu", "Telangana", "Uttar Pradesh", "West Bengal"})
        states.push_back({QString::fromLatin1(name), QString::fromLatin1(name)});
    struct Case {
        const char* typed;
        const char* picked;
    };
    // Each case has to pass over an earlier option with the same first letter, except "w": "ke"
    // skips Karnataka, "tel" skips Tamil Nadu and "as" skips Andhra Pradesh.
    for (const Case& c : {Case{"ke", "Kerala"}, Case{"tel", "Telangana"}, Case{"w", "West Bengal"},
                          Case{"as", "Assam"}}) {
        SCOPED_TRACE(c.typed);
        std::vector<QVariant> reports;
        auto* field =
            place(new ZuvaDropdownField(states, {}, QStringLiteral("Select state"),
                                        [&](const QVariant& v) { reports.push_back(v); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        click(field);
        auto* list = host->topOverlay()->findChild<ZuvaOptionPopup*>()->list();
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClicks(list, c.typed);
        EXPECT_EQ(list->currentIndex().data().toString(), QString::fromLatin1(c.picked));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
        EXPECT_EQ(reports, std::vector<QVariant>{QString::fromLatin1(c.picked)});
        EXPECT_EQ(host->openCount(), 0);
        // The callback refers to this pass's reports, so the field must go before they do.
        delete field;
    }

    auto* field = place(
        new ZuvaDropdownField(states, QStringLiteral("Goa"), QStringLiteral("Select state"), {}));
    click(field);
    auto* list = host->topOverlay()->findChild<ZuvaOptionPopup*>()->list();
    // The list opens on the current choice, and the arrow steps on from there to Gujarat.
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Goa"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Gujarat"));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(ValueFieldTest, TheToggleReportsFromTheRowAndTheSwitch) {
    std::vector<bool> reports;
    auto* toggle = place(new ZuvaToggleField(QStringLiteral("Accept offers"),
                                             QStringLiteral("Buyers may offer a lower price"),
                                             false, [&](bool on) { reports.push_back(on); }));
    // The toggle does not flip itself: both clicks ask for true because its value is still false.
    // Only after setValue does a click ask for false. Three entries in all also show that setValue
    // reports nothing.
    click(toggle->descriptionView());
    click(toggle->toggle());
    toggle->setValue(true);
    click(toggle->descriptionView());
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
}

}  // namespace

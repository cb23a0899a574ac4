/*
 * Drives the form widgets, the page frame, the navigator's back handling and the switch the way a
 * user does, by clicks, and then reads back what they show or report. Widgets that report through
 * callbacks are given lambdas that count or record the calls. The back arrow tests put pages into
 * a real Navigator inside a window and compare its depth before and after. One test builds a full
 * sheet in an overlay, because it is about which widget gets a click and not only about what a
 * field does with it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"

using namespace vornex;

namespace {

// A null point stands for "the centre", so an explicit (0, 0) also lands there. The event is sent
// straight to the given widget, which means that a widget lying on top of it would go unnoticed.
void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

TEST(FormStepBar, ShowsTheButtonsOfEachStep) {
    struct Case {
        const char* name;
        ZuvaFormStepBarState state;
        bool backShown, backEnabled;
        QString continueText;
        bool arrow, continueEnabled;
    };
    const QString publish = QStringLiteral("Publish");
    // The first two numbers are the step, counted from 0, and the number of steps. Step 2 of 3 is
    // the last, since 2 + 1 = 3, so the button takes the publish text and loses its arrow. Busy
    // locks both buttons and replaces the label; a step that cannot continue locks just the main
    // button and leaves the way back open.
    const Case cases[] = {
        {"first", {0, 3, true, publish, false}, false, false, "Continue", true, true},
        {"middle", {1, 3, true, publish, false}, true, true, "Continue", true, true},
        {"last", {2, 3, true, publish, false}, true, true, publish, false, true},
        {"busy", {1, 3, true, publish, true}, true, false, QStringLiteral("…"), true, false},
        {"cannot continue", {1, 3, false, publish, false}, true, true, "Continue", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int backs = 0, continues = 0;
        ZuvaFormStepBar bar(
            c.state, [&] { ++backs; }, [&] { ++continues; });
        bar.resize(480, bar.sizeHint().height());
        bar.show();
        EXPECT_EQ(bar.backButton()->isVisible(), c.backShown);
        if (c.backShown) {
            EXPECT_EQ(bar.backButton()->isInteractive(), c.backEnabled);
        }
        EXPECT_EQ(bar.continueButton()->label(), c.continueText);
        EXPECT_EQ(bar.continueButton()->trailingIcon() == ZuvaIcons::forward, c.arrow);
        EXPECT_EQ(bar.continueButton()->isInteractive(), c.continueEnabled);
        // The main button must stay at the right edge in every case, also in the first one, where
        // the back button is hidden.
        EXPECT_EQ(bar.continueButton()->geometry().right(), bar.rect().right());
        // Aims at the drawn box, given in the button's own coordinates. The click is sent in the
        // locked cases too, where it must leave the counter at 0.
        click(bar.continueButton(), bar.continueButton()->boxRect().center());
        EXPECT_EQ(continues, c.continueEnabled ? 1 : 0);
    }
}

TEST(FormStepBar, SaysWhyOnlyWhileTheMainButtonCannotBePressed) {
    const QString why = QStringLiteral("Add at least one photo");
    ZuvaFormStepBar bar(
        {.canContinue = false, .blockedReason = why}, [] {}, [] {});
    bar.resize(480, bar.sizeHint().height());
    bar.show();
    EXPECT_EQ(bar.reasonView()->text(), why);
    EXPECT_LT(bar.reasonView()->geometry().right(), bar.continueButton()->geometry().left());
    // The reason is passed again both times, so the empty text comes from the state and not from a
    // missing reason. In the second pair the step is still blocked, but busy wins and hides the
    // reason.
    for (const auto& [open, busy] : {std::pair{true, false}, {false, true}}) {
        bar.setState({.canContinue = open, .busy = busy, .blockedReason = why});
        EXPECT_EQ(bar.reasonView()->text(), "") << open << busy;
    }
}

TEST(FormStepIndicator, OnlyFinishedStepsTakeClicks) {
    std::vector<int> tapped;
    ZuvaFormStepIndicator indicator({"Item", "Terms", "Review"}, 1,
                                    [&](int step) { tapped.push_back(step); });
    indicator.resize(480, indicator.sizeHint().height());
    indicator.show();
    // The current step is 1, so of the three clicks on cells 0, 1 and 2 the first alone is
    // reported; neither the current step nor a later one calls back.
    for (int step = 0; step < 3; ++step) click(&indicator, indicator.cellRect(step).center());
    EXPECT_EQ(tapped, std::vector<int>{0});
}

TEST(FormField, FadesBetweenHelpAndError) {
    auto* input = new QWidget;
    ZuvaFormField field(QStringLiteral("Title"), input,
                        {.help = QStringLiteral("As buyers will see it")});
    field.resize(400, field.sizeHint().height());
    field.show();
    EXPECT_EQ(field.supportText(), QStringLiteral("As buyers will see it"));

    field.setError(QStringLiteral("Required"));
    EXPECT_EQ(field.supportText(), QStringLiteral("Required"));
    EXPECT_TRUE(field.showsError());
    // Has to be read before the event loop runs again, while the fade has not finished. The text
    // itself has already changed at this point; the progress tells how far the fade has come.
    EXPECT_LT(field.supportProgress(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.supportProgress() == 1; }, 1000));

    // An empty error means none: the error look ends and the help line returns without being set
    // again.
    field.setError({});
    EXPECT_FALSE(field.showsError());
    EXPECT_EQ(field.supportText(), QStringLiteral("As buyers will see it"));
}

// A click anywhere on a field's drawn box, from its top row to its bottom
// one, focuses the field and stays the field's: in a sheet whose fields'
// support lines have grown with messages and whose body dismisses the
// keyboard on a press, as the app's forms do, clicked through the window as
// the pointer does.
TEST(FormField, EveryFieldTakesAClickAnywhereOnItsBox) {
    ThemeScope window(AppTheme::lightTheme());
    window.resize(900, 600);
    auto* host = new OverlayHost(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt gives keyboard focus to widgets of the active window, so without this hasFocus could stay
    // false even after a correct click.
    QApplication::setActiveWindow(&window);

    auto* controllers = new QObject(&window);
    const auto controller = [&] { return new TextEditingController({}, controllers); };
    // Lets one loop handle currency fields and inputs alike. Editor and box are functions and not
    // stored values because the boxes move when the sheet is laid out and its rows grow; a
    // rectangle taken here would be out of date by the time of the clicks.
    struct KitField {
        const char* what;
        QFrame* field;
        std::function<QWidget*()> editor;
        std::function<QRect()> box;
    };
    const auto kit = [](const char* what, auto* field) {
        return KitField{what, field, [field] { return static_cast<QWidget*>(field->editor()); },
                        [field] { return field->boxRect(); }};
    };
    const KitField fields[] = {
        kit("a large amount", new ZuvaCurrencyField(controller(), {.size = ZuvaCurrencySize::lg})),
        kit("an amount", new ZuvaCurrencyField(controller())),
        kit("a line", new ZuvaInput(controller(), {.density = ZuvaInputDensity::comfortable})),
        kit("lines", new ZuvaInput(controller(), {.maxLines = 4, .minLines = 3})),
        kit("a pill", new ZuvaInput(controller(), {.shape = ZuvaInputShape::pill})),
    };
    auto* body = new QWidget;
    // Makes a miss visible: a press that slips past a field to the body dismisses the keyboard
    // instead of focusing the editor.
    KeyboardUtils::dismissOnPress(body);
    auto* column = new QVBoxLayout(body);
    std::vector<ZuvaFormField*> rows;
    for (const auto& f : fields) {
        rows.push_back(new ZuvaFormField(QString::fromLatin1(f.what), f.field,
                                         {.help = QStringLiteral("One line of help")}));
        column->addWidget(rows.back());
    }
    auto result = host->showModalBottomSheet(new ZuvaSheetCard(body), {.scrollControlled = true});
    const QString message = QStringLiteral(
        "A message long enough to take a second line under the field it is about, "
        "which the sheet grows by");
    // Set after the sheet is open, so that the rows have to grow from one support line to two
    // inside a layout that already exists.
    for (ZuvaFormField* row : rows) row->setError(message);
    // Waits until every row's fade has reached 1, so that the click points are not computed while
    // support lines are still changing.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (ZuvaFormField* row : rows)
            if (row->supportProgress() < 1) return false;
        return true;
    }));

    for (const auto& f : fields) {
        const QRect box = f.box();
        // QRect::bottom() is the last row inside the box, top + height - 1: a box 40 high is
        // clicked at offsets 0 and 39 and once near the middle. The edge rows are where a box
        // drawn larger than its editor would lose the click.
        for (const int y : {box.top(), box.center().y(), box.bottom()}) {
            SCOPED_TRACE(testing::Message() << f.what << " at " << y - box.top());
            // Focus left from the previous click would make the check pass without the new click
            // doing anything, so it is cleared and the clearing is confirmed.
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            ASSERT_FALSE(f.editor()->hasFocus());
            const QPoint at = f.field->mapTo(&window, QPoint(box.center().x(), y));
            // Sent to the native window, not to the field, so Qt itself picks the widget under the
            // point. The click helper above would skip that choice, which is what is tested here.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
            EXPECT_TRUE(f.editor()->hasFocus());
        }
    }
}

TEST(FormField, ShowsItsMarksInOrder) {
    struct Case {
        bool required, optional;
        QStringList marks;
    };
    // The two flags are independent: with both set, both marks appear, the star first.
    const Case cases[] = {{false, false, {}},
                          {true, false, {"*"}},
                          {false, true, {"OPTIONAL"}},
                          {true, true, {"*", "OPTIONAL"}}};
    for (const auto& c : cases) {
        ZuvaFormField field(QStringLiteral("Price"), new QWidget,
                            {.required = c.required, .optional = c.optional});
        EXPECT_EQ(field.marks(), c.marks);
    }
}

TEST(FormScaffold, ShowsTheSubtitleOnlyWhenGiven) {
    ZuvaFormScaffold plain(QStringLiteral("New listing"), {}, new QWidget, new QWidget);
    EXPECT_EQ(plain.subtitleView(), nullptr);
    // The title is given in mixed case and read back as shown, in capitals. The cast is needed
    // because titleView returns a more general type.
    EXPECT_EQ(static_cast<ZuvaEyebrow*>(plain.titleView())->shownText(),
              QStringLiteral("NEW LISTING"));
    ZuvaFormScaffold both(QStringLiteral("New listing"), QStringLiteral("Step 1"), new QWidget,
                          new QWidget);
    auto* subtitle = qobject_cast<ZuvaText*>(both.subtitleView());
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->text(), QStringLiteral("Step 1"));
    EXPECT_EQ(subtitle->maxLines(), 1);
}

TEST(FormScaffold, TheBackArrowIsTheNavigatorsBackRequest) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    // A page below the form gives the back request somewhere to go: the depth is 2 before the
    // click and 1 after it.
    navigator->push(new QWidget);
    auto* form = new ZuvaFormScaffold(QStringLiteral("Form"), {}, new QWidget, new QWidget);
    navigator->push(form);
    window.resize(400, 600);
    window.show();
    click(form->backButton());
    EXPECT_EQ(navigator->depth(), 1);
}

// The back arrow's circle stands clear of the form's title, which starts
// where the title of any other page with a back arrow starts.
TEST(FormScaffold, TheBackCircleStandsClearOfTheTitle) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    navigator->push(new QWidget);
    auto* form = new ZuvaFormScaffold(QStringLiteral("New listing"), {}, new QWidget, new QWidget);
    navigator->push(form);
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* back = dynamic_cast<ZuvaInkWell*>(form->backButton());
    ASSERT_NE(back, nullptr);
    // The circle is drawn inside a possibly larger ink well, so its box is moved from the well's
    // coordinates into the form's, where the title is measured too.
    const QRect circle = back->boxRect().translated(back->mapTo(form, QPoint(0, 0)));
    const QRect title(form->titleView()->mapTo(form, QPoint(0, 0)), form->titleView()->size());
    // right() is the last column inside the circle, hence the + 1. With a circle covering columns
    // 8 to 47, the title may start at 56 at the earliest: 56 - 48 = 8.
    EXPECT_GE(title.left() - (circle.right() + 1), 8) << "the circle touches the title";

    auto* page = new ZuvaPageFrame(QStringLiteral("Deals"), new QWidget);
    navigator->push(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->backButton()->isVisible(); }));
    QWidget* pageTitle = page->findChild<QWidget*>(QStringLiteral("appBarTitle"));
    ASSERT_NE(pageTitle, nullptr);
    // Each title is measured from the left edge of its own page, so the comparison holds wherever
    // the navigator places the pages.
    EXPECT_EQ(pageTitle->mapTo(page, QPoint(0, 0)).x(), title.left());
}

TEST(PageFrame, ShowsBackOnlyWhenTheNavigatorCanGoBack) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    auto* root = new ZuvaPageFrame(QStringLiteral("Home"), new QWidget);
    navigator->push(root);
    window.resize(400, 600);
    window.show();
    // The first page is alone in the navigator and has nothing to return to, so its arrow stays
    // hidden although the window is shown.
    EXPECT_FALSE(root->backButton()->isVisible());
    auto* theme = new ZuvaPageFrame(QStringLiteral("Theme"), new QWidget);
    navigator->push(theme);
    EXPECT_TRUE(theme->backButton()->isVisible());
    click(theme->backButton());
    EXPECT_EQ(navigator->depth(), 1);
}

// A page deleted by others while the navigator holds it goes quietly: its
// own back button does not hear the change its going makes.
TEST(PageFrame, APageDeletedWhileInTheNavigatorLeavesTheOthersBacksRight) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    auto* root = new ZuvaPageFrame(QStringLiteral("Home"), new QWidget);
    auto* middle = new ZuvaPageFrame(QStringLiteral("Deals"), new QWidget);
    auto* top = new ZuvaPageFrame(QStringLiteral("Deal"), new QWidget);
    for (ZuvaPageFrame* page : {root, middle, top}) navigator->push(page);
    window.resize(400, 600);
    window.show();
    ASSERT_TRUE(top->backButton()->isVisible());

    // C++ destroys the ZuvaPageFrame part of the object before its QWidget base, so a change of
    // depth heard by this page's own back button during the delete would reach a half-destroyed
    // object. The navigator must drop the page by itself: the depth goes from 3 to 2 here and to 1
    // with the next delete.
    delete top;
    EXPECT_EQ(navigator->currentPage(), middle);
    EXPECT_TRUE(middle->backButton()->isVisible());
    delete middle;
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(root->backButton()->isVisible());
}

// The switch does not flip itself. A click reports the opposite of the current value, and the
// value stays until the owner calls setValue: from false it reports true and remains false.
// setValue reports nothing, otherwise the list would hold a third entry.
TEST(Switch, ReportsTheOppositeAndShowsWhatItIsGiven) {
    std::vector<bool> reported;
    ZuvaSwitch toggle(false, [&](bool on) { reported.push_back(on); });
    toggle.show();
    click(&toggle);
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_FALSE(toggle.value());
    toggle.setValue(true);
    click(&toggle);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_EQ(toggle.size(), ZuvaSwitch::trackSize);
}

}  // namespace

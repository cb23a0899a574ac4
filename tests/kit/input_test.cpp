/*
 * Tests a text input that wraps a Qt editor, one-line or multi-line, and keeps it in step with a
 * text controller owned by the caller. Keys typed into the editor should reach the controller and
 * the change callback, while text set on the controller should reach the editor without being
 * reported. The fixture's tests build inputs through add(), or on the stack when nothing has to be
 * shown, and call show() before anything that depends on focus or layout. The last test uses the
 * shared theme host instead of the fixture and puts the dark theme back when done.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidgetItem>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"

using namespace vornex;

namespace {

// A dark window with a column of inputs (its margins leave room for the
// focus ring), shown offscreen and active, so fields can take the focus.
class InputTest : public ::testing::Test {
protected:
    InputTest() : window(AppTheme::darkTheme()), column(new QVBoxLayout(&window)) {
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(12);
        window.resize(416, 400);
    }

    template <typename Input>
    Input* add(Input* input) {
        // Placing the input in the layout hands it to the window, which deletes it later unless
        // the test does so first.
        column->addWidget(input);
        return input;
    }

    void show() {
        // The stretch takes up the spare height, so the inputs are not pulled taller than they ask
        // to be.
        column->addStretch();
        QCursor::setPos(-100, -100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A field gets keyboard focus only in the active window. Activation may itself focus a
        // field, so any focus is dropped again and each test starts with none.
        QApplication::setActiveWindow(&window);
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }

    // Gives null for a multi-line input, whose editor is a QTextEdit.
    static QLineEdit* lineOf(ZuvaInput* input) { return qobject_cast<QLineEdit*>(input->editor()); }

    ThemeScope window;
    QVBoxLayout* column;
    TextEditingController controller;
    QStringList changes;
    // Collects each reported text in changes, so tests can check both what was reported and how
    // often.
    std::function<void(const QString&)> record = [this](const QString& text) { changes << text; };
};

}  // namespace

TEST_F(InputTest, AnObscuredFieldIsOneLineOfBullets) {
    controller.setText(QStringLiteral("hunter22"));
    ZuvaInput* input = add(new ZuvaInput(&controller, {.obscure = true, .maxLines = 3}));
    show();
    QLineEdit* line = lineOf(input);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(input->visibleLines(), 1);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    // Eight characters, eight bullets. The display text is masked while text() still gives the
    // real password, so both are checked.
    EXPECT_EQ(line->displayText(), QString(8, QChar(0x2022)));
    EXPECT_EQ(line->text(), QStringLiteral("hunter22"));

    // Shown again it has its three lines.
    input->setObscure(false);
    // The pointer in line is not used from here on: with three lines allowed the field turns
    // multi-line, and that needs another kind of editor.
    EXPECT_TRUE(input->isMultiline());
    EXPECT_EQ(input->controller()->text(), QStringLiteral("hunter22"));
}

TEST_F(InputTest, ShowingAPasswordKeepsItsEditorTextAndFocus) {
    controller.setText(QStringLiteral("hunter22"));
    ZuvaInput* input = add(new ZuvaInput(&controller, {.obscure = true}));
    show();
    QLineEdit* line = lineOf(input);
    line->setFocus();
    EXPECT_TRUE(line->inputMethodHints() & Qt::ImhHiddenText);

    input->setObscure(false);
    // Unlike the three-line case, a one-line field must keep the very same editor, since a new one
    // would lose the focus and the cursor.
    EXPECT_EQ(input->editor(), line);
    EXPECT_EQ(line->displayText(), QStringLiteral("hunter22"));
    EXPECT_TRUE(input->isFocused());
    // The hint has to go along with the bullets, or an input method would go on treating the
    // visible text as hidden.
    EXPECT_FALSE(line->inputMethodHints() & Qt::ImhHiddenText);
    input->setObscure(true);
    EXPECT_EQ(line->displayText(), QString(8, QChar(0x2022)));
}

TEST_F(InputTest, KeyboardHintsFollowTheTypeOrTheLines) {
    struct Case {
        std::optional<ZuvaKeyboardType> type;
        int maxLines;
        bool obscure;
        Qt::InputMethodHints hints;  // all present
        bool multiline;
    };
    const Case cases[] = {
        {{}, 1, false, Qt::ImhNone, false},
        {{}, 8, false, Qt::ImhMultiLine, true},
        {{}, 8, true, Qt::ImhHiddenText, false},  // obscured is one line
        {ZuvaKeyboardType::emailAddress, 1, false, Qt::ImhEmailCharactersOnly, false},
        {ZuvaKeyboardType::phone, 1, false, Qt::ImhDialableCharactersOnly, false},
        {ZuvaKeyboardType::number, 1, false, Qt::ImhDigitsOnly, false},
    };
    for (const Case& c : cases) {
        // Each input lives for one round only, so the shared controller never has two of these
        // attached at a time.
        ZuvaInput input(&controller,
                        {.obscure = c.obscure, .keyboardType = c.type, .maxLines = c.maxLines});
        const Qt::InputMethodHints hints = input.editor()->inputMethodHints();
        // Passes when the expected flags are all there and allows extra ones. ImhNone is zero and
        // so matches anything; for the first row the multi-line checks carry the weight.
        EXPECT_EQ(hints & c.hints, c.hints) << c.maxLines << ' ' << int(hints);
        EXPECT_EQ(input.isMultiline(), c.multiline) << c.maxLines;
        EXPECT_EQ(bool(hints & Qt::ImhMultiLine), c.multiline) << c.maxLines;
    }
}

TEST_F(InputTest, DensitiesSizeTheBox) {
    ZuvaInput* compact = add(new ZuvaInput(&controller, {.density = ZuvaInputDensity::compact}));
    ZuvaInput* comfortable =
        add(new ZuvaInput(&controller, {.density = ZuvaInputDensity::comfortable}));
    // A tall trailing component does not make a comfortable field lower.
    show();
    // Border, padding, one line of 13 × 1.4 px, padding, border.
    EXPECT_EQ(QWidgetItem(compact).sizeHint().height(), 1 + 9 + 18 + 9 + 1);
    EXPECT_GE(QWidgetItem(comfortable).sizeHint().height(), 48);
    // With no counter below it, the box takes the whole height of the widget.
    EXPECT_EQ(comfortable->boxRect().height(), QWidgetItem(comfortable).sizeHint().height());
    EXPECT_EQ(compact->textStyle().size, 13);
    EXPECT_EQ(comfortable->textStyle().size, 16);
    EXPECT_EQ(compact->textStyle().family, QStringLiteral("Geist"));
}

TEST_F(InputTest, FocusAddsTheBorderAndRingWithoutMovingTheText) {
    controller.setText(QStringLiteral("Mavic 3 Pro"));
    ZuvaInput* input = add(new ZuvaInput(&controller));
    show();
    // Position and box are noted before the focus arrives, so any shift caused by the border or
    // the ring would show up below.
    const QPoint textAt = input->editor()->mapTo(&window, QPoint());
    const QRect box = input->boxRect();
    // The unfocused border is fully transparent.
    EXPECT_EQ(input->decoration().borderColor.alpha(), 0);
    EXPECT_TRUE(input->decoration().shadows.empty());

    input->editor()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(input->isFocused());
    // Checked straight after the focus change, while the animation has only just begun; the final
    // colours are compared once it has stopped.
    EXPECT_TRUE(input->focusTween().isRunning());  // over 140 ms
    ASSERT_TRUE(QTest::qWaitFor([&] { return !input->focusTween().isRunning(); }, 2000));
    const ZuvaDecoration focused = input->decoration();
    EXPECT_EQ(focused.borderColor, ZuvaTokens::dark.voltage);
    EXPECT_EQ(focused.borderWidth, 1);
    ASSERT_EQ(focused.shadows.size(), 1u);
    EXPECT_EQ(focused.shadows[0], (BoxShadow{ZuvaTokens::dark.voltageDim, {}, 0, 4}));
    EXPECT_EQ(input->editor()->mapTo(&window, QPoint()), textAt);
    EXPECT_EQ(input->boxRect(), box);

    input->editor()->clearFocus();
    // Jumps to the end of the fade instead of waiting for it.
    input->focusTween().finish();
    EXPECT_EQ(input->decoration().borderColor.alpha(), 0);
    EXPECT_TRUE(input->decoration().shadows.empty());
}

TEST_F(InputTest, ReadOnlyKeepsItsTextAndDisabledTakesNoFocus) {
    controller.setText(QStringLiteral("PA 10482"));
    ZuvaInput* readOnly = add(new ZuvaInput(&controller, {.readOnly = true}));
    // A controller of its own, so that text reaching the wrong field could not go unnoticed.
    TextEditingController other(QStringLiteral("fixed"));
    ZuvaInput* disabled = add(new ZuvaInput(&other, {.enabled = false}));
    show();

    // Read-only still allows focus, which is why the keys below do arrive and have to be ignored
    // by the field, not merely miss it.
    readOnly->editor()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(readOnly->isFocused());
    QTest::keyClicks(readOnly->editor(), QStringLiteral("abc"));
    QTest::keyClick(readOnly->editor(), Qt::Key_Backspace);
    EXPECT_EQ(controller.text(), QStringLiteral("PA 10482"));

    // Clicks the box and then the editor itself, as either could hand over the focus. It must stay
    // with the read-only field.
    QTest::mouseClick(disabled, Qt::LeftButton, {}, disabled->boxRect().center());
    QTest::mouseClick(disabled->editor(), Qt::LeftButton);
    EXPECT_FALSE(disabled->isFocused());
    EXPECT_TRUE(readOnly->isFocused());
    EXPECT_EQ(other.text(), QStringLiteral("fixed"));
}

TEST_F(InputTest, TheControllerAndTheEditorStayInStepBothWays) {
    ZuvaInput* input = add(new ZuvaInput(&controller, {.onChanged = record}));
    QStringList submitted;
    input->setOnSubmitted([&](const QString& text) { submitted << text; });
    show();
    QLineEdit* line = lineOf(input);
    line->setFocus();

    QTest::keyClicks(line, QStringLiteral("ab"));
    EXPECT_EQ(controller.text(), QStringLiteral("ab"));
    // The cursor position travels along with the text: after two letters it stands at 2 with
    // nothing selected.
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(2));
    EXPECT_EQ(changes, (QStringList{"a", "ab"}));

    // Written by the caller: the editor follows and nothing is reported.
    controller.setValue(QStringLiteral("drone"), {1, 4});
    EXPECT_EQ(line->text(), QStringLiteral("drone"));
    EXPECT_EQ(line->selectedText(), QStringLiteral("ron"));
    EXPECT_EQ(changes.size(), 2);

    // Selecting in the editor moves the controller's selection.
    line->setSelection(4, -3);
    EXPECT_EQ(controller.selection(), (TextSelection{4, 1}));

    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{"drone"});

    // The input never deletes the caller's controller.
    delete input;
    controller.setText(QStringLiteral("still here"));
    EXPECT_EQ(controller.text(), QStringLiteral("still here"));
}

TEST_F(InputTest, AFilterOnTheControllerReachesTheEditor) {
    // The field drops every minus as it is typed, from inside the editor's
    // own change; what the editor shows is what the field holds.
    QObject::connect(&controller, &TextEditingController::changed, &controller, [this] {
        QString kept = controller.text();
        kept.remove(QLatin1Char('-'));
        if (kept != controller.text()) controller.setText(kept);
    });
    const struct {
        const char* name;
        int maxLines;
    } fields[] = {{"one line", 1}, {"several lines", 3}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        // Clears the "123" left by the previous round.
        controller.setText({});
        auto* input = add(new ZuvaInput(&controller, {.maxLines = field.maxLines}));
        show();
        QWidget* editor = input->editor();
        editor->setFocus();
        // Step by step the field should hold nothing, "1", "1" and "12". Each minus is taken out
        // while the editor is still handling its key.
        QTest::keyClicks(editor, QStringLiteral("-1-2"));
        const auto shown = [editor] {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
            return qobject_cast<QTextEdit*>(editor)->toPlainText();
        };
        EXPECT_EQ(controller.text(), QStringLiteral("12"));
        EXPECT_EQ(shown(), QStringLiteral("12"));
        // Rewriting the text could leave the cursor at the start, which would give "312".
        QTest::keyClicks(editor, QStringLiteral("3"));
        EXPECT_EQ(shown(), QStringLiteral("123")) << "typing goes on at the end";
        // Otherwise this editor would stay attached to the controller during the next round.
        delete input;
    }
}

TEST_F(InputTest, AMultiLineFieldGrowsFromMinToMaxLinesThenScrolls) {
    ZuvaInput* input =
        add(new ZuvaInput(&controller, {.onChanged = record, .maxLines = 4, .minLines = 2}));
    show();
    auto* text = qobject_cast<QTextEdit*>(input->editor());
    ASSERT_NE(text, nullptr);
    // Delivers the events that were posted when the text changed, so the size is read only after
    // the field has adjusted.
    const auto settle = [&] { QCoreApplication::sendPostedEvents(); };
    // The field is empty here, so the two lines come from the minimum.
    EXPECT_EQ(input->visibleLines(), 2);
    const int twoLines = QWidgetItem(input).sizeHint().height();

    controller.setText(QStringLiteral("one\ntwo\nthree"));
    settle();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(input->visibleLines(), 3);
    const int threeLines = QWidgetItem(input).sizeHint().height();
    // One line more is 18.2 pixels; the slack of 1 covers rounding to whole pixels.
    EXPECT_NEAR(threeLines - twoLines, 13 * 1.4, 1);

    text->setFocus();
    text->moveCursor(QTextCursor::End);
    // Each round starts a new line first, which takes the text from three lines to six.
    for (const char* line : {"four", "five", "six"}) {
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QString::fromLatin1(line));
    }
    settle();
    EXPECT_EQ(controller.text(), QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
    EXPECT_EQ(changes.last(), controller.text());
    EXPECT_EQ(input->visibleLines(), 4);
    // Six lines of text, yet the box is only one line taller than at three, because it stops at
    // four.
    EXPECT_NEAR(QWidgetItem(input).sizeHint().height() - threeLines, 13 * 1.4, 1);
}

TEST_F(InputTest, TheCapCountsCharactersAsTheUserSeesThem) {
    // A thumbs-up with a skin tone is four UTF-16 units and one character.
    const QString thumbsUp = QString::fromUtf8("\U0001F44D\U0001F3FD");
    ZuvaInput* input = add(new ZuvaInput(
        &controller, {.onChanged = record, .maxLines = 3, .maxLength = 5, .showCounter = true}));
    TextEditingController lineController;
    ZuvaInput* line = add(new ZuvaInput(&lineController, {.maxLength = 3}));
    show();
    auto* text = qobject_cast<QTextEdit*>(input->editor());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(input->counterText(), QStringLiteral("0/5"));
    EXPECT_EQ(line->counterText(), QString()) << "no counter unless asked for";
    EXPECT_GT(input->height() - input->boxRect().height(),
              line->height() - line->boxRect().height())
        << "the counter has its own room under the box";

    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("ab"));
    // Two letters, the emoji and two letters make five characters but 2 + 4 + 2 = 8 UTF-16 units.
    // A cap that counted units would cut this short.
    text->insertPlainText(thumbsUp + QStringLiteral("cd"));
    EXPECT_EQ(controller.text(), QStringLiteral("ab") + thumbsUp + QStringLiteral("cd"));
    EXPECT_EQ(input->counterText(), QStringLiteral("5/5"));

    // Full: a further key is refused and nothing is reported.
    const qsizetype reported = changes.size();
    QTest::keyClick(text, Qt::Key_E);
    EXPECT_EQ(controller.text(), QStringLiteral("ab") + thumbsUp + QStringLiteral("cd"));
    EXPECT_EQ(changes.size(), reported);

    // Not full: a paste keeps what fits, never half an emoji.
    controller.setText(QStringLiteral("abc"));
    text->moveCursor(QTextCursor::End);
    // Three of five places are taken. The "d" and the first emoji fill the rest and the second
    // emoji is left out whole.
    text->insertPlainText(QStringLiteral("d") + thumbsUp + thumbsUp);
    EXPECT_EQ(controller.text(), QStringLiteral("abcd") + thumbsUp);
    EXPECT_EQ(changes.last(), controller.text());

    line->editor()->setFocus();
    // The one-line editor has to keep the same cap: the fourth key is dropped from both the
    // controller and the editor.
    QTest::keyClicks(line->editor(), QStringLiteral("wxyz"));
    EXPECT_EQ(lineController.text(), QStringLiteral("wxy"));
    EXPECT_EQ(lineOf(line)->text(), QStringLiteral("wxy"));
}

TEST_F(InputTest, AMultiLineFieldWithASubmitHandlerSendsOnEnter) {
    QStringList submitted;
    ZuvaInput* input = add(new ZuvaInput(
        &controller,
        {.onSubmitted = [&](const QString& text) { submitted << text; }, .maxLines = 3}));
    // Given no controller, the field must still work, so its text is read from the editor below.
    ZuvaInput* plain = add(new ZuvaInput(nullptr, {.maxLines = 3}));
    show();
    input->editor()->setFocus();
    QTest::keyClicks(input->editor(), QStringLiteral("one"));
    // Shift makes Return break the line instead of sending, which is why nothing has been
    // submitted two checks further on.
    QTest::keyClick(input->editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input->editor(), QStringLiteral("two"));
    EXPECT_TRUE(submitted.isEmpty());
    // The keypad's Enter is a different key code from Return and comes with a modifier of its own,
    // which must not be taken for Shift.
    QTest::keyClick(input->editor(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(submitted, QStringList{"one\ntwo"});
    EXPECT_EQ(controller.text(), "one\ntwo") << "the handler decides what happens to the text";

    // Without a handler Enter breaks the line as usual.
    plain->editor()->setFocus();
    QTest::keyClicks(plain->editor(), QStringLiteral("a"));
    QTest::keyClick(plain->editor(), Qt::Key_Return);
    EXPECT_EQ(qobject_cast<QTextEdit*>(plain->editor())->toPlainText(), "a\n");
}

TEST_F(InputTest, TheSearchFieldClearsItsControllerAndReportsEmptyOnce) {
    auto* search =
        add(new ZuvaSearchField(&controller, QStringLiteral("Search this chat"), record));
    show();
    auto* leading = dynamic_cast<ZuvaIconView*>(search->leadingIcon());
    auto* clear = dynamic_cast<ZuvaIconView*>(search->clearButton());
    // Both casts give null if the widget is of another kind, so this has to stop the test before
    // the icons are read.
    ASSERT_TRUE(leading && clear);
    EXPECT_EQ(leading->icon().codePoint, 0xE30C);
    EXPECT_EQ(clear->icon().codePoint, 0xE4F6);
    EXPECT_EQ(lineOf(search)->placeholderText(), QStringLiteral("Search this chat"));
    // An empty field offers nothing to clear; the button comes with the first letter and goes
    // again with the last.
    EXPECT_TRUE(clear->isHidden());

    search->editor()->setFocus();
    QTest::keyClick(search->editor(), Qt::Key_D);
    EXPECT_TRUE(clear->isVisible());

    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_EQ(controller.text(), QString());
    EXPECT_EQ(lineOf(search)->text(), QString());
    EXPECT_TRUE(clear->isHidden());
    // One entry for the letter and one for the clearing. Emptying both the controller and the
    // editor must not report twice.
    EXPECT_EQ(changes, (QStringList{"d", ""}));
}

TEST(ZuvaInputTheme, FollowsTheAppThemeInPlace) {
    ThemeHost& host = ThemeHost::instance();
    // The host is shared by the whole process, so the starting theme is set here and not assumed
    // from earlier tests.
    host.setTheme(AppTheme::darkTheme());
    {
        // Declared before the window so that it is destroyed after it, and with it after the input
        // that uses it.
        TextEditingController controller(QStringLiteral("Mavic"));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* input = new ZuvaInput(&controller);
        column->addWidget(input);
        EXPECT_EQ(input->decoration().fill, ZuvaTokens::dark.paper2);
        EXPECT_EQ(input->editor()->palette().color(QPalette::Text).rgba(),
                  ZuvaTokens::dark.ink.value());

        host.setTheme(AppTheme::lightTheme());
        // Qt hands the app's new palette to its widgets on the next turn.
        QCoreApplication::sendPostedEvents();
        // The same input object is read again: it has to take up the new theme without being
        // rebuilt.
        EXPECT_EQ(input->decoration().fill, ZuvaTokens::light.paper2);
        EXPECT_EQ(input->editor()->palette().color(QPalette::Text).rgba(),
                  ZuvaTokens::light.ink.value());
        EXPECT_EQ(input->editor()->palette().color(QPalette::PlaceholderText).rgba(),
                  ZuvaTokens::light.inkSoft.value());
    }
    // Later tests would otherwise start with the light theme.
    host.setTheme(AppTheme::darkTheme());
}

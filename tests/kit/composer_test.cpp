/*
 * Types into a real composer and checks which button it shows, what it sends and how its field
 * grows. The fixture joins one text controller, the composer and a list that its send callback
 * appends to, so a test can compare the field's text with the messages sent. Keys go straight to
 * the inner editor, which is why the window is exposed, made active and focused before a test body
 * runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_composer.h"
#include "core/widgets/zuva/zuva_input.h"

using namespace vornex;

namespace {

// A composer at the bottom of a dark window, shown, active and focused.
class ComposerTest : public ::testing::Test {
public:
    // Members are built in the order they are declared, so the controller exists before the
    // composer takes its address.
    ComposerTest()
        : window(AppTheme::darkTheme()),
          composer(new ZuvaComposer(&controller, QStringLiteral("Ask the tutor…"),
                                    [this](const QString& text) { sent << text; })) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch();
        column->addWidget(composer);
        window.resize(420, 400);
        window.show();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function in a way a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        editor()->setFocus();
    }

    QTextEdit* editor() const { return qobject_cast<QTextEdit*>(composer->input()->editor()); }
    void type(const QString& text) { QTest::keyClicks(editor(), text); }
    void enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(editor(), Qt::Key_Return, modifiers);
    }
    // Checks both buttons, so showing the two side by side does not count as showing send.
    bool showsSend() const {
        return composer->sendButton()->isVisible() && !composer->voiceButton()->isVisible();
    }

    TextEditingController controller;
    QStringList sent;
    ThemeScope window;
    ZuvaComposer* composer;
};

}  // namespace

TEST_F(ComposerTest, OnlyTextBesidesSpacesBringsTheSendButton) {
    EXPECT_FALSE(showsSend());
    type(QStringLiteral("   "));
    EXPECT_FALSE(showsSend());
    type(QStringLiteral("a"));
    EXPECT_TRUE(showsSend());
    EXPECT_TRUE(composer->hasText());
    // Deleting back to blank brings the voice button back.
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_FALSE(showsSend());
}

TEST_F(ComposerTest, EnterWithBlankTextSendsNothingAndKeepsIt) {
    type(QStringLiteral("  "));
    enter();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(controller.text(), QStringLiteral("  "));
}

TEST_F(ComposerTest, SendingTrimsOnceEmptiesTheFieldAndBringsTheVoiceButtonBack) {
    struct Case {
        const char* name;
        std::function<void(ComposerTest&)> send;
    };
    const Case cases[] = {
        {"Enter", [](ComposerTest& t) { t.enter(); }},
        {"send button",
         [](ComposerTest& t) { QTest::mouseClick(t.composer->sendButton(), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same composer. The list is cleared here, while the field is already
        // empty because the previous send emptied it.
        sent.clear();
        type(QStringLiteral("  word  "));
        ASSERT_TRUE(showsSend());
        c.send(*this);
        // Comparing the whole list proves two things at once: the outer spaces are gone and the
        // callback ran just once.
        EXPECT_EQ(sent, QStringList{QStringLiteral("word")});
        EXPECT_EQ(controller.text(), QString());
        EXPECT_EQ(editor()->toPlainText(), QString());
        EXPECT_FALSE(showsSend());
    }
}

TEST_F(ComposerTest, ShiftEnterBreaksTheLineWithoutSending) {
    type(QStringLiteral("first"));
    enter(Qt::ShiftModifier);
    type(QStringLiteral("second"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(controller.text(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(composer->input()->visibleLines(), 2);
}

TEST_F(ComposerTest, GrowsToFiveLinesThenScrolls) {
    EXPECT_EQ(composer->input()->visibleLines(), 1);
    int previousHeight = composer->height();
    for (int line = 2; line <= 5; ++line) {
        enter(Qt::ShiftModifier);
        type(QStringLiteral("line"));
        EXPECT_EQ(composer->input()->visibleLines(), line);
        // The line count is right at once, but the new height may need a pass of the layout, hence
        // the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return composer->height() > previousHeight; }));
        previousHeight = composer->height();
    }
    // A maximum of 0 means that five lines still fit without scrolling.
    EXPECT_EQ(editor()->verticalScrollBar()->maximum(), 0);
    const int fiveLines = editor()->height();
    for (int line = 6; line <= 7; ++line) {
        enter(Qt::ShiftModifier);
        type(QStringLiteral("line"));
    }
    // There is no change to wait for here, so pending layout work is run first; otherwise growth
    // still to come could go unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(composer->input()->visibleLines(), 5);
    EXPECT_EQ(editor()->height(), fiveLines);
    EXPECT_EQ(composer->height(), previousHeight);
    EXPECT_GT(editor()->verticalScrollBar()->maximum(), 0);
    // The view has followed the cursor down to the last line.
    EXPECT_EQ(editor()->verticalScrollBar()->value(), editor()->verticalScrollBar()->maximum());
}

TEST_F(ComposerTest, AttachAndVoiceCarryTooltipsAndDoNothing) {
    EXPECT_EQ(composer->attachButton()->toolTip(), QStringLiteral("Attach"));
    EXPECT_EQ(composer->voiceButton()->toolTip(), QStringLiteral("Voice"));
    // A single space leaves the voice button visible, yet gives the field a text that an unwanted
    // send or clear would change.
    type(QStringLiteral(" "));
    for (ZuvaIconButton* button : {composer->attachButton(), composer->voiceButton()}) {
        EXPECT_FALSE(button->isInteractive());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(controller.text(), QStringLiteral(" "));
}

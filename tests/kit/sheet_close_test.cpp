/*
 * Checks the sheet close button and the sheet that shows a full text. The fixture builds a window
 * with a navigator on a root page and an overlay host over it; tests open sheets or push pages,
 * click, and then compare the host's open count and the navigator's depth. The text tests check
 * how fullTextBlocks breaks a long text into blocks, and then that the sheet lays out few of them
 * and copies the text without the breaks it added.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/utils/text_limits.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "platform/async/manual_clock.h"
#include "support/async.h"

using namespace vornex;

namespace {

// A window with a navigator holding a root page, and the overlay host over it.
class SheetCloseTest : public ::testing::Test {
protected:
    SheetCloseTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->push(root);
        // The root page is pushed first, so the depth is 1 and no overlay is open when a test
        // begins.
        host = new OverlayHost(&window, navigator, clock);
        window.resize(480, 640);
        window.show();
    }

    // A page holding a close button.
    static std::pair<QWidget*, ZuvaSheetCloseButton*> pageWithClose() {
        auto* page = new QWidget;
        auto* close = new ZuvaSheetCloseButton(32, page);
        return {page, close};
    }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Declared before the window, so it is destroyed after the window and whatever the window
    // owns.
    ManualClock clock;
    ThemeScope window{AppTheme::darkTheme()};
    Navigator* navigator;
    QWidget* root = new QWidget;
    OverlayHost* host;
};

}  // namespace

TEST_F(SheetCloseTest, ClosesTheSheetItSitsInAndNothingElse) {
    // A second page lies under the sheets, at depth 2. A button that popped the navigator instead
    // of its sheet would bring the depth down to 1.
    navigator->push(new QWidget);
    auto* lower = new ZuvaSheetCard(new QWidget);
    auto lowerResult = host->showModalBottomSheet(lower);
    auto* close = new ZuvaSheetCloseButton;
    auto upperResult = host->showModalBottomSheet(new ZuvaSheetCard(close));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Close");
    // 17.92 is 0.56 of the button's 32 pixels.
    EXPECT_DOUBLE_EQ(close->glyphSize(), 17.92);
    EXPECT_EQ(close->sizeHint(), QSize(32, 32));

    click(close);
    // The sheet's result is an empty QVariant: the close button hands nothing back to the one who
    // opened it.
    EXPECT_EQ(test::await(std::move(upperResult)), QVariant());
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(host->topOverlay(), lower);
    EXPECT_EQ(navigator->depth(), 2);
    // The lower sheet is closed and its result awaited, so nothing is left pending when the
    // fixture goes.
    EXPECT_TRUE(host->dismissTop());
    test::await(std::move(lowerResult));
}

TEST_F(SheetCloseTest, OutsideASheetPopsOnlyWhatTheNavigatorCanPop) {
    // On the root page there is nothing to close.
    auto* onRoot = new ZuvaSheetCloseButton(32, root);
    onRoot->show();
    click(onRoot);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(host->openCount(), 0);

    auto [page, onPage] = pageWithClose();
    navigator->push(page);
    // The click goes to the middle of the button, so the page has to be on screen first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onPage->isVisible(); }));
    click(onPage);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST(FullTextBlocks, BreaksLinesEverywhereAndLongParagraphsIntoBlocks) {
    // The separators U+2028 and U+2029, the vertical tab, the form feed, U+0085 and a lone
    // carriage return each become one line feed. The pair of carriage return and line feed also
    // becomes one, so no empty block appears between c and d.
    EXPECT_EQ(fullTextBlocks(QStringLiteral("a\u2028b\u2029c\r\nd\ve\ff\u0085g\rh")),
              QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh"));
    // Of 20 combining marks on one letter only the first maxMarksPerCharacter are kept.
    EXPECT_EQ(fullTextBlocks(QStringLiteral("e") + QString(20, QChar(0x0301))),
              QStringLiteral("e") + QString(maxMarksPerCharacter, QChar(0x0301)));
    // A tracking number of a mebibyte: blocks of no more than 16 Ki units,
    // the text itself untouched.
    const QString number = QStringLiteral("TRK0123456789").repeated(80'000);
    const QString blocks = fullTextBlocks(number);
    // 13 characters 80,000 times make 1,040,000 units. Divided by 16,384 that is 63 in whole
    // numbers, the fewest breaks that can keep the blocks within the limit.
    EXPECT_GE(blocks.count(u'\n'), number.size() / (16 * 1024));
    for (const QString& block : blocks.split(u'\n')) EXPECT_LE(block.size(), 16 * 1024);
    // With the line feeds taken out the text must be the same, so breaking adds characters and
    // drops none.
    EXPECT_EQ(QString(blocks).remove(u'\n'), number);
    // A paragraph stays whole up to 16 Ki units; a longer one is broken in
    // screenfuls.
    const QString longest = QStringLiteral("rotor ").repeated(16 * 1024 / 6) + "abcd";
    // 2,730 words of 6 units are 16,380, and the 4 letters bring it to exactly the limit.
    ASSERT_EQ(longest.size(), 16 * 1024);
    EXPECT_EQ(fullTextBlocks(longest), longest);
    // One unit more and the paragraph is broken, not just at the limit but throughout: 16,385
    // units in blocks of at most 2,000 need at least 9.
    const QStringList broken = fullTextBlocks(longest + "c").split(u'\n');
    EXPECT_GT(broken.size(), 8);
    for (const QString& block : broken) EXPECT_LE(block.size(), 2000);
    // Words: broken after a space.
    const QString words = QStringLiteral("rotor ").repeated(30'000);
    const QStringList wordBlocks = fullTextBlocks(words).split(u'\n');
    EXPECT_GT(wordBlocks.size(), 1);
    for (const QString& block : wordBlocks)
        EXPECT_TRUE(block.endsWith(u' ') || words.endsWith(block));
}

TEST_F(SheetCloseTest, FullTextSheetOpensAMebibyteLayingOutOnlyWhatItShows) {
    const QString number = QStringLiteral("TRK0123456789").repeated(80'000);
    QPlainTextEdit* view = showFullText(root, number, QStringLiteral("Hawk"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible() && view->height() > 100; }));
    // Lets events already queued run, so the layout is measured after the view has taken its size.
    QTest::qWait(0);

    QWidget* sheet = view->parentWidget();
    // Climbs from the view to the sheet by object name and stops at null if no parent bears it,
    // which the next check reports.
    while (sheet && sheet->objectName() != QLatin1String("fullTextSheet"))
        sheet = sheet->parentWidget();
    ASSERT_NE(sheet, nullptr);
    // A fixed part of the window tall, whatever the text asks.
    EXPECT_LE(sheet->height(), int(window.height() * 0.95));

    auto* title = sheet->findChild<ZuvaText*>(QStringLiteral("fullTextTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Hawk"));
    EXPECT_TRUE(title->isVisible());
    auto* close = sheet->findChild<ZuvaSheetCloseButton*>(QStringLiteral("fullTextClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());

    const QTextDocument* document = view->document();
    EXPECT_GT(document->blockCount(), 10);
    int laidOut = 0;
    // QPlainTextEdit lays a block out when it needs it, and a block not yet laid out has no lines.
    // Counting the blocks with lines therefore shows how much work opening the sheet took.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        laidOut += block.layout()->lineCount() > 0;
    EXPECT_LT(laidOut, 3) << "only the blocks on screen are laid out";

    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
}

TEST_F(SheetCloseTest, FullTextSheetWithoutATitleKeepsItsCloseButton) {
    QPlainTextEdit* view = showFullText(root, QStringLiteral("Shipped"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    // This is the whole window, not the sheet alone; the lookups below rely on the object names.
    QWidget* sheet = view->window();
    auto* title = sheet->findChild<ZuvaText*>(QStringLiteral("fullTextTitle"));
    ASSERT_NE(title, nullptr);
    // Without a title the label still exists and is only hidden, so code may look it up in both
    // cases.
    EXPECT_FALSE(title->isVisible());
    auto* close = sheet->findChild<ZuvaSheetCloseButton*>(QStringLiteral("fullTextClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Shipped"));
}

// A paragraph of any text the service takes is one block, so its lines run
// to the view's edge; copying the whole gives the text as it was given,
// also where the view had to break a paragraph far longer than that, and a
// part copied across such a break gets no line end of the view's.
TEST_F(SheetCloseTest, FullTextSheetKeepsParagraphsWholeAndCopiesTheTextAsGiven) {
    // The four words and their spaces are 32 characters, so 94 repeats give 3,008 and 160 give
    // 5,120.
    const QString words = QStringLiteral("propeller antenna packet gimbal ");
    const QString paragraph = words.repeated(94);  // 3,008 characters
    const QString number = QStringLiteral("TRK0123456789").repeated(80'000);
    const struct {
        const char* name;
        QString text;
        // The number of blocks expected, one for each paragraph of the text. With -1 the view
        // breaks the text itself and the count is not checked.
        int blocks;
    } cases[] = {
        {"a paragraph of 3,000 characters", paragraph, 1},
        {"two of 5,000 and a line end of two", words.repeated(160) + "\r\n" + paragraph, 2},
        {"a tracking number of a mebibyte", number, -1}};
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit* view = showFullText(root, c.text, QStringLiteral("Hawk"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
        if (c.blocks > 0) {
            EXPECT_EQ(view->document()->blockCount(), c.blocks);
        }
        view->selectAll();
        view->copy();
        // Compared inside EXPECT_TRUE so that a failure prints the size and not a million
        // characters.
        EXPECT_TRUE(clipboard->text() == c.text) << clipboard->text().size();

        // The first block's last 20 characters and the second's first 20.
        if (c.blocks != 1) {
            QTextCursor cursor = view->textCursor();
            // The break takes the position just before the second block. Starting at second - 21
            // therefore selects 20 characters, the break and 20 more.
            const int second = view->document()->begin().next().position();
            cursor.setPosition(second - 21);
            cursor.setPosition(second + 20, QTextCursor::KeepAnchor);
            view->setTextCursor(cursor);
            view->copy();
            const QString part = clipboard->text();
            // A line end of the text's own is copied as one unit, even where it was given as two,
            // which makes 41. A break the view put in is left out, which makes 40.
            const bool lineEnd = c.blocks > 0;
            EXPECT_EQ(part.size(), lineEnd ? 41 : 40);
            EXPECT_EQ(part.contains(u'\n'), lineEnd);
        }

        // The sheet must be gone before the next case opens its own, or the open count would not
        // come back to 0.
        host->dismissTop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
}

// The text stands in from the sheet's side as far as the title does.
TEST_F(SheetCloseTest, FullTextSheetInsetsItsTextAsItsTitle) {
    QPlainTextEdit* view = showFullText(root, QStringLiteral("Shipped today"), "Hawk");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    QWidget* sheet = view->window();
    auto* title = sheet->findChild<ZuvaText*>(QStringLiteral("fullTextTitle"));
    ASSERT_NE(title, nullptr);
    // The text begins inside the viewport by the document's margin, so the margin is added before
    // the comparison with the title's left edge.
    const int textLeft = view->viewport()->mapTo(sheet, QPoint(0, 0)).x() +
                         qRound(view->document()->documentMargin());
    EXPECT_EQ(textLeft, title->mapTo(sheet, QPoint(0, 0)).x());
}

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/widgets/zuva/zuva_message_list.h"

using namespace vornex;

namespace {

// A key as the keyboard gives it, with its text.
struct Key {
    const char* name;
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

// Tells which rows Enter opened.
class RecordingList final : public ZuvaMessageList {
public:
    QList<int> opened;
    using ZuvaMessageList::executeDelayedItemsLayout;

protected:
    void openChosen(const QModelIndex& index) override { opened << index.row(); }
};

// A chat of 40 messages, two of them starting with "t" (which the view's
// letter search would go to), above its composer, in a shown window. The
// list has the focus, at the bottom, with the newest message current.
class MessageListTest : public ::testing::Test {
protected:
    MessageListTest() {
        QStringList texts;
        for (int i = 0; i < 40; ++i) texts << QStringLiteral("message %1").arg(i);
        texts[5] = QStringLiteral("thanks, it came");
        texts[20] = QStringLiteral("tested the motors");
        model = new QStringListModel(texts, &window);
        auto* column = new QVBoxLayout(&window);
        list = new RecordingList;
        list->setModel(model);
        column->addWidget(list);
        composer = new QLineEdit;
        column->addWidget(composer);
        list->setTypingTarget(composer);
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setCurrentIndex(model->index(39));
        list->scrollToBottom();
        list->setFocus();
    }

    // As a keyboard gives it: to whatever has the focus.
    static void press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {}) {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), text,
                            modifiers);
    }
    int scroll() const { return list->verticalScrollBar()->value(); }
    int current() const { return list->currentIndex().row(); }

    QWidget window;
    QStringListModel* model;
    RecordingList* list;
    QLineEdit* composer;
};

TEST_F(MessageListTest, TypedTextGoesToTheComposerAndNoKeyOfItMovesTheList) {
    const Key typed[] = {
        {"a letter", Qt::Key_T, QStringLiteral("t"), {}},
        {"a capital", Qt::Key_T, QStringLiteral("T"), Qt::ShiftModifier},
        {"Cyrillic", 0x0416, QStringLiteral("ж"), {}},
        {"Devanagari", Qt::Key_unknown, QStringLiteral("ध"), {}},
        {"an emoji", Qt::Key_unknown, QStringLiteral("🚁"), {}},
        {"a space", Qt::Key_Space, QStringLiteral(" "), {}},
        {"a keypad digit", Qt::Key_5, QStringLiteral("5"), Qt::KeypadModifier},
    };
    const int bottom = scroll();
    for (const auto& t : typed) {
        SCOPED_TRACE(t.name);
        composer->clear();
        list->setFocus();
        press(t.key, t.text, t.modifiers);
        EXPECT_EQ(composer->text(), t.text);
        EXPECT_TRUE(composer->hasFocus());
        EXPECT_EQ(current(), 39);
        EXPECT_EQ(scroll(), bottom);
    }

    // The rest of a word follows the focus into the composer.
    composer->clear();
    list->setFocus();
    for (const QChar c : QStringLiteral("thanks")) press(Qt::Key_unknown, c);
    EXPECT_EQ(composer->text(), "thanks");
    EXPECT_EQ(current(), 39);

    // What an IME composes and commits goes there too.
    composer->clear();
    list->setFocus();
    QInputMethodEvent committed(QString(), {});
    committed.setCommitString(QStringLiteral("谢谢"));
    QCoreApplication::sendEvent(list, &committed);
    EXPECT_EQ(composer->text(), "谢谢");
}

TEST_F(MessageListTest, ShortcutsAndTheListsOwnKeysStayWithTheList) {
    const Key kept[] = {
        {"Ctrl+T", Qt::Key_T, QStringLiteral("\x14"), Qt::ControlModifier},
        {"Alt+T", Qt::Key_T, QStringLiteral("t"), Qt::AltModifier},
        {"Meta+T", Qt::Key_T, QStringLiteral("t"), Qt::MetaModifier},
        {"Backspace", Qt::Key_Backspace, QStringLiteral("\b"), {}},
        {"Delete", Qt::Key_Delete, QStringLiteral("\x7f"), {}},
        {"Escape", Qt::Key_Escape, QStringLiteral("\x1b"), {}},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.name);
        list->setFocus();
        press(k.key, k.text, k.modifiers);
        EXPECT_TRUE(composer->text().isEmpty());
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(current(), 39);
    }
    press(Qt::Key_Up);
    EXPECT_EQ(current(), 38);
    EXPECT_TRUE(list->hasFocus());
}

// Without a composer to take it (none given, or hidden: the chat is read
// only), typing does nothing at all.
TEST_F(MessageListTest, WithoutAComposerALetterLeavesTheListWhereItWas) {
    const int bottom = scroll();
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "none");
        list->setTypingTarget(hidden ? composer : nullptr);
        composer->setVisible(!hidden);
        list->setFocus();
        press(Qt::Key_T, QStringLiteral("t"));
        EXPECT_EQ(current(), 39);
        EXPECT_EQ(scroll(), bottom);
        EXPECT_TRUE(composer->text().isEmpty());
        EXPECT_TRUE(list->hasFocus());
    }
}

// A row is chosen by a press on it or by the arrow keys; the row the view
// makes current by itself is not, nor one a model change moves the current
// row to. Enter opens only a chosen row.
TEST_F(MessageListTest, EnterOpensOnlyTheRowTheUserChose) {
    // The list takes the focus by Tab: the view makes its first row current.
    model->setStringList(model->stringList());  // a reset: no current row
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(current(), 0);
    press(Qt::Key_Return);
    EXPECT_TRUE(list->opened.isEmpty()) << "made current by the view";

    const QRect second = list->visualRect(model->index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    press(Qt::Key_Return);
    press(Qt::Key_Enter, {}, Qt::KeypadModifier);
    EXPECT_EQ(list->opened, QList<int>({1, 1}));

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(list->opened.last(), 2);

    // Rows coming above keep the choice on its message.
    list->opened.clear();
    model->insertRows(0, 3);
    ASSERT_EQ(current(), 5);
    press(Qt::Key_Return);
    EXPECT_EQ(list->opened, QList<int>{5});

    // The chosen message goes: the view moves to a neighbour, unchosen.
    list->opened.clear();
    model->removeRows(5, 1);
    ASSERT_TRUE(list->currentIndex().isValid());
    press(Qt::Key_Return);
    EXPECT_TRUE(list->opened.isEmpty());

    // Set by the program, or moved by a page key: not chosen either.
    list->setCurrentIndex(model->index(10));
    press(Qt::Key_Return);
    press(Qt::Key_Up);
    press(Qt::Key_PageDown);
    ASSERT_NE(current(), 9);
    press(Qt::Key_Return);
    EXPECT_TRUE(list->opened.isEmpty());
}

// With no message chosen, the first arrow key chooses the newest message in
// view when the view's own current row is out of it (the first loaded one
// when the list took the focus, far above); the next ones move from there.
TEST_F(MessageListTest, TheFirstArrowChoosesTheNewestMessageInView) {
    // The newest row wholly in the viewport.
    const auto newestInView = [this] {
        for (int row = 39; row >= 0; --row)
            if (list->viewport()->rect().contains(list->visualRect(model->index(row)))) return row;
        return -1;
    };
    const struct {
        const char* name;
        int key;
        std::function<void()> place;
    } cases[] = {
        {"Up, from the view's first row", Qt::Key_Up,
         [this] {
             model->setStringList(model->stringList());  // a reset: no current row
             list->scrollToBottom();
             list->clearFocus();
             list->setFocus(Qt::TabFocusReason);
         }},
        {"Down, read back in the middle", Qt::Key_Down,
         [this] {
             list->scrollTo(model->index(20), QAbstractItemView::PositionAtCenter);
             list->setCurrentIndex(model->index(2));
             list->scrollTo(model->index(20), QAbstractItemView::PositionAtCenter);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->opened.clear();
        c.place();
        const int at = scroll();
        const int newest = newestInView();
        ASSERT_GT(newest, 2);
        press(c.key);
        EXPECT_EQ(current(), newest);
        EXPECT_EQ(scroll(), at) << "in view already";
        press(Qt::Key_Return);
        EXPECT_EQ(list->opened, QList<int>{newest}) << "chosen";
        press(Qt::Key_Up);
        EXPECT_EQ(current(), newest - 1);
    }
}

// A press held still on a message is its long press (here what Enter does
// on it); a click is not.
TEST_F(MessageListTest, APressHeldStillOnAMessageIsItsLongPress) {
    const QPoint row = list->visualRect(model->index(38)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->opened.isEmpty(); }));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(list->opened, QList<int>{38}) << "once, for the press held";
}

// Rows shorter than the list sit at its bottom, by the composer, with the
// room left clear under them; the free room is above. Rows that outgrow the
// list fill it again.
TEST_F(MessageListTest, AShortChatSitsAtTheComposersEnd) {
    list->setFrameShape(QFrame::NoFrame);
    list->setClearance(12, 8);
    model->setStringList({QStringLiteral("hello"), QStringLiteral("hi there")});
    list->executeDelayedItemsLayout();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return list->visualRect(model->index(1)).bottom() == list->viewport()->height() - 1;
    }));
    const QRect first = list->visualRect(model->index(0));
    const QPoint top = list->viewport()->mapTo(list, first.topLeft());
    EXPECT_GT(top.y(), list->height() / 2) << "the free room above";
    const QPoint bottom =
        list->viewport()->mapTo(list, list->visualRect(model->index(1)).bottomLeft());
    EXPECT_EQ(bottom.y(), list->height() - 1 - 8);
    EXPECT_EQ(list->pageHeight(), list->height() - 12 - 8);

    QStringList many;
    for (int i = 0; i < 40; ++i) many << QStringLiteral("message %1").arg(i);
    model->setStringList(many);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->viewport()->y() == 12; }));
    EXPECT_EQ(list->viewport()->height(), list->height() - 12 - 8);
    list->scrollToTop();
    EXPECT_EQ(list->visualRect(model->index(0)).top(), 0);
}

}  // namespace

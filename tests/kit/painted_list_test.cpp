/*
 * Checks how setUpPaintedList configures a plain QListView, one option at a time. Each test loops
 * over both values of its option, builds a fresh Page on the stack and waits until the window is
 * exposed before it reads pixels, sends clicks or asks about visibility. Options a test doesn't
 * name keep their defaults.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

#include "core/widgets/zuva/zuva_painted_list.h"

using namespace vornex;

namespace {

const QColor pageColour(255, 0, 255);

// Two editable rows, the second far wider than the list, over a page of one
// colour; the list's own fill would be green.
class Page : public QWidget {
public:
    explicit Page(ZuvaPaintedListOptions options) : list(new QListView(this)) {
        list->setModel(new QStringListModel(
            {QStringLiteral("first"), QStringLiteral("second ").repeated(40)}, list));
        // Green goes in before setUpPaintedList runs, so a fill the list keeps shows up as green.
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, Qt::green);
        palette.setColor(QPalette::Window, Qt::green);
        list->setPalette(palette);
        setUpPaintedList(list, options);
        resize(200, 160);
        list->setGeometry(rect());
        show();
    }
    QListView* list;

    // The point is in viewport coordinates, so clicks must go to list->viewport().
    QPoint rowCentre(int row) const {
        return list->visualRect(list->model()->index(row, 0)).center();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), pageColour); }
};

}  // namespace

TEST(ZuvaPaintedList, ShowsThePageBelowItsRowsUnlessItKeepsItsFill) {
    for (const bool seeThrough : {true, false}) {
        Page page({.seeThrough = seeThrough});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(page.list->frameShape(), QFrame::NoFrame);
        // With y at 120 of 160, the sample falls below the two rows, where only the page or the
        // list's fill can show.
        const QColor below = page.grab().toImage().pixelColor(100, 120);
        EXPECT_EQ(below, seeThrough ? pageColour : QColor(Qt::green)) << seeThrough;
    }
}

TEST(ZuvaPaintedList, NeitherEditsNorSelectsUnlessSelectable) {
    for (const bool selectable : {false, true}) {
        Page page({.selectable = selectable});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(page.list->viewport(), Qt::LeftButton, {}, page.rowCentre(0));
        QTest::mouseDClick(page.list->viewport(), Qt::LeftButton, {}, page.rowCentre(0));
        EXPECT_EQ(page.list->selectionModel()->hasSelection(), selectable) << selectable;
        // Qt's default delegate edits text in a QLineEdit inside the view, and findChild searches
        // recursively, so null means the double click opened no editor.
        EXPECT_EQ(page.list->findChild<QLineEdit*>(), nullptr) << selectable;
        EXPECT_EQ(page.list->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
}

TEST(ZuvaPaintedList, ScrollsByPixelsWithAHorizontalBarOnlyWhenAsked) {
    for (const bool horizontalBar : {false, true}) {
        Page page({.horizontalBar = horizontalBar});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(page.list->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        // The second row overflows the 200-pixel width, so a bar shown as needed would appear in
        // both passes.
        EXPECT_EQ(page.list->horizontalScrollBar()->isVisible(), horizontalBar) << horizontalBar;
    }
}

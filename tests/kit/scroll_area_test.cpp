/*
 * Checks that a zuva scroll area lets the page behind it show through and holds its content to the
 * viewport's width. Each test puts green content in an area and the area in a magenta page, then
 * shows the page before it reads pixels, widths or bars, since those settle only once the window
 * is up. One area comes from newZuvaScrollArea, the others are plain ones passed to
 * setUpZuvaScrollArea.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/widgets/zuva/zuva_scroll_area.h"

using namespace vornex;

namespace {

const QColor pageColour(255, 0, 255);

// A page of one colour under a scroll area that fills it.
class Page : public QWidget {
public:
    explicit Page(QScrollArea* area) : area(area) {
        // The page becomes the area's parent and so deletes it; a test must not delete it as well.
        area->setParent(this);
        resize(200, 120);
        area->setGeometry(rect());
    }
    QScrollArea* area;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), pageColour); }
};

// Content that would fill itself in green if it were left to.
QWidget* greenContent(int minimumWidth = 0) {
    auto* content = new QWidget;
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::green);
    palette.setColor(QPalette::Base, Qt::green);
    content->setPalette(palette);
    // At 300 against the page's 120 the content is too tall in each test, so there is a range to
    // scroll.
    content->setMinimumSize(minimumWidth, 300);
    return content;
}

}  // namespace

TEST(ZuvaScrollArea, ShowsThePageThroughItsViewportAndContent) {
    QWidget* content = greenContent();
    Page page(newZuvaScrollArea(content));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(page.area->frameShape(), QFrame::NoFrame);
    const QImage image = page.grab().toImage();
    for (const QPoint at : {QPoint(10, 10), QPoint(100, 60), QPoint(150, 110)})
        EXPECT_EQ(image.pixelColor(at), pageColour) << at.x() << "," << at.y();
}

TEST(ZuvaScrollArea, KeepsItsContentToItsWidthWithAHorizontalBarOnlyWhenAsked) {
    struct Case {
        int minimumWidth;
        Qt::ScrollBarPolicy horizontal;
        bool contentAsWideAsViewport;
        bool horizontalBar;
    };
    // The viewport is at most 200 wide. Content that needs 400 cannot match it and overflows, and
    // the policy then decides whether a bar appears.
    const Case cases[] = {{0, Qt::ScrollBarAlwaysOff, true, false},
                          {400, Qt::ScrollBarAlwaysOff, false, false},
                          {0, Qt::ScrollBarAsNeeded, true, false},
                          {400, Qt::ScrollBarAsNeeded, false, true}};
    for (const Case& c : cases) {
        auto* area = new QScrollArea;
        QWidget* content = greenContent(c.minimumWidth);
        setUpZuvaScrollArea(area, content, c.horizontal);
        Page page(area);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(area->widget(), content);
        EXPECT_EQ(content->width() == area->viewport()->width(), c.contentAsWideAsViewport)
            << c.minimumWidth;
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.horizontalBar)
            << c.minimumWidth << " " << c.horizontal;
        // Taller content scrolls down as ever.
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    }
}

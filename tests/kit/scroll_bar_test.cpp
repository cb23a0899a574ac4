/*
 * Checks how scroll bars look and behave under the app's themes, by rendering a bar into a
 * transparent image and by asking its style where the parts lie. The themed tests build a scroll
 * area inside a theme scope, wait until the bar is visible and has a range, and then measure the
 * thumb along one row of pixels. The last test uses a list with a floating bar instead and
 * compares the viewport's width before and after there is something to scroll.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstdlib>

#include <QListWidget>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"

using namespace vornex;

namespace {

// A scroll area in a theme scope, its content three times its height.
struct Scrolled {
    // The scope is declared before the area, so it exists when the area takes it as parent, and it
    // deletes the area with itself.
    explicit Scrolled(const AppTheme& theme) : scope(theme), area(new QScrollArea(&scope)) {
        auto* content = new QWidget;
        content->setFixedSize(200, 900);
        area->setWidget(content);
        area->setFrameShape(QFrame::NoFrame);
        // Content 900 tall in an area of 300 gives a range of 0 to 600 and a page step of 300. At
        // 200 wide it needs no horizontal bar, which would shorten the vertical one.
        area->resize(240, 300);
        scope.resize(240, 300);
        scope.show();
    }
    QScrollBar* bar() const { return area->verticalScrollBar(); }

    ThemeScope scope;
    QScrollArea* area;
};

// QScrollBar's own initStyleOption is protected, so the option is filled here from the public
// getters. It must describe the bar as it is now; after a change of value or size a new one is
// needed.
QStyleOptionSlider optionOf(const QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

// The painted thumb across the middle of its length: how many pixels wide,
// and the strongest of them.
struct Thumb {
    int thickness = 0;
    QColor strongest = Qt::transparent;
};

Thumb paintedThumb(QScrollBar* bar) {
    QImage image(bar->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground the image stays transparent wherever the bar paints nothing, so
    // alpha alone tells the thumb from the track.
    bar->render(&image, {}, {}, QWidget::DrawChildren);
    const QStyleOptionSlider option = optionOf(bar);
    const int y =
        bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
            .center()
            .y();
    Thumb thumb;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.alpha() == 0) continue;
        ++thumb.thickness;
        // Edge pixels may be only partly covered. The one with the highest alpha gives the thumb's
        // own colour, and the first wins a tie.
        if (pixel.alpha() > thumb.strongest.alpha()) thumb.strongest = pixel;
    }
    return thumb;
}

// Painting with an opacity rounds each channel a little.
bool sameColour(const QColor& painted, const QColor& token) {
    // Alpha is left out on purpose: the thumb is painted at an opacity, and only its hue is
    // compared with the token.
    return std::abs(painted.red() - token.red()) <= 2 &&
           std::abs(painted.green() - token.green()) <= 2 &&
           std::abs(painted.blue() - token.blue()) <= 2;
}

TEST(KitScrollBar, IsThinWithNoArrowButtons) {
    Scrolled scrolled(AppTheme::darkTheme());
    QScrollBar* bar = scrolled.bar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    EXPECT_EQ(bar->width(), 10);
    // The bar takes its 10 pixels from the area's 240.
    EXPECT_EQ(scrolled.area->viewport()->width(), 230);

    const QStyleOptionSlider option = optionOf(bar);
    QStyle* style = bar->style();
    for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    // Its very ends are the track, not buttons: a click there pages.
    for (int y : {0, 1, bar->height() - 2, bar->height() - 1}) {
        const QStyle::SubControl hit =
            style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, {5, y}, bar);
        EXPECT_NE(hit, QStyle::SC_ScrollBarAddLine) << y;
        EXPECT_NE(hit, QStyle::SC_ScrollBarSubLine) << y;
    }
    // Paging from 0 lands on 300, inside the range of 600, so the result is not a clamped maximum.
    // A line button would have moved it by a single step.
    QTest::mouseClick(bar, Qt::LeftButton, {}, {5, bar->height() - 1});
    EXPECT_EQ(bar->value(), bar->pageStep());
}

TEST(KitScrollBar, ItsThumbIsWiderAndStrongerWhileHovered) {
    Scrolled scrolled(AppTheme::darkTheme());
    QScrollBar* bar = scrolled.bar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    const QColor mute = ZuvaTokens::dark.inkMute.color();

    const Thumb idle = paintedThumb(bar);
    // The attribute stands in for a real cursor: initFrom turns it into the hover state that the
    // style reads. It is taken off again once the second picture is made.
    bar->setAttribute(Qt::WA_UnderMouse);
    const Thumb hovered = paintedThumb(bar);
    bar->setAttribute(Qt::WA_UnderMouse, false);

    EXPECT_GT(idle.thickness, 0);
    // For a bar 10 wide the limit is 6, so the idle thumb may cover 5 pixels at most.
    EXPECT_LT(idle.thickness, bar->width() / 2 + 1);
    EXPECT_GT(hovered.thickness, idle.thickness);
    EXPECT_LE(hovered.thickness, bar->width());
    EXPECT_GT(hovered.strongest.alpha(), idle.strongest.alpha());
    for (const Thumb& thumb : {idle, hovered})
        EXPECT_TRUE(sameColour(thumb.strongest, mute)) << thumb.strongest.name().toStdString();
    // The track stays clear: nothing painted beside the thumb.
    QImage image(bar->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bar->render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(0, bar->height() - 1).alpha(), 0);
}

TEST(KitScrollBar, FollowsTheThemeOfItsScope) {
    Scrolled scrolled(AppTheme::darkTheme());
    QScrollBar* bar = scrolled.bar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
    EXPECT_TRUE(sameColour(paintedThumb(bar).strongest, ZuvaTokens::dark.inkMute.color()));
    // No events run between the change and the next render, so the bar has to pick up the new
    // colour at once.
    scrolled.scope.setTheme(AppTheme::lightTheme());
    EXPECT_TRUE(sameColour(paintedThumb(bar).strongest, ZuvaTokens::light.inkMute.color()));
}

}  // namespace

// A floating bar leaves the viewport one width whether there is somewhere to
// scroll or not, shows only while there is, sits on the area's right edge
// and scrolls the area.
TEST(KitScrollBar, AFloatingBarLeavesTheViewportOneWidth) {
    ThemeScope scope(AppTheme::lightTheme());
    auto* list = new QListWidget(&scope);
    list->setFrameShape(QFrame::NoFrame);
    QScrollBar* bar = floatVerticalScrollBar(list);
    list->resize(240, 300);
    scope.resize(240, 300);
    scope.show();
    list->addItem(QStringLiteral("one"));
    QCoreApplication::processEvents();
    // One row fits in 300 pixels, so this is the width with nothing to scroll.
    const int alone = list->viewport()->width();
    EXPECT_FALSE(bar->isVisible());

    for (int i = 0; i < 60; ++i) list->addItem(QStringLiteral("row %1").arg(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->viewport()->width(), alone);
    EXPECT_EQ(alone, 240);
    ASSERT_TRUE(bar->isVisible());
    // QRect::right() is the last column inside the rectangle, 239 for a list 240 wide.
    EXPECT_EQ(bar->geometry().right(), list->width() - 1);
    // The floating bar is moved and the list's own bar is read, so the two have to be linked. The
    // check for a maximum above 0 keeps the comparison from passing as 0 equals 0.
    bar->setValue(bar->maximum());
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

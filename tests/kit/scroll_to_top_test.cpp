/*
 * Checks the button that brings a long list back to its top: when it shows, where it sits, what a
 * click does and which list it follows. The fixture shows a list of 400 rows with the button over
 * it, and the tests drive the list's scroll bar and read the button's state. Fades are finished by
 * hand where a click must meet the button in its final state.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/zuva_motion.h"

using namespace vornex;

namespace {

// A long list in a window, with the button floating over the window.
class ScrollToTopTest : public ::testing::Test {
protected:
    ScrollToTopTest() : window(AppTheme::darkTheme()), list(new QListWidget) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
        // Per pixel the bar's value is an offset in pixels. Per item it would count rows and could
        // not reach the offsets of 1000 and 2000 used below.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (int i = 0; i < 400; ++i) list->addItem(QStringLiteral("Row %1").arg(i));
        window.resize(320, 480);
        button = new ScrollToTopButton(list, &window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QScrollBar* bar() const { return list->verticalScrollBar(); }
    // Jumps both tweens to their ends, so that a test need not wait for the button to finish
    // appearing.
    void settle() const {
        button->opacityTween().finish();
        button->scaleTween().finish();
    }

    ThemeScope window;
    QListWidget* list;
    ScrollToTopButton* button;
};

TEST_F(ScrollToTopTest, ShowsOnlyPastTheThresholdAndIgnoresInputWhileHidden) {
    ASSERT_GT(bar()->maximum(), 1000);
    // The threshold itself does not count: 400 hides and 401 shows. Coming back to 400 from above
    // must hide the button again.
    const struct {
        int offset;
        bool shown;
    } steps[] = {{400, false}, {401, true}, {1000, true}, {400, false}, {0, false}};
    for (const auto& step : steps) {
        bar()->setValue(step.offset);
        EXPECT_EQ(button->isShown(), step.shown) << step.offset;
        EXPECT_EQ(button->testAttribute(Qt::WA_TransparentForMouseEvents), !step.shown)
            << step.offset;
        EXPECT_EQ(button->opacityTween().target(), step.shown ? 1 : 0) << step.offset;
    }
}

TEST_F(ScrollToTopTest, SitsSixteenPixelsFromTheCornerThroughResizes) {
    for (QSize size : {QSize(320, 480), QSize(500, 300)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        // boxRect is in the button's coordinates, so it is moved by the button's position into the
        // window's. The gap uses x plus width because right() is one pixel less.
        const QRect box = button->boxRect().translated(button->pos());
        EXPECT_EQ(window.width() - (box.x() + box.width()), 16);
        EXPECT_EQ(window.height() - (box.y() + box.height()), 16);
        EXPECT_EQ(box.size(), QSize(40, 40));
    }
}

TEST_F(ScrollToTopTest, AClickScrollsToTheTopAndAHiddenButtonTakesNone) {
    // 300 is below the threshold, so the button is hidden and the click must neither scroll nor
    // start the animation.
    bar()->setValue(300);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    EXPECT_EQ(bar()->value(), 300);
    EXPECT_EQ(button->scrollAnimation()->state(), QAbstractAnimation::Stopped);

    bar()->setValue(2000);
    settle();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    EXPECT_EQ(button->scrollAnimation()->duration(), 320);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->value() == 0; }, 3000));
    EXPECT_FALSE(button->isShown());
}

TEST_F(ScrollToTopTest, FollowsANewListAndActsOnlyOnAListWithARange) {
    auto* other = new QListWidget(&window);
    other->addItem(QStringLiteral("Only row"));
    button->setScrollArea(other);
    bar()->setValue(2000);  // the old list no longer counts
    EXPECT_FALSE(button->isShown());
    // The list still stands at 2000, so the button must read the offset when the list is set,
    // without waiting for a scroll.
    button->setScrollArea(list);
    EXPECT_TRUE(button->isShown());
    button->setScrollArea(nullptr);
    EXPECT_TRUE(button->isShown());  // no list: nothing changes
}

}  // namespace

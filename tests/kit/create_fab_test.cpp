/*
 * Drives a create button and its unfolding action group with synthetic mouse and key events, and
 * checks haptics, animation targets, geometry and which actions ran. The fixture shows a window
 * around a Navigator, and group() pushes a page that carries the group, so back requests go
 * through a real page stack. Tapped actions append their label to a shared list. Tests don't wait
 * for the group's animation: they jump or finish its progress, which has to happen before a tapped
 * row counts.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "support/recording_haptics.h"

using namespace vornex;

namespace {

// A window with a navigator whose page above the root holds a create group
// over its whole area.
class CreateFabTest : public ::testing::Test {
protected:
    // The root page makes the depth 1, so the page pushed by group() makes it 2. The window is
    // sized and shown here because group() copies its page's rect only once.
    CreateFabTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->push(new QWidget);
        window.resize(480, 640);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ZuvaFabGroup* group(std::vector<ZuvaFabAction> actions) {
        page = new QWidget;
        navigator->push(page);
        auto* made = new ZuvaFabGroup(std::move(actions), 72, page);
        made->setGeometry(page->rect());
        // A child added to a parent that is already visible stays hidden in Qt until it is shown
        // itself.
        made->show();
        return made;
    }

    // Each closure keeps the bare label pointer. That is sound because string literals outlive the
    // loop and the actions.
    std::vector<ZuvaFabAction> threeActions() {
        std::vector<ZuvaFabAction> actions;
        for (const char* label : {"Sell", "Exchange", "Buy"})
            actions.push_back({.icon = ZuvaIcons::sellTag,
                               .label = QString::fromLatin1(label),
                               .onTap = [this, label] { ran << QString::fromLatin1(label); }});
        return actions;
    }

    // A null point stands for the centre. QPoint(0, 0) is null too, so this helper can't click the
    // exact top-left corner.
    static void click(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    static void clickBox(ZuvaInkWell* well) { click(well, well->boxRect().center()); }

    ThemeScope window{AppTheme::darkTheme()};
    Navigator* navigator;
    QWidget* page = nullptr;
    test::RecordingHaptics haptics;
    QStringList ran;
};

}  // namespace

TEST_F(CreateFabTest, ATapPlaysTheLightHapticThenCallsAndACancelledPressCallsNothing) {
    int pressed = 0;
    ZuvaCreateFab fab(ZuvaIcons::plus, [&] {
        // The light haptic comes first.
        EXPECT_EQ(haptics.impacts, QStringList(pressed + 1, QStringLiteral("light")));
        // Raised after the check, so the first call expects one entry and the third expects three.
        ++pressed;
    });
    fab.resize(fab.sizeHint());
    fab.show();
    clickBox(&fab);
    EXPECT_EQ(pressed, 1);

    // Pressed, it sinks; dragged off the button, it comes back without a call.
    const QPoint centre = fab.boxRect().center();
    // Press and release are sent apart so the held state can be read. The animation targets are
    // checked, not the current values, so no time has to pass.
    QTest::mousePress(&fab, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(fab.isPressed());
    EXPECT_DOUBLE_EQ(fab.scale()->target(), 0.92);
    EXPECT_DOUBLE_EQ(fab.glow()->target(), 1.0);
    QTest::mouseMove(&fab, QPoint(-5, -5));
    QTest::mouseRelease(&fab, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_FALSE(fab.isPressed());
    EXPECT_DOUBLE_EQ(fab.scale()->target(), 1.0);
    EXPECT_DOUBLE_EQ(fab.glow()->target(), 0.0);
    EXPECT_EQ(pressed, 1);
    // Still one entry after two presses: the haptic goes with the completed tap, not with the
    // press.
    EXPECT_EQ(haptics.impacts.size(), 1);

    // Enter and Space tap it from the keyboard.
    QTest::keyClick(&fab, Qt::Key_Return);
    QTest::keyClick(&fab, Qt::Key_Space);
    EXPECT_EQ(pressed, 3);
}

TEST_F(CreateFabTest, WithOneActionTheButtonRunsItAtOnce) {
    ZuvaFabGroup* single =
        group({{.icon = ZuvaIcons::plus, .label = QStringLiteral("New"), .onTap = [this] {
                    ran << QStringLiteral("New");
                }}});
    // A single action gives nothing to unfold: the button takes over its icon, and a tap leaves
    // the progress target at 0.
    EXPECT_TRUE(single->rows().isEmpty());
    EXPECT_EQ(single->button()->icon(), ZuvaIcons::plus);
    clickBox(single->button());
    EXPECT_EQ(ran, QStringList{QStringLiteral("New")});
    EXPECT_FALSE(single->isOpen());
    EXPECT_DOUBLE_EQ(single->progress()->target(), 0.0);
}

TEST_F(CreateFabTest, TheButtonUnfoldsTheRowsAndTheirPlacesFollowTheProgress) {
    ZuvaFabGroup* fabs = group(threeActions());
    ASSERT_EQ(fabs->rows().size(), 3);
    // Closed: only the button takes clicks, 16 px from the right and 72 from the bottom.
    const QRect box(fabs->button()->mapTo(fabs, fabs->button()->boxRect().topLeft()),
                    fabs->button()->boxRect().size());
    // QRect::right() and bottom() name the last pixel inside, hence the extra 1. In a group 480
    // wide the box ends at column 463.
    EXPECT_EQ(box.right(), fabs->width() - 16 - 1);
    EXPECT_EQ(box.bottom(), fabs->height() - 72 - 1);
    EXPECT_EQ(box.size(), QSize(56, 56));
    // Qt reports an empty mask when none is set, and then the whole widget takes clicks. So closed
    // needs a non-empty mask without the far corner, and open needs an empty one.
    EXPECT_FALSE(fabs->mask().isEmpty());
    EXPECT_FALSE(fabs->mask().contains(QPoint(10, 10)));
    EXPECT_FALSE(fabs->rows().first()->isVisible());

    clickBox(fabs->button());
    EXPECT_TRUE(fabs->isOpen());
    EXPECT_EQ(haptics.impacts, QStringList{QStringLiteral("light")});
    // The icon still shows the plus at exactly one half and has changed by 0.75, while the turn
    // grows evenly: 0.25 gives 0.03125 and 0.75 gives 0.09375.
    const struct {
        double t;
        ZuvaIcon icon;
    } frames[] = {{0.25, ZuvaIcons::plus}, {0.5, ZuvaIcons::plus}, {0.75, ZuvaIcons::close}};
    for (const auto& frame : frames) {
        fabs->progress()->jumpTo(frame.t);
        EXPECT_EQ(fabs->button()->icon(), frame.icon) << frame.t;
        EXPECT_DOUBLE_EQ(fabs->button()->turns()->target(), frame.t * 0.125);
        EXPECT_TRUE(fabs->mask().isEmpty()) << "the scrim takes the rest";
    }
    // Row i slides up from (1 − t) × 12 × (i + 1) below its place.
    fabs->progress()->jumpTo(1.0);
    // At 1.0 the slide offset is zero, so these are the final places. At 0.5 the rows must lie 6,
    // 12 and 18 px below them.
    QList<int> placed;
    for (ZuvaInkWell* row : fabs->rows()) placed << row->y();
    fabs->progress()->jumpTo(0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fabs->rows()[i]->y() - placed[i], 6 * (i + 1)) << i;
    // In order from the top, right-aligned 16 px from the edge.
    EXPECT_LT(placed[0], placed[1]);
    EXPECT_LT(placed[1], placed[2]);
    for (ZuvaInkWell* row : fabs->rows())
        EXPECT_EQ(row->mapTo(fabs, row->boxRect().topRight()).x(), fabs->width() - 16 - 1);
}

TEST_F(CreateFabTest, RowsCountOnlyWhenUnfoldedAndTheScrimClosesWithoutAnAction) {
    ZuvaFabGroup* fabs = group(threeActions());
    clickBox(fabs->button());
    fabs->progress()->jumpTo(0.5);
    clickBox(fabs->rows()[1]);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(fabs->isOpen()) << "a row still unfolding does nothing";

    fabs->progress()->finish();
    click(fabs, QPoint(10, 10));
    EXPECT_FALSE(fabs->isOpen());
    EXPECT_DOUBLE_EQ(fabs->progress()->target(), 0.0);
    EXPECT_TRUE(ran.isEmpty());

    // Reopened while the closing progress has only its target at 0, not yet finished.
    clickBox(fabs->button());
    fabs->progress()->finish();
    // The keyboard reaches the open menu's rows.
    EXPECT_EQ(fabs->rows()[2]->focusPolicy(), Qt::TabFocus);
    clickBox(fabs->rows()[1]);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Exchange")});
    EXPECT_FALSE(fabs->isOpen()) << "closed before the action ran";
}

TEST_F(CreateFabTest, WhileOpenTheBackRequestClosesTheGroupAndThePageStays) {
    ZuvaFabGroup* fabs = group(threeActions());
    clickBox(fabs->button());
    fabs->progress()->finish();
    // The first pass finds the group open from above, the second has to open it again. A false
    // result together with depth 2 means that the request was used up without popping the page.
    for (BackKind kind : {BackKind::dismiss, BackKind::back}) {
        if (!fabs->isOpen()) {
            clickBox(fabs->button());
            fabs->progress()->finish();
        }
        EXPECT_FALSE(navigator->requestBack(kind));
        EXPECT_FALSE(fabs->isOpen());
        EXPECT_EQ(navigator->depth(), 2);
    }
    // With the group closed and its folding ended, the same request reaches the navigator and pops
    // the page.
    fabs->progress()->finish();
    EXPECT_TRUE(navigator->requestBack());
    EXPECT_EQ(navigator->depth(), 1);
}

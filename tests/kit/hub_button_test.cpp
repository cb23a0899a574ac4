/*
 * Drives the centre button of a bottom navigation bar through a full press, a release inside and a
 * drag off its box. Synthetic mouse events go to the button, the test waits for both of its tweens
 * to stop, and then scale, shadows and the tap counter are read. The counter carries over between
 * the steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_hub_button.h"
#include "core/widgets/zuva/zuva_motion.h"

using namespace vornex;

namespace {

// Both tweens must stop before exact values such as 0.92 can be compared. A timeout fails the test
// but returns only from this helper, so the caller's checks still run.
void settle(ZuvaCenterHubButton& hub) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !hub.scaleTween().isRunning() && !hub.decorationTween().isRunning(); }, 2000));
}

// The accessible role and name assistive technology is given.
std::pair<QAccessible::Role, QString> accessible(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face) return {QAccessible::NoRole, {}};
    return {face->role(), face->text(QAccessible::Name)};
}

}  // namespace

TEST(HubButton, ShrinksWhilePressedAndTapsOnlyOnRelease) {
    ThemeScope window(AppTheme::darkTheme());
    int hubTaps = 0;
    auto* nav = new ZuvaBottomNav({{ZuvaIcons::market, ZuvaIcons::market, "Market"},
                                   {ZuvaIcons::deals, ZuvaIcons::deals, "Pactoras"}},
                                  0, {}, [&] { ++hubTaps; });
    auto* column = new QVBoxLayout(&window);
    column->addStretch();
    column->addWidget(nav);
    window.resize(414, 200);
    // Keeps the real pointer off the window, so hover cannot disturb the resting state.
    QCursor::setPos(-100, -100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ZuvaCenterHubButton* hub = nav->hubButton();
    const QRect box = hub->boxRect();
    EXPECT_EQ(box.size(), QSize(46, 46));
    // Centred over the gap between the halves.
    EXPECT_EQ(hub->mapTo(nav, box.topLeft()).x() + 23, nav->width() / 2);
    EXPECT_EQ(accessible(hub), std::make_pair(QAccessible::Button, QString("Vornex hub")));
    EXPECT_EQ(hub->scale(), 1.0);

    // One pixel in from the corner shows that the whole box takes the press, not just its middle.
    QTest::mousePress(hub, Qt::LeftButton, {}, box.topLeft() + QPoint(1, 1));
    settle(*hub);
    EXPECT_EQ(hub->scale(), 0.92);
    EXPECT_EQ(hub->decoration().shadows.size(), 1u);
    EXPECT_EQ(hub->geometry().size(), hub->sizeHint());  // the layout did not move
    QTest::mouseRelease(hub, Qt::LeftButton, {}, box.center());
    settle(*hub);
    EXPECT_EQ(hub->scale(), 1.0);
    EXPECT_EQ(hubTaps, 1);

    // Dragged off: cancelled, nothing tapped.
    QTest::mousePress(hub, Qt::LeftButton, {}, box.center());
    QTest::mouseMove(hub, box.bottomRight() + QPoint(20, 20));
    QTest::mouseRelease(hub, Qt::LeftButton, {}, box.bottomRight() + QPoint(20, 20));
    settle(*hub);
    EXPECT_EQ(hub->scale(), 1.0);
    // Two shadows at rest against one while pressed shows that the cancelled press was fully
    // undone.
    EXPECT_EQ(hub->decoration().shadows.size(), 2u);
    EXPECT_EQ(hubTaps, 1);
}

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

#include "core/widgets/zuva/zuva_motion.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

struct CurveCase {
    const char* name;
    const QEasingCurve& curve;
    double progress;
    double expected;
};

}  // namespace

TEST(ZuvaCurves, MatchTheKitsCurves) {
    const CurveCase cases[] = {
        {"ease-in", ZuvaCurves::easeIn(), 0.5, 0.3154},
        {"ease-out", ZuvaCurves::easeOut(), 0.5, 0.6846},
        // Symmetric about its middle, slow at both ends.
        {"ease-in-out middle", ZuvaCurves::easeInOut(), 0.5, 0.5},
        {"ease-in-out first quarter", ZuvaCurves::easeInOut(), 0.25, 0.1292},
        {"ease-in-out last quarter", ZuvaCurves::easeInOut(), 0.75, 0.8708},
        {"ease-out-cubic", ZuvaCurves::easeOutCubic(), 0.5, 0.8751},
        {"ease-out-back", ZuvaCurves::easeOutBack(), 0.5, 1.0676},
        {"elastic-out", ZuvaCurves::elasticOut(), 0.25, 1.125},
    };
    for (const CurveCase& c : cases) {
        EXPECT_NEAR(c.curve.valueForProgress(c.progress), c.expected, 1e-3) << c.name;
        EXPECT_NEAR(c.curve.valueForProgress(0), 0, 1e-6) << c.name;
        EXPECT_NEAR(c.curve.valueForProgress(1), 1, 1e-6) << c.name;
    }
}

TEST(ZuvaTween, RunsToItsTargetAndCanBePinned) {
    QWidget widget;
    ZuvaTween tween(&widget, 40ms);
    EXPECT_EQ(tween.value(), 0);

    tween.animateTo(1);
    EXPECT_TRUE(tween.isRunning());
    EXPECT_EQ(tween.target(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tween.isRunning(); }, 2000));
    EXPECT_EQ(tween.value(), 1);

    // Back towards 0, pinned on the way.
    tween.animateTo(0);
    tween.jumpTo(0.25);
    EXPECT_FALSE(tween.isRunning());
    EXPECT_EQ(tween.value(), 0.25);
    tween.animateTo(1);
    tween.finish();
    EXPECT_EQ(tween.value(), 1);
}

TEST(ZuvaTween, DiesWithItsWidget) {
    auto* widget = new QWidget;
    QPointer<ZuvaTween> tween = new ZuvaTween(widget, 1000ms);
    tween->animateTo(1);
    delete widget;
    EXPECT_TRUE(tween.isNull());
}

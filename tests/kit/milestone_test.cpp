#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_milestone.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "core/widgets/zuva/zuva_step_scrubber.h"
#include "support/recording_haptics.h"

using namespace vornex;
using Kind = ZuvaMilestoneKind;

TEST(ZuvaMilestone, StepMessagesClampTheStep) {
    const struct {
        qint64 step, total;
        const char* expected;
    } cases[] = {
        {4, 11, "Step 4 of 11 complete"},   {0, 11, "Step 1 of 11 complete"},
        {20, 16, "Step 16 of 16 complete"}, {3, 0, "Step 1 of 1 complete"},
        {-5, -2, "Step 1 of 1 complete"},
    };
    for (const auto& c : cases) {
        const ZuvaMilestone m = ZuvaMilestone::step(c.step, c.total);
        EXPECT_EQ(m.kind, Kind::stepAdvance);
        EXPECT_EQ(m.message, QString::fromUtf8(c.expected)) << c.step << " of " << c.total;
    }
}

TEST(ZuvaMilestoneCelebration, EachKindHasItsBurstRunAndHaptic) {
    const struct {
        ZuvaMilestone milestone;
        int particles;
        quint64 seed;
        int ms;
        const char* impact;
    } cases[] = {
        {ZuvaMilestone::termsAgreed(), 36, 17, 1700, "medium"},
        {ZuvaMilestone::step(2, 11), 30, 7936, 1700, "medium"},
        {ZuvaMilestone::paymentSecured(), 44, 15855, 1700, "medium"},
        {ZuvaMilestone::dealComplete(), 64, 23774, 2000, "heavy"},
    };
    for (const auto& c : cases) {
        test::RecordingHaptics haptics;
        QWidget host;
        ZuvaMilestoneCelebration celebration(c.milestone, {}, &host);
        EXPECT_EQ(int(celebration.particles().size()), c.particles)
            << c.milestone.message.toStdString();
        EXPECT_EQ(ZuvaMilestoneCelebration::seed(c.milestone.kind), c.seed);
        EXPECT_EQ(ZuvaMilestoneCelebration::duration(c.milestone.kind).count(), c.ms);
        EXPECT_EQ(haptics.impacts, QStringList{c.impact}) << c.milestone.message.toStdString();
    }
}

TEST(ZuvaMilestoneCelebration, ParticlesAreTheSameForAKindAndWithinTheirRanges) {
    for (Kind kind :
         {Kind::termsAgreed, Kind::stepAdvance, Kind::paymentSecured, Kind::dealComplete}) {
        const auto particles = ZuvaMilestoneCelebration::makeParticles(kind);
        EXPECT_EQ(particles, ZuvaMilestoneCelebration::makeParticles(kind));
        for (const ZuvaParticle& p : particles) {
            EXPECT_GE(p.speed, 0.55);
            EXPECT_LT(p.speed, 1.0);
            EXPECT_GE(p.size, 2.0);
            EXPECT_LT(p.size, 5.0);
            EXPECT_GE(p.delay, 0.0);
            EXPECT_LT(p.delay, 0.12);
            EXPECT_GE(p.spin, -1.0);
            EXPECT_LT(p.spin, 1.0);
        }
        // At the end of the run every particle has faded out.
        for (const ZuvaParticle& p : particles)
            EXPECT_FALSE(ZuvaMilestoneCelebration::particleAt(p, 1.0, {400, 300}, 1.0));
    }
    // The generator is SplitMix64: its first output for seed 0 is well known.
    ZuvaSplitMix64 random(0);
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFULL);
}

TEST(ZuvaMilestoneCelebration, ADelayedParticleWaitsForItsDelay) {
    const ZuvaParticle p{0, 1, 3, false, 0.12, 0, 0};
    EXPECT_FALSE(ZuvaMilestoneCelebration::particleAt(p, 0.12, {400, 300}, 1));
    const auto frame = ZuvaMilestoneCelebration::particleAt(p, 0.13, {400, 300}, 1);
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->position.x(), 200);
    EXPECT_GT(frame->alpha, 0.9);
}

TEST(ZuvaMilestoneCelebration, CallsDoneOnceAtTheEndAndNeverWhenRemoved) {
    test::RecordingHaptics haptics;
    QWidget host;
    int finished = 0, interrupted = 0;
    auto* kept = new ZuvaMilestoneCelebration(
        ZuvaMilestone::termsAgreed(), [&] { ++finished; }, &host);
    QPointer<ZuvaMilestoneCelebration> removed = new ZuvaMilestoneCelebration(
        ZuvaMilestone::termsAgreed(), [&] { ++interrupted; }, &host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed->progress() >= 0.5; }, 5000));
    delete removed;
    // Both started together; the kept one's end is past the removed one's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(kept->progress(), 1.0);
}

TEST(ZuvaMilestoneCelebration, CoversItsParentAndLetsClicksThrough) {
    test::RecordingHaptics haptics;
    QWidget window;
    window.resize(300, 200);
    auto* beneath = new QWidget(&window);
    beneath->setGeometry(window.rect());
    int presses = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++*n;
            return false;
        }
    } counter(&presses);
    beneath->installEventFilter(&counter);
    auto* celebration = new ZuvaMilestoneCelebration(ZuvaMilestone::dealComplete(), {}, &window);
    celebration->pinAt(0.3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(320, 240);
    EXPECT_EQ(celebration->geometry(), window.rect());

    EXPECT_EQ(window.childAt(150, 100), beneath);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(presses, 1);
}

TEST(ZuvaStepScrubber, ClassifiesTicksAndPlacesTheDot) {
    const QRectF box(0, 0, 150, 10);  // 11 ticks of 10 px with 4-px gaps
    const struct {
        int current;
        std::vector<ZuvaStepScrubber::Tick> firstThree;
        bool dot;
        double dotCentreX;
    } cases[] = {
        {0,
         {ZuvaStepScrubber::Tick::future, ZuvaStepScrubber::Tick::future,
          ZuvaStepScrubber::Tick::future},
         false,
         0},
        {2,
         {ZuvaStepScrubber::Tick::done, ZuvaStepScrubber::Tick::now,
          ZuvaStepScrubber::Tick::future},
         true,
         19},
        {11,
         {ZuvaStepScrubber::Tick::done, ZuvaStepScrubber::Tick::done, ZuvaStepScrubber::Tick::done},
         true,
         145},
        {12,
         {ZuvaStepScrubber::Tick::done, ZuvaStepScrubber::Tick::done, ZuvaStepScrubber::Tick::done},
         false,
         0},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ZuvaStepScrubber::tickAt(i, c.current), c.firstThree[size_t(i)])
                << c.current << " tick " << i;
        const QRectF dot = ZuvaStepScrubber::dotRect(box, c.current, 11);
        EXPECT_EQ(!dot.isEmpty(), c.dot) << c.current;
        if (c.dot) {
            EXPECT_DOUBLE_EQ(dot.center().x(), c.dotCentreX) << c.current;
        }
    }
    // Beyond the total every tick is done.
    EXPECT_EQ(ZuvaStepScrubber::tickAt(10, 12), ZuvaStepScrubber::Tick::done);
}

TEST(ZuvaStepScrubber, AlertDrawsInMagmaWithAStillHalo) {
    const ZuvaTokens& tokens = ZuvaTokens::dark;
    for (bool alert : {false, true}) {
        QImage image(146, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ZuvaStepScrubber::paint(painter, QRectF(image.rect()), 6, 11, alert, 1, tokens);
        painter.end();
        EXPECT_EQ(image.pixel(5, 5), (alert ? tokens.magma : tokens.voltage).value()) << alert;
        EXPECT_EQ(image.pixel(140, 5), tokens.line.value()) << alert;
    }
    EXPECT_EQ(ZuvaStepScrubber::haloSpread(true, 0), 3);
    EXPECT_EQ(ZuvaStepScrubber::haloSpread(true, 1), 3);
    EXPECT_EQ(ZuvaStepScrubber::haloSpread(false, 1), 6);

    // Only a breathing halo runs a pulse.
    const ZuvaStepScrubber breathing(3, 11, false, 10);
    const ZuvaStepScrubber still(3, 11, true, 10);
    const ZuvaStepScrubber noDot(0, 11, false, 10);
    EXPECT_TRUE(breathing.pulse()->isRunning());
    EXPECT_FALSE(still.pulse()->isRunning());
    EXPECT_FALSE(noDot.pulse()->isRunning());
}

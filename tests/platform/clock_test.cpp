#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/debouncer.h"
#include "platform/async/manual_clock.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

qint64 secondsSince(const QDateTime& start, const Clock& clock) {
    return start.secsTo(clock.now());
}

}  // namespace

TEST(ManualClock, FiresDueTimersInTimeOrderEachSeeingItsDueTime) {
    ManualClock clock;
    const QDateTime start = clock.now();
    std::vector<std::pair<int, qint64>> fired;
    std::vector<Subscription> timers;
    for (int s : {4, 1, 2, 8}) {
        timers.push_back(clock.schedule(std::chrono::seconds(s), [&, s] {
            fired.emplace_back(s, secondsSince(start, clock));
        }));
    }
    clock.advance(7s);
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>>{{1, 1}, {2, 2}, {4, 4}}));
    EXPECT_EQ(secondsSince(start, clock), 7);
    EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST(ManualClock, PeriodicTimerFiresOncePerIntervalPassed) {
    ManualClock clock;
    const QDateTime start = clock.now();
    std::vector<qint64> fired;
    auto purge =
        clock.schedulePeriodic(604800s, [&] { fired.push_back(secondsSince(start, clock)); });
    clock.advance(1209599s);
    EXPECT_EQ(fired, (std::vector<qint64>{604800}));
    clock.advance(1s);
    EXPECT_EQ(fired, (std::vector<qint64>{604800, 1209600}));
    purge.cancel();
    clock.advance(604800s);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(ManualClock, CallbacksMayCancelAndScheduleTimers) {
    ManualClock clock;
    QStringList fired;
    Subscription periodic;
    Subscription later;
    Subscription chained;
    periodic = clock.schedulePeriodic(1s, [&] {
        fired << QStringLiteral("tick");
        periodic.cancel();  // inside its own callback
    });
    later = clock.schedule(3s, [&] { fired << QStringLiteral("cancelled"); });
    auto first = clock.schedule(2s, [&] {
        later.cancel();
        chained = clock.schedule(1s, [&] { fired << QStringLiteral("chained"); });
    });
    clock.advance(5s);
    EXPECT_EQ(fired, (QStringList{"tick", "chained"}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(Debouncer, RunsOnlyTheLastActionOfABurstAfterTheQuietDelay) {
    ManualClock clock;
    Debouncer debounce(clock, 350ms);
    QStringList runs;
    debounce.call([&] { runs << QStringLiteral("ab"); });
    clock.advance(200ms);
    debounce.call([&] { runs << QStringLiteral("abc"); });
    clock.advance(349ms);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(debounce.isPending());
    clock.advance(1ms);
    EXPECT_EQ(runs, QStringList{"abc"});
    EXPECT_FALSE(debounce.isPending());

    debounce.call([&] { runs << QStringLiteral("dropped"); });
    debounce.cancel();
    clock.advance(1s);
    EXPECT_EQ(runs.size(), 1u);
}

TEST(SystemClock, FiresOneShotAndPeriodicTimersUntilCancelled) {
    Clock& clock = Clock::system();
    int once = 0, cancelled = 0, ticks = 0;
    auto oneShot = clock.schedule(1ms, [&] { ++once; });
    auto dropped = clock.schedule(1ms, [&] { ++cancelled; });
    dropped.cancel();
    auto periodic = clock.schedulePeriodic(1ms, [&] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));
    periodic.cancel();
    const int ticksAtCancel = ticks;
    auto marker = false;
    auto after = clock.schedule(5ms, [&] { marker = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker; }));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(ticks, ticksAtCancel);
}

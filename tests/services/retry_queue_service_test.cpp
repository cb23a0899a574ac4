/*
 * Drives the retry queue with a hand-moved clock, so delays of seconds pass at once and each
 * attempt falls on an exact millisecond. Operations are queued through the fixture, which writes
 * down every attempt with its time; the tests compare that list, the log lines and the number of
 * armed timers. Time has to be moved through the fixture's helper, because a pass started by the
 * clock runs only when events are processed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <coroutine>
#include <stdexcept>

#include "core/services/retry_queue_service.h"
#include "platform/async/manual_clock.h"
#include "support/log_capture.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

// Fails its first `failures` attempts.
class FakeOperation final : public QueuedOperation {
public:
    FakeOperation(QString id, int failures, std::function<void()> onAttempt)
        : QueuedOperation(std::move(id)), _failures(failures), _onAttempt(std::move(onAttempt)) {}

    QCoro::Task<> execute() override {
        // The callback comes before the throw, so failed attempts are recorded as well. With
        // `failures` at 1 the first attempt sees 1 and throws, the second sees 0 and succeeds.
        _onAttempt();
        if (_failures-- > 0) throw std::runtime_error("send failed");
        co_return;
    }

private:
    int _failures;
    std::function<void()> _onAttempt;
};

// Its attempt lasts until the test resumes it.
class HeldOperation final : public QueuedOperation {
public:
    HeldOperation(QString id, std::coroutine_handle<>& held)
        : QueuedOperation(std::move(id)), _held(held) {}

    QCoro::Task<> execute() override { co_await Hold{_held}; }

private:
    struct Hold {
        std::coroutine_handle<>& held;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) { held = handle; }
        void await_resume() const {}
    };
    // Refers to a variable of the test, which can then resume the attempt although the queue owns
    // the operation. That variable must outlive the operation.
    std::coroutine_handle<>& _held;
};

class RetryQueueTest : public testing::Test {
protected:
    // Milliseconds since the test began.
    qint64 elapsed() const { return clock.now().toMSecsSinceEpoch() - start; }

    // Moves the clock and lets the passes it started run.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    // Every attempt is written down as "<id>@<ms since the test began>".
    void queue(const QString& id, int failures, std::function<void()> also = {}) {
        // `id` and `also` are captured by copy because the attempt runs long after this call
        // returns, while the elapsed time is read at the attempt itself. An empty `also` must be
        // skipped, since calling it would throw.
        queueService.queueOperation(std::make_unique<FakeOperation>(id, failures, [=, this] {
            attempts << id + '@' + QString::number(elapsed());
            if (also) also();
        }));
    }

    // Declared ahead of `start` and `queueService`, which are both initialised from it.
    ManualClock clock;
    const qint64 start = clock.now().toMSecsSinceEpoch();
    RetryQueueService queueService{clock};
    QStringList attempts;
    test::LogCapture log;
};

}  // namespace

TEST_F(RetryQueueTest, RetriesAfterOneTwoAndFourSecondsThenGivesUp) {
    // An attempt needs the clock to be past the due time, not just at it. Queued at 0 the
    // operation is due at +1000 and runs at +1001; that failure adds 2 s, so it is due at +3001
    // and runs at +3002; the next adds 4 s and gives +7003.
    queue("m1", 99);

    // A pass at the very moment an operation falls due leaves it for the next pass.
    const struct {
        std::chrono::milliseconds by;
        qsizetype attemptsAfter;
    } steps[] = {{999ms, 0}, {1ms, 0},    {1ms, 1}, {1999ms, 1}, {1ms, 1},
                 {1ms, 2},   {3999ms, 2}, {1ms, 2}, {1ms, 3},    {60s, 3}};
    for (const auto& step : steps) {
        advance(step.by);
        EXPECT_EQ(attempts.size(), step.attemptsAfter) << "at +" << elapsed() << " ms";
    }
    EXPECT_EQ(attempts, (QStringList{"m1@1001", "m1@3002", "m1@7003"}));
    EXPECT_EQ(clock.pendingTimers(), 0);

    EXPECT_EQ(log.lines, (QStringList{
                             "Queued operation m1 (retry 0/3)",
                             "Retrying operation m1 (attempt 1)",
                             "Operation m1 failed (attempt 1)",
                             "Scheduling retry for m1 at 2024-01-01 00:00:03.001",
                             "Retrying operation m1 (attempt 2)",
                             "Operation m1 failed (attempt 2)",
                             "Scheduling retry for m1 at 2024-01-01 00:00:07.002",
                             "Retrying operation m1 (attempt 3)",
                             "Operation m1 failed (attempt 3)",
                             "Operation m1 failed after 3 retries, giving up",
                         }));
    // Entry 2 belongs to the third log line, the first failure.
    EXPECT_EQ(log.contexts[2].value("error").toString(), "send failed");

    queue("m1", 0);
    EXPECT_EQ(log.lines.last(), "Queued operation m1 (retry 0/3)") << "dropped, so welcome again";
}

TEST_F(RetryQueueTest, SuccessDropsTheOperationAtOnce) {
    queue("m1", 1);
    advance(1001ms);
    advance(2001ms);
    advance(10s);
    EXPECT_EQ(attempts, (QStringList{"m1@1001", "m1@3002"}));
    EXPECT_EQ(log.lines.last(), "Operation m1 succeeded after 1 retries");
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RetryQueueTest, ADuplicateIdIsIgnored) {
    queue("m1", 0);
    advance(500ms);
    // Had the duplicate replaced the first or restarted its delay, the attempt would come after
    // +1500 and not at +1001.
    queue("m1", 0, [] { ADD_FAILURE() << "the duplicate ran"; });
    EXPECT_EQ(log.lines.last(), "Operation m1 already in queue, skipping");
    advance(501ms);
    advance(10s);
    EXPECT_EQ(attempts, QStringList{"m1@1001"}) << "count and time unchanged";
}

TEST_F(RetryQueueTest, OnePassRunsWhatIsDueInQueueOrderAndNothingQueuedDuringIt) {
    queue("a", 1);
    advance(1001ms);
    ASSERT_EQ(attempts, QStringList{"a@1001"});  // fails; its next attempt is due at +3001

    advance(1ms);
    queue("b", 0);  // due at +2002, earlier than the armed timer of "a", yet waits for it
    queue("c", 0, [&] { queue("late", 0); });
    // Single steps give a pass the chance to run at every millisecond up to +3000, so one that
    // came too early for "b" would be caught.
    for (int i = 0; i < 1998; ++i) advance(1ms);
    EXPECT_EQ(attempts.size(), 1) << "at +" << elapsed() << " ms";

    advance(1ms);  // the timer of "a" fires at +3001, when "a" itself is not yet strictly due
    EXPECT_EQ(attempts, (QStringList{"a@1001", "b@3001", "c@3001"}));
    advance(1ms);
    advance(1s);
    EXPECT_EQ(attempts, (QStringList{"a@1001", "b@3001", "c@3001", "a@3002", "late@4002"}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RetryQueueTest, AttemptsRunOneAfterAnother) {
    std::coroutine_handle<> held;
    queueService.queueOperation(std::make_unique<HeldOperation>("slow", held));
    queue("next", 0);
    advance(1001ms);
    ASSERT_TRUE(held);
    EXPECT_TRUE(attempts.isEmpty()) << "started before the attempt ahead of it ended";

    queue("late", 0);  // during the pass: no timer, and not part of this pass
    EXPECT_EQ(clock.pendingTimers(), 0);
    // The handle is cleared before it resumes, so it cannot be resumed twice. Resuming carries the
    // pass on to "next" within this call, without the clock moving.
    std::exchange(held, {}).resume();
    EXPECT_EQ(attempts, QStringList{"next@1001"});
    // "late" was queued at +1001, so its delay counts from then and not from the end of the pass:
    // due at +2001, run at +2002.
    advance(1001ms);
    EXPECT_EQ(attempts, (QStringList{"next@1001", "late@2002"}));
}

TEST_F(RetryQueueTest, ACancelledOperationIsNeverAttemptedAgain) {
    queue("waiting", 99);
    // "first" cancels "second" after both were chosen for the same pass.
    queue("first", 0, [&] { queueService.cancelOperation("second"); });
    // Queued after "first" and due at the same moment, so it is still waiting its turn in the pass
    // when it is cancelled.
    queue("second", 99);
    queue("kept", 0);
    EXPECT_TRUE(queueService.cancelOperation("waiting"));
    EXPECT_FALSE(queueService.cancelOperation("unknown"));
    // The last line is still the one for "waiting", so cancelling an unknown id logs nothing.
    EXPECT_EQ(log.lines.last(), "Cancelled operation waiting");

    advance(1001ms);
    advance(10s);
    EXPECT_EQ(attempts, (QStringList{"first@1001", "kept@1001"}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RetryQueueTest, AnOperationCancelledDuringItsAttemptIsNotRetried) {
    // The cancellation happens inside the attempt, just before it throws, so the failure is
    // handled for an operation already withdrawn and must not schedule it again.
    queue("m1", 99, [&] { queueService.cancelOperation("m1"); });
    advance(1001ms);
    advance(60s);
    EXPECT_EQ(attempts, QStringList{"m1@1001"});
    EXPECT_TRUE(log.lines.filter("Scheduling retry").isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RetryQueueTest, CancellingTheLastOperationDisarmsTheTimer) {
    queue("m1", 0);
    queueService.cancelOperation("m1");
    // Checked before the clock moves, so the timer must go with the cancellation itself and not
    // merely fire on an empty queue.
    EXPECT_EQ(clock.pendingTimers(), 0);
    advance(10s);
    EXPECT_TRUE(attempts.isEmpty());
}

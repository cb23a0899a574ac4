/*
 * Exercises event streams and the awaitables built on them. A controller takes in values, errors
 * and a close, and passes them to those who listen to its stream; its kind decides what happens to
 * events that nobody hears. Delivery waits for the event loop, so the tests spin it until the
 * expected events have come, whereas cancelling takes effect at once. The awaitables turn one
 * event or Qt signal into a task result, and can give up when a hand-moved clock reaches a limit.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>
#include <vector>

#include "platform/async/awaitables.h"
#include "platform/async/manual_clock.h"
#include "platform/async/stream.h"
#include "support/async.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

using Controller = StreamController<int>;

// Q_OBJECT in a source file needs the moc output included at the end of that same file, or the
// signals are left undefined.
class Emitter : public QObject {
    Q_OBJECT
signals:
    void changed(int value);
    void moved(int x, QString where);
};

}  // namespace

TEST(Stream, BroadcastDeliversToEveryListenerButNotToLateOnes) {
    Controller controller(Controller::Kind::Broadcast);
    int cancels = 0;
    controller.setOnCancel([&] { ++cancels; });
    std::vector<int> a, b, late;
    // Declared before it is assigned, since the callback refers to it in order to cancel itself.
    Subscription subA;
    subA = controller.stream().listen([&](const int& v) {
        a.push_back(v);
        if (v == 2) subA.cancel();  // inside its own callback
    });
    auto subB = controller.stream().listen([&](const int& v) { b.push_back(v); });
    controller.add(1);
    controller.add(2);
    controller.add(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.size() == 3; }));
    // Added only after 1 to 3 have been delivered, so 4 is the sole event it can see.
    auto subLate = controller.stream().listen([&](const int& v) { late.push_back(v); });
    controller.add(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.size() == 1; }));

    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(late, std::vector<int>{4});
    EXPECT_EQ(cancels, 0);
    subB.cancel();
    EXPECT_EQ(cancels, 0);
    subLate.cancel();
    EXPECT_EQ(cancels, 1) << "onCancel runs when the last listener goes";
}

TEST(Stream, SeededReplaysTheLatestAndSingleSubscriptionKeepsEarlyEvents) {
    auto seeded = Controller::seeded(1);
    // Replaces the seed, so a listener that comes now gets 2 and not 1.
    seeded.add(2);
    Controller single;
    // Nobody listens yet. This kind holds the value, the error and the close until its one
    // listener arrives, then delivers them in order.
    single.add(5);
    single.addError(std::make_exception_ptr(std::runtime_error("bad")));
    single.close();

    std::vector<int> replayed, kept;
    QString error;
    bool done = false;
    auto s1 = seeded.stream().listen([&](const int& v) { replayed.push_back(v); });
    auto s2 = single.stream().listen([&](const int& v) { kept.push_back(v); },
                                     [&](const std::exception_ptr& e) {
                                         try {
                                             std::rethrow_exception(e);
                                         } catch (const std::exception& x) {
                                             error = x.what();
                                         }
                                     },
                                     [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done && !replayed.empty(); }));
    EXPECT_EQ(replayed, std::vector<int>{2});
    EXPECT_EQ(kept, std::vector<int>{5});
    EXPECT_EQ(error, QStringLiteral("bad"));
    EXPECT_THROW((void)single.stream().listen([](const int&) {}), std::logic_error);
}

TEST(Stream, DerivedStreamsKeepDeliveringWhenOnlyTheSubscriptionIsKept) {
    Controller source(Controller::Kind::Broadcast);
    bool upstreamCancelled = false;
    source.setOnCancel([&] { upstreamCancelled = true; });
    std::vector<QString> seen;
    // The streams made by where and map are temporaries, gone after this statement, so the
    // subscription must keep the chain working. Of 1, 2, 3 the filter passes 1 and 3, which become
    // 10 and 30.
    auto subscription = source.stream()
                            .where([](const int& v) { return v % 2 == 1; })
                            .map([](const int& v) { return QString::number(v * 10); })
                            .listen([&](const QString& v) { seen.push_back(v); });
    for (int v : {1, 2, 3}) source.add(v);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<QString>{"10", "30"}));
    subscription.cancel();
    EXPECT_TRUE(upstreamCancelled);
}

TEST(Awaitables, NextValueGivesTheNextEventOrItsFailure) {
    Controller values(Controller::Kind::Broadcast);
    values.add(1);  // before anyone waits: lost
    // Listening starts with this call and not with the later await; otherwise 2 would be lost just
    // as 1 was.
    auto next = nextValue(values.stream());
    values.add(2);
    values.add(3);
    EXPECT_EQ(test::await(std::move(next)), 2);
    EXPECT_FALSE(values.hasListener()) << "stops listening once resumed";

    auto failing = nextValue(values.stream());
    values.addError(std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_THROW(test::await(std::move(failing)), std::runtime_error);

    auto closing = nextValue(values.stream());
    values.close();
    EXPECT_THROW(test::await(std::move(closing)), StreamClosedError);
}

TEST(Awaitables, NextValueWithTimeoutGivesNothingOnceTheClockPassesIt) {
    ManualClock clock;
    Controller values(Controller::Kind::Broadcast);
    auto timedOut = nextValue(values.stream(), clock, 5s);
    // A wait of 5 s ends at exactly 5 s. The value added afterwards is too late, even though the
    // task has not been awaited yet.
    clock.advance(5s);
    values.add(1);
    EXPECT_EQ(test::await(std::move(timedOut)), std::nullopt);

    auto inTime = nextValue(values.stream(), clock, 5s);
    clock.advance(4s);
    values.add(2);
    EXPECT_EQ(test::await(std::move(inTime)), std::optional<int>(2));
}

TEST(Awaitables, WaitForSignalGivesItsArgumentsOrNothing) {
    ManualClock clock;
    auto emitter = std::make_unique<Emitter>();

    // The connection is made here, so the emissions before the await count. The first one, 7,
    // settles the result and 8 is ignored.
    auto one = waitForSignal(emitter.get(), &Emitter::changed);
    emit emitter->changed(7);
    emit emitter->changed(8);
    EXPECT_EQ(test::await(std::move(one)), std::optional<int>(7));

    auto two = waitForSignal(emitter.get(), &Emitter::moved);
    emit emitter->moved(3, QStringLiteral("left"));
    // A signal with several arguments gives them as a tuple, while one with a single argument
    // gives the bare value.
    EXPECT_EQ(test::await(std::move(two)), std::make_tuple(3, QStringLiteral("left")));

    auto timedOut = waitForSignal(emitter.get(), &Emitter::changed, &clock, 10s);
    clock.advance(10s);
    EXPECT_EQ(test::await(std::move(timedOut)), std::nullopt);

    auto orphaned = waitForSignal(emitter.get(), &Emitter::changed);
    // With the sender gone the signal can never come, so the wait ends with nothing; without a
    // clock it would otherwise have no end.
    emitter.reset();
    EXPECT_EQ(test::await(std::move(orphaned)), std::nullopt);
}

#include "stream_test.moc"

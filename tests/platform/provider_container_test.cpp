/*
 * Drives a container that builds values from provider definitions on demand, caches them and
 * tracks which depend on which. A provider holds only the recipe while the container holds the
 * value, so the tests declare providers and the variables they capture before the container, whose
 * destruction may still run dispose callbacks. Changes enter through a notifier and reach
 * listeners through subscriptions that end on cancel. Notifier changes are reported during the
 * call that makes them, whereas stream events and the disposal of unwatched values need the event
 * loop to turn, and keep-alive times follow a clock moved by hand.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <vector>

#include "platform/async/awaitables.h"
#include "platform/async/manual_clock.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"
#include "platform/state/widget_watch.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

struct CounterState {
    int count = 0;
    // This equality lets the container stay silent when a set leaves the state as it was.
    bool operator==(const CounterState&) const = default;
};

class CounterNotifier : public Notifier<CounterState> {
public:
    void set(int count) { setState({count}); }
    void increment() { set(state().count + 1); }

protected:
    CounterState build() override { return {}; }
};

// Keeps each notification as a pair of previous and next value, with an empty optional where the
// listener got a null previous. The listener captures this, so the recorder must not move and must
// outlive the subscription; declaring it first ensures that.
template <typename T>
struct Recorder {
    std::vector<std::pair<std::optional<T>, T>> calls;
    auto listener() {
        return [this](const T* previous, const T& next) {
            calls.emplace_back(previous ? std::optional<T>(*previous) : std::nullopt, next);
        };
    }
};

}  // namespace

TEST(ProviderContainer, BuildsOnceAndAfterInvalidateOnlyOnTheNextRead) {
    int builds = 0, disposals = 0;
    Provider<int> provider([&](Ref& ref) {
        ref.onDispose([&] { ++disposals; });
        return ++builds;
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(provider), 1);
    EXPECT_EQ(container.read(provider), 1);

    container.invalidate(provider);
    // The old value is disposed inside invalidate, while the new build waits for a read. That read
    // must not dispose again, so the count stays at 1.
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(builds, 1) << "not rebuilt eagerly";
    EXPECT_EQ(container.read(provider), 2);
    EXPECT_EQ(disposals, 1);
}

TEST(ProviderContainer,
     WatchingProviderIsRebuiltAfterItsSourceChangesAndListenSeesPreviousAndNext) {
    NotifierProvider<CounterNotifier> counter;
    int builds = 0;
    Provider<QString> label([&](Ref& ref) {
        ++builds;
        return QStringLiteral("n=%1").arg(ref.watch(counter).count);
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(label), QStringLiteral("n=0"));
    container.notifier(counter).increment();
    EXPECT_EQ(builds, 1) << "nobody listens: rebuilt on the next read";
    EXPECT_EQ(container.read(label), QStringLiteral("n=1"));
    EXPECT_EQ(builds, 2);

    Recorder<QString> seen;
    auto subscription = container.listen(label, seen.listener(), {.fireImmediately = true});
    container.notifier(counter).increment();
    using Call = std::pair<std::optional<QString>, QString>;
    // The immediate call brings n=1 with no previous value. The increment then brings n=1 and n=2
    // before it returns, since no event loop turns in between.
    EXPECT_EQ(seen.calls, (std::vector<Call>{{std::nullopt, "n=1"}, {"n=1", "n=2"}}));
}

TEST(ProviderContainer, EqualValuesNotifyNobodyUnlessTheProviderAlwaysNotifies) {
    struct Case {
        bool alwaysNotify;
        std::vector<int> sets;
        int expectedCalls;
    };
    // The state starts at 0, which watch does not report. Setting 1, 1, 2, 2 changes it twice,
    // giving two calls; with alwaysNotify the repeated 1 counts too; setting 0 changes nothing,
    // giving none.
    for (const Case& c :
         {Case{false, {1, 1, 2, 2}, 2}, Case{true, {1, 1}, 2}, Case{false, {0}, 0}}) {
        NotifierProvider<CounterNotifier> counter({.alwaysNotify = c.alwaysNotify});
        ProviderContainer container;
        int calls = 0;
        auto subscription = container.watch(counter, [&](const CounterState&) { ++calls; });
        for (int v : c.sets) container.notifier(counter).set(v);
        EXPECT_EQ(calls, c.expectedCalls) << "alwaysNotify " << c.alwaysNotify;
    }
}

TEST(ProviderContainer, ListenedChainRebuildsOnlyWhereAnInputReallyChanged) {
    NotifierProvider<CounterNotifier> counter;
    int parityBuilds = 0, textBuilds = 0;
    Provider<bool> isOdd([&](Ref& ref) {
        ++parityBuilds;
        return ref.watch(counter).count % 2 == 1;
    });
    Provider<QString> text([&](Ref& ref) {
        ++textBuilds;
        return ref.watch(isOdd) ? QStringLiteral("odd") : QStringLiteral("even");
    });
    ProviderContainer container;
    std::vector<QString> seen;
    auto subscription = container.watch(text, [&](const QString& v) { seen.push_back(v); });
    // The first watch builds both at count 0, as false and even. Setting 1 turns the parity true
    // and text to odd; 3 rebuilds the parity, which stays true, so text is left alone; 4 turns
    // both back. That makes 1 + 3 parity builds and 1 + 2 text builds.
    for (int v : {1, 3, 4}) container.notifier(counter).set(v);
    EXPECT_EQ(seen, (std::vector<QString>{"odd", "even"}));
    EXPECT_EQ(parityBuilds, 4);
    EXPECT_EQ(textBuilds, 3) << "3 kept the parity, so text was not rebuilt";
}

TEST(ProviderContainer, NotifierIsNewAfterInvalidateAndListenersSeeTheReset) {
    NotifierProvider<CounterNotifier> counter;
    ProviderContainer container;
    Recorder<CounterState> seen;
    auto subscription = container.listen(counter, seen.listener());
    container.notifier(counter).set(5);
    container.invalidate(counter);
    EXPECT_EQ(container.read(counter).count, 0);
    // The first call is the step from 0 to 5; the second pairs the old notifier's 5 with the new
    // notifier's 0.
    ASSERT_EQ(seen.calls.size(), 2u);
    EXPECT_EQ(seen.calls[1].first->count, 5);
    EXPECT_EQ(seen.calls[1].second.count, 0);
}

TEST(ProviderContainer, AutoDisposeEndsWithTheLastWatcherOrAfterAnUnwatchedRead) {
    int builds = 0, disposals = 0;
    Provider<int> provider(
        [&](Ref& ref) {
            ref.onDispose([&] { ++disposals; });
            return ++builds;
        },
        {.autoDispose = true});
    Provider<int> dependent([&](Ref& ref) { return ref.watch(provider) * 10; },
                            {.autoDispose = true});
    ProviderContainer container;

    // Watching dependent also keeps provider alive, so provider has two users once it is watched
    // directly. Cancelling the first drops dependent but only one of those users; cancelling the
    // second drops the last, and provider is disposed at once.
    auto first = container.watch(dependent, [](const int&) {});
    auto second = container.watch(provider, [](const int&) {});
    first.cancel();
    EXPECT_TRUE(container.exists(provider));
    EXPECT_FALSE(container.exists(dependent));
    second.cancel();
    EXPECT_FALSE(container.exists(provider));
    EXPECT_EQ(disposals, 1);

    // No watcher exists whose cancel could end this second build, so disposal is left to the next
    // turn of the event loop.
    EXPECT_EQ(container.read(provider), 2);
    EXPECT_TRUE(container.exists(provider)) << "kept until the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_FALSE(container.exists(provider));
    EXPECT_EQ(disposals, 2);
}

TEST(ProviderFamily, GivesOneValuePerKey) {
    int builds = 0;
    ProviderFamily<QString, QString> greeting([&](Ref&, const QString& name) {
        ++builds;
        return QStringLiteral("hi ") + name;
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(greeting(QStringLiteral("ana"))), QStringLiteral("hi ana"));
    EXPECT_EQ(container.read(greeting(QStringLiteral("bo"))), QStringLiteral("hi bo"));
    EXPECT_EQ(container.read(greeting(QStringLiteral("ana"))), QStringLiteral("hi ana"));
    EXPECT_EQ(builds, 2);
    // Invalidating the family drops both members, but only bo is read again, so one build is added
    // to the two before.
    container.invalidate(greeting);
    container.read(greeting(QStringLiteral("bo")));
    EXPECT_EQ(builds, 3);
}

TEST(ProviderFamily, KeepAliveMemberIsReusedWithinItsGraceAndRebuiltAfter) {
    struct Case {
        std::chrono::seconds back;
        int expectedBuilds;
    };
    // The grace is 300 s. Coming back after 299 s finds the same member and its value, so there is
    // one build; after 301 s it is gone and a second build is needed.
    for (const Case& c : {Case{299s, 1}, Case{301s, 2}}) {
        ManualClock clock;
        int builds = 0;
        StreamProviderFamily<QString, int> deal(
            [&](Ref& ref, const QString&) {
                ref.keepAliveFor(300s);
                ++builds;
                return StreamController<int>::seeded(7).stream();
            },
            {.autoDispose = true});
        ProviderContainer container(clock);
        auto viewer = container.watch(deal(QStringLiteral("d1")), [](const AsyncValue<int>&) {});
        // The seeded 7 arrives through the event loop. Without this wait the viewer could leave
        // before there was a value to keep.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return container.read(deal(QStringLiteral("d1"))).hasValue(); }));
        viewer.cancel();
        clock.advance(c.back);
        auto again = container.watch(deal(QStringLiteral("d1")), [](const AsyncValue<int>&) {});
        EXPECT_EQ(builds, c.expectedBuilds) << "back after " << c.back.count() << " s";
        // A rebuilt member has no value yet, because the event loop has not turned since the new
        // watch.
        EXPECT_EQ(container.read(deal(QStringLiteral("d1"))).hasValue(), c.expectedBuilds == 1);
    }
}

TEST(ProviderFamily, KeepAliveGraceAlsoStartsAfterAnUnwatchedRead) {
    ManualClock clock;
    int disposals = 0;
    ProviderFamily<int, int> prewarmed(
        [&](Ref& ref, const int& id) {
            ref.keepAliveFor(300s);
            ref.onDispose([&] { ++disposals; });
            return id;
        },
        {.autoDispose = true});
    ProviderContainer container(clock);
    container.read(prewarmed(1));
    // The turn of the event loop ends the unwatched read and starts the grace. The steps of 299 s
    // and 1 s then show that the member lasts until exactly 300 s have passed.
    QCoreApplication::processEvents();
    clock.advance(299s);
    EXPECT_TRUE(container.exists(prewarmed(1)));
    clock.advance(1s);
    EXPECT_FALSE(container.exists(prewarmed(1)));
    EXPECT_EQ(disposals, 1);
}

TEST(StreamProvider, ExposesLoadingDataAndErrorAndStopsListeningWhenDisposed) {
    StreamController<int> source(StreamController<int>::Kind::Broadcast);
    bool sourceCancelled = false;
    source.setOnCancel([&] { sourceCancelled = true; });
    StreamProvider<int> provider([&](Ref&) { return source.stream(); }, {.autoDispose = true});
    ProviderContainer container;
    std::vector<AsyncValue<int>> seen;
    auto subscription =
        container.watch(provider, [&](const AsyncValue<int>& v) { seen.push_back(v); });
    // The initial loading state is visible to a read but is not sent to the watcher, so seen[0]
    // below is already the data.
    EXPECT_TRUE(container.read(provider).isLoading());

    source.add(7);
    source.addError(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].value(), 7);
    EXPECT_FALSE(seen[0].isLoading());
    EXPECT_EQ(seen[1].errorText(), QStringLiteral("offline"));

    subscription.cancel();
    EXPECT_TRUE(sourceCancelled);
}

TEST(FutureProvider, LoadsAndKeepsItsDataWhileReloading) {
    StreamController<int> replies(StreamController<int>::Kind::Broadcast);
    FutureProvider<int> provider(
        [&](Ref&) -> QCoro::Task<int> { co_return co_await nextValue(replies.stream()); });
    FutureProvider<int> immediate([](Ref&) -> QCoro::Task<int> { co_return 5; });
    FutureProvider<int> failing([](Ref&) -> QCoro::Task<int> {
        throw std::runtime_error("Failed to load");
        // Never reached, but a co_return makes this lambda a coroutine. The exception is therefore
        // stored in the returned task instead of leaving the call directly.
        co_return 0;
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(immediate).value(), 5) << "a task done at once is never seen loading";
    EXPECT_EQ(container.read(failing).errorText(), QStringLiteral("Failed to load"));

    std::vector<AsyncValue<int>> seen;
    auto subscription =
        container.watch(provider, [&](const AsyncValue<int>& v) { seen.push_back(v); });
    // A broadcast controller does not keep events for later listeners, so this works only because
    // watching has already started the task and its wait.
    replies.add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
    container.invalidate(provider);
    // Neither a read nor the event loop came in between: a watched provider is rebuilt during
    // invalidate. The new state is loading but still carries the old value 1.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].isLoading());
    EXPECT_EQ(seen[1].value(), 1);
    replies.add(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2].value(), 2);
    EXPECT_FALSE(seen[2].isLoading());
}

TEST(ProviderContainer, OverrideBuildsFakesBehindRealProviders) {
    Provider<QString> baseUrl([](Ref&) { return QStringLiteral("https://api.example/"); });
    NotifierProvider<CounterNotifier> counter;
    class StartsAtTen : public CounterNotifier {
    protected:
        CounterState build() override { return {10}; }
    };
    ProviderContainer container;
    container.overrideWith(baseUrl, [](Ref&) { return QStringLiteral("http://127.0.0.1:1/"); });
    container.overrideWith(counter, [](Ref&) { return std::make_unique<StartsAtTen>(); });
    EXPECT_EQ(container.read(baseUrl), QStringLiteral("http://127.0.0.1:1/"));
    // Nothing has read counter yet, so asking for its notifier must first build the override's
    // state of 10 for the increment to give 11.
    container.notifier(counter).increment();
    EXPECT_EQ(container.read(counter).count, 11);
}

TEST(ProviderContainer, DestructionDisposesDependentsFirstAndLeavesOutlivingSubscriptionsHarmless) {
    QStringList disposed;
    Provider<int> source([&](Ref& ref) {
        ref.onDispose([&] { disposed << QStringLiteral("source"); });
        return 1;
    });
    Provider<int> dependent([&](Ref& ref) {
        ref.onDispose([&] { disposed << QStringLiteral("dependent"); });
        return ref.watch(source) + 1;
    });
    // Declared outside the block so that it outlives the container. Its cancel below must then do
    // nothing, as the value it watched is already disposed.
    Subscription outliving;
    {
        ProviderContainer container;
        outliving = container.watch(dependent, [](const int&) {});
    }
    EXPECT_EQ(disposed, (QStringList{"dependent", "source"}));
    outliving.cancel();
}

TEST(ProviderContainer, CycleIsReportedNotLooped) {
    // The two providers refer to each other, so one link goes through a pointer. It is captured by
    // reference and read during the build, after it has been set. Reading first then asks for
    // looping, which asks for first again while that is still being built.
    const Provider<int>* second = nullptr;
    Provider<int> first([&](Ref& ref) { return ref.watch(*second); });
    Provider<int> looping([&](Ref& ref) { return ref.watch(first) + 1; });
    second = &looping;
    ProviderContainer container;
    EXPECT_THROW(container.read(first), std::logic_error);
}

TEST(WidgetWatch, RefreshesOnceForABurstAndNeverAfterTheWidgetIsGone) {
    NotifierProvider<CounterNotifier> counter({.autoDispose = true});
    ProviderContainer container;
    auto widget = std::make_unique<QWidget>();
    int refreshes = 0;
    (new WidgetWatch(widget.get(), container, [&] { ++refreshes; }))->watch(counter);

    container.notifier(counter).increment();
    container.notifier(counter).increment();
    // Both increments have only scheduled a refresh; the event loop then runs a single one for the
    // two.
    EXPECT_EQ(refreshes, 0) << "never inside setState";
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);

    container.notifier(counter).increment();
    // A refresh is still pending when the widget goes. Destroying the widget must drop it, and
    // must also end the watch so that the counter can be disposed.
    widget.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(container.exists(counter)) << "the widget was its last watcher";
}

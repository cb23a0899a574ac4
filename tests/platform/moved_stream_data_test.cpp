/*
 * Tests StreamProviderFamily in its moved mode, in which the provider's value takes over the list
 * a stream hands it. Lists go in through a StreamController and are read back through a
 * ProviderContainer, with waits between because delivery needs the event loop. The address of the
 * list's buffer shows whether it was moved or copied, and elements that record the thread they are
 * destroyed on show where a replaced list ends.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/state/provider.h"

using namespace vornex;

namespace {

using List = std::vector<int>;

// Distinct values, 0 to 999, so that a list cut short or emptied by a move compares unequal.
List longList() {
    List list(1000);
    for (int i = 0; i < int(list.size()); ++i) list[std::size_t(i)] = i;
    return list;
}

// Tells the thread its original went on; copies tell nothing.
struct Tracked {
    // Shared, so that a test can keep a handle and read it after the element is gone; atomic,
    // since the destructor may run on another thread. It holds null until then.
    std::shared_ptr<std::atomic<QThread*>> goneOn = std::make_shared<std::atomic<QThread*>>();

    Tracked() = default;
    Tracked(const Tracked&) : goneOn(nullptr) {}
    // Moving leaves the source without its pointer, so a moved-from shell reports nothing when it
    // is destroyed.
    Tracked(Tracked&&) = default;
    Tracked& operator=(const Tracked&) {
        goneOn = nullptr;
        return *this;
    }
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() {
        if (goneOn) *goneOn = QThread::currentThread();
    }
    // Lists of them compare by their length.
    bool operator==(const Tracked&) const { return true; }
};

}  // namespace

// The value holds the very list the stream was handed, for its one listener;
// a broadcast's other listeners still get the whole list, whichever listened
// first; the stream is left when the value goes.
TEST(MovedStreamData, TakesTheListTheStreamHandsIt) {
    const struct {
        const char* stream;
        bool broadcast;
        bool otherListensFirst;
    } cases[] = {
        {"single subscription", false, false},
        {"broadcast, the provider listening last", true, true},
        {"broadcast, the provider listening first", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        StreamController<List> feed =
            c.broadcast ? StreamController<List>::broadcast() : StreamController<List>();
        // With autoDispose the value goes once nothing listens to it, which the last wait of each
        // round relies on.
        StreamProviderFamily<QString, List, StreamData::moved> lists(
            [&](Ref&, const QString&) { return feed.stream(); }, {.autoDispose = true});
        ProviderContainer container;
        List other;
        Subscription otherListener;
        const auto listenOther = [&] {
            if (c.broadcast)
                otherListener = feed.stream().listen([&](const List& l) { other = l; });
        };
        if (c.otherListensFirst) listenOther();
        Subscription viewer = container.watch(lists(QStringLiteral("d1")), [](const auto&) {});
        if (!c.otherListensFirst) listenOther();

        List handed = longList();
        // Taken before the move: a moved vector keeps its allocation, so the same address later
        // means that no copy was made.
        const int* buffer = handed.data();
        feed.add(std::move(handed));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return container.read(lists(QStringLiteral("d1"))).hasValue(); }));
        // Fires at once with the value already there, so the checks run without a second event.
        Subscription look = container.listen(
            lists(QStringLiteral("d1")),
            [&](const AsyncValue<List>*, const AsyncValue<List>& v) {
                EXPECT_EQ(v.value(), longList());
                // In a broadcast the very buffer is expected only when the provider listens last;
                // listening first, it is held to equal contents alone.
                if (!c.broadcast || c.otherListensFirst)
                    EXPECT_EQ(v.value().data(), buffer) << "taken, not copied";
            },
            ListenOptions{.fireImmediately = true});
        if (c.broadcast) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !other.empty(); }));
            EXPECT_EQ(other, longList());
        }

        look.cancel();
        // The other listener counts for hasListener as well, so it has to go before the stream can
        // be seen as left.
        otherListener.cancel();
        viewer.cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !feed.hasListener(); }))
            << "the stream is left with the value";
    }
}

TEST(MovedStreamData, AFailingStreamGivesAnError) {
    StreamController<List> feed;
    StreamProviderFamily<QString, List, StreamData::moved> lists(
        [&](Ref&, const QString&) { return feed.stream(); });
    ProviderContainer container;
    Subscription viewer = container.watch(lists(QStringLiteral("d1")), [](const auto&) {});
    feed.addError(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return container.read(lists(QStringLiteral("d1"))).hasError(); }));
    EXPECT_EQ(container.read(lists(QStringLiteral("d1"))).errorText(), "offline");
}

// A replaced list goes on another thread, after the listeners were told of
// the new one with the old one whole; the list held stays.
TEST(MovedStreamData, AReplacedListGoesOffTheEventLoop) {
    using TrackedList = std::vector<Tracked>;
    StreamController<TrackedList> feed;
    StreamProviderFamily<QString, TrackedList, StreamData::moved> lists(
        [&](Ref&, const QString&) { return feed.stream(); });
    ProviderContainer container;
    int told = 0;
    Subscription viewer = container.listen(
        lists(QStringLiteral("d1")),
        [&](const AsyncValue<TrackedList>* previous, const AsyncValue<TrackedList>& next) {
            // Calls without an earlier list are skipped, so `told` counts replacements only.
            if (!previous || !previous->hasValue()) return;
            ++told;
            EXPECT_EQ(previous->value().size(), 1U);
            EXPECT_EQ(*previous->value().front().goneOn, nullptr);
            EXPECT_EQ(next.value().size(), 2U);
        });

    TrackedList first(1);
    // The handle is copied out first, because the move takes the element away from `first`.
    const auto firstGone = first.front().goneOn;
    feed.add(std::move(first));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return container.read(lists(QStringLiteral("d1"))).hasValue(); }));
    TrackedList second(2);
    const auto secondGone = second.front().goneOn;
    feed.add(std::move(second));

    // Destruction happens on another thread at a time of its own, so it is waited for and not
    // expected right after the new value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *firstGone != nullptr; }));
    EXPECT_EQ(told, 1);
    EXPECT_NE(*firstGone, QThread::currentThread());
    // Still null: the second list is the one held, and no element of it has been destroyed.
    EXPECT_EQ(*secondGone, nullptr);
    EXPECT_EQ(container.read(lists(QStringLiteral("d1"))).value().size(), 2U);
}

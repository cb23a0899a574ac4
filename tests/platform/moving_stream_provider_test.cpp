/*
 * Tests MovingStreamProviderFamily, whose value takes over the list a stream delivers. Each test
 * feeds a StreamController, waits on the event loop for the container to show the result, and
 * reads it back under one key. Buffer addresses tell a move from a copy, and the controller's
 * listener state tells whether the stream was let go.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>
#include <vector>

#include "platform/state/moving_stream_provider.h"

using namespace vornex;

namespace {

using List = std::vector<int>;

// Every element differs from the others, so lost or shortened contents show up in a comparison.
List longList() {
    List list(1000);
    for (int i = 0; i < int(list.size()); ++i) list[std::size_t(i)] = i;
    return list;
}

}  // namespace

// The value holds the very list the stream was handed, for its one listener;
// a broadcast's other listeners still get the whole list, whichever listened
// first; the stream is left when the value goes.
TEST(MovingStreamProviderFamily, TakesTheListTheStreamHandsIt) {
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
        MovingStreamProviderFamily<QString, List> lists(
            [&](Ref&, const QString&) { return feed.stream(); }, {.autoDispose = true});
        ProviderContainer container;
        List other;
        Subscription otherListener;
        const auto listenOther = [&] {
            if (c.broadcast)
                otherListener = feed.stream().listen([&](const List& l) { other = l; });
        };
        if (c.otherListensFirst) listenOther();
        // This subscription keeps the autoDispose value alive between the reads; its place before
        // or after the other listener is what the broadcast rows vary.
        Subscription viewer = container.watch(lists(QStringLiteral("d1")), [](const auto&) {});
        if (!c.otherListensFirst) listenOther();

        List handed = longList();
        // A vector's move hands over its allocation, so this address identifies the list at the
        // far end.
        const int* buffer = handed.data();
        feed.add(std::move(handed));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return container.read(lists(QStringLiteral("d1"))).hasValue(); }));
        Subscription look = container.listen(
            lists(QStringLiteral("d1")),
            [&](const AsyncValue<List>*, const AsyncValue<List>& v) {
                EXPECT_EQ(v.value(), longList());
                // When the provider listens first in a broadcast, only the contents are compared,
                // not the address.
                if (!c.broadcast || c.otherListensFirst)
                    EXPECT_EQ(v.value().data(), buffer) << "taken, not copied";
            },
            ListenOptions{.fireImmediately = true});
        if (c.broadcast) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !other.empty(); }));
            EXPECT_EQ(other, longList());
        }

        // All three are cancelled before the wait, since any subscription left could keep the
        // stream listened to.
        look.cancel();
        otherListener.cancel();
        viewer.cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !feed.hasListener(); }))
            << "the stream is left with the value";
    }
}

TEST(MovingStreamProviderFamily, AFailingStreamGivesAnError) {
    StreamController<List> feed;
    MovingStreamProviderFamily<QString, List> lists(
        [&](Ref&, const QString&) { return feed.stream(); });
    ProviderContainer container;
    Subscription viewer = container.watch(lists(QStringLiteral("d1")), [](const auto&) {});
    // The exception's what() text is expected to come out unchanged as the value's errorText.
    feed.addError(std::make_exception_ptr(std::runtime_error("offline")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return container.read(lists(QStringLiteral("d1"))).hasError(); }));
    EXPECT_EQ(container.read(lists(QStringLiteral("d1"))).errorText(), "offline");
}

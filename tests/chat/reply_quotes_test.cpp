#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "features/chat/widgets/reply_quotes.h"
#include "platform/async/completer.h"

namespace vornex::test {
namespace {

MessageModel replyTo(const QString& id, const QString& quoted) {
    MessageModel m;
    m.id = id;
    m.replyToId = quoted;
    return m;
}

// Answers each lookup when released, from `stored`.
struct Store {
    std::map<QString, QString> stored;
    std::vector<std::pair<QString, Completer<>>> waiting;

    QCoro::Task<std::optional<MessageModel>> lookup(QString id) {
        waiting.emplace_back(id, Completer<>());
        const Completer<> gate = waiting.back().second;
        co_await gate.future();
        if (!stored.count(id)) co_return std::nullopt;
        MessageModel m;
        m.id = id;
        m.content = stored[id];
        co_return m;
    }
    void releaseAll() {
        for (auto& [id, gate] : std::exchange(waiting, {})) gate.complete();
    }
};

TEST(ReplyQuotes, LooksUpEachQuoteOncePerListAndDropsLateAnswers) {
    Store store;
    store.stored = {{"q1", "first"}, {"q2", ""}};
    int changes = 0;
    ReplyQuotes quotes([&](QString id) { return store.lookup(id); }, [&] { ++changes; });

    quotes.setMessages(
        {replyTo("a", "q1"), replyTo("b", "q1"), replyTo("c", "q2"), replyTo("d", "gone")});
    EXPECT_EQ(quotes.lookups(), 3);
    EXPECT_EQ(quotes.quote("q1"), std::nullopt);  // looking
    store.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 3; }));
    EXPECT_EQ(quotes.quote("q1"), QStringLiteral("first"));
    EXPECT_EQ(quotes.quote("q2"), std::nullopt);    // no content
    EXPECT_EQ(quotes.quote("gone"), std::nullopt);  // not stored

    // A new list looks again; an answer for the list before it is dropped.
    store.stored["q1"] = "edited";
    quotes.setMessages({replyTo("a", "q1")});
    const auto stale = std::exchange(store.waiting, {});
    quotes.setMessages({replyTo("a", "q1")});
    store.stored["q1"] = "edited twice";
    for (auto [id, gate] : stale) gate.complete();
    QCoreApplication::processEvents();
    EXPECT_EQ(quotes.quote("q1"), QStringLiteral("first"));  // kept until the new answer
    EXPECT_EQ(changes, 3);
    store.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 4; }));
    EXPECT_EQ(quotes.quote("q1"), QStringLiteral("edited twice"));
    EXPECT_EQ(quotes.quote("q2"), std::nullopt);
}

// A new list asks again, but an answer the same as the one held changes no
// row: the screen builds its rows again only for a quote that changed.
TEST(ReplyQuotes, TheSameAnswerAgainIsNoChange) {
    Store store;
    store.stored = {{"q1", "first"}};
    int changes = 0;
    ReplyQuotes quotes([&](QString id) { return store.lookup(id); }, [&] { ++changes; });
    const std::vector<MessageModel> list{replyTo("a", "q1"), replyTo("b", "gone")};
    quotes.setMessages(list);
    store.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 2; }));

    quotes.setMessages(list);
    EXPECT_EQ(quotes.lookups(), 4);
    store.releaseAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2) << "the same answers";
    store.stored["q1"] = "edited";
    quotes.setMessages(list);
    store.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 3) << "only the edited quote";
    EXPECT_EQ(quotes.quote("q1"), QStringLiteral("edited"));
}

}  // namespace
}  // namespace vornex::test

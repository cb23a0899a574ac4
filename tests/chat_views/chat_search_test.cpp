/*
 * Checks the page that searches the messages of one chat, from the typed text through the quoted
 * query to the rows, the empty and error views and the pick that closes the page. The fixture puts
 * its own function behind chatMessageSearchProvider: it notes each query, then fails, waits or
 * passes the query on to the repository's searchMessages. A test sets these switches before it
 * searches, and reads afterwards what the page shows and what it asked for.
 */
#include <gtest/gtest.h>

#include <QListView>

#include "chat_views/chat_views_fixture.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "features/chat/screens/chat_search_screen.h"
#include "platform/async/completer.h"

namespace vornex::test {
namespace {

using Body = ChatSearchScreen::Body;

class ChatSearch : public ChatViewTest {
protected:
    void SetUp() override {
        ChatViewTest::SetUp();
        // The override is in place before a page is opened, so the pages get this function. It
        // captures the fixture, which has to outlive the container's use of it.
        container->overrideWith(chatMessageSearchProvider, [this](Ref&) {
            return ChatMessageSearch(
                [this](QString query) -> QCoro::Task<std::vector<MessageModel>> {
                    // Noted before the failure and the wait, so queries that fail or hang are
                    // counted as well.
                    queries << query;
                    if (failing) throw std::runtime_error("database is locked");
                    // The key is the query as the page sends it, quotes included. Queries without
                    // an entry go straight on.
                    if (held.contains(query)) co_await held[query].future();
                    co_return co_await chats->searchMessages(query);
                });
        });
        signInAs(QStringLiteral("a"));
        directChat();
        openWindow();
    }
    ChatSearchScreen* open() {
        return push(new ChatSearchScreen(*container, QStringLiteral("direct_a_b")));
    }
    // Calls performSearch itself and awaits it, so the results are there on return.
    void search(ChatSearchScreen* page, const QString& text) {
        page->controller()->setText(text);
        await(page->performSearch(text));
    }
    static QStringList ids(const ChatSearchScreen* page) {
        QStringList list;
        for (const MessageModel& m : page->results()) list << m.id;
        return list;
    }

    // These three steer and record the replaced search: the queries in order of arrival, the
    // switch that makes it throw, and the answers to hold back by query.
    QStringList queries;
    bool failing = false;
    QMap<QString, Completer<>> held;
};

TEST_F(ChatSearch, FindsThisChatsMessagesForPlainText) {
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("I can't fly today"), 300);
    message(QStringLiteral("t2"), MessageType::text, QStringLiteral("Battery at 100% now"), 200);
    message(QStringLiteral("t3"), MessageType::text, QStringLiteral("Firmware x.y is out"), 100);
    // Matches "can't" and "frame" but belongs to another chat, while t5 has "frame" and is
    // deleted. Neither may turn up below.
    message(QStringLiteral("t4"), MessageType::text, QStringLiteral("Frame cracked, can't fly"), 50,
            QStringLiteral("direct_a_c"));
    message(QStringLiteral("t5"), MessageType::text, QStringLiteral("Old frame, deleted"), 40,
            QStringLiteral("direct_a_b"), true);
    ChatSearchScreen* page = open();
    EXPECT_EQ(page->body(), Body::prompt);
    EXPECT_EQ(page->emptyTexts(),
              (QStringList{"SEARCH MESSAGES", "Type to find messages in this conversation."}));

    search(page, QStringLiteral("   "));
    EXPECT_EQ(page->body(), Body::prompt);
    EXPECT_TRUE(queries.isEmpty()) << "only spaces run no query";

    // Quotes, percent signs and dots are taken as plain text. Case and extra spaces do not matter,
    // so the last text finds t1 again.
    for (const auto& [text, id] :
         {std::pair{"can't", "t1"}, {"100%", "t2"}, {"x.y", "t3"}, {"  CAN'T   fly ", "t1"}}) {
        search(page, QString::fromUtf8(text));
        EXPECT_EQ(page->body(), Body::results) << text;
        EXPECT_EQ(ids(page), QStringList{id}) << text;
    }
    // Each word is quoted on its own, with its case kept and the spaces around it dropped.
    EXPECT_EQ(queries.last(), "\"CAN'T\" \"fly\"");
    for (const char* text : {"\"", "frame", "deleted"}) {
        search(page, QString::fromUtf8(text));
        EXPECT_EQ(page->body(), Body::noMatches) << text;
    }
    EXPECT_EQ(page->emptyTexts(), (QStringList{"NO MATCHES", "Try different keywords."}));
    // A quote inside a word is doubled before the word is quoted, so "hi" with its own quotes ends
    // up with three on each side.
    EXPECT_EQ(ChatSearchScreen::safeQuery(QStringLiteral("say \"hi\"  there")),
              "\"say\" \"\"\"hi\"\"\" \"there\"");
}

TEST_F(ChatSearch, AFailingSearchOffersARetryOfTheSameText) {
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("props and motors"));
    ChatSearchScreen* page = open();
    failing = true;
    search(page, QStringLiteral("props"));
    EXPECT_EQ(page->body(), Body::error);
    ASSERT_TRUE(page->retryButton());
    failing = false;
    // The click passes no text, so the page has to remember the failed one. The same query noted
    // twice proves it.
    click(page->retryButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->body() == Body::results; }));
    EXPECT_EQ(queries, (QStringList{"\"props\"", "\"props\""}));
    EXPECT_EQ(ids(page), QStringList{"t1"});
}

TEST_F(ChatSearch, PickingAResultClosesThePageWithItsId) {
    message(QStringLiteral("i1"), MessageType::image, QStringLiteral("launch site"));
    auto* page = new ChatSearchScreen(*container, QStringLiteral("direct_a_b"));
    // Pushed by hand instead of through open(), because the test needs the pending result.
    auto picked = navigator->pushForResult(page);
    settle();
    search(page, QStringLiteral("launch"));
    ASSERT_EQ(page->resultList()->model()->rowCount(), 1);
    // The search matched the picture's text, yet the row shows its kind.
    EXPECT_EQ(ChatSearchScreen::previewOf(page->results()[0]), "📷 Photo");
    const QModelIndex first = page->resultList()->model()->index(0, 0);
    const QRect row = page->resultList()->visualRect(first);
    QTest::mouseClick(page->resultList()->viewport(), Qt::LeftButton, {}, row.center());
    // Waits with a limit first, so a page that stays open fails here before the result is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked.isReady(); }));
    EXPECT_EQ(await(std::move(picked)).toString(), "i1");
}

TEST_F(ChatSearch, RowsTellTheKindAndTheAge) {
    const QDateTime now = clock.now();
    const struct {
        // Ages round down: 61 minutes are "1h", and two days and 5 seconds are "2d".
        qint64 seconds;
        const char* age;
    } ages[] = {
        {59, "· Just now"}, {300, "· 5m ago"}, {61 * 60, "· 1h ago"}, {2 * 86400 + 5, "· 2d ago"}};
    for (const auto& a : ages)
        EXPECT_EQ(ChatSearchScreen::ageOf(now.addSecs(-a.seconds), now), a.age) << a.seconds;
    EXPECT_EQ(ChatSearchScreen::kindOf(MessageType::image).toUpper(), "IMAGE");
    EXPECT_EQ(ChatSearchScreen::kindOf(MessageType::text), "Message");
    MessageModel system;
    system.type = MessageType::system;
    EXPECT_EQ(ChatSearchScreen::previewOf(system), "System message");
}

TEST_F(ChatSearch, AnOlderSearchAnsweredLateIsDropped) {
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("fr is short for frame"), 100);
    message(QStringLiteral("t2"), MessageType::text, QStringLiteral("new frame arrived"), 50);
    ChatSearchScreen* page = open();
    // Holds back just the answer for "fr"; the later search for "frame" runs through.
    held[QStringLiteral("\"fr\"")] = Completer<>();
    // Kept without awaiting, so the first search stays open while the second one starts and
    // finishes.
    auto slow = page->performSearch(QStringLiteral("fr"));
    EXPECT_EQ(page->body(), Body::loading);
    search(page, QStringLiteral("frame"));
    EXPECT_EQ(ids(page), (QStringList{"t2", "t1"}));
    held[QStringLiteral("\"fr\"")].complete();
    // Lets the old search run to its end, so the checks after it see whatever it might have
    // changed.
    await(std::move(slow));
    EXPECT_EQ(ids(page), (QStringList{"t2", "t1"})) << "the later answer of \"fr\" is old";
    EXPECT_EQ(page->body(), Body::results);
}

}  // namespace
}  // namespace vornex::test

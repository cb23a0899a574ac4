/*
 * Checks the notice that tells a deal's members who else is typing: first its wording alone, then
 * the path from typing entries in the document store, through an open chat, to the indicator and
 * its animated dots. The chat tests sign in, open deal 1042, then write or delete entries and wait
 * for the indicator to follow. One clock both stamps those entries and starts the dots, so the
 * animation steps on only as far as a test advances it.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QVariantAnimation>

#include "deal_room_fixture.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "support/console_capture.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// The deal chat with its typing indicator over the session's document store.
class TypingIndicatorTest : public DealRoomTest {
protected:
    ChatTabView* show() {
        PactoraGroup deal;
        deal.id = QStringLiteral("1042");
        deal.paID = 1042;
        auto* view = new ChatTabView(*container, deal, QStringLiteral("buyer"), true, QString(),
                                     dealControls(deal, QStringLiteral("buyer"), false, true));
        navigator->push(view);
        window->show();
        settle();
        return view;
    }
    // A member typing now; without a call sign when none is given.
    void typing(const QString& userId, std::optional<QString> callSign) {
        // The time comes from the clock that the tests advance, so an entry is fresh when written
        // whatever the machine's own time is.
        firestore::Map data{{"timestamp", firestore::Timestamp::fromDateTime(clock.now())}};
        // With no call sign the field is left out altogether, not stored empty; the indicator then
        // has to fall back to "User".
        if (callSign) data.emplace("callSign", *callSign);
        firestore.serverSet("pactora_groups/1042/typing/" + userId, std::move(data));
        settle();
    }
};

}  // namespace

TEST(TypingText, NamesOneTwoOrTheFirstAndACount) {
    const auto users = [](QStringList signs) {
        std::vector<TypingUser> list;
        // The time stays null because the wording depends on the call signs and their number
        // alone.
        for (const QString& s : signs) list.push_back({s, QDateTime()});
        return list;
    };
    EXPECT_EQ(typingText(users({})), "");
    EXPECT_EQ(typingText(users({"Raven"})), "Raven is typing");
    EXPECT_EQ(typingText(users({"Kite", "Raven"})), "Kite and Raven are typing");
    // The count leaves out the member already named: 3 typing gives "Kite and 2 others".
    EXPECT_EQ(typingText(users({"Kite", "Raven", "Wasp"})), "Kite and 2 others are typing");
    EXPECT_EQ(typingText(users({"Kite", "Raven", "Wasp", "Moth"})), "Kite and 3 others are typing");
}

TEST_F(TypingIndicatorTest, FollowsTheOthersTypingAndNeverTheUser) {
    signInAndSettle();
    ChatTabView* view = show();
    PactoraTypingIndicator* indicator = view->composer()->typingIndicator();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(view->context().place(ChatTabView::Place::typingIndicator)->height(), 0);

    typing("uid-1", "Asha");  // the user's own, from another device
    EXPECT_FALSE(indicator->isVisible());

    typing("u-a", "Kite");
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->isVisible(); }));
    EXPECT_EQ(indicator->text(), "Kite is typing");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->context().place(ChatTabView::Place::typingIndicator)->height() > 0; }));
    // Three entries share one call sign and still count as three people, since members are told
    // apart by document id: 1 Kite + 3 Ravens = 4.
    for (const char* id : {"u-b", "u-c", "u-d"}) typing(id, "Raven");
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->users().size() == 4; }));
    EXPECT_EQ(indicator->text(), "Kite and 3 others are typing");

    // The four named members go first, so that the list can come down to the single nameless one.
    for (const char* id : {"u-a", "u-b", "u-c", "u-d"})
        firestore.serverDelete(QStringLiteral("pactora_groups/1042/typing/") + id);
    typing("u-e", std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->users().size() == 1; }));
    EXPECT_EQ(indicator->text(), "User is typing");

    firestore.serverDelete("pactora_groups/1042/typing/u-e");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !indicator->isVisible(); }));
    EXPECT_FALSE(indicator->dots()) << "the dots go with everything they run";
}

TEST_F(TypingIndicatorTest, TheDotsStartOneBy200MsAndNothingRunsAfterTheChatCloses) {
    signInAndSettle();
    ChatTabView* view = show();
    PactoraTypingIndicator* indicator = view->composer()->typingIndicator();
    typing("u-a", "Kite");
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->dots() != nullptr; }));
    // QPointer turns null when its object is destroyed, so the last check can ask whether the dots
    // live without touching a dead object.
    QPointer<TypingDots> dots = indicator->dots();
    EXPECT_EQ(dots->animation(0)->duration(), 1200) << "600 ms up, 600 ms down";
    // In Qt a loop count of -1 repeats until the animation is stopped.
    EXPECT_EQ(dots->animation(0)->loopCount(), -1);
    EXPECT_TRUE(dots->isStarted(0));
    EXPECT_FALSE(dots->isStarted(1));
    // Dot n starts n × 200 ms in: at 200 ms the second dot has begun, and the third waits for 400
    // ms.
    clock.advance(200ms);
    EXPECT_TRUE(dots->isStarted(1));
    EXPECT_FALSE(dots->isStarted(2));

    // A dot's value lifts it and brings its colour up.
    dots->pin({0, 0.5, 1});
    EXPECT_EQ(dots->value(2), 1);

    QPointer<TypingDots> other;
    {
        ChatTabView* again = show();
        typing("u-a", "Kite");
        other = again->composer()->typingIndicator()->dots();
        ASSERT_TRUE(other);
        // Closing at 300 ms catches the dots with two running and the third still due at 400 ms,
        // the moment when a leftover start could fire on a destroyed object.
        clock.advance(300ms);
        ConsoleCapture console;
        navigator->pop();
        settle();
        EXPECT_FALSE(other);
        // This passes the 400 ms mark after the chat has gone; a start still scheduled would fire
        // here and could leave a line on the console.
        clock.advance(1s);
        settle();
        EXPECT_TRUE(console.lines.isEmpty()) << console.lines.join('\n').toStdString();
    }
    EXPECT_TRUE(dots) << "the first chat's dots still run";
}

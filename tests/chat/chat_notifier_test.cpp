/*
 * Drives the chat list's state through cached deals, live deal lists, stream errors and the
 * creation of direct chats. A load first tries the cached deals within a time limit and then
 * follows a live stream, which replaces what is shown. Two flags tell the phases apart: loading
 * while there is nothing to show, syncing while a cached list waits for the live one. Time moves
 * only when a test advances the manual clock, whereas stream deliveries need the event loop, hence
 * the waits after each live list.
 */
#include <gtest/gtest.h>

#include "chat/chat_fixture.h"
#include "features/chat/providers/chat_provider.h"
#include "platform/state/provider_container.h"

namespace vornex {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChatState; otherwise a failed comparison would print raw bytes.
inline void PrintTo(const ChatState& s, std::ostream* os) {
    *os << "{chats: " << s.chats.size() << ", isLoading: " << s.isLoading
        << ", isSyncing: " << s.isSyncing
        << ", error: " << (s.error ? s.error->toStdString() : "none") << "}";
}

}  // namespace vornex

namespace vornex::test {
namespace {

class ChatNotifierTest : public ChatTest {
protected:
    void SetUp() override {
        // The base has to run first, as it creates the two repositories that the override hands to
        // the notifier.
        ChatTest::SetUp();
        container.overrideWith(
            chatProvider, [this](Ref&) { return std::make_unique<ChatNotifier>(*chats, *users); });
    }
    // Drops the notifier while the repositories it refers to still exist.
    void TearDown() override { container.invalidate(chatProvider); }

    void signIn() {
        await(store->insertOrUpdateUser({.id = QStringLiteral("uid-a"),
                                         .email = QStringLiteral("asha@example.in"),
                                         .displayName = QStringLiteral("Asha"),
                                         .mongoUserId = QStringLiteral("m-buyer"),
                                         .photoUrl = std::optional<QString>(),
                                         .phoneNumber = std::optional<QString>(),
                                         .lastSeen = std::optional<QDateTime>(),
                                         .isOnline = false,
                                         .createdAt = at(-3600),
                                         .updatedAt = at(-3600)}));
        // The user's row is written before the sign-in, so whatever reacts to the sign-in can
        // already find it.
        auth.signIn("uid-a");
    }
    ChatNotifier& notifier() { return container.notifier(chatProvider); }
    ChatState state() { return container.read(chatProvider); }
    std::vector<QString> ids() {
        std::vector<QString> list;
        for (const auto& c : state().chats) list.push_back(c.id);
        return list;
    }
    void live(Deals list) {
        // Taking the last stream of an empty list would be undefined. The assertion leaves only
        // this helper, and the test goes on with a recorded failure.
        ASSERT_FALSE(deals.lives.empty());
        deals.live().add(std::move(list));
    }

    ProviderContainer container{clock};
};

using Ids = std::vector<QString>;

TEST_F(ChatNotifierTest, SignedOutTheListIsEmptyAndDone) {
    await(notifier().loadChats());
    EXPECT_EQ(state(), (ChatState{.isLoading = false}));
    EXPECT_TRUE(deals.lives.empty()) << "the list was not even asked for";
}

TEST_F(ChatNotifierTest, CachedDealsShowAtOnceAndTheLiveListReplacesThem) {
    signIn();
    deals.cachedByUid["uid-a"] = {dealOf(clock.now(), "1", 10)};
    await(notifier().loadChats());
    EXPECT_EQ(ids(), Ids{"pa_1"});
    EXPECT_FALSE(state().isLoading);
    // The cached list is on screen, but the live stream has not answered yet.
    EXPECT_TRUE(state().isSyncing);

    live({dealOf(clock.now(), "1", 10), dealOf(clock.now(), "2", 5)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids().size() == 2; }));
    EXPECT_EQ(state(), state().copyWith({}, false, false));
    // Moves past the full limit, so a timer left running after the live list would fire here.
    clock.advance(ChatNotifier::syncingBackstop);
    EXPECT_EQ(ids().size(), 2u) << "the backstop is gone and changes nothing";
}

TEST_F(ChatNotifierTest, AnEmptyFirstLiveListKeepsSyncingUntilTheBackstop) {
    signIn();
    deals.cachedByUid["uid-a"] = {dealOf(clock.now(), "1", 10)};
    await(notifier().loadChats());
    // An empty first list clears the chats but is not taken as the final answer, so syncing goes
    // on.
    live({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().chats.empty(); }));
    EXPECT_TRUE(state().isSyncing);
    clock.advance(ChatNotifier::syncingBackstop - 1ms);
    EXPECT_TRUE(state().isSyncing) << "not at 2.999 s";
    clock.advance(1ms);
    EXPECT_EQ(state(), (ChatState{.isLoading = false, .isSyncing = false}));
}

TEST_F(ChatNotifierTest, AnEmptyFirstLiveListKeepsSyncingUntilALaterList) {
    signIn();
    deals.cachedByUid["uid-a"] = {dealOf(clock.now(), "1", 10)};
    await(notifier().loadChats());
    live({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().chats.empty(); }));
    // One second is well inside the limit, so the end of syncing must come from the second list
    // and not from the timer.
    clock.advance(1s);
    live({dealOf(clock.now(), "3", 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isSyncing; }));
    EXPECT_EQ(ids(), Ids{"pa_3"});
    EXPECT_FALSE(state().isLoading);
}

TEST_F(ChatNotifierTest, WithoutACachedListTheStateLoadsUntilTheFirstLiveList) {
    signIn();
    // Counts the timers already there, so that the wait below sees just the one the load adds.
    const int timers = clock.pendingTimers();
    // Not awaited yet: the quick read ends only when the clock moves, and this test is what moves
    // it.
    QCoro::Task<> loading = notifier().loadChats();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingTimers() == timers + 1; }))
        << "the quick read waits on the clock";
    clock.advance(ChatNotifier::quickReadLimit - 1ms);
    EXPECT_TRUE(state().isLoading);
    clock.advance(1ms);
    await(std::move(loading));
    // With no cached deals the limit ends the call but not the loading, and there is no shown list
    // to sync.
    EXPECT_TRUE(state().isLoading);
    EXPECT_FALSE(state().isSyncing);

    live({dealOf(clock.now(), "1", 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isLoading; }));
    EXPECT_EQ(ids(), Ids{"pa_1"});
    EXPECT_FALSE(state().isSyncing);
}

TEST_F(ChatNotifierTest, ALiveErrorEndsLoadingWithItsText) {
    signIn();
    deals.cachedByUid["uid-a"] = {dealOf(clock.now(), "1", 10)};
    await(notifier().loadChats());
    // The error arrives through the stream after loadChats has returned, so it can show only in
    // the state.
    deals.live().addError(std::make_exception_ptr(std::runtime_error("permission-denied")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().error.has_value(); }));
    EXPECT_EQ(state().error, "permission-denied");
    EXPECT_EQ(ids(), Ids{"pa_1"}) << "the chats stay";
    EXPECT_FALSE(state().isLoading || state().isSyncing);
}

TEST_F(ChatNotifierTest, DirectChatsNeedAUserAndUsableIds) {
    // A failed creation does not throw: the result is empty and the reason goes into the state.
    EXPECT_EQ(await(notifier().createDirectChat("b")), std::nullopt);
    EXPECT_EQ(state().error, "Exception: Not authenticated");

    signIn();
    deals.cachedByUid["uid-a"] = {dealOf(clock.now(), "1", 10)};
    // A slash separates the parts of a Firestore path, so an id that contains one is refused.
    EXPECT_EQ(await(notifier().createDirectChat("x/y")), std::nullopt);
    EXPECT_EQ(state().error, "Exception: Invalid user id");

    const std::optional<ChatModel> chat = await(notifier().createDirectChat("b"));
    ASSERT_TRUE(chat);
    // "b" sorts before "uid-a" and comes first in the id, although uid-a is the one creating the
    // chat.
    EXPECT_EQ(chat->id, "direct_b_uid-a");
    EXPECT_EQ(state().error, std::nullopt) << "the list loaded again";
    // The new direct chat is not in the list, which still shows the deal alone.
    EXPECT_EQ(ids(), Ids{"pa_1"});
}

}  // namespace
}  // namespace vornex::test

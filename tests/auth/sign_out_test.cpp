/*
 * Signs a user in, runs the notifier's sign-out to its end and checks what is left: emitted
 * states, backend and Firebase calls, stored keys, database rows, page depth and user-scoped
 * providers. The first test covers the undisturbed path and the others break or delay single parts
 * of it, to show that the session still ends in the same empty state. Order matters too, so the
 * tests read the shared events list, in which the offline mark's write must come before the
 * Firebase sign-out.
 */
#include <gtest/gtest.h>

#include "auth/session_fixture.h"
#include "core/navigation/navigator.h"
#include "core/providers/home_tab_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "features/market/providers/market_provider.h"
#include "firebase/recorder.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Fields not named here keep their defaults, so comparing with this also rules out a leftover
// user.
const AuthState signedOut{.isLoading = false, .authLoading = false};

// For its lifetime, the reset of the bids' slot fails after doing its work;
// the slot's own reset is put back when it ends.
class FailingBidsReset {
public:
    FailingBidsReset() {
        // The slot's previous reset is what replace returns, so the lambda reaches it through this
        // and reads it when called, not when created. It runs first, so the bids are really reset
        // before the throw.
        _own = UserScopedProviders::instance().replace(
            UserScopedSlot::myBidsProvider, [this](ProviderContainer& container) {
                if (_own) _own(container);
                throw std::runtime_error("bids reset failed");
            });
    }
    ~FailingBidsReset() {
        UserScopedProviders::instance().replace(UserScopedSlot::myBidsProvider, std::move(_own));
    }

private:
    UserScopedProviders::Invalidate _own;
};

class SignOut : public OverFirebaseAuth<SessionTest> {
protected:
    // The window's navigator, three pages deep.
    std::unique_ptr<Navigator> navigator() {
        // Nothing hands this navigator to the sign-out; the shared key is the link by which it can
        // be unwound.
        auto nav = std::make_unique<Navigator>(nullptr, &NotificationService::navigatorKey);
        for (int i = 0; i < 3; ++i) nav->push(new QWidget);
        return nav;
    }

    // Counts can't cancel out, so a sum of 0 means that each listed table is empty.
    qint64 rowsOfAllTables() {
        qint64 rows = 0;
        for (const char* table :
             {"users", "chats", "chat_members", "messages", "message_reactions", "outbound_queue",
              "pactora_groups", "pactora_messages", "messages_fts"})
            rows += count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return rows;
    }
};

}  // namespace

VORNEX_OVER_FIREBASE_AUTH(SignOut);

TEST_P(SignOut, EndsTheSessionEverywhereAndResetsTheUserScopedState) {
    signInAndSettle();
    // The group and its message put rows in the tables, and the lines after them move providers
    // off their defaults, so that the resets below have something to undo.
    await(store->cachePactoraGroup(deal("1042", "m1", "m2", at(0))));
    await(store->cachePactoraMessage(dealMessage("msg1", "1042", "Hi", at(0))));
    container->notifier(homeTabIndexProvider).set(3);
    container->notifier(marketProvider).userId = "uid-1";
    await(container->notifier(quickLaunchProvider).setDestination(QuickLaunchDestination::academy));
    await(container->notifier(quickLaunchProvider).setEnabled(true));
    const auto nav = navigator();
    // Recording starts after the setup, which makes states[0] the first state of the sign-out
    // itself.
    recordStates();

    await(notifier().signOut());

    // Three entries keep the two indexed states and the last one distinct; further states in
    // between are allowed.
    ASSERT_GE(states.size(), 3u);
    EXPECT_TRUE(states[0].authLoading);
    EXPECT_TRUE(states[0].user);
    EXPECT_EQ(states[1], (AuthState{.isLoading = true, .authLoading = true}));
    EXPECT_EQ(states.back(), signedOut);

    EXPECT_EQ(backend.requestsTo("POST", unregisterPath.toByteArray()).size(), 1);
    EXPECT_EQ(events, (QStringList{"write users/uid-1", "auth sign-out"}));
    EXPECT_EQ(document().data.at("isOnline"), firestore::Value(false));
    EXPECT_FALSE(auth.currentUser());
    EXPECT_FALSE(api->token());
    EXPECT_FALSE(storedKey(sessionKey) || storedKey(refreshKey));
    EXPECT_EQ(rowsOfAllTables(), 0);
    await(api->waitForAuthReady());  // the gate is down: no wait on the manual clock
    EXPECT_EQ(nav->depth(), 1);

    EXPECT_EQ(container->read(homeTabIndexProvider), 0);
    EXPECT_EQ(container->notifier(marketProvider).userId, "");
    EXPECT_TRUE(container->read(chatProvider).isLoading);
    EXPECT_EQ(container->read(quickLaunchProvider), QuickLaunchSettings{});
    QSettings preferences(preferencesDir.filePath("preferences.ini"), QSettings::IniFormat);
    EXPECT_EQ(preferences.value(quickLaunchEnabledKey).toString(), "false");
    EXPECT_EQ(preferences.value(quickLaunchDestinationKey).toString(), "market");
}

TEST_P(SignOut, EndsInTheEmptyStateWhenTheBackendFirebaseAndTheDatabaseAllFail) {
    signInAndSettle();
    const auto nav = navigator();
    backend.on("POST", unregisterPath.toByteArray(), {FakeReply::json(500, {{"error", "down"}})});
    storage.failWrites = true;
    auth.failSignOut = true;
    // With the table gone, emptying the database fails as well, on top of the unregister call, the
    // key storage and Firebase.
    sql("DROP TABLE outbound_queue;");

    await(notifier().signOut());

    EXPECT_EQ(state(), signedOut);
    EXPECT_TRUE(printedStartingWith(
        "[Auth] signOut error (will force-clear session): Sign out incomplete: keychain locked"));
    EXPECT_TRUE(printed("[Auth] clearAllTokens in signOut finally: keychain locked"));
    EXPECT_TRUE(printed("[Auth] Firebase signOut in finally: Firebase unreachable"));
    EXPECT_FALSE(api->token());
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(container->read(homeTabIndexProvider), 0);
}

TEST_P(SignOut, WaitsAtMostThreeSecondsForTheOfflineMarkBeforeLeavingFirebase) {
    signInAndSettle();
    // The write of the offline mark is recorded but doesn't finish until released, so only the
    // clock can move the sign-out on: at 2999 ms it still waits, and 1 ms more completes the 3000.
    firestore.heldWrites = userDocument;

    QCoro::Task<> signingOut = notifier().signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains("write users/uid-1"); }));
    flush();
    EXPECT_FALSE(events.contains("auth sign-out"));
    clock.advance(2999ms);
    flush();
    EXPECT_FALSE(events.contains("auth sign-out"));
    clock.advance(1ms);
    await(std::move(signingOut));
    EXPECT_EQ(events, (QStringList{"write users/uid-1", "auth sign-out"}));
    EXPECT_EQ(state(), signedOut);
    // Released only after the checks, so the sign-out can't have finished because the write did.
    firestore.release.complete();
}

TEST_P(SignOut, TheDocumentListenerEndsBeforeTheDatabaseIsEmptied) {
    signInAndSettle();
    await(notifier().signOut());
    // A later change of the previous user's document must not come back to disk.
    firestore.serverSet(userDocument, {{"displayName", "Changed"}}, {.merge = true});
    flush();
    EXPECT_FALSE(row());
}

TEST_P(SignOut, AFailedResetStillEmptiesTheDatabaseAndEndsTheFirebaseSession) {
    signInAndSettle();
    container->notifier(homeTabIndexProvider).set(2);
    {
        // The inner scope puts the slot's own reset back before the checks run.
        const FailingBidsReset failing;
        await(notifier().signOut());
    }

    EXPECT_TRUE(printed("[Auth] signOut error (will force-clear session): bids reset failed"));
    EXPECT_EQ(backend.requestsTo("POST", unregisterPath.toByteArray()).size(), 1);
    EXPECT_EQ(rowsOfAllTables(), 0);
    EXPECT_FALSE(auth.currentUser());
    // The tab went from 2 back to 0, so one throwing slot doesn't keep this one from being reset.
    EXPECT_EQ(container->read(homeTabIndexProvider), 0);
    EXPECT_EQ(state(), signedOut);
}

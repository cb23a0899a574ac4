#include <gtest/gtest.h>

#include "deal_providers_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class ReturnActions : public DealProvidersTest {
protected:
    static constexpr QByteArrayView returnPath = "api/v7/pactora/return";
    ReturnActionsNotifier& actions() { return container->notifier(returnActionsProvider("1042")); }
    ReturnActionState state() { return container->read(returnActionsProvider("1042")); }
};

TEST_F(ReturnActions, AFailureStaysUntilTheNextActionWhichClearsItOnSuccess) {
    signInAndSettle();
    const Subscription room = keep(returnActionsProvider("1042"));
    backend.on("POST", returnPath.toByteArray(),
               {FakeReply::json(400, {{"success", false}, {"error", ""}})});
    EXPECT_FALSE(await(actions().request("Broken prop")));
    EXPECT_EQ(state(), (ReturnActionState{.lastAction = "request", .error = "Request failed"}));

    backend.on("PATCH", returnPath.toByteArray(),
               {FakeReply::json(200, {{"success", true}}).held()});
    auto advancing = actions().advance(2, "TRK-1");
    EXPECT_EQ(state(), (ReturnActionState{.busy = true, .lastAction = "advance"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    backend.release();
    EXPECT_TRUE(await(std::move(advancing)));
    EXPECT_EQ(state(), ReturnActionState{});
    const auto sent = parseJson(backend.requestsTo("PATCH", returnPath.toByteArray())[0].body);
    EXPECT_EQ(sent->value("tracking", ""), "TRK-1");
}

TEST_F(ReturnActions, TheServicesRefusalTextIsKept) {
    signInAndSettle();
    const Subscription room = keep(returnActionsProvider("1042"));
    backend.on("PATCH", returnPath.toByteArray(),
               {FakeReply::json(409, {{"success", false}, {"error", "Return already approved"}})});
    EXPECT_FALSE(await(actions().advance(3)));
    EXPECT_EQ(state(),
              (ReturnActionState{.lastAction = "advance", .error = "Return already approved"}));
}

TEST_F(ReturnActions, AdministratorActionsOfOthersFailWithoutARequest) {
    signInAndSettle();
    const Subscription room = keep(returnActionsProvider("1042"));
    EXPECT_FALSE(await(actions().reject("No proof")));
    EXPECT_EQ(state(), (ReturnActionState{.lastAction = "reject", .error = "Admin only"}));
    EXPECT_FALSE(await(actions().approve()));
    EXPECT_EQ(state(), (ReturnActionState{.lastAction = "approve", .error = "Admin only"}));
    EXPECT_TRUE(backend.requestsTo("PATCH", returnPath.toByteArray()).isEmpty());
}

TEST_F(ReturnActions, AFailedIdTokenReadBecomesTheErrorText) {
    signInAndSettle();
    const Subscription room = keep(returnActionsProvider("1042"));
    auth.failIdToken = true;
    EXPECT_FALSE(await(actions().request("Broken prop")));
    EXPECT_FALSE(state().busy);
    EXPECT_EQ(state().lastAction, "request");
    EXPECT_TRUE(state().error && !state().error->isEmpty());
}

}  // namespace

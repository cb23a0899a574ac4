#include <gtest/gtest.h>

#include "auth/session_fixture.h"
#include "features/pactoras/providers/realtime_providers.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using RealtimeIdentity = SessionTest;

}  // namespace

TEST_F(RealtimeIdentity, TheDealChatSignsWithTheDisplayNameOfTheSignedInUser) {
    EXPECT_EQ(container->read(currentUserIdProvider), std::nullopt);
    EXPECT_EQ(container->read(currentUserCallSignProvider), std::nullopt);

    signInAndSettle();
    EXPECT_EQ(container->read(currentUserIdProvider), QString("uid-1"));
    EXPECT_EQ(container->read(currentUserCallSignProvider), QString("Asha"));

    await(notifier().signOut());
    EXPECT_EQ(container->read(currentUserIdProvider), std::nullopt);
    EXPECT_EQ(container->read(currentUserCallSignProvider), std::nullopt);
}

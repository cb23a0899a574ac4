/*
 * Checks how long a viewed or prewarmed deal and its messages stay live, where the user's role
 * comes from, and who may act at which step. The provider tests sign in, write a deal document,
 * start the providers and wait in the event loop for a settled value; then they move the clock by
 * hand around the 300-second mark. The turn rules are plain functions, so their tables run without
 * a container.
 */
#include <gtest/gtest.h>

#include "deal_providers_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class DealDetail : public DealProvidersTest {
protected:
    template <typename P>
    bool live(const P& provider) {
        // Only looks the provider up. A read would start a closed provider again and hide that it
        // had gone.
        return container->exists(provider);
    }
};

TEST_F(DealDetail, ARecentlyViewedDealStaysLiveForItsGrace) {
    signInAndSettle();
    liveDeal(1042);
    const auto deal = pactoraGroupProvider("1042");
    const auto messages = pactoraMessagesProvider("1042");
    {
        // Both Subscriptions end with this block, and from there the grace of each provider runs.
        const Subscription room = keep(deal);
        const Subscription chat = keep(messages);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto value = container->read(deal);
            return value.hasValue() && value.value() && !value.isLoading();
        }));
    }
    clock.advance(299s);
    ASSERT_TRUE(live(deal) && live(messages));
    {
        // Back within the grace: the same live value at once.
        const Subscription room = keep(deal);
        const Subscription chat = keep(messages);
        EXPECT_TRUE(container->read(deal).hasValue());
        clock.advance(400s);  // watched: no grace runs
        EXPECT_TRUE(live(deal) && live(messages));
    }
    // The grace counts anew from the second release. The 299 s and 400 s before it do not add up,
    // or the deal would have gone while it was still watched.
    clock.advance(301s);
    EXPECT_FALSE(live(deal));
    EXPECT_FALSE(live(messages));
    // Comes last because reading starts the provider again, so a live() check after it would prove
    // nothing.
    EXPECT_FALSE(container->read(deal).hasValue()) << "starts again from the cache";
}

TEST_F(DealDetail, APrewarmedDealStartsBothStreamsAndClosesThemAfterItsGrace) {
    signInAndSettle();
    liveDeal(1042);
    // No Subscription is held in this test, so the prewarming alone keeps both streams live: still
    // there at 299 s, gone at 299 + 2 = 301 s.
    prewarmPactora(*container, "1042");
    const auto deal = pactoraGroupProvider("1042");
    ASSERT_TRUE(live(deal));
    ASSERT_TRUE(live(pactoraMessagesProvider("1042")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto value = container->read(deal);
        return value.hasValue() && value.value() && !value.isLoading();
    }));
    clock.advance(299s);
    EXPECT_TRUE(live(deal));
    clock.advance(2s);
    EXPECT_FALSE(live(deal));
    EXPECT_FALSE(live(pactoraMessagesProvider("1042")));
}

TEST_F(DealDetail, TheUsersRoleComesFromTheRepository) {
    signInAndSettle();
    liveDeal(1042);
    const Subscription watching = keep(userRoleInPactoraProvider("1042"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(userRoleInPactoraProvider("1042")).hasValue(); }));
    // liveDeal writes the signed-in user's id, m1, as buyerMongoId, hence "buyer".
    EXPECT_EQ(container->read(userRoleInPactoraProvider("1042")).value(), "buyer");
}

TEST(DealTurns, WhoMayActAtAStep) {
    // Step 1 gives a turn even to "guest", while step 3 of a sale admits just buyer and admin
    // among the roles tried. Step 11 is the seller's in an exchange but nobody's in a sale. A
    // missing or empty role has no turn at step 3.
    const struct {
        bool exchange;
        qint64 step;
        std::optional<QString> role;
        bool turn;
    } cases[] = {
        {false, 3, "buyer", true},   {false, 3, "admin", true},   {false, 3, "seller", false},
        {false, 1, "buyer", true},   {false, 1, "seller", true},  {true, 1, "buyer", true},
        {true, 1, "seller", true},   {false, 0, "admin", true},   {false, 0, "buyer", false},
        {true, 0, "admin", true},    {true, 0, "seller", false},  {false, 11, "admin", false},
        {false, 11, "buyer", false}, {true, 11, "seller", true},  {true, 11, "buyer", false},
        {true, 13, "admin", true},   {true, 13, "buyer", false},  {true, 14, "admin", true},
        {true, 14, "seller", false}, {true, 15, "buyer", true},   {true, 15, "seller", true},
        {true, 16, "admin", false},  {false, -1, "admin", false}, {false, 3, std::nullopt, false},
        {false, 3, "", false},       {false, 1, "guest", true},   {false, 3, "guest", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.exchange ? "exchange" : "sale") << " step " << c.step
                                        << " role " << c.role.value_or("none").toStdString());
        EXPECT_EQ(isUserTurn(c.step, c.role, PactoraGroup{.isExchange = c.exchange}), c.turn);
    }
}

TEST(DealTurns, WhoseTurnItIs) {
    const struct {
        bool exchange;
        qint64 step;
        const char* whose;
    } cases[] = {
        {false, 3, "BUYR"},  {false, 1, "Both"}, {true, 1, "Both"},        {false, 0, "Admin"},
        {true, 0, "Admin"},  {true, 11, "SELR"}, {false, 11, "Completed"}, {true, 13, "Admin"},
        {true, 14, "Admin"}, {true, 15, "Both"}, {true, 16, "Completed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.exchange ? "exchange" : "sale") << " step " << c.step);
        // The call signs differ from the fixed words "Both", "Admin" and "Completed", so a match
        // shows that the name was taken from the deal.
        PactoraGroup deal{.buyerCallSign = "BUYR", .sellerCallSign = "SELR"};
        deal.isExchange = c.exchange;
        EXPECT_EQ(calculateWhoseTurn(c.step, deal), c.whose);
    }
}

}  // namespace

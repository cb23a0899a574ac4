/*
 * Checks how the sample service stores payout details and how a won auction is settled, either by
 * opening a deal or by confirming a direct one. The fixture signs in the buyer and looks up both
 * user ids; auctions are found by their key in the sample world. Requests succeed only when the
 * signed-in account and the user id they name agree, so a test that acts for the seller signs in
 * as the seller first.
 */
#include <gtest/gtest.h>

#include "data/models/wallet_details.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The payout details and the settling of the auction the sample buyer won.
class SampleSettlementTest : public SampleTest {
protected:
    // An EXPECT is used because gtest's fatal ASSERT macros cannot be used in a constructor; a
    // failed sign-in is recorded and the test body still runs.
    SampleSettlementTest() {
        EXPECT_TRUE(signIn(QStringLiteral("buyer")).success);
        buyer = service.account(QStringLiteral("buyer")).userId;
        seller = service.account(QStringLiteral("seller")).userId;
    }
    // Tests name auctions by their key in the data, while the API wants the id. An unknown key
    // throws, which gtest reports as a failure of the test, rather than sending an empty id that
    // might be refused for the wrong reason.
    QString auction(const char* key) {
        for (const sample::SampleAuction& a : service.world().auctions())
            if (a.key == QLatin1String(key)) return a.id;
        throw std::logic_error(std::string("no sample auction ") + key);
    }

    QString buyer;
    QString seller;
};

}  // namespace

TEST_F(SampleSettlementTest, TheWalletKeepsWhatWasSavedForTheRunAndOnlyForItsOwner) {
    const ApiResponse first = await(api.getWalletDetails(buyer));
    ASSERT_TRUE(first.success && first.data);
    // The details read from the service are changed and sent back whole, so the comparison below
    // also covers the fields this test leaves alone.
    WalletDetails details = WalletDetails::fromJson(*first.data);
    EXPECT_FALSE(details.firstName.isEmpty()) << "from the profile";
    details.upiId = QStringLiteral("asha@upi");
    details.ifsc = QStringLiteral("SBIN0001234");
    ASSERT_TRUE(await(api.updateWalletDetails(details, buyer)).success);
    EXPECT_EQ(WalletDetails::fromJson(*await(api.getWalletDetails(buyer)).data), details);
    // The buyer is still signed in, so the seller's id does not match the session and both reading
    // and writing are refused.
    EXPECT_FALSE(await(api.getWalletDetails(seller)).success);
    EXPECT_FALSE(await(api.updateWalletDetails(details, seller)).success);
}

TEST_F(SampleSettlementTest, TheWinnerSeesTheSellerAndSettlesOnceByDealOrDirectly) {
    // Auction a02 gives no winner info to this buyer, while a18 is the one the buyer has won.
    const ApiResponse running = await(api.getAuctionWinnerInfo(auction("a02"), buyer));
    EXPECT_FALSE(running.success);
    const ApiResponse won = await(api.getAuctionWinnerInfo(auction("a18"), buyer));
    ASSERT_TRUE(won.success && won.data) << won.error.value_or(QString()).toStdString();
    // A reference into the reply, which stays valid because the reply is a named local that
    // outlives it.
    const Json& lister = (*won.data)["lister"];
    EXPECT_EQ(lister["_id"], seller.toStdString());
    EXPECT_EQ(lister["callSign"], "RotorVik");
    EXPECT_EQ(lister["phone"], "+91 98765-43210");
    EXPECT_TRUE(lister.contains("email"));

    // The options tie the new deal to the auction; the same id is passed again as the product of
    // the deal.
    const NewPactoraOptions fromAuction{.fromAuction = true, .auctionID = auction("a18")};
    const NewPactoraResponse deal =
        await(api.createPactora(buyer, buyer, 18500.0, auction("a18"), seller, fromAuction));
    ASSERT_TRUE(deal.success) << deal.error.value_or(QString()).toStdString();
    // The deal must exist as a document under the returned id, not just be announced in the reply.
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/") + *deal.paID).exists);
    // Same arguments as before: the second attempt must find the auction settled and not open
    // another deal.
    const NewPactoraResponse again =
        await(api.createPactora(buyer, buyer, 18500.0, auction("a18"), seller, fromAuction));
    EXPECT_EQ(again.error, "Already initiated");
    EXPECT_FALSE(await(api.markDirectDeal(auction("a18"), buyer)).success) << "settled already";
}

TEST_F(SampleSettlementTest, OnlyTheWinnerConfirmsADirectDeal) {
    // Signing in as the seller makes session and user id agree, so the refusal comes from not
    // being the winner and not from a mismatch of accounts.
    ASSERT_TRUE(signIn(QStringLiteral("seller")).success);
    EXPECT_FALSE(await(api.markDirectDeal(auction("a18"), seller)).success);
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    EXPECT_TRUE(await(api.markDirectDeal(auction("a18"), buyer)).success);
    // Read from the world itself, since the reply tells only that the call succeeded and not which
    // kind of settlement was recorded.
    EXPECT_EQ(service.world().settlements().at(auction("a18")), "direct_confirmed");
}

/*
 * Checks what a purchase leaves behind in the sample service by comparing API replies with stored
 * documents. The fixture finds auctions and users by key and reads a document's fields by path.
 * The tests cover an auction already won, a card order that needs a separate payment step, and a
 * UPI report that opens the deal in a single call.
 */
#include <gtest/gtest.h>

#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SampleBuyNowTest : public SampleTest {
protected:
    const sample::SampleAuction& auction(const char* key) {
        for (const sample::SampleAuction& a : service.world().auctions())
            if (a.key == QLatin1String(key)) return a;
        throw std::runtime_error("no such auction");
    }
    // The lookup result is dereferenced unchecked, so the key must name a pilot in the sample
    // world.
    QString pilotId(const char* key) { return service.world().pilotByKey(key)->id; }
    firestore::Map fields(const QString& path) { return document(path).data; }
};

}  // namespace

TEST_F(SampleBuyNowTest, TheWonAuctionWaitsForItsWinnerAndItsSeller) {
    const sample::SampleAuction& won = auction("a18");
    // Each user has an own entry per auction, under the user's id and then the auction's id; the
    // winner and the lister are therefore read from two paths.
    const auto buyer = fields("user_auction_status/" + pilotId("buyer") + "/auctions/" + won.id);
    EXPECT_EQ(buyer.at("role"), firestore::Value("winner"));
    EXPECT_EQ(buyer.at("status"), firestore::Value("ended"));
    EXPECT_TRUE(buyer.at("updatedAt").is<firestore::Timestamp>());
    const auto seller = fields("user_auction_status/" + pilotId("seller") + "/auctions/" + won.id);
    EXPECT_EQ(seller.at("role"), firestore::Value("lister"));
    const auto live = fields("auctions/" + won.id);
    EXPECT_EQ(live.at("listingType"), firestore::Value("sell"));
    // Amounts are compared as doubles, hence 18500.0 and not an integer.
    EXPECT_EQ(live.at("winningBid"), firestore::Value(18500.0));
    EXPECT_EQ(live.at("buyNowPending"), firestore::Value(false));
}

TEST_F(SampleBuyNowTest, ACardOrderPaidOnTheCheckoutPageOpensTheDealAndSellsTheItem) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const sample::SampleAuction& tango = auction("a03");  // buy now at 14000
    const QString buyerId = pilotId("buyer");
    const ApiResponse created = await(api.createBuyNowOrder(tango.id, buyerId));
    ASSERT_TRUE(created.success) << created.error.value_or("").toStdString();
    const Json order = created.data->at("order");
    // The 14000 price plus 708 in fee and charges gives 14708.
    EXPECT_EQ(order.at("amount"), 14708) << "price, fee and the gateway's charges";
    const QString orderId = toQString(order.at("id").get<std::string>());
    // Creating an order does not pay it: the status is "created" here and becomes "paid" only
    // after the checkout page is used.
    ApiResponse lookup = await(api.getOrder(orderId));
    ASSERT_TRUE(lookup.success);
    EXPECT_EQ(lookup.data->at("order").at("status"), "created");
    // The signed-in user is still the buyer, so an order in the name of another pilot must be
    // refused.
    EXPECT_FALSE(await(api.createBuyNowOrder(tango.id, pilotId("kabir"))).success)
        << "another user's purchase";

    EXPECT_EQ(payOnCheckoutPage(orderId).status, 200);
    lookup = await(api.getOrder(orderId));
    EXPECT_EQ(lookup.data->at("order").at("status"), "paid");
    EXPECT_EQ(lookup.data->at("order").at("item").at("name"), toStd(tango.name));
    const auto live = fields("auctions/" + tango.id);
    EXPECT_EQ(live.at("buyNowPending"), firestore::Value(true));
    // The type is asserted first because the next line dereferences the result of the typed read.
    ASSERT_TRUE(live.at("buyNowPAID").is<qint64>());
    const qint64 paID = *live.at("buyNowPAID").get<qint64>();
    // The number stored on the auction is also the name of the deal's document, which links the
    // two.
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/%1").arg(paID)).exists);
    const auto status = fields("user_auction_status/" + buyerId + "/auctions/" + tango.id);
    EXPECT_EQ(status.at("transactionStatus"), firestore::Value("pactora_initiated"));

    // Sold: neither a second confirmation nor another purchase goes through.
    EXPECT_EQ(payOnCheckoutPage(orderId).status, 409);
    EXPECT_FALSE(await(api.submitBuyNowPayment(tango.id, buyerId)).success);
    const Json record = await(api.getAuctionDetails(tango.id, buyerId)).data.value();
    EXPECT_EQ(record.at("buyNowPending"), true);
    EXPECT_EQ(record.at("buyNowAvailable"), false);
}

TEST_F(SampleBuyNowTest, AUpiReportOpensTheDealAtOnce) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const sample::SampleAuction& tinyhawk = auction("a11");
    const ApiResponse paid = await(api.submitBuyNowPayment(tinyhawk.id, pilotId("buyer")));
    ASSERT_TRUE(paid.success) << paid.error.value_or("").toStdString();
    // The reply carries the deal's number directly, with no order or checkout page between; the
    // auction's document must hold the same number.
    const qint64 paID = paid.data->at("paID").get<qint64>();
    EXPECT_EQ(fields("auctions/" + tinyhawk.id).at("buyNowPAID"), firestore::Value(paID));
    EXPECT_FALSE(await(api.submitBuyNowPayment(auction("a02").id, pilotId("buyer"))).success)
        << "no buy-now price";
}

#include <gtest/gtest.h>

#include "features/pactoras/utils/settlement_calculator.h"

using namespace vornex;

namespace {

struct TotalCase {
    double price, shipping, upiTotal, paid;
};

TEST(SettlementCalculator, TotalsAddTheFeeAndRoundOnlyWhatWasPaid) {
    const TotalCase cases[] = {
        {1000, 100, 1120, 1120},     // 2 % is 20, the minimum
        {2000, 0, 2040, 2040},       // 2 % is 40
        {500, 0, 520, 520},          // 2 % is 10, raised to 20
        {1234.5, 0, 1259.19, 1259},  // 1234.5 + 24.69
        {1000, 0.5, 1020.5, 1021},   // a half rounds up
        {1250, 0.25, 1275.25, 1275}, {1275, 0.25, 1300.75, 1301},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " + " << c.shipping);
        EXPECT_DOUBLE_EQ(getUPITotal(c.price, c.shipping), c.upiTotal);
        EXPECT_EQ(getBuyerPaidTotal(c.price, c.shipping), c.paid);
    }
}

struct SettlementCase {
    const char* name;
    SettlementCalculation actual;
    SettlementCalculation expected;
};

TEST(SettlementCalculator, RefundsAndPriceChangesSplitWhatTheBuyerPaid) {
    // Fields: seller receives, buyer refund, fee refunded, platform retains.
    const SettlementCase cases[] = {
        {"seller keeps 600", calculatePartialRefund(1000, 100, 600), {600, 420, 20, 100}},
        {"seller keeps 0", calculatePartialRefund(1000, 100, 0), {0, 1120, 20, 0}},
        {"seller keeps 0 of a dear deal", calculatePartialRefund(5000, 0, 0), {0, 5100, 100, 0}},
        {"seller keeps the price", calculatePartialRefund(1000, 100, 1000), {1000, 20, 20, 100}},
        {"price lowered to 800", calculateDealChange(1000, 100, 800), {900, 200, 0, 20}},
        {"price lowered to 2000", calculateDealChange(5000, 100, 2000), {2100, 3060, 60, 40}},
        {"price to 0, shipping kept", calculateDealChange(1000, 100, 0), {100, 1000, 0, 20}},
        {"price to 0, no shipping", calculateDealChange(1000, 0, 0), {0, 1020, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.actual.sellerReceives, c.expected.sellerReceives);
        EXPECT_DOUBLE_EQ(c.actual.buyerRefund, c.expected.buyerRefund);
        EXPECT_DOUBLE_EQ(c.actual.feeRefundedToBuyer, c.expected.feeRefundedToBuyer);
        EXPECT_DOUBLE_EQ(c.actual.platformRetains, c.expected.platformRetains);
    }
}

TEST(SettlementCalculator, APriceChangePaysOutExactlyWhatWasPaid) {
    const auto c = calculateDealChange(1000, 100, 800);
    EXPECT_DOUBLE_EQ(c.sellerReceives + c.buyerRefund + c.platformRetains,
                     getBuyerPaidTotal(1000, 100));
}

TEST(SettlementCalculator, AFreeSplitShowsTheProfitBeforeTheFloor) {
    struct Case {
        double toSeller, toBuyer, profit, retains;
    };
    const Case cases[] = {{700, 500, -80, 0}, {700, 400, 20, 20}, {1120, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toSeller << " / " << c.toBuyer);
        const auto split = calculateAdminOverride(1000, 100, c.toSeller, c.toBuyer);
        EXPECT_DOUBLE_EQ(split.sellerReceives, c.toSeller);
        EXPECT_DOUBLE_EQ(split.buyerRefund, c.toBuyer);
        EXPECT_DOUBLE_EQ(split.feeRefundedToBuyer, 0);
        EXPECT_DOUBLE_EQ(split.platformProfit, c.profit);
        EXPECT_DOUBLE_EQ(split.platformRetains, c.retains);
    }
}

}  // namespace

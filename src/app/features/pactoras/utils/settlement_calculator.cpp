/*
 * Splits what the buyer paid between seller, buyer and platform for three kinds of settlement.
 * Each calculation takes the rounded total from getBuyerPaidTotal and subtracts both payouts from
 * it. A fee or total that cannot be worked out becomes NaN rather than a plausible amount.
 */
#include "features/pactoras/utils/settlement_calculator.h"

#include <algorithm>

#include "data/models/pactora_group.h"

namespace vornex {

double getUPITotal(double price, double shipping) {
    return price + shipping + vornFee(price).value_or(qQNaN());
}

double getBuyerPaidTotal(double price, double shipping) {
    return agreedDealTotal(price, shipping).value_or(qQNaN());
}

SettlementCalculation calculatePartialRefund(double origPrice, double shipping,
                                             double sellerAmount) {
    const double paid = getBuyerPaidTotal(origPrice, shipping);
    SettlementCalculation c;
    c.feeRefundedToBuyer = vornFeeOn(origPrice - sellerAmount);
    // Returning `paid` when the seller keeps nothing also gives back the shipping, which price
    // plus fee would leave out.
    c.buyerRefund = sellerAmount == 0 ? paid : (origPrice - sellerAmount) + c.feeRefundedToBuyer;
    c.sellerReceives = sellerAmount;
    // The order of the arguments matters: std::max returns its first one when the comparison is
    // false, so NaN stays NaN instead of becoming 0.
    c.platformRetains = std::max(paid - c.buyerRefund - sellerAmount, 0.0);
    return c;
}

SettlementCalculation calculateDealChange(double origPrice, double shipping, double newPrice) {
    const double fee = vornFeeOn(origPrice);
    const double paid = getBuyerPaidTotal(origPrice, shipping);
    const double newFee = vornFeeOn(newPrice);
    SettlementCalculation c;
    c.sellerReceives = newPrice + shipping;
    c.buyerRefund = newPrice == 0 && shipping == 0 ? paid : (origPrice - newPrice) + (fee - newFee);
    c.feeRefundedToBuyer = fee - newFee;
    c.platformRetains = std::max(paid - c.buyerRefund - c.sellerReceives, 0.0);
    return c;
}

AdminOverrideCalculation calculateAdminOverride(double origPrice, double shipping,
                                                double sellerAmount, double buyerAmount) {
    const double paid = getBuyerPaidTotal(origPrice, shipping);
    AdminOverrideCalculation c;
    c.sellerReceives = sellerAmount;
    c.buyerRefund = buyerAmount;
    c.feeRefundedToBuyer = 0;
    // The sign is kept: 1000 paid with 700 and 400 paid out gives -100, while platformRetains
    // shows 0.
    c.platformProfit = paid - (sellerAmount + buyerAmount);
    c.platformRetains = c.platformProfit > 0 ? c.platformProfit : 0;
    return c;
}

}  // namespace vornex

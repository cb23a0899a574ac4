#pragma once

namespace vornex {

// The payout preview of one settlement of a paid deal. Amounts are rupees; a
// deal whose price or shipping is no amount gives figures that are not a
// number, which are never shown as money nor paid out.
struct SettlementCalculation {
    double sellerReceives = 0;
    double buyerRefund = 0;
    double feeRefundedToBuyer = 0;  // the part of buyerRefund that is fee
    double platformRetains = 0;     // never below 0

    bool operator==(const SettlementCalculation&) const = default;
};

// A free split also shows the platform's result before the floor at 0:
// negative when the split pays out more than the buyer paid.
struct AdminOverrideCalculation : SettlementCalculation {
    double platformProfit = 0;

    bool operator==(const AdminOverrideCalculation&) const = default;
};

// Price + shipping + the deal fee.
double getUPITotal(double price, double shipping);
// What the buyer paid: getUPITotal rounded to whole rupees, halves away from zero.
double getBuyerPaidTotal(double price, double shipping);

// The seller keeps sellerAmount of the price; the rest of the price goes back
// with its fee. Keeping nothing refunds everything the buyer paid.
SettlementCalculation calculatePartialRefund(double origPrice, double shipping,
                                             double sellerAmount);
// The deal goes through at newPrice: the seller gets it with the shipping and
// the buyer gets back the difference in price and fee. A new price and a
// shipping of 0 refund everything the buyer paid.
SettlementCalculation calculateDealChange(double origPrice, double shipping, double newPrice);
// The administrator's split: sellerAmount to the seller, buyerAmount to the buyer.
AdminOverrideCalculation calculateAdminOverride(double origPrice, double shipping,
                                                double sellerAmount, double buyerAmount);

}  // namespace vornex

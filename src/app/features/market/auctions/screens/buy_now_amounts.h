#pragma once

#include <QString>
#include <QtGlobal>

namespace vornex {

// The amounts of a buy-now purchase, in rupees, from the buy-now price. They
// are shown only: neither payment sends an amount.
// From a buy-now price that is no amount (numbers::isAmount) every figure is
// not a number, and shows as "Invalid amount". Each is shown rounded on its
// own and grouped (numbers::groupedPrice).
struct BuyNowAmounts {
    double itemPrice = 0;  // the price with its fraction cut off
    double vornFee = 0;    // the larger of 2 % of the item price and 20
    double pgFee = 0;      // 3 % of item price and fee
    double upiTotal = 0;   // item price and fee
    double cardTotal = 0;  // item price, fee and gateway charges

    static BuyNowAmounts of(double buyNowPrice);

    double priceWithVornFee() const { return itemPrice + vornFee; }
    double total(bool card) const { return card ? cardTotal : upiTotal; }
};

// "Vorn-BN-" and the last six characters of the auction id (the whole id
// when it is shorter).
QString buyNowReference(const QString& auctionId);

}  // namespace vornex

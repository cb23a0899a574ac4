#include "features/market/auctions/screens/buy_now_amounts.h"

#include <algorithm>
#include <cmath>

#include "core/utils/number_format.h"

namespace vornex {

namespace {

constexpr double feeRate = 0.02;
constexpr double minimumFee = 20;
constexpr double gatewayRate = 0.03;

}  // namespace

BuyNowAmounts BuyNowAmounts::of(double buyNowPrice) {
    BuyNowAmounts a;
    // From a price that is no amount, every figure is none (not a number).
    const std::optional<qint64> whole = numbers::wholeAmount(buyNowPrice);
    a.itemPrice = whole ? double(*whole) : std::nan("");
    a.vornFee = std::max(double(a.itemPrice) * feeRate, minimumFee);
    a.upiTotal = double(a.itemPrice) + a.vornFee;
    a.pgFee = a.upiTotal * gatewayRate;
    a.cardTotal = a.upiTotal + a.pgFee;
    return a;
}

QString buyNowReference(const QString& auctionId) {
    return QStringLiteral("Vorn-BN-") + auctionId.right(6);
}

}  // namespace vornex

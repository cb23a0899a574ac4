#pragma once

#include <QWidget>

namespace vornex {

// The loading placeholder of the market's detail pages (seller stores,
// auctions): a header block, two text lines and a few card-sized boxes of
// the kit's skeleton, in a column from the top.
class MarketDetailSkeleton : public QWidget {
public:
    explicit MarketDetailSkeleton(QWidget* parent = nullptr);
};

}  // namespace vornex

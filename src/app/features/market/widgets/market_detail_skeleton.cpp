/*
 * Builds a fixed column of grey boxes in the constructor; nothing updates it afterwards. The
 * layouts make the skeleton the parent of the boxes, so they are destroyed with it.
 */
#include "features/market/widgets/market_detail_skeleton.h"

#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_loaders.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style::detail_skeleton;

namespace {

constexpr int lineHeight = 18;
constexpr int lineRadius = 6;
constexpr int cardRadius = 12;
constexpr int shortLineShare = 2;  // the second line is half as wide

}  // namespace

MarketDetailSkeleton::MarketDetailSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MarketDetailSkeleton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::skeletonPadding);
    column->setSpacing(st::skeletonGap);
    column->addWidget(new ZuvaSkeletonBox(st::skeletonPictureHeight, cardRadius));
    column->addWidget(new ZuvaSkeletonBox(lineHeight, lineRadius));
    auto* shortLine = new QHBoxLayout;
    shortLine->setContentsMargins(0, 0, 0, 0);
    shortLine->addWidget(new ZuvaSkeletonBox(lineHeight, lineRadius), 1);
    // The box has stretch 1 and the empty rest has 2 - 1 = 1, so the line gets half the row; a
    // share of 3 would give it a third.
    shortLine->addStretch(shortLineShare - 1);
    column->addLayout(shortLine);
    for (int i = 0; i < st::skeletonCards; ++i)
        column->addWidget(new ZuvaSkeletonBox(st::skeletonCardHeight, cardRadius));
    // Takes the spare height, so the boxes stay together at the top.
    column->addStretch(1);
}

}  // namespace vornex

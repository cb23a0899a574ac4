#include "features/market/browse/widgets/market_list_skeleton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_loaders.h"
#include "features/market/market_style.h"
#include "features/market/widgets/search_style.h"

namespace vornex {

namespace st = search_style;

namespace {

// A line of the card's text column, `tenths` of its width.
QWidget* line(int tenths) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new ZuvaSkeletonBox(st::skeletonLineHeight, st::skeletonLineHeight / 2.0),
                   tenths);
    row->addStretch(10 - tenths);
    return holder;
}

QWidget* skeletonCard() {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("skeleton_card"));
    card->setFixedHeight(st::skeletonCardHeight);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(int(market_style::cardPadding), int(market_style::cardPadding),
                            int(market_style::cardPadding), int(market_style::cardPadding));
    row->setSpacing(int(market_style::columnGap));
    auto* picture = new ZuvaSkeletonBox(st::skeletonPicture, market_style::pictureRadius);
    picture->setFixedWidth(st::skeletonPicture);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(st::skeletonLineHeight);
    lines->addWidget(line(9));
    lines->addWidget(line(5));
    lines->addStretch(1);
    lines->addWidget(line(3));
    row->addLayout(lines, 1);
    return card;
}

}  // namespace

MarketListSkeleton::MarketListSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MarketListSkeleton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::skeletonMargins);
    column->setSpacing(st::skeletonGap);
    for (int i = 0; i < st::skeletonCards; ++i) column->addWidget(skeletonCard());
    column->addStretch(1);
}

}  // namespace vornex
